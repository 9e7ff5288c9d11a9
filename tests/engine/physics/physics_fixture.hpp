/*
 * Builds small physics scenes and records what touches what. The scene helpers create a named
 * entity, place it, then add a collider and, for bodies, a rigidbody; a test then moves time on
 * with Steps. A ContactLog added to an entity turns the contact callbacks it receives into text
 * lines, which a test counts or drains.
 */
#pragma once
// Scenes for physics tests: a fresh engine whose frames are exactly one physics step.
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact_listener.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {

// Writes every contact report as "<kind>:<other entity>" and keeps the collision records.
class ContactLog : public Component, public ContactListener {
  public:
    std::vector<std::string> lines;
    // Grows only with collision reports; triggers add a line but no record, so indices into the
    // two vectors need not match.
    std::vector<Collision> records;

    void OnCollisionEnter(const Collision& c) override { Note("enter", c); }
    void OnCollisionStay(const Collision& c) override { Note("stay", c); }
    void OnCollisionExit(const Collision& c) override { Note("exit", c); }
    void OnTriggerEnter(Collider& other) override { Note("trigger-enter", other); }
    void OnTriggerStay(Collider& other) override { Note("trigger-stay", other); }
    void OnTriggerExit(Collider& other) override { Note("trigger-exit", other); }

    // Compares whole lines, so the argument must be complete, such as "enter:Solid".
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines)
            n += l == line ? 1 : 0;
        return n;
    }
    // Leaves lines empty, so the next call returns only later reports; records is not cleared.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

  private:
    void Note(const char* kind, const Collision& c) {
        // The entity reference in a collision can be empty, so it is tested before its name is
        // read.
        lines.push_back(std::string(kind) + ":" +
                        (c.entity ? c.entity->GetName() : std::string("<gone>")));
        records.push_back(c);
    }
    void Note(const char* kind, Collider& other) {
        lines.push_back(std::string(kind) + ":" + other.GetEntity().GetName());
    }
};

class PhysicsTest : public EngineTest {
  protected:
    // In seconds: Steps(50) simulates one second.
    static constexpr float kStep = 0.02f;

    // Frames of exactly one physics step each.
    void Steps(int n) { Frames(n, kStep); }

    Entity* StaticBox(const std::string& name, const Vector3& position, const Vector3& size) {
        Entity* e = Make(name);
        e->GetTransform().SetPosition(position);
        e->AddComponent<BoxCollider>()->size = size;
        return e;
    }
    Entity* Ground(float top = 0.0f) {
        // The box is 1 high and centred half a unit below top, so its upper face lies exactly at
        // top: for 0 it spans y -1 to 0.
        return StaticBox("Ground", {0.0f, top - 0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
    }
    // Sizes are full edge lengths, so a default box resting on Ground() has its centre at y 0.5.
    Entity* BodyBox(const std::string& name, const Vector3& position,
                    const Vector3& size = Vector3(1.0f), float mass = 1.0f) {
        Entity* e = Make(name);
        e->GetTransform().SetPosition(position);
        e->AddComponent<BoxCollider>()->size = size;
        e->AddComponent<Rigidbody>()->mass = mass;
        return e;
    }
    Entity* BodySphere(const std::string& name, const Vector3& position, float radius = 0.5f,
                       float mass = 1.0f) {
        Entity* e = Make(name);
        e->GetTransform().SetPosition(position);
        e->AddComponent<SphereCollider>()->radius = radius;
        e->AddComponent<Rigidbody>()->mass = mass;
        return e;
    }
};

}  // namespace ck::test
