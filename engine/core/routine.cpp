/*
 * Runs coroutines in segments and decides when the next segment is due. Start takes over a
 * coroutine's frame and runs it to its first wait; the awaitables write a wait kind and wake time
 * into the shared RoutineState, and ResumeFrame or ResumePhysicsStep later tests them. When one
 * routine awaits another, both share that state, and its current handle moves to the child and
 * back. Stopping only sets a flag: frames are destroyed in Sweep, which leaves out a routine still
 * on the call stack.
 */
#include "engine/core/routine.hpp"

#include <algorithm>

#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/routine_scheduler.hpp"

namespace ck {

// Static, so all schedulers share it; it is null whenever no Resume call is on the stack.
RoutineState* RoutineScheduler::running_ = nullptr;

// Frame deltas are floats summed into a double clock: a wait of 0.1 s after five
// frames of 0.02f must count as done.
constexpr double kTimeSlack = 1e-6;

// Runs when a coroutine body has ended, by return or by exception. Returning the parent's handle
// continues the parent at once, inside the same resume() call, so awaiting a child costs no extra
// frame. Without a parent this is the root: it is marked finished, and the no-op handle gives
// control back to Resume. The frame stays suspended here until its owner destroys it.
coro::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.state)
            p.state->current = p.parent;
        return p.parent;
    }
    if (p.state)
        p.state->finished = true;
    return coro::noop_coroutine();
}

// The child was created suspended, so returning its handle is what starts it. It takes the
// parent's state, so that a wait inside the child is recorded on the same scheduler entry.
coro::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.state = parent.promise().state;
    child.parent = parent;
    if (child.state)
        child.state->current = handle_;
    return handle_;
}

// Runs in the parent once the child has ended, so an exception from the child surfaces at the
// parent's co_await and can be caught there.
void Routine::await_resume() {
    if (handle_ && handle_.promise().error)
        std::rethrow_exception(handle_.promise().error);
}

namespace {
void Suspend(Routine::Handle h, RoutineWait wait, double wakeAt) {
    RoutineState* s = h.promise().state;
    // Without a scheduler entry there is nowhere to record the wait, so nothing here will wake the
    // coroutine.
    if (!s)
        return;
    const TimeState& t = Engine::Current().GetTime();
    s->wait = wait;
    s->wakeAt = wakeAt;
    s->readyFrame = t.frameCount + 1;  // never resumes in the frame it suspended
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    if (seconds <= 0) {
        Suspend(h, RoutineWait::NextFrame, 0);
    } else {
        // The deadline is absolute: 0.5 s requested at time 2.0 gives wakeAt 2.5. It follows
        // scaled time, whereas the realtime variant uses unscaledTime.
        Suspend(h, RoutineWait::ScaledSeconds, Engine::Current().GetTime().time + seconds);
    }
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    if (seconds <= 0) {
        Suspend(h, RoutineWait::NextFrame, 0);
    } else {
        Suspend(h, RoutineWait::RealSeconds, Engine::Current().GetTime().unscaledTime + seconds);
    }
}
void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    Suspend(h, RoutineWait::NextFrame, 0);
}
// Records fixedTime as it stands at suspension; ResumePhysicsStep wakes the routine once fixedTime
// has moved past it.
void WaitForPhysicsStep::await_suspend(Routine::Handle h) const noexcept {
    // wakeAt holds the physics step count after which it may resume.
    Suspend(h, RoutineWait::PhysicsStep, Engine::Current().GetTime().fixedTime);
}

// --- Scheduler ---

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

// The routine must hold a coroutine, since its promise is written to without a check. Release
// moves ownership of the frame to the state, and Sweep destroys it from then on.
std::uint64_t RoutineScheduler::Start(Component& owner, Routine routine) {
    auto state = std::make_unique<RoutineState>();
    state->id = nextId_++;
    state->owner = RefBase(&owner);
    state->ownerPtr = &owner;
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->current = state->root;
    RoutineState& s = *state;
    // The state lives on the heap, so s and the pointer in the promise stay valid when the vector
    // grows, even if the first segment starts more routines.
    states_.push_back(std::move(state));
    std::uint64_t id = s.id;
    Resume(s);
    if (s.root && s.root.promise().error) {
        // The exception is copied out first because Sweep destroys the promise that holds it.
        std::exception_ptr error = s.root.promise().error;
        s.root.promise().error = nullptr;
        s.finished = true;
        Sweep();
        std::rethrow_exception(error);
    }
    if (s.finished || s.stopped)
        Sweep();
    return id;
}

void RoutineScheduler::Resume(RoutineState& state) {
    // Calls nest when a segment starts another routine, so the outer one is put back afterwards.
    // Exceptions from the body are stored in the promise, so resume() returns normally and the
    // lines after it still run.
    RoutineState* previous = running_;
    running_ = &state;
    state.running = true;
    // Cleared before resuming, so the old wait cannot match again; the next awaitable sets a new
    // one.
    state.wait = RoutineWait::None;
    state.current.resume();
    state.running = false;
    running_ = previous;
}

// A routine may stop itself: it is still running, so its frame survives until the segment suspends
// and a later sweep takes it.
void RoutineScheduler::Stop(std::uint64_t id) {
    for (auto& s : states_) {
        if (s->id == id)
            s->stopped = true;
    }
    Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    bool any = false;
    for (auto& s : states_) {
        if (s->ownerPtr == &owner && !s->stopped) {
            s->stopped = true;
            any = true;
        }
    }
    if (any)
        Sweep();
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    for (const auto& s : states_) {
        if (s->id == id)
            return !s->stopped && !s->finished;
    }
    return false;
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(
        states_.begin(), states_.end(), [](const auto& s) { return !s->stopped && !s->finished; }));
}

template <class Due>
void RoutineScheduler::ResumeDue(Due&& due) {
    // Routines started during this pass are appended and wait for a later pass.
    const std::size_t count = states_.size();
    // The second bound matters because a resumed routine may stop others, and the sweep that
    // follows shortens the list.
    for (std::size_t i = 0; i < count && i < states_.size(); ++i) {
        RoutineState& s = *states_[i];
        if (s.stopped || s.finished || s.running || !due(s))
            continue;
        // A routine whose owner is gone is dropped before any more of its code runs.
        if (!s.owner.Alive()) {
            s.stopped = true;
            continue;
        }
        Resume(s);
        if (s.root && s.root.promise().error) {
            std::exception_ptr error = s.root.promise().error;
            s.root.promise().error = nullptr;
            s.finished = true;
            Engine::Guard(s.owner.GetObject(), [&] { std::rethrow_exception(error); });
        }
    }
    Sweep();
}

void RoutineScheduler::ResumeFrame() {
    const TimeState& t = Engine::Current().GetTime();
    ResumeDue([&t](const RoutineState& s) {
        // Compared with the frame after the suspension, so a zero-second wait cannot loop within
        // one frame.
        if (s.readyFrame > t.frameCount)
            return false;
        switch (s.wait) {
            case RoutineWait::NextFrame:
                return true;
            case RoutineWait::ScaledSeconds:
                // Five steps of 0.02f add up to about 0.0999999978 while 0.1f is about
                // 0.1000000015; the slack covers that gap.
                return t.time + kTimeSlack >= s.wakeAt;
            case RoutineWait::RealSeconds:
                return t.unscaledTime + kTimeSlack >= s.wakeAt;
            default:
                return false;
        }
    });
}

void RoutineScheduler::ResumePhysicsStep() {
    const TimeState& t = Engine::Current().GetTime();
    // Resume at the first step that began after the routine suspended.
    ResumeDue([&t](const RoutineState& s) {
        // The readyFrame value is not consulted, so a second physics step in the same frame can
        // resume the routine.
        return s.wait == RoutineWait::PhysicsStep && t.fixedTime > s.wakeAt + 1e-9;
    });
}

void RoutineScheduler::Sweep() {
    if (sweeping_)
        return;
    sweeping_ = true;
    // Destroying a frame runs destructors that may stop other routines: collect first.
    std::vector<std::unique_ptr<RoutineState>> dead;
    for (auto& s : states_) {
        if ((s->stopped || s->finished) && !s->running)
            dead.push_back(std::move(s));
    }
    // The emptied slots go before any frame is destroyed, because destructors may call Stop, which
    // dereferences every entry. A nested Sweep returns at once, leaving newly stopped routines for
    // a later one.
    states_.erase(std::remove(states_.begin(), states_.end(), nullptr), states_.end());
    for (auto& s : dead) {
        // Destroying the root is enough: an awaited child is held by a Routine object inside its
        // parent's frame and goes with it.
        if (s->root)
            s->root.destroy();
        s->root = {};
    }
    sweeping_ = false;
}

void RoutineScheduler::Clear() {
    for (auto& s : states_)
        s->stopped = true;
    // Running ones (none outside a frame) would be swept later.
    Sweep();
}

}  // namespace ck
