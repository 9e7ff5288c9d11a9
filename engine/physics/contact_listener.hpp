#pragma once
// Components that want contact reports implement this next to Component:
//
//   class Bumper : public ck::Component, public ck::ContactListener {
//       void OnCollisionEnter(const ck::Collision& c) override { ... }
//   };
//
// Reports go to the listeners on the collider's entity and, when it is another one, on
// its rigid body's entity; only active and enabled listeners hear them. They arrive inside
// the physics step: trigger reports first, then collision reports.
#include <cstdint>

namespace ck {

struct Collision;
class Collider;

class ContactListener {
  public:
    ContactListener() { ++generation_; }
    ContactListener(const ContactListener&) { ++generation_; }
    ContactListener& operator=(const ContactListener&) = default;
    virtual ~ContactListener() { ++generation_; }

    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // Every physics step while the colliders keep touching.
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    // Also when either side is disabled or destroyed while touching.
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // Changes whenever a listener is made or destroyed, so cached listener lists know
    // when to look again.
    static std::uint64_t Generation() { return generation_; }

  private:
    inline static std::uint64_t generation_ = 0;
};

}  // namespace ck
