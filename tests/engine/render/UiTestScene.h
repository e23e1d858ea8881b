#pragma once

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace rendertest {

// A scene with one root canvas at the reference resolution 1920x1080.
class UiScene {
public:
    UiScene() : canvasObject(scene.CreateObject("Canvas")) { canvas = canvasObject->AddComponent<engine::Canvas>(); }

    // A child element at `anchor` (fractions of the parent) with its pivot there too.
    engine::SceneObject* Element(const std::string& name, engine::SceneObject* parent, engine::Vector2 anchor,
                                 engine::Vector2 position, engine::Vector2 size) {
        engine::SceneObject* object = scene.CreateObject(name, parent != nullptr ? parent : canvasObject);
        auto* rt = object->AddComponent<engine::RectTransform>();
        rt->Place(anchor, position, size);
        return object;
    }
    // A child that fills its parent.
    engine::SceneObject* Filler(const std::string& name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* object = scene.CreateObject(name, parent != nullptr ? parent : canvasObject);
        object->AddComponent<engine::RectTransform>()->Stretch();
        return object;
    }

    engine::Scene scene;
    engine::SceneObject* canvasObject;
    engine::Canvas* canvas;
};

} // namespace rendertest
