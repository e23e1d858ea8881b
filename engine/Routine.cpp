/*
 * Runs coroutines one segment at a time, with their bookkeeping in a table of reusable slots.
 * Start takes over the coroutine frame, fills a slot and runs the first segment. A co_await then
 * records its wait in that slot's state, and Step or StepEndOfFrame tests the wait later and calls
 * Resume. A nested routine shares its caller's state, whose current handle points at the innermost
 * coroutine. Ending has two parts: Finish marks and unlinks the routine, Release destroys the
 * frame and frees the slot.
 */
#include "engine/Routine.h"

#include "engine/Component.h"
#include "engine/Guard.h"
#include "engine/Time.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <deque>
#include <new>
#include <string>

namespace engine {

using detail::RoutineState;
using detail::WaitKind;

namespace {

// Every routine's state, by slot; slot 0 is never handed out, so an empty handle is never running.
// A deque keeps each state in place while the table grows (promises point at theirs). Never
// destroyed: scenes held by statics stop their routines during exit.
struct RoutineTable {
    std::deque<RoutineState> states{1};
    std::vector<std::uint32_t> freeSlots;
};

RoutineTable& Table() {
    static auto* table = new RoutineTable;
    return *table;
}

// The slot 0 test is needed: its unused state has generation 0, just like an empty handle, so the
// generation alone would match. A generation that differs means the slot was released since the
// handle was made.
RoutineState* Find(std::uint32_t slot, std::uint32_t generation) {
    RoutineTable& table = Table();
    if (slot == 0 || slot >= table.states.size()) {
        return nullptr;
    }
    RoutineState& state = table.states[slot];
    return state.generation == generation ? &state : nullptr;
}

// Freed coroutine frames by size class, reused by the next frames of that class. Frames larger
// than the largest class, and frames past a class's cap, go back to the heap. Freed frames are
// poisoned for AddressSanitizer (all but their link), so a use after free is still caught.
class FramePool {
public:
    void* Allocate(std::size_t size) {
        std::size_t index = ClassOf(size);
        if (index >= ClassCount) {
            return ::operator new(size);
        }
        FreeList& list = lists_[index];
        if (list.first == nullptr) {
            // Allocates the full class size, not the requested one, because the block may later
            // serve a larger frame of the same class. A 200-byte frame falls in class 3 and gets
            // 256 bytes.
            return ::operator new(ClassSize(index));
        }
        FreeFrame* frame = list.first;
        ASAN_UNPOISON_MEMORY_REGION(frame, ClassSize(index));
        list.first = frame->next;
        --list.count;
        return frame;
    }

    // The size must be the one given to Allocate, since it alone decides which list the block
    // joins.
    void Free(void* memory, std::size_t size) noexcept {
        std::size_t index = ClassOf(size);
        if (index >= ClassCount || lists_[index].count >= MaxKeptPerClass) {
            ::operator delete(memory);
            return;
        }
        FreeList& list = lists_[index];
        auto* frame = ::new (memory) FreeFrame{list.first};
        list.first = frame;
        ++list.count;
        // The link stays readable, so the leak checker still sees the frames the pool keeps.
        ASAN_POISON_MEMORY_REGION(frame + 1, ClassSize(index) - sizeof(FreeFrame));
    }

private:
    static constexpr std::size_t Granularity = 64;
    static constexpr std::size_t ClassCount = 16; // frames up to 1 KiB
    // Bounds what the pool can hold: 1024 blocks in each of the 16 classes come to 8.5 MiB.
    static constexpr std::size_t MaxKeptPerClass = 1024;

    struct FreeFrame {
        FreeFrame* next;
    };
    struct FreeList {
        FreeFrame* first = nullptr;
        std::size_t count = 0;
    };

    // Sizes 1 to 64 give class 0, 65 gives 1, 1024 gives 15, and 1025 gives 16, which is past the
    // last class and goes to the heap. Size 0 is handled apart because size - 1 would wrap around.
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / Granularity; }
    static std::size_t ClassSize(std::size_t index) { return (index + 1) * Granularity; }

    std::array<FreeList, ClassCount> lists_{};
};

// Never destroyed, like the routine table, because frames may still be freed during exit.
FramePool& Frames() {
    static auto* pool = new FramePool;
    return *pool;
}

// Stamps the current frame along with the kind, which lets Step tell a wait set during this frame
// from an older one.
void SetWait(RoutineState* state, WaitKind kind) {
    if (state != nullptr) {
        state->wait = kind;
        state->frame = Time::FrameCount();
    }
}

} // namespace

// When a nested routine ends, its caller continues at once within the same resume. The current
// handle moves back to the caller first, so the caller's next wait resumes the caller and not the
// ended child. A root has no parent: control returns to RoutineScheduler::Resume, which then finds
// the root done.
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
        // The deadline is fixed when the wait begins. At time 10.0 a wait of 0.5 gives 10.5, and
        // the first later frame at or past 10.5 resumes the routine. A wait of 0 still lasts until
        // the next frame because of the frame stamp.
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
        // The condition and what it captures stay in the state until another WaitUntil replaces
        // them or the routine is released.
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

// Destroys a frame this object still owns: a routine never started, or a nested one. A nested
// Routine awaited as a temporary lives in its caller's frame, so destroying the root takes the
// chain of nested frames with it.
Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

// The child takes over the caller's state, so its waits land in the same slot and the next Resume
// enters the child directly. Returning its handle runs its first segment without going back to the
// scheduler.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> caller) noexcept {
    promise_type& child = handle_.promise();
    child.parent = caller;
    child.state = caller.promise().state;
    if (child.state != nullptr) {
        child.state->current = handle_;
    }
    return handle_;
}

// An exception that ended the child is thrown again at the caller's co_await, where the caller may
// catch it. Uncaught, it climbs caller by caller to the root, and Resume reports it.
void Routine::await_resume() {
    if (handle_ && handle_.promise().exception) {
        std::rethrow_exception(handle_.promise().exception);
    }
}

void* Routine::promise_type::operator new(std::size_t size) { return Frames().Allocate(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { Frames().Free(frame, size); }

// The finished test covers a routine stopped from inside its own segment: its generation still
// matches until that segment returns.
bool RoutineHandle::IsRunning() const {
    const RoutineState* state = Find(slot_, generation_);
    return state != nullptr && !state->finished;
}

RoutineHost::~RoutineHost() {
    RoutineTable& table = Table();
    for (std::uint32_t slot = first_; slot != 0;) {
        RoutineState& state = table.states[slot];
        // The next slot is read before the links are cleared, or the walk would end after one
        // routine. The routines themselves keep running without a host.
        slot = state.nextOfHost;
        state.host = nullptr;
        state.previousOfHost = 0;
        state.nextOfHost = 0;
    }
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

// Takes ownership of the frame. An empty routine gives an empty handle and uses no slot.
RoutineHandle RoutineScheduler::Start(Routine routine, Component* host) {
    Routine::Handle root = routine.Release();
    if (!root) {
        return {};
    }
    RoutineTable& table = Table();
    std::uint32_t slot = 0;
    if (!table.freeSlots.empty()) {
        slot = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(table.states.size());
        table.states.emplace_back();
    }
    RoutineState& state = table.states[slot];
    state.root = root;
    state.current = root;
    state.owner = this;
    state.slot = slot;
    // A new slot goes from 0 to 1, Release raises it to 2, and the next start makes it 3, so
    // handles from the first use no longer match.
    ++state.generation;
    state.wait = WaitKind::None;
    state.frame = 0;
    state.finished = false;
    state.running = false;
    state.host = host != nullptr ? &host->routineHost_ : nullptr;
    state.previousOfHost = 0;
    state.nextOfHost = 0;
    if (state.host != nullptr) {
        // Links the routine in at the head of the host's list, so the newest comes first.
        state.nextOfHost = state.host->first_;
        if (state.nextOfHost != 0) {
            table.states[state.nextOfHost].previousOfHost = slot;
        }
        state.host->first_ = slot;
    }
    root.promise().state = &state;
    // Built before Resume, because the first segment may end the routine and release the slot,
    // which changes its generation.
    RoutineHandle handle(slot, state.generation);
    // Keeps order_ from growing without end when many routines start between steps. With 10 live
    // routines it compacts once 52 entries have gathered.
    if (busy_ == 0 && order_.size() >= 2 * live_ + 32) {
        Compact();
    }
    // Listed before its first segment runs, so routines started by that segment come after it in
    // the order.
    order_.push_back(Entry{slot, state.generation});
    ++live_;
    Resume(state);
    return handle;
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.wait = WaitKind::None;
    // While this is set, Finish leaves the frame alone: destroying a coroutine that is executing
    // is undefined behaviour.
    state.running = true;
    state.current.resume();
    state.running = false;
    if (state.finished) {
        // Stopped from inside its own segment.
        Release(state);
        return;
    }
    if (state.root.done()) {
        // Reported before Finish, which destroys the promise that holds the exception.
        if (auto error = state.root.promise().exception) {
            Guard("Routine", [&error] { std::rethrow_exception(error); });
        }
        Finish(state);
    }
}

// Safe to reach twice: the count and the host's list change only on the first call. A routine that
// is running is unlinked now but released by Resume once its segment returns.
void RoutineScheduler::Finish(RoutineState& state) {
    if (!state.finished) {
        state.finished = true;
        --live_;
        if (RoutineHost* host = state.host) {
            RoutineTable& table = Table();
            if (state.previousOfHost != 0) {
                table.states[state.previousOfHost].nextOfHost = state.nextOfHost;
            } else {
                host->first_ = state.nextOfHost;
            }
            if (state.nextOfHost != 0) {
                table.states[state.nextOfHost].previousOfHost = state.previousOfHost;
            }
            state.host = nullptr;
            state.previousOfHost = 0;
            state.nextOfHost = 0;
        }
    }
    if (!state.running) {
        Release(state); // else once its segment returns
    }
}

void RoutineScheduler::Release(RoutineState& state) {
    // The frame's locals may stop or start routines as they go: the slot is handed back last.
    if (state.root) {
        Routine::Handle root = state.root;
        // Cleared before the destroy, so code run by the frame's locals does not find a handle to
        // a frame being torn down.
        state.root = nullptr;
        root.destroy();
    }
    state.current = nullptr;
    state.condition = nullptr;
    state.owner = nullptr;
    // From here on, handles and order_ entries of this routine no longer match the slot.
    ++state.generation;
    Table().freeSlots.push_back(state.slot);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    RoutineState* state = Find(handle.slot_, handle.generation_);
    if (state != nullptr && !state->finished && state->owner != nullptr) {
        state->owner->Finish(*state);
    }
}

void RoutineScheduler::StopAllOf(Component* host) {
    if (host == nullptr) {
        return;
    }
    RoutineTable& table = Table();
    // Finishing unlinks the first routine, until none is left (a routine's locals may start
    // others as its frame goes: those are stopped too).
    while (host->routineHost_.first_ != 0) {
        RoutineState& state = table.states[host->routineHost_.first_];
        state.owner->Finish(state);
    }
}

void RoutineScheduler::StopAll() {
    ++busy_;
    RoutineTable& table = Table();
    // The size is read again on each pass, so routines started by the locals of dying frames are
    // stopped too. The entry is copied because such a start may reallocate order_.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Entry entry = order_[i];
        RoutineState& state = table.states[entry.slot];
        if (state.generation == entry.generation && !state.finished) {
            Finish(state);
        }
    }
    --busy_;
    if (busy_ == 0) {
        Compact();
    }
}

void RoutineScheduler::Step() {
    ++busy_;
    RoutineTable& table = Table();
    // Fixed before the loop: routines started during this pass have already run their first
    // segment and are first looked at in the next one.
    std::size_t count = order_.size();
    std::int64_t frame = Time::FrameCount();
    for (std::size_t i = 0; i < count; ++i) {
        Entry entry = order_[i];
        RoutineState& state = table.states[entry.slot];
        if (state.generation != entry.generation || state.finished || state.frame >= frame) {
            continue; // a wait set during this frame counts from the next one
        }
        bool ready = false;
        switch (state.wait) {
        case WaitKind::NextFrame:
            ready = true;
            break;
        case WaitKind::ScaledTime:
            ready = Time::TimeSinceStart() >= state.until;
            break;
        case WaitKind::RealTime:
            ready = Time::RealtimeSinceStartup() >= state.until;
            break;
        // An empty function counts as met.
        case WaitKind::Condition:
            // A condition that throws ends its routine.
            if (!Guard("Routine condition", [&] { ready = !state.condition || state.condition(); })) {
                Finish(state);
                continue;
            }
            break;
        // End-of-frame waits are left to StepEndOfFrame.
        case WaitKind::EndOfFrame:
        case WaitKind::None:
            break;
        }
        if (ready) {
            Resume(state);
        }
    }
    --busy_;
    if (busy_ == 0) {
        Compact();
    }
}

// Has no frame test, unlike Step, so a wait set earlier in this frame ends in this frame. A
// routine that waits for the end of the frame again is not visited twice, as the pass goes over
// order_ once.
void RoutineScheduler::StepEndOfFrame() {
    ++busy_;
    RoutineTable& table = Table();
    std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry entry = order_[i];
        RoutineState& state = table.states[entry.slot];
        if (state.generation == entry.generation && !state.finished && state.wait == WaitKind::EndOfFrame) {
            Resume(state);
        }
    }
    --busy_;
    if (busy_ == 0) {
        Compact();
    }
}

// Shifts the entries, so callers run it only when busy_ is 0. A routine finished inside its own
// running segment keeps its entry until it is released.
void RoutineScheduler::Compact() {
    const RoutineTable& table = Table();
    std::erase_if(order_,
                  [&table](const Entry& entry) { return table.states[entry.slot].generation != entry.generation; });
}

} // namespace engine
