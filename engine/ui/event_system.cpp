/*
 * Turns mouse and touch state into pointer events on entities. Each input step gathers samples,
 * from the devices or from source_ if one is set, and Process raycasts them and hands each to
 * ProcessPointer, which compares the sample with the state kept for that pointer id and calls
 * EnterExit, Press, Release and Drag in a fixed order. That state lives in pointers_ between
 * frames and carries the hover chain, the press and the drag. Handlers run in the middle of these
 * steps and may destroy entities, so entities are held through Ref and looked up again before use.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "engine/ui/ui_world.hpp"

namespace ck {

// Without a current engine this does nothing, so it can be called before one exists.
void EnsureEventSystem() {
    if (Engine::HasCurrent())
        EventSystem::Get();
}

EventSystem::EventSystem() {
    // The devices must update before pointers are read from them.
    Engine::Current().GetModule<InputSystem>();
}

void EventSystem::OnInput() {
    std::vector<PointerSample> samples;
    // A source replaces the devices completely: mouse and touches are not read while it is set.
    if (source_)
        source_(samples);
    else
        SampleInput(samples);
    Process(samples);
}

void EventSystem::SampleInput(std::vector<PointerSample>& out) {
    const int touches = Input::TouchCount();
    if (touches > 0) {
        // Touches stand for the pointer; a mouse the touches drive would count twice.
        for (int i = 0; i < touches; ++i) {
            Touch t = Input::GetTouch(i);
            // A finger that ended or was cancelled is still reported, as not pressed, so that
            // ProcessPointer sees the change and releases it.
            bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            out.push_back(PointerSample{t.fingerId, t.position, down, PointerButton::Left});
        }
        return;
    }
    const Vector2 mouse(Input::MousePosition());
    const bool anyButton =
        Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2);
    // A mouse that has never moved or clicked may not exist (a phone): leave it out
    // until it does, so nothing at (0, 0) is hovered by a ghost.
    if (!haveFirstMouse_) {
        // The first position read is only a baseline; the mouse counts as present once it differs
        // from it or a button is down, and stays so from then on.
        haveFirstMouse_ = true;
        firstMousePosition_ = mouse;
    }
    if (!mouseSeen_ && (anyButton || mouse != firstMousePosition_))
        mouseSeen_ = true;
    if (!mouseSeen_)
        return;
    // The left button's pointer is reported whether pressed or not, because it is the one that
    // carries the mouse's hover.
    out.push_back(PointerSample{kMouseLeft, mouse, Input::GetMouseButton(0), PointerButton::Left});
    // An entry in pointers_ keeps the button reported after it goes up, so the up sample arrives
    // and ends the press. Before its first press there is no entry and no sample. The middle
    // button works the same way.
    if (Input::GetMouseButton(1) || pointers_.count(kMouseRight))
        out.push_back(
            PointerSample{kMouseRight, mouse, Input::GetMouseButton(1), PointerButton::Right});
    if (Input::GetMouseButton(2) || pointers_.count(kMouseMiddle))
        out.push_back(
            PointerSample{kMouseMiddle, mouse, Input::GetMouseButton(2), PointerButton::Middle});
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPoint) const {
    // UI hits come first and the scene hit is appended after them, so Raycast, which takes the
    // front, prefers UI over the scene whatever their distances.
    std::vector<RaycastResult> results = UiWorld::Get().Raycast(screenPoint);
    Camera* cam = Camera::Main();
    if (cam && cam->PixelRect().Contains(screenPoint)) {
        const Ray ray = cam->ScreenPointToRay(screenPoint);
        RaycastHit hit;
        const float range = cam->farClipPlane - cam->nearClipPlane;
        // An entity must be on a layer that the main camera draws and that default raycasts
        // accept; what the camera does not show cannot be clicked through it.
        const std::uint32_t mask = cam->cullingMask & kDefaultRaycastLayers;
        if (range > 0 && Physics::Raycast(ray, hit, range, mask) && hit.entity) {
            RaycastResult r;
            r.entity = hit.entity;
            r.camera = Ref<Camera>(cam);
            r.distance = hit.distance;
            r.worldPosition = hit.point;
            r.worldNormal = hit.normal;
            r.screenPosition = screenPoint;
            r.isUi = false;
            results.push_back(r);
        }
    }
    return results;
}

RaycastResult EventSystem::Raycast(const Vector2& screenPoint) const {
    std::vector<RaycastResult> all = RaycastAll(screenPoint);
    // With nothing hit, the result is a default RaycastResult.
    return all.empty() ? RaycastResult{} : all.front();
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // The pointer leads into pointers_ and is good only while that entry lives; a lifted finger's
    // entry is erased at the end of Process.
    return it == pointers_.end() ? nullptr : &it->second.data;
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
    // Reads the hit stored by the last Process rather than casting again; an unknown pointer id
    // gives false.
    const PointerEventData* d = GetPointerData(pointerId);
    return d && d->pointerCurrentRaycast.isUi && d->pointerCurrentRaycast.IsValid();
}

void EventSystem::Process(const std::vector<PointerSample>& samples) {
    // Layout comes first so that the raycasts meet the elements where they are now.
    UiWorld::Get().UpdateLayout();
    // Cleared for all, then set by ProcessPointer: whoever is still unmarked after the samples has
    // gone away.
    for (auto& [id, state] : pointers_)
        state.seen = false;
    // Several mouse buttons share one position: raycast each point once.
    std::vector<std::pair<Vector2, RaycastResult>> cache;
    for (const PointerSample& s : samples) {
        auto it = std::find_if(cache.begin(), cache.end(),
                               [&](const auto& c) { return c.first == s.position; });
        if (it == cache.end()) {
            cache.emplace_back(s.position, Raycast(s.position));
            it = cache.end() - 1;
        }
        ProcessPointer(s, it->second);
    }
    // Pointers that went away without saying so are released where they were; a lifted
    // finger is done with.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (it->second.seen) {
            // Unpressed mouse entries stay, keeping their hover chain, the position the next delta
            // is measured from, and the last press for counting clicks.
            if (it->first >= 0 && !it->second.pressed)
                it = pointers_.erase(it);
            else
                ++it;
            continue;
        }
        PointerState& st = it->second;
        // The release uses the last raycast hit, so the pressed entity still gets its up event,
        // and a click if it was under the pointer. The exits follow, and the entry is erased last
        // because both calls work on its data.
        if (st.pressed) {
            Release(st.data, st.data.pointerCurrentRaycast.entity);
            st.pressed = false;
        }
        EnterExit(st.data, nullptr);
        it = pointers_.erase(it);
    }
}

void EventSystem::ProcessPointer(const PointerSample& s, const RaycastResult& hit) {
    // A pointer seen for the first time has no earlier position, so its delta is zero. For the
    // others delta must be taken before position is overwritten.
    auto [it, added] = pointers_.try_emplace(s.pointerId);
    PointerState& st = it->second;
    PointerEventData& d = st.data;
    st.seen = true;
    d.pointerId = s.pointerId;
    d.button = s.button;
    d.delta = added ? Vector2(0.0f) : s.position - d.position;
    d.position = s.position;
    d.pointerCurrentRaycast = hit;
    // Handlers may destroy what they are on: hold what is under the pointer weakly.
    const Ref<Entity> current = hit.entity;
    // Mouse buttons other than the left one neither hover nor take part in enter/exit.
    const bool hovers = s.pointerId == kMouseLeft || s.pointerId >= 0;
    const bool isTouch = s.pointerId >= 0;

    // The pointer comes onto what it is over before it presses it; a finger leaves when
    // it lifts.
    if (hovers && (!isTouch || s.pressed))
        EnterExit(d, current.TryGet());
    // Press and release are changes between the sample and the stored flag; holding a button down
    // gives neither. The flag is set before the handlers run.
    if (s.pressed && !st.pressed) {
        st.pressed = true;
        Press(d, current);
    } else if (!s.pressed && st.pressed) {
        st.pressed = false;
        Release(d, current);
        if (isTouch)
            EnterExit(d, nullptr);
    }
    // Also reached in the frame of the press, but Press has just zeroed delta, so the jump to the
    // press point is not passed on as movement.
    if (st.pressed)
        Drag(d);
}

void EventSystem::Press(PointerEventData& d, const Ref<Entity>& current) {
    d.eligibleForClick = true;
    d.delta = Vector2(0.0f);
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.pressEventCamera = d.pointerCurrentRaycast.camera;

    Ref<Entity> pressed(ExecuteEvents::GetEventHandler<IPointerDownHandler>(current.TryGet()));
    // If nothing takes the down event, the click handler becomes the pressed entity. Without this
    // an element that handles only clicks would leave pointerPress empty, and Release would have
    // nothing to click.
    if (pressed) {
        ExecuteEvents::Execute<IPointerDownHandler>(
            pressed.TryGet(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    } else {
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current.TryGet());
    }

    const auto now = static_cast<float>(Time::UnscaledTimeSinceStart());
    // Time is measured from press to press, and lastPress was stored by Release. Two presses on
    // one entity 0.2 seconds apart count 1 and then 2 if kMultiClickTime is larger than that;
    // another entity or a longer pause starts again at 1.
    if (pressed && d.lastPress == pressed && now - d.clickTime < kMultiClickTime)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    // Stored after the down handler has run, so OnPointerDown does not yet find this press in
    // pointerPress, nor its number in clickCount.
    d.pointerPress = pressed;
    d.rawPointerPress = current;
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current.TryGet());
}

void EventSystem::Release(PointerEventData& d, const Ref<Entity>& current) {
    // Copied because pointerPress is cleared below while the entity is still needed for lastPress.
    const Ref<Entity> pressed = d.pointerPress;
    ExecuteEvents::Execute<IPointerUpHandler>(pressed.TryGet(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // An up handler may have destroyed either; a dead one clicks nothing.
    Entity* upOver = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current.TryGet());
    // A click needs the release to be over the same entity that was pressed. The first test
    // matters when neither exists: two nulls are equal but must not click.
    if (pressed && pressed.TryGet() == upOver && d.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            upOver, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    d.eligibleForClick = false;
    // If Drag has already given up the press, this stores null, and the next press counts from 1.
    d.lastPress = pressed;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    // The end handler runs with dragging and pointerDrag still set, while pointerPress is already
    // empty. The drag fields are cleared only after it.
    if (d.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.TryGet(),
                                                [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    d.dragging = false;
    d.pointerDrag = nullptr;
}

bool EventSystem::ShouldStartDrag(const PointerEventData& d) const {
    // Press sets useDragThreshold before the down handler runs, so that handler can clear it to
    // have the drag begin with the first movement.
    if (!d.useDragThreshold)
        return true;
    const Vector2 moved = d.position - d.pressPosition;
    const auto threshold = static_cast<float>(pixelDragThreshold);
    // Squares are compared to save a root: with a threshold of 10, a move of (6, 8) gives 100 >=
    // 100 and starts the drag. The distance is from the press point, so slow movement adds up over
    // frames.
    return glm::dot(moved, moved) >= threshold * threshold;
}

void EventSystem::Drag(PointerEventData& d) {
    if (!d.IsPointerMoving() || !d.pointerDrag)
        return;
    // The begin handler sees dragging still false. The first OnDrag follows in the same call, so
    // the movement that crossed the threshold is not lost.
    if (!d.dragging && ShouldStartDrag(d)) {
        ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.TryGet(),
                                                  [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    if (!d.dragging)
        return;
    // Dragging something other than what was pressed releases the press: no click follows.
    if (d.pointerPress && d.pointerPress != d.pointerDrag) {
        // The press fields are emptied before the up handler is called, hence the copy. Release
        // later finds no pressed entity, so no second up event goes to it.
        const Ref<Entity> pressed = d.pointerPress;
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
        ExecuteEvents::Execute<IPointerUpHandler>(pressed.TryGet(),
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    }
    ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.TryGet(),
                                         [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::EnterExit(PointerEventData& d, Entity* newEnter) {
    Entity* oldEnter = d.pointerEnter.TryGet();
    // A reference that is set but yields nothing means the entity was destroyed. The hover list
    // runs from deepest to outermost, so after dropping dead entries its front is the nearest
    // survivor.
    if (!oldEnter && d.pointerEnter.IsSet()) {
        // The entered entity is gone: its nearest live ancestor still hovered stands in.
        std::erase_if(d.hovered, [](const Ref<Entity>& h) { return !h; });
        oldEnter = d.hovered.empty() ? nullptr : d.hovered.front().TryGet();
        d.pointerEnter = oldEnter;
    }
    if (!newEnter || !oldEnter) {
        // Leave everything hovered.
        auto hovered = std::move(d.hovered);
        d.hovered.clear();
        d.pointerEnter = nullptr;
        d.enterEventCamera = nullptr;
        for (const Ref<Entity>& h : hovered) {
            ExecuteEvents::Execute<IPointerExitHandler>(
                h.TryGet(), [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
        }
        if (!newEnter)
            return;
        oldEnter = nullptr;
    }
    if (oldEnter == newEnter)
        return;
    // The chains below the nearest ancestor both share, collected before any handler runs:
    // a handler may destroy entities of them.
    const Transform* common = nullptr;
    if (oldEnter) {
        // For each ancestor of the old entity, nearest first, the new entity's chain is searched.
        // Moving from C in A/B/C to D in A/D finds A: C and B are left, D is entered, and A hears
        // nothing. With no shared ancestor, common stays null and both chains run to their roots.
        for (const Transform* a = &oldEnter->GetTransform(); a && !common; a = a->Parent()) {
            for (const Transform* b = &newEnter->GetTransform(); b; b = b->Parent()) {
                if (a == b) {
                    common = a;
                    break;
                }
            }
        }
    }
    // Held weakly because an exit handler below may destroy the entity being entered.
    const Ref<Entity> target(newEnter);
    std::vector<Ref<Entity>> leaving, entering;
    if (oldEnter) {
        for (const Transform* t = &oldEnter->GetTransform(); t && t != common; t = t->Parent())
            leaving.emplace_back(&t->GetEntity());
    }
    for (const Transform* t = &newEnter->GetTransform(); t && t != common; t = t->Parent())
        entering.emplace_back(&t->GetEntity());

    for (const Ref<Entity>& e : leaving) {
        // Taken off the list one by one, each before its own handler runs, so an ancestor still
        // waiting for its exit is still listed as hovered.
        std::erase(d.hovered, e);
        ExecuteEvents::Execute<IPointerExitHandler>(
            e.TryGet(), [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
    }
    // Moving onto an ancestor of what was entered enters nothing new.
    d.pointerEnter = target;
    d.enterEventCamera = d.pointerCurrentRaycast.camera;
    // Deepest first, as the chain runs.
    d.hovered.insert(d.hovered.begin(), entering.begin(), entering.end());
    for (const Ref<Entity>& e : entering) {
        ExecuteEvents::Execute<IPointerEnterHandler>(
            e.TryGet(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
    }
}

void EventSystem::OnObjectDestroyed(Object& object) {
    // Forget destroyed entities in the hover lists: a Ref would die anyway, but the lists
    // should not fill with dead entries. Every destroyed object comes through here, so
    // compare addresses rather than asking each whether it is an entity.
    for (auto& [id, st] : pointers_) {
        if (!st.data.hovered.empty()) {
            // Only the hover lists are pruned. A destroyed pointerEnter is left for the next
            // EnterExit, which recognises it as set but dead and falls back on this list.
            std::erase_if(st.data.hovered,
                          [&](const Ref<Entity>& h) { return h.GetObject() == &object; });
        }
    }
}

// The numbers must match the values of the PointerButton enumerators.
CK_REGISTER_ENUM(PointerButton, "Engine.PointerButton", {{"Left", 0}, {"Right", 1}, {"Middle", 2}});

CK_REGISTER_RECORD(RaycastResult, "Engine.RaycastResult") {
    type.Field("entity", &RaycastResult::entity)
        .Field("camera", &RaycastResult::camera)
        .Field("distance", &RaycastResult::distance)
        .Field("worldPosition", &RaycastResult::worldPosition)
        .Field("worldNormal", &RaycastResult::worldNormal)
        .Field("screenPosition", &RaycastResult::screenPosition)
        .Field("isUi", &RaycastResult::isUi)
        .Field("sortingOrder", &RaycastResult::sortingOrder)
        .Field("depth", &RaycastResult::depth);
}

// The event data handed to handlers is registered here, including the hover list and the click and
// drag state; the seen and pressed flags of PointerState are bookkeeping of this system and are
// not part of it.
CK_REGISTER_RECORD(PointerEventData, "Engine.PointerEventData") {
    type.Field("pointerId", &PointerEventData::pointerId)
        .Field("button", &PointerEventData::button)
        .Field("position", &PointerEventData::position)
        .Field("delta", &PointerEventData::delta)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("pressEventCamera", &PointerEventData::pressEventCamera)
        .Field("enterEventCamera", &PointerEventData::enterEventCamera)
        .Field("pointerCurrentRaycast", &PointerEventData::pointerCurrentRaycast)
        .Field("pointerPressRaycast", &PointerEventData::pointerPressRaycast)
        .Field("pointerEnter", &PointerEventData::pointerEnter)
        .Field("pointerPress", &PointerEventData::pointerPress)
        .Field("rawPointerPress", &PointerEventData::rawPointerPress)
        .Field("lastPress", &PointerEventData::lastPress)
        .Field("pointerDrag", &PointerEventData::pointerDrag)
        .Field("hovered", &PointerEventData::hovered)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("clickTime", &PointerEventData::clickTime)
        .Field("dragging", &PointerEventData::dragging)
        .Field("eligibleForClick", &PointerEventData::eligibleForClick)
        .Field("useDragThreshold", &PointerEventData::useDragThreshold);
}

}  // namespace ck
