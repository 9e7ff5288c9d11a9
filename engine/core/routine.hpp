#pragma once
// Routines: C++20 coroutines owned by a component.
//
//   Routine Blink(Ref<Light> light) {
//       while (true) { light->SetEnabled(!light->Enabled()); co_await WaitForSeconds(0.5f); }
//   }
//   StartRoutine(Blink(light));
//
// The first segment runs inside StartRoutine. A routine waits for scaled seconds,
// real seconds, the next frame or the next physics step, or for another routine to
// finish (`co_await Child()`). It ends when it returns, when it is stopped, or for
// good when its component's entity is deactivated or destroyed.
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/coro.hpp"

namespace ck {

struct RoutineState;

enum class RoutineWait : std::uint8_t { None, NextFrame, ScaledSeconds, RealSeconds, PhysicsStep };

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;    // the scheduler entry driving this chain
        coro::coroutine_handle<> parent;  // resumed when this child routine ends
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child: the parent resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

  private:
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables. Waiting 0 seconds (or less) resumes on the next frame.
// The constructors let `WaitForSeconds(t)` build on compilers without parenthesised
// aggregate initialisation (clang 14, the web build's compiler).
struct WaitForSeconds {
    constexpr WaitForSeconds(float s) noexcept : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    constexpr WaitForSecondsRealtime(float s) noexcept : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Identifies a started routine; 0 is "none".
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace ck
