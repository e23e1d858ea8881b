#pragma once

#include <gtest/gtest.h>

#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/SceneFixture.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace uitest {

inline const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    return true;
}();

// Records every pointer event it gets as "kind id".
class Recorder : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    void OnPointerDown(engine::PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(engine::PointerEventData& e) override { Add("begin", e); }
    void OnDrag(engine::PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(engine::PointerEventData& e) override { Add("end", e); }

    std::vector<std::string> events;
    std::vector<engine::PointerEventData> data;

private:
    void Add(const char* kind, const engine::PointerEventData& e) {
        events.push_back(std::string(kind) + " " + std::to_string(e.pointerId));
        data.push_back(e);
    }
};

// Records only clicks (a click handler without press or drag handlers).
class ClickOnly : public engine::Component, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& /*e*/) override { ++clicks; }
    int clicks = 0;
};

// Takes drags only.
class DragOnly : public engine::Component,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    void OnBeginDrag(engine::PointerEventData& /*e*/) override { events.emplace_back("begin"); }
    void OnDrag(engine::PointerEventData& /*e*/) override { events.emplace_back("drag"); }
    void OnEndDrag(engine::PointerEventData& /*e*/) override { events.emplace_back("end"); }
    std::vector<std::string> events;
};

// A scene with an event system and one canvas at 1920x1080 on a 1920x1080 null screen, so a canvas
// point (x, y) is the screen point (x, 1080 - y). Frames run on a manual clock; input is fed
// inside the frame, after the loop has begun it.
class UiFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::Input::Reset();
        engine::Input::SetScreenSize({1920.0F, 1080.0F});
        engine::BackKey::Clear();
        engine::Renderer::SetActive(&screen);
        eventSystem = Scene().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        canvasObject = Scene().CreateObject("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
        loop->RunFrame();
    }

    void TearDown() override {
        SceneFixture::TearDown();
        engine::Input::Reset();
        engine::BackKey::Clear();
        engine::Renderer::SetActive(nullptr);
    }

    engine::Scene& Scene() { return engine::Scene::Current(); }

    // One frame of 1/60 s; `input` runs at its start, as the window's events would.
    void Frame(std::function<void()> input = nullptr) { FrameWithInput(std::move(input), 1.0 / 60.0); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    // An element with an image (a raycast target) centred on the canvas point `centre`.
    engine::SceneObject* Element(const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                                 engine::SceneObject* parent = nullptr) {
        engine::SceneObject* object = Scene().CreateObject(name, parent != nullptr ? parent : canvasObject);
        auto* rt = object->AddComponent<engine::RectTransform>();
        if (parent == nullptr) {
            rt->SetAnchors({0.0F, 0.0F}, {0.0F, 0.0F});
            rt->SetAnchoredPosition(centre);
        } else {
            rt->SetAnchoredPosition(centre);
        }
        rt->SetSizeDelta(size);
        object->AddComponent<engine::Image>();
        return object;
    }

    static engine::Vector2 Screen(float canvasX, float canvasY) { return {canvasX, 1080.0F - canvasY}; }

    // Mouse gestures, each input step in a frame of its own.
    void MouseDown(engine::Vector2 p) {
        Frame([p] {
            engine::Input::MoveMouse(p);
            engine::Input::PressMouse(0);
        });
    }
    void MouseMove(engine::Vector2 p) {
        Frame([p] { engine::Input::MoveMouse(p); });
    }
    void MouseUp(engine::Vector2 p) {
        Frame([p] {
            engine::Input::MoveMouse(p);
            engine::Input::ReleaseMouse(0);
        });
    }
    void MouseClick(engine::Vector2 p) {
        MouseDown(p);
        MouseUp(p);
    }

    engine::NullRenderer screen{1920, 1080};
    engine::EventSystem* eventSystem = nullptr;
    engine::SceneObject* canvasObject = nullptr;
};

} // namespace uitest
