/*
 * Lets tests of world rendering run without drawing: one class builds a scene of coloured quads
 * seen by a camera, the other stands in as the renderer and stores the sprite draws it receives. A
 * test adds quads, renders a frame through the recorder and then compares the stored draws. The
 * two classes do not know each other; the test connects them.
 */
#pragma once

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"

#include <string>
#include <vector>

namespace rendertest {

// A scene with a camera at the origin (half-height 9: 32 x 18 units at 16:9).
class WorldScene {
public:
    WorldScene() : cameraObject(scene.CreateObject("Camera")) { camera = cameraObject->AddComponent<engine::Camera>(); }

    // The position is local, so with a parent it is an offset from that parent rather than a world
    // position.
    engine::SpriteRenderer* Quad(const std::string& name, engine::Vector2 position, engine::Vector2 size,
                                 engine::Color color, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* object = scene.CreateObject(name, parent);
        object->GetTransform().SetLocalPosition(position);
        auto* renderer = object->AddComponent<engine::SpriteRenderer>();
        renderer->SetSize(size);
        renderer->SetColor(color);
        return renderer;
    }

    // Must stay declared before cameraObject: members are initialised in declaration order, and
    // the constructor creates the camera object from this scene.
    engine::Scene scene;
    engine::SceneObject* cameraObject;
    engine::Camera* camera;
};

// Keeps every sprite draw of a frame (a 1920x1080 screen that draws nothing).
class RecordingRenderer final : public engine::Renderer {
public:
    int Width() const override { return 1920; }
    int Height() const override { return 1080; }
    // Clearing at the start of a frame rather than at its end keeps the draws readable after
    // EndFrame, until the next frame begins.
    void BeginFrame(engine::Color) override { sprites.clear(); }
    void EndFrame() override {}
    void FillRect(const engine::Rect&, engine::Color) override {}
    void FillRoundedRect(const engine::Rect&, float, engine::Color) override {}
    void DrawSprite(const engine::SpriteDraw& draw) override { sprites.push_back(draw); }
    void DrawLine(float, float, float, float, float, engine::Color) override {}
    void FillCircle(float, float, float, engine::Color) override {}
    void StrokeCircle(float, float, float, float, engine::Color) override {}
    void DrawText(std::string_view, const engine::Rect&, const engine::TextStyle&) override {}
    void PushClip(const engine::Rect&) override {}
    void PopClip() override {}

    std::vector<engine::SpriteDraw> sprites;
};

} // namespace rendertest
