#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {
class Sprite;
class Template;
} // namespace engine

// Where the game's templates and texts lie. LoadResources builds one inactive prototype of every
// template of the Players, Items, Bodies, Armory and Armory/Objects folders (the loaded assets the
// look-ups inspect); the game instantiates copies from each prototype's template.
class ResourcesManager {
public:
    static constexpr const char* PlayersFolder = "Players";
    static constexpr const char* ItemsFolder = "Items";
    static constexpr const char* BodiesFolder = "Bodies";
    static constexpr const char* ArmoryFolder = "Armory";
    static constexpr const char* ArmoryObjectsFolder = "Armory/Objects";
    static constexpr const char* MapsFolder = "Maps";
    static constexpr const char* SystemFolder = "System";
    static constexpr const char* IconsFolder = "Sprites/Icons";
    static constexpr const char* LANGUAGE_FILE_NAME = "languages";

    static void LoadResources();
    static void UnloadResources();

    // The first player (pick-up) prototype whose component is exactly of class T, or nullptr.
    template <class T>
    static T* GetPlayer() {
        return FindExact<T>(Players());
    }
    template <class T>
    static T* GetItem() {
        return FindExact<T>(Items());
    }
    // The first skin prototype whose body type equals `type` (TSkin has the member `type`).
    template <class TSkin, class TBody>
    static TSkin* GetSkin(TBody type) {
        return FindBy<TSkin>(Skins(), [type](const TSkin& s) { return s.type == type; });
    }
    // The first weapon or ability prototype whose Id equals `id` (TArmory has the member `Id`).
    template <class TArmory>
    static TArmory* GetArmory(int id) {
        return FindBy<TArmory>(Armory(), [id](const TArmory& a) { return a.Id == id; });
    }
    template <class TObject>
    static TObject* GetArmoryObjects(int id) {
        return FindBy<TObject>(ArmoryObjects(), [id](const TObject& a) { return a.Id == id; });
    }
    // The template of the map named by its id, or nullptr; nothing is cached.
    static const engine::Template* GetMap(const std::string& mapId);
    static const engine::Template* GetMenuManager();
    static const engine::Template* GetGameManager();
    // The icon sprite of exactly that name, or nullptr.
    static const engine::Sprite* GetSprite(const std::string& name);
    // The icon sprite to show for `name`: a missing one is logged and drawn as the registry's
    // Missing placeholder, never as a plain quad.
    static const engine::Sprite* GetIcon(const std::string& name);
    // Where the icon of that name is registered.
    static std::string IconPath(const std::string& name);

    // The localisation table; a missing file is logged as an error and reads as empty.
    static std::string GetLanguagesData();
    // Where the localisation table lies under the assets folder.
    static std::filesystem::path LanguagesPath();
    // The text resource at a path under assets/ (".txt" is added when the path has no extension);
    // empty when there is none.
    static std::string GetTextAsset(const std::string& path);

    // The prototypes are handles: a scene torn down without UnloadResources leaves them empty.
    using Prototypes = std::vector<engine::Handle<engine::SceneObject>>;
    static const Prototypes& Players();
    static const Prototypes& Items();
    static const Prototypes& Skins();
    static const Prototypes& Armory();
    static const Prototypes& ArmoryObjects();

private:
    template <class T>
    static T* FindExact(const Prototypes& list) {
        for (const auto& handle : list) {
            engine::SceneObject* prototype = handle.Get();
            if (prototype == nullptr) {
                continue;
            }
            for (const auto& component : prototype->Components()) {
                const engine::Component& held = *component;
                if (typeid(held) == typeid(T)) {
                    return static_cast<T*>(component.get());
                }
            }
        }
        return nullptr;
    }
    template <class T, class Predicate>
    static T* FindBy(const Prototypes& list, Predicate predicate) {
        for (const auto& handle : list) {
            engine::SceneObject* prototype = handle.Get();
            if (prototype == nullptr) {
                continue;
            }
            if (T* t = prototype->GetComponent<T>(); t != nullptr && predicate(*t)) {
                return t;
            }
        }
        return nullptr;
    }
};
