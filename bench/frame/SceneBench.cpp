// Per-frame costs of the engine that battles pay: many routines, destroying objects that host
// routines, walking a large UI with many world objects beside it, drags and a focused input field.
// Each reports its heap allocations per operation next to its time.
#include "tests/support/AllocationHook.h"

#include "engine/Component.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

class Host : public engine::Component {};

class Dragged : public engine::Component,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler {
public:
    void OnBeginDrag(engine::PointerEventData& /*e*/) override {}
    void OnDrag(engine::PointerEventData& /*e*/) override { ++moves; }
    void OnEndDrag(engine::PointerEventData& /*e*/) override {}
    long long moves = 0;
};

// A fresh current scene on a manual clock, a null screen of 1920x1080 and a frame loop whose
// input callback runs inside the frame, as window events do.
class Harness {
public:
    Harness() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetSource(&clock_);
        engine::Time::Reset();
        engine::Scene::ResetCurrent();
        engine::Input::Reset();
        engine::Input::SetScreenSize({1920.0F, 1080.0F});
        engine::Renderer::SetActive(&screen_);
        engine::FrameLoop::Options options;
        options.pace = false;
        loop_ = std::make_unique<engine::FrameLoop>(options);
        loop_->SetEventPump([this] {
            if (input_) {
                input_();
            }
            return true;
        });
        loop_->SetRender([this] { engine::UiRenderer::Render(engine::Scene::Current(), screen_); });
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;
    ~Harness() {
        engine::Scene::ResetCurrent();
        loop_.reset();
        engine::Input::Reset();
        engine::Renderer::SetActive(nullptr);
        engine::Time::SetSource(nullptr);
    }

    engine::Scene& Scene() { return engine::Scene::Current(); }

    // One frame of 1/60 s; `input` runs at its start.
    void Frame(std::function<void()> input = nullptr) {
        input_ = std::move(input);
        clock_.Advance(1.0 / 60.0);
        loop_->RunFrame();
        input_ = nullptr;
    }

    engine::SceneObject* Canvas() {
        engine::SceneObject* canvas = Scene().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        return canvas;
    }

    // An element with a background image placed at the canvas point `centre`.
    engine::SceneObject* Element(engine::SceneObject* parent, const std::string& name, engine::Vector2 centre,
                                 engine::Vector2 size) {
        engine::SceneObject* object = Scene().CreateObject(name, parent);
        object->AddComponent<engine::RectTransform>()->Place({0.0F, 0.0F}, centre, size);
        object->AddComponent<engine::Image>();
        return object;
    }

private:
    engine::ManualClock clock_;
    engine::NullRenderer screen_{1920, 1080};
    std::unique_ptr<engine::FrameLoop> loop_;
    std::function<void()> input_;
};

void ReportPer(benchmark::State& state, const char* name, long long allocations, long long operations) {
    state.counters[name] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(operations));
}

engine::Routine EveryFrame() {
    while (true) {
        co_await engine::NextFrame{};
    }
}

engine::Routine EverySeconds(double seconds) {
    while (true) {
        co_await engine::WaitForSeconds{seconds};
    }
}

engine::Routine EveryRealSeconds(double seconds) {
    while (true) {
        co_await engine::WaitForSecondsRealtime{seconds};
    }
}

// 100 objects, each with three routines: one every frame, one every quarter second of game time,
// one every second of real time.
void RoutineFrame(benchmark::State& state) {
    Harness harness;
    for (int i = 0; i < 100; ++i) {
        auto* host = harness.Scene().CreateObject("Bug " + std::to_string(i))->AddComponent<Host>();
        host->StartRoutine(EveryFrame());
        host->StartRoutine(EverySeconds(0.25));
        host->StartRoutine(EveryRealSeconds(1.0));
    }
    for (int i = 0; i < 120; ++i) {
        harness.Frame();
    }
    long long before = AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        harness.Frame();
        ++frames;
    }
    ReportPer(state, "allocs_per_frame", AllocationCount() - before, frames);
}
BENCHMARK(RoutineFrame)->Unit(benchmark::kMicrosecond);

// Starting a routine (its first segment runs) and stopping it by its handle.
void RoutineStartStop(benchmark::State& state) {
    Harness harness;
    auto* host = harness.Scene().CreateObject("Host")->AddComponent<Host>();
    for (int i = 0; i < 64; ++i) {
        host->StopRoutine(host->StartRoutine(EveryFrame()));
    }
    long long before = AllocationCount();
    long long starts = 0;
    for (auto _ : state) {
        host->StopRoutine(host->StartRoutine(EveryFrame()));
        ++starts;
    }
    ReportPer(state, "allocs_per_start", AllocationCount() - before, starts);
}
BENCHMARK(RoutineStartStop);

// Destroying an object of four components, one of which hosts two routines, while the scene runs
// `range(0)` other routines.
void DestroyWithRoutines(benchmark::State& state) {
    Harness harness;
    auto others = static_cast<int>(state.range(0));
    Host* host = nullptr;
    for (int i = 0; i < others; ++i) {
        if (i % 3 == 0) {
            host = harness.Scene().CreateObject("Bug")->AddComponent<Host>();
        }
        host->StartRoutine(EveryFrame());
    }
    harness.Frame();
    long long destroyed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (++destroyed % 32 == 0) {
            harness.Frame(); // compacts the scene's component list, as every frame does
        }
        engine::SceneObject* object = harness.Scene().CreateObject("Shot");
        object->AddComponent<Host>();
        object->AddComponent<Host>();
        object->AddComponent<Host>();
        auto* owner = object->AddComponent<Host>();
        owner->StartRoutine(EveryFrame());
        owner->StartRoutine(EverySeconds(1.0));
        state.ResumeTiming();
        harness.Scene().DestroyImmediate(object);
    }
}
BENCHMARK(DestroyWithRoutines)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A battle's screen: 500 world objects of three components beside a canvas of ten panels (each a
// canvas group) of twenty buttons; one frame and its render.
void UiFrame(benchmark::State& state) {
    Harness harness;
    harness.Scene().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    for (int i = 0; i < 500; ++i) {
        engine::SceneObject* bug = harness.Scene().CreateObject("Bug");
        bug->AddComponent<Host>();
        bug->AddComponent<Host>();
        bug->AddComponent<Host>();
    }
    engine::SceneObject* canvas = harness.Canvas();
    for (int p = 0; p < 10; ++p) {
        engine::SceneObject* panel = harness.Element(canvas, "Panel", {960.0F, 540.0F}, {1920.0F, 1080.0F});
        panel->AddComponent<engine::CanvasGroup>()->SetAlpha(0.9F);
        for (int b = 0; b < 20; ++b) {
            engine::SceneObject* button = harness.Element(
                panel, "Button", {100.0F + 80.0F * static_cast<float>(b), 100.0F + 90.0F * static_cast<float>(p)},
                {60.0F, 60.0F});
            auto* widget = button->AddComponent<engine::Button>();
            widget->SetTargetGraphic(button->GetComponent<engine::Image>());
        }
    }
    for (int i = 0; i < 10; ++i) {
        harness.Frame();
    }
    long long before = AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        harness.Frame();
        ++frames;
    }
    ReportPer(state, "allocs_per_frame", AllocationCount() - before, frames);
}
BENCHMARK(UiFrame)->Unit(benchmark::kMicrosecond);

// A frame in which the pressed mouse drags a handle nested in a few panels.
void DragMove(benchmark::State& state) {
    Harness harness;
    harness.Scene().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    engine::SceneObject* parent = harness.Canvas();
    for (int depth = 0; depth < 4; ++depth) {
        parent = harness.Element(parent, "Panel", {960.0F, 540.0F}, {1920.0F, 1080.0F});
        parent->GetComponent<engine::RectTransform>()->Stretch();
    }
    engine::SceneObject* handle = harness.Element(parent, "Handle", {960.0F, 540.0F}, {400.0F, 400.0F});
    auto* dragged = handle->AddComponent<Dragged>();
    harness.Frame([] {
        engine::Input::MoveMouse({960.0F, 540.0F});
        engine::Input::PressMouse(0);
    });
    harness.Frame([] { engine::Input::MoveMouse({990.0F, 540.0F}); });
    long long before = AllocationCount();
    long long moves = 0;
    for (auto _ : state) {
        float x = moves % 2 == 0 ? 1000.0F : 990.0F;
        harness.Frame([x] { engine::Input::MoveMouse({x, 540.0F}); });
        ++moves;
    }
    ReportPer(state, "allocs_per_move", AllocationCount() - before, moves);
    if (dragged->moves < moves) {
        state.SkipWithError("the drag did not follow the mouse");
    }
}
BENCHMARK(DragMove)->Unit(benchmark::kMicrosecond);

// A frame with a focused input field holding a name, its caret blinking.
void FocusedInputField(benchmark::State& state) {
    Harness harness;
    harness.Scene().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    engine::SceneObject* object = harness.Element(harness.Canvas(), "Nickname", {960.0F, 540.0F}, {600.0F, 80.0F});
    auto* field = object->AddComponent<engine::InputField>();
    engine::SceneObject* textObject = harness.Scene().CreateObject("Text", object);
    textObject->AddComponent<engine::RectTransform>()->Stretch(10.0F);
    auto* text = textObject->AddComponent<engine::Text>();
    text->SetFontSize(40.0F);
    field->SetTextComponent(text);
    field->SetText("Ladybird of the arena");
    field->SetCaretBlinkRate(0.0F);
    field->ActivateInputField();
    for (int i = 0; i < 10; ++i) {
        harness.Frame();
    }
    long long before = AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        harness.Frame();
        ++frames;
    }
    ReportPer(state, "allocs_per_frame", AllocationCount() - before, frames);
    if (!field->IsFocused()) {
        state.SkipWithError("the field lost the focus");
    }
}
BENCHMARK(FocusedInputField)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
