#pragma once
// Small engine-level components for showing and testing wiring in scene files
// (assets/scenes/wiring_demo.scene.json). Game modules bring the real ones.
#include <glm/glm.hpp>

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/event.hpp"
#include "engine/physics/collider.hpp"

namespace ck {

// Raises onElapsed with the number of ticks so far every `interval` seconds of game time.
class IntervalTimer : public Component {
  public:
    float interval = 1.0f;
    bool repeat = true;
    Event<int> onElapsed;

    void Update() override;
    void Restart();
    int Ticks() const { return ticks_; }

  private:
    double elapsed_ = 0;
    int ticks_ = 0;
};

// Counts; raises onChanged with the new count, and onReached when it reaches `target`
// (a target of 0 never is).
class Counter : public Component {
  public:
    int count = 0;
    int target = 0;
    Event<int> onChanged;
    Event<> onReached;

    void Increment() { SetCount(count + 1); }
    void Add(int amount) { SetCount(count + amount); }
    void SetCount(int value);
    void ResetCount() { SetCount(0); }
};

// Logs lines with its entity as context. The Write* operations with a value log `message`
// followed by the value, so a listener can pass any event's argument to one of them.
class LogMessage : public Component {
  public:
    std::string message = "message";

    void Write();                             // logs `message`
    void WriteText(const std::string& text);  // logs `text`
    void WriteNumber(int number);
    void WriteFloat(float value);
    void WriteBool(bool value);
    void WriteString(const std::string& value);
    void WriteVector2(const glm::vec2& value);       // "(x, y)"
    void WriteVector3(const glm::vec3& value);       // "(x, y, z)"
    void WriteEntity(const Ref<Entity>& entity);     // its name, or "none"
    void WriteCollider(const Ref<Collider>& other);  // its entity's name, or "none"
};

}  // namespace ck
