#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace engine {
class SpriteRenderer;
}

// A drop shadow for any sprite: a dark copy behind it, built once when the object starts.
class Shadow final : public engine::Component {
public:
    static constexpr const char* ChildName = "Shadow";

    float LightDirection = 0.07F;
    float zCorrection = -0.1F;

    void Start() override;

    engine::SceneObject* ShadowObject() const { return shadow_.Get(); }
    engine::SpriteRenderer* ShadowRenderer() const { return shadowRender_; }

private:
    engine::SpriteRenderer* objectRender_ = nullptr;
    engine::Handle<engine::SceneObject> shadow_;
    engine::SpriteRenderer* shadowRender_ = nullptr;
};
