#pragma once
// The event system: routes pointers (mouse buttons and touches) to UI elements first and to
// colliders second, as pointer events (see pointer_handlers.hpp).
//
// Each frame, after the input devices have updated, it takes one sample per pointer (from
// ck::Input unless a source is set), lays the UI out, and finds what is under each pointer:
// the topmost UI element that takes pointer hits, or else the entity of the first collider
// the main camera's ray through the point meets. A drag begins once a pressed pointer has
// moved `pixelDragThreshold` pixels from where it went down.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/engine_module.hpp"
#include "engine/ui/pointer_event_data.hpp"

namespace ck {

// One pointer in one frame.
struct PointerSample {
    int pointerId = -1;
    Vector2 position{0.0f};
    bool pressed = false;
    PointerButton button = PointerButton::Left;
};

class EventSystem final : public EngineModule {
  public:
    static constexpr int kMouseLeft = -1;
    static constexpr int kMouseRight = -2;
    static constexpr int kMouseMiddle = -3;
    // Presses of the same element closer together than this count as one multi-click.
    static constexpr float kMultiClickTime = 0.3f;

    EventSystem();
    static EventSystem& Get() { return Engine::Current().GetModule<EventSystem>(); }

    // After the input devices (order 0) in the input phase.
    int Order() const override { return 100; }
    void OnInput() override;
    void OnObjectDestroyed(Object& object) override;

    int pixelDragThreshold = 10;

    // Where the samples come from: a function filling one sample per pointer that is
    // present (tests, replays). An empty function goes back to ck::Input.
    using PointerSource = std::function<void(std::vector<PointerSample>&)>;
    void SetPointerSource(PointerSource source) { source_ = std::move(source); }
    // Routes one frame of samples now. Pointers missing from the list are released where
    // they last were and forgotten.
    void Process(const std::vector<PointerSample>& samples);

    // What is under a screen point: the UI elements that take hits, topmost first, then
    // the collider hit, if any.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint) const;
    // The first of RaycastAll, or an invalid result.
    RaycastResult Raycast(const Vector2& screenPoint) const;

    // The state of a pointer seen in the last frame, or nullptr.
    const PointerEventData* GetPointerData(int pointerId) const;
    // Whether that pointer was over a UI element in the last frame.
    bool IsPointerOverUi(int pointerId = kMouseLeft) const;

  private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        bool seen = false;
    };

    void SampleInput(std::vector<PointerSample>& out);
    void ProcessPointer(const PointerSample& sample, const RaycastResult& hit);
    void Press(PointerEventData& d, const Ref<Entity>& current);
    void Release(PointerEventData& d, const Ref<Entity>& current);
    void Drag(PointerEventData& d);
    void EnterExit(PointerEventData& d, Entity* newEnter);
    bool ShouldStartDrag(const PointerEventData& d) const;

    PointerSource source_;
    std::map<int, PointerState> pointers_;
    bool mouseSeen_ = false;
    Vector2 firstMousePosition_{0.0f};
    bool haveFirstMouse_ = false;
};

}  // namespace ck
