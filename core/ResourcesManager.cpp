/*
 * Keeps one process-wide set of loaded assets and answers look-ups by name or path. LoadResources
 * fills that set folder by folder under a single root object, and the accessors at the end hand
 * its lists to the header's templated searches. UnloadResources empties it again, and a load
 * begins with that step. Maps, sprites and texts bypass the set: each request goes to a registry
 * or to disk, so they do not depend on LoadResources.
 */
#include "core/ResourcesManager.h"

#include "core/StorageFile.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/render/SpriteRegistry.h"

namespace {

// A default-constructed value is the unloaded state: no root, empty lists, null templates.
// UnloadResources relies on this, so a new field needs a default that means "nothing loaded".
struct Resources {
    engine::Handle<engine::SceneObject> root;
    ResourcesManager::Prototypes players;
    ResourcesManager::Prototypes items;
    ResourcesManager::Prototypes skins;
    ResourcesManager::Prototypes armory;
    ResourcesManager::Prototypes armoryObjects;
    const engine::Template* menuManager = nullptr;
    const engine::Template* gameManager = nullptr;
};

Resources& State() {
    static Resources resources;
    return resources;
}

// Prototypes live under one inactive root, so their hooks never run.
ResourcesManager::Prototypes LoadFolder(engine::SceneObject* root, const char* folder) {
    ResourcesManager::Prototypes prototypes;
    for (const engine::Template* t : engine::TemplateRegistry::LoadAll(folder)) {
        prototypes.push_back(t->Instantiate(root));
    }
    return prototypes;
}

} // namespace

void ResourcesManager::LoadResources() {
    // Without this, a second load would overwrite the root handle and leave the earlier root in
    // its scene.
    UnloadResources();
    Resources& r = State();
    engine::SceneObject* root = engine::Scene::Current().CreateObject("Resources");
    // Must come before the LoadFolder calls, which instantiate straight under this root.
    root->SetActive(false);
    r.root = root;
    r.players = LoadFolder(root, PlayersFolder);
    r.items = LoadFolder(root, ItemsFolder);
    r.skins = LoadFolder(root, BodiesFolder);
    r.armory = LoadFolder(root, ArmoryFolder);
    r.armoryObjects = LoadFolder(root, ArmoryObjectsFolder);
    r.menuManager = engine::TemplateRegistry::Find(SystemFolder, "MenuManager");
    r.gameManager = engine::TemplateRegistry::Find(SystemFolder, "GameManager");
}

void ResourcesManager::UnloadResources() {
    Resources& r = State();
    // The handle is empty when nothing was loaded or the scene has gone; then only the reset below
    // runs. The root's own scene is asked, as it may no longer be the current one.
    if (engine::SceneObject* root = r.root.Get()) {
        root->GetScene().Destroy(root);
    }
    r = Resources();
}

const engine::Template* ResourcesManager::GetMap(const std::string& mapId) {
    return engine::TemplateRegistry::Find(MapsFolder, mapId);
}

// Null before a load, after an unload, or when the registry has no such template.
const engine::Template* ResourcesManager::GetMenuManager() { return State().menuManager; }
const engine::Template* ResourcesManager::GetGameManager() { return State().gameManager; }

std::string ResourcesManager::IconPath(const std::string& name) { return std::string(IconsFolder) + "/" + name; }

const engine::Sprite* ResourcesManager::GetSprite(const std::string& name) {
    return engine::SpriteRegistry::Shared().Find(IconPath(name));
}

const engine::Sprite* ResourcesManager::GetIcon(const std::string& name) {
    return engine::SpriteRegistry::Shared().FindOrMissing(IconPath(name));
}

std::filesystem::path ResourcesManager::LanguagesPath() {
    return engine::Application::AssetsPath() / (std::string(LANGUAGE_FILE_NAME) + ".txt");
}

std::string ResourcesManager::GetLanguagesData() {
    std::string error;
    std::optional<std::string> text = StorageFile::ReadAll(LanguagesPath(), error);
    if (!text) {
        std::error_code ec;
        // Checked only after the read failed, to choose the log wording; the error_code overload
        // keeps the check from throwing.
        const bool missing = !std::filesystem::exists(LanguagesPath(), ec);
        engine::Log::Error("The \"languages\" table " +
                           (missing ? "is missing at " + LanguagesPath().string()
                                    : "at " + LanguagesPath().string() + " cannot be read (" + error + ")") +
                           ": every text will be empty");
        return {};
    }
    return *text;
}

std::string ResourcesManager::GetTextAsset(const std::string& path) {
    std::filesystem::path file = engine::Application::AssetsPath() / path;
    // "intro" becomes "intro.txt", but "notes.v2" already counts as having the extension ".v2" and
    // stays as it is.
    if (!file.has_extension()) {
        file += ".txt";
    }
    return StorageFile::ReadAll(file).value_or("");
}

// The reference stays valid across a reload, but the reload replaces the list's contents, so
// iterators into it do not.
const ResourcesManager::Prototypes& ResourcesManager::Players() { return State().players; }
const ResourcesManager::Prototypes& ResourcesManager::Items() { return State().items; }
const ResourcesManager::Prototypes& ResourcesManager::Skins() { return State().skins; }
const ResourcesManager::Prototypes& ResourcesManager::Armory() { return State().armory; }
const ResourcesManager::Prototypes& ResourcesManager::ArmoryObjects() { return State().armoryObjects; }
