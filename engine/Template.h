#pragma once

#include "engine/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A named builder of an object tree, registered in a folder of the resource registry
// ("Players", "Armory/Objects", "System", ...). Its address is its stable identity.
class Template {
public:
    using Builder = std::function<void(SceneObject& root)>;

    Template(std::string folder, std::string name, Builder builder);

    const std::string& Folder() const { return folder_; }
    const std::string& Name() const { return name_; }

    // Builds a fresh tree under `parent` at a world position and rotation. The hooks of its
    // components (Awake, OnEnable) run once the whole tree is built.
    SceneObject* Instantiate(SceneObject* parent = nullptr, Vector3 position = {},
                             Quaternion rotation = Quaternion::Identity()) const;

private:
    std::string folder_;
    std::string name_;
    Builder builder_;
};

// Templates by folder and name, in registration order.
class TemplateRegistry {
public:
    // Registers (or replaces) a template; the returned reference stays valid for the run.
    static const Template& Register(const std::string& folder, const std::string& name, Template::Builder builder);
    // The template of that folder and exact name, or nullptr.
    static const Template* Find(const std::string& folder, const std::string& name);
    // Every template of a folder (not of its subfolders), in registration order.
    static std::vector<const Template*> LoadAll(const std::string& folder);
    // Forgets every template (tests).
    static void Clear();
};

} // namespace engine
