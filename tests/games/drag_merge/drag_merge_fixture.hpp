#pragma once
// Items and slots made by code for the drag-and-drop and merge tests: a fresh engine per
// test, a main camera, and a trace of what the events announced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/event.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/event_system.hpp"
#include "games/drag_merge/drag_and_drop/drag_and_drop_actions.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"
#include "games/drag_merge/merge/merge_attribute.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::drag_merge::test {

class DragMergeTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        Random::InitState(99);
        Screen::SetResolution(720, 1280);
        engine.GetModule<EventSystem>();
    }
    void TearDown() override {
        for (Entity* e : scene().RootEntities())
            DestroyImmediate(e);
    }

    // A main camera at `position` turned by Euler `rotation` (degrees).
    Camera* MakeCamera(Vector3 position, Vector3 rotation) {
        Entity* e = Make("Main Camera");
        e->SetTag("MainCamera");
        e->GetTransform().SetPosition(position);
        e->GetTransform().SetEulerAngles(rotation);
        return e->AddComponent<Camera>();
    }

    struct Item {
        Entity* entity;
        DraggableAttribute* draggable;
        PlaceableAttribute* placeable;
        MergeAttribute* merge;
    };
    // An item with a unit box collider, so pointer rays find it.
    Item MakeItem(const std::string& name, Vector3 position, int level = 1,
                  Transform* parent = nullptr) {
        Entity* e = Make(name, parent);
        e->GetTransform().SetPosition(position);
        e->AddComponent<BoxCollider>();
        Item item{e, e->AddComponent<DraggableAttribute>(), e->AddComponent<PlaceableAttribute>(),
                  e->AddComponent<MergeAttribute>()};
        item.merge->level = level;
        return item;
    }
    PlaceholderAttribute* MakeSlot(const std::string& name, Vector3 position) {
        Entity* e = Make(name);
        e->GetTransform().SetPosition(position);
        e->AddComponent<BoxCollider>()->size = {1.5f, 0.2f, 1.5f};
        return e->AddComponent<PlaceholderAttribute>();
    }
    // Sits `item` on `slot`, both sides.
    static void Seat(const Item& item, PlaceholderAttribute* slot) {
        item.placeable->placeholderAttribute = Ref<PlaceholderAttribute>(slot);
        slot->placeableAttribute = Ref<PlaceableAttribute>(item.placeable);
    }

    // A pointer event as the event system would deliver it, with `under` hit.
    static PointerEventData EventOver(Entity* under, int pointerId = 0,
                                      Vector2 position = {10, 20}) {
        PointerEventData d;
        d.pointerId = pointerId;
        d.position = position;
        d.pointerCurrentRaycast.entity = Ref<Entity>(under);
        return d;
    }

    template <class... A>
    void Note(Event<A...>& event, std::string label) {
        event.AddListener([this, label](const A&...) { trace.push_back(label); });
    }

    std::vector<std::string> trace;
};

}  // namespace ck::drag_merge::test
