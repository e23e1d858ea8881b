/*
 * Keeps the registered templates and builds object trees from them. Registration and lookup scan
 * one shared list by exact folder and name, and instantiation works on the current scene. The list
 * owns the templates, while callers and built objects hold plain pointers to them.
 */
#include "engine/Template.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"

#include <deque>
#include <memory>

namespace engine {
namespace {

// A deque keeps every template at a fixed address for the run.
std::deque<std::unique_ptr<Template>>& Templates() {
    static std::deque<std::unique_ptr<Template>> templates;
    return templates;
}

} // namespace

Template::Template(std::string folder, std::string name, Builder builder)
    : folder_(std::move(folder)), name_(std::move(name)), builder_(std::move(builder)) {}

SceneObject* Template::Instantiate(SceneObject* parent, Vector3 position, Quaternion rotation) const {
    Scene& scene = Scene::Current();
    SceneObject* root = scene.CreateObject(name_, nullptr);
    // The flag stays set while the builder runs and the root is placed; the refresh after it is
    // cleared works on the complete tree.
    root->building_ = true;
    root->buildActive_ = true;
    root->RefreshActive();
    root->origin_ = this;
    // Without a builder the result is a bare object with the template's name.
    if (builder_) {
        builder_(*root);
    }
    if (parent != nullptr) {
        root->SetParent(parent, false);
    }
    // The world setters convert through the current parent, so they must follow SetParent. Under
    // an unrotated, unscaled parent at x 10, a position of x 12 is stored as local x 2.
    root->GetTransform().SetPosition(position);
    root->GetTransform().SetRotation(rotation);
    root->building_ = false;
    // The activity kept in buildActive_ during the build becomes the root's own flag just before
    // the final refresh.
    root->activeSelf_ = root->buildActive_;
    root->RefreshActive();
    return root;
}

const Template& TemplateRegistry::Register(const std::string& folder, const std::string& name,
                                           Template::Builder builder) {
    auto& templates = Templates();
    for (auto& t : templates) {
        // A known template is overwritten in place, so its address and its position in the order
        // stay the same, and pointers already held see the new builder.
        if (t->Folder() == folder && t->Name() == name) {
            *t = Template(folder, name, std::move(builder));
            return *t;
        }
    }
    templates.push_back(std::make_unique<Template>(folder, name, std::move(builder)));
    return *templates.back();
}

const Template* TemplateRegistry::Find(const std::string& folder, const std::string& name) {
    for (auto& t : Templates()) {
        if (t->Folder() == folder && t->Name() == name) {
            return t.get();
        }
    }
    return nullptr;
}

std::vector<const Template*> TemplateRegistry::LoadAll(const std::string& folder) {
    std::vector<const Template*> found;
    for (auto& t : Templates()) {
        if (t->Folder() == folder) {
            found.push_back(t.get());
        }
    }
    return found;
}

// Destroys the templates, so pointers from Register, Find, LoadAll or an object's Origin must not
// be used afterwards.
void TemplateRegistry::Clear() { Templates().clear(); }

} // namespace engine
