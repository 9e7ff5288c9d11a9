#pragma once
// Drives routines: each started routine is one RoutineState, resumed by the frame loop
// when what it waits for has come.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace ck {

class Component;

struct RoutineState {
    std::uint64_t id = 0;
    RefBase owner;                     // the component that started it
    Component* ownerPtr = nullptr;     // valid while owner is alive
    Routine::Handle root;              // the outermost coroutine (owned)
    coro::coroutine_handle<> current;  // the innermost coroutine to resume
    RoutineWait wait = RoutineWait::None;
    double wakeAt = 0;            // for the timed waits
    std::int64_t readyFrame = 0;  // resumes no earlier than this frame
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first segment now; exceptions from it propagate to the caller.
    std::uint64_t Start(Component& owner, Routine routine);
    void Stop(std::uint64_t id);
    void StopAll(const Component& owner);
    bool IsRunning(std::uint64_t id) const;
    std::size_t Count() const;

    // Frame-loop entry points.
    void ResumeFrame();        // next-frame, scaled and real waits that are due
    void ResumePhysicsStep();  // waits for the physics step
    void Clear();

    // The routine being resumed now (for the awaitables).
    static RoutineState* Running() { return running_; }

  private:
    void Resume(RoutineState& state);
    // Resumes, in start order, the routines `due(state)` says are due; then sweeps.
    template <class Due>
    void ResumeDue(Due&& due);
    void Sweep();

    std::vector<std::unique_ptr<RoutineState>> states_;
    std::uint64_t nextId_ = 1;
    bool sweeping_ = false;
    static RoutineState* running_;
};

}  // namespace ck
