// Registrations of the framework's base classes. The abstract ones are registered so that
// subclasses inherit their fields and operations in scene data.
#include "engine/core/entity.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/base_action_registration.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/bases/base_handler.hpp"
#include "framework/bases/base_service.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/bases/iterable_action.hpp"

namespace ck::framework {

// Enters the framework's bases in the type registry, each under a qualified name and with its
// parent type. Subclass registrations elsewhere name one of these as their Base, as Destroy does
// with BaseAction<>, and add just their own fields. Attributes, handlers and services contribute
// no members here, while actions and systems expose the events and operations that scene data
// wires.
CK_REGISTER_TYPE(BaseAttribute, "Brovik.Core.Attributes.BaseAttribute") {
    type.Base<Component>();
}

// Registered by hand because the macro below needs an argument type T; the two members must keep
// the names BuildBaseAction uses.
CK_REGISTER_TYPE(BaseAction<>, "Brovik.Core.Actions.BaseAction") {
    type.Base<Component>()
        .Field("onAction", &BaseAction<>::onAction)
        .Operation("DoAction", &BaseAction<>::DoAction);
}
CK_REGISTER_BASE_ACTION(Collision, "Brovik.Core.Actions.BaseAction<Engine.Collision>");
// T is the exact type DoAction receives, here a Ref, although the registered name mentions just
// the collider.
CK_REGISTER_BASE_ACTION(Ref<Collider>, "Brovik.Core.Actions.BaseAction<Engine.Collider>");
CK_REGISTER_BASE_ACTION(Ref<Entity>, "Brovik.Core.Actions.BaseAction<Engine.Entity>");
CK_REGISTER_BASE_ACTION(bool, "Brovik.Core.Actions.BaseAction<bool>");
CK_REGISTER_BASE_ACTION(int, "Brovik.Core.Actions.BaseAction<int>");
CK_REGISTER_BASE_ACTION(Vector2, "Brovik.Core.Actions.BaseAction<Vector2>");

// StartAction is virtual, so the wired operation reaches overrides such as the one in
// TransformRotateByMeshFaces.
CK_REGISTER_TYPE(IterableAction, "Brovik.Core.Actions.IterableAction") {
    type.Base<Component>()
        .Field("onStart", &IterableAction::onStart)
        .Field("onStop", &IterableAction::onStop)
        .Field("onComplete", &IterableAction::onComplete)
        .Operation("StartAction", &IterableAction::StartAction)
        .Operation("StopAction", &IterableAction::StopAction);
}
// Adds no members: events and operations come through IterableAction.
CK_REGISTER_TYPE(IterableUpdateAction, "Brovik.Core.Actions.IterableUpdateAction") {
    type.Base<IterableAction>();
}
CK_REGISTER_TYPE(IterableFixedUpdateAction, "Brovik.Core.Actions.IterableFixedUpdateAction") {
    type.Base<IterableAction>();
}

CK_REGISTER_TYPE(BaseHandler, "Brovik.Core.Handlers.BaseHandler") {
    type.Base<Component>();
}

// Init has no guard against repeats: wiring it while initOnAwake is true runs it once from Awake
// and again per wired call.
CK_REGISTER_TYPE(BaseSystem, "Brovik.Core.Systems.BaseSystem") {
    type.Base<Component>()
        .Field("initOnAwake", &BaseSystem::initOnAwake)
        .Operation("Init", &BaseSystem::Init);
}

CK_REGISTER_TYPE(BaseService, "Brovik.Core.Services.BaseService") {
    type.Base<Component>();
}

}  // namespace ck::framework
