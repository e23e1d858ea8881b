#include "engine/Routine.h"

#include "engine/Log.h"
#include "engine/Time.h"

#include <algorithm>
#include <string>

namespace engine {

using detail::RoutineState;
using detail::WaitKind;

namespace {

void SetWait(RoutineState* state, WaitKind kind) {
    if (state != nullptr) {
        state->wait = kind;
        state->frame = Time::FrameCount();
    }
}

} // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& promise = self.promise();
    if (promise.parent) {
        if (promise.state != nullptr) {
            promise.state->current = promise.parent;
        }
        return promise.parent;
    }
    return std::noop_coroutine();
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    SetWait(state, WaitKind::NextFrame);
    return {this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds wait) {
    SetWait(state, WaitKind::ScaledTime);
    if (state != nullptr) {
        state->until = Time::TimeSinceStart() + wait.seconds;
    }
    return {this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime wait) {
    SetWait(state, WaitKind::RealTime);
    if (state != nullptr) {
        state->until = Time::RealtimeSinceStartup() + wait.seconds;
    }
    return {this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil wait) {
    SetWait(state, WaitKind::Condition);
    if (state != nullptr) {
        state->condition = std::move(wait.condition);
    }
    return {this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    SetWait(state, WaitKind::EndOfFrame);
    return {this};
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> caller) noexcept {
    promise_type& child = handle_.promise();
    child.parent = caller;
    child.state = caller.promise().state;
    if (child.state != nullptr) {
        child.state->current = handle_;
    }
    return handle_;
}

void Routine::await_resume() {
    if (handle_ && handle_.promise().exception) {
        std::rethrow_exception(handle_.promise().exception);
    }
}

bool RoutineHandle::IsRunning() const {
    auto state = state_.lock();
    return state && !state->finished;
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, const Component* host) {
    auto state = std::make_shared<RoutineState>();
    state->root = routine.Release();
    if (!state->root) {
        state->finished = true;
        return RoutineHandle(state);
    }
    state->root.promise().state = state.get();
    state->current = state->root;
    state->host = host;
    routines_.push_back(state);
    Resume(*state);
    return RoutineHandle(state);
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.wait = WaitKind::None;
    state.running = true;
    state.current.resume();
    state.running = false;
    if (state.finished) {
        // Stopped from inside its own segment.
        Finish(state);
        return;
    }
    if (state.root.done()) {
        if (auto error = state.root.promise().exception) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error(std::string("Routine failed: ") + e.what());
            } catch (...) {
                Log::Error("Routine failed with an unknown error");
            }
        }
        Finish(state);
    }
}

void RoutineScheduler::Finish(RoutineState& state) {
    state.finished = true;
    if (state.running) {
        return; // destroyed once its segment returns
    }
    if (state.root) {
        Routine::Handle root = state.root;
        state.root = nullptr;
        root.destroy();
    }
    state.condition = nullptr;
    if (!stepping_) {
        Collect();
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto state = handle.state_.lock(); state && !state->finished) {
        Finish(*state);
    }
}

void RoutineScheduler::StopAllOf(const Component* host) {
    // A snapshot: finishing a routine outside a step collects it from the live list.
    auto all = routines_;
    for (auto& state : all) {
        if (state->host == host && !state->finished) {
            Finish(*state);
        }
    }
}

void RoutineScheduler::StopAll() {
    auto all = routines_;
    for (auto& state : all) {
        if (!state->finished) {
            Finish(*state);
        }
    }
    routines_.clear();
}

void RoutineScheduler::Step() {
    stepping_ = true;
    std::size_t count = routines_.size();
    std::int64_t frame = Time::FrameCount();
    for (std::size_t i = 0; i < count; ++i) {
        auto state = routines_[i];
        if (state->finished || state->frame >= frame) {
            continue; // a wait set during this frame counts from the next one
        }
        bool ready = false;
        switch (state->wait) {
        case WaitKind::NextFrame: ready = true; break;
        case WaitKind::ScaledTime: ready = Time::TimeSinceStart() >= state->until; break;
        case WaitKind::RealTime: ready = Time::RealtimeSinceStartup() >= state->until; break;
        case WaitKind::Condition:
            try {
                ready = !state->condition || state->condition();
            } catch (const std::exception& e) {
                Log::Error(std::string("Routine condition failed: ") + e.what());
                Finish(*state);
                continue;
            }
            break;
        case WaitKind::EndOfFrame:
        case WaitKind::None: break;
        }
        if (ready) {
            Resume(*state);
        }
    }
    stepping_ = false;
    Collect();
}

void RoutineScheduler::StepEndOfFrame() {
    stepping_ = true;
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto state = routines_[i];
        if (!state->finished && state->wait == WaitKind::EndOfFrame) {
            Resume(*state);
        }
    }
    stepping_ = false;
    Collect();
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

void RoutineScheduler::Collect() {
    std::erase_if(routines_, [](const auto& s) { return s->finished && !s->running; });
}

} // namespace engine
