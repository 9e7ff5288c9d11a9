/*
 * Takes the registered animators one at a time through three stages, advance, pose and IK,
 * finishing one animator before starting the next. The list is kept sorted by instance id, so the
 * frame order does not depend on when an animator was registered. Its references can outlive their
 * objects, so readers test them, and each edit of the list also drops the dead ones.
 */
#include "engine/anim/animator_system.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"

namespace ck {

void AnimatorSystem::OnAnimate() {
    const float dt = Time::DeltaTime();
    // A copy: IK listeners may create or destroy animators.
    const auto animators = animators_;
    for (const Ref<Animator>& r : animators) {
        Animator* a = r.TryGet();
        if (!a || !a->IsActiveAndEnabled())
            continue;
        Engine::Guard(a, [&] { a->Advance(dt); });
        // The stage just run may have destroyed or disabled the animator. `a` is a raw pointer, so
        // Alive() has to be tested before it is dereferenced.
        if (r.Alive() && a->IsActiveAndEnabled())
            Engine::Guard(a, [&] { a->Pose(dt); });
        if (r.Alive() && a->IsActiveAndEnabled())
            Engine::Guard(a, [&] { a->RunIKPass(); });
    }
}

void AnimatorSystem::OnObjectDestroyed(Object& object) {
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [&](const Ref<Animator>& r) {
                                        return !r.Alive() || r.GetObject() == &object;
                                    }),
                     animators_.end());
}

void AnimatorSystem::Register(Animator& animator) {
    // Removing first prevents a duplicate entry and also purges dead references, so the binary
    // search below compares ids of live animators only.
    Unregister(animator);
    auto at = std::upper_bound(animators_.begin(), animators_.end(), animator.InstanceId(),
                               [](std::uint64_t id, const Ref<Animator>& r) {
                                   const Animator* a = r.TryGet();
                                   return a && id < a->InstanceId();
                               });
    animators_.insert(at, Ref<Animator>(&animator));
}

void AnimatorSystem::Unregister(Animator& animator) {
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [&](const Ref<Animator>& r) {
                                        return !r.Alive() || r.GetObject() == &animator;
                                    }),
                     animators_.end());
}

std::vector<Animator*> AnimatorSystem::Animators() const {
    std::vector<Animator*> out;
    for (const Ref<Animator>& r : animators_) {
        if (Animator* a = r.TryGet())
            out.push_back(a);
    }
    return out;
}

}  // namespace ck
