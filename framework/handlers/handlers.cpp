/*
 * Registers the concrete handlers so scene data can wire their events. Each registration names
 * BaseHandler as its base and lists public members only: the events, plus `triggerOnce` on the
 * contact handlers. At run time an engine callback reaches the handler's override, which invokes
 * the matching event; a contact must first pass the one-shot filter.
 */
#include "engine/anim/animator.hpp"
#include "engine/core/type_registry.hpp"
#include "framework/handlers/animator_ik_handler.hpp"
#include "framework/handlers/contact_handlers.hpp"
#include "framework/handlers/lifecycle_handlers.hpp"
#include "framework/handlers/pointer_handlers.hpp"

namespace ck::framework {

CK_REGISTER_TYPE(AwakeHandler, "Brovik.Core.Handlers.AwakeHandler") {
    type.Base<BaseHandler>().Field("onHandle", &AwakeHandler::onHandle);
}
CK_REGISTER_TYPE(StartHandler, "Brovik.Core.Handlers.StartHandler") {
    type.Base<BaseHandler>().Field("onHandle", &StartHandler::onHandle);
}
CK_REGISTER_TYPE(EnableHandler, "Brovik.Core.Handlers.EnableHandler") {
    type.Base<BaseHandler>().Field("onHandle", &EnableHandler::onHandle);
}
CK_REGISTER_TYPE(DisableHandler, "Brovik.Core.Handlers.DisableHandler") {
    type.Base<BaseHandler>().Field("onHandle", &DisableHandler::onHandle);
}
CK_REGISTER_TYPE(QuitHandler, "Brovik.Core.Handlers.QuitHandler") {
    type.Base<BaseHandler>().Field("onHandle", &QuitHandler::onHandle);
}

// The private flag that records a contact is not registered; it starts false in a new component.
// With `triggerOnce` set, the first contact passes and sets it, and the second finds both true and
// is dropped.
CK_REGISTER_TYPE(CollisionEnterHandler, "Brovik.Core.Handlers.CollisionEnterHandler") {
    type.Base<BaseHandler>()
        .Field("triggerOnce", &CollisionEnterHandler::triggerOnce)
        .Field("onHandle", &CollisionEnterHandler::onHandle);
}
CK_REGISTER_TYPE(CollisionStayHandler, "Brovik.Core.Handlers.CollisionStayHandler") {
    type.Base<BaseHandler>()
        .Field("triggerOnce", &CollisionStayHandler::triggerOnce)
        .Field("onHandle", &CollisionStayHandler::onHandle);
}
CK_REGISTER_TYPE(CollisionExitHandler, "Brovik.Core.Handlers.CollisionExitHandler") {
    type.Base<BaseHandler>()
        .Field("triggerOnce", &CollisionExitHandler::triggerOnce)
        .Field("onHandle", &CollisionExitHandler::onHandle);
}
// Unlike the collision handlers, this `onHandle` is a WiredEventCollider: listeners receive a
// Ref<Collider>, not a Collision record.
CK_REGISTER_TYPE(TriggerEnterHandler, "Brovik.Core.Handlers.TriggerEnterHandler") {
    type.Base<BaseHandler>()
        .Field("triggerOnce", &TriggerEnterHandler::triggerOnce)
        .Field("onHandle", &TriggerEnterHandler::onHandle);
}

// Pointer events have their own field names, so scene data wires `onClick` here, not `onHandle`.
CK_REGISTER_TYPE(ClickHandler, "Brovik.Core.Handlers.ClickHandler") {
    type.Base<BaseHandler>().Field("onClick", &ClickHandler::onClick);
}
CK_REGISTER_TYPE(PointerHandler, "Brovik.Core.Handlers.PointerHandler") {
    type.Base<BaseHandler>()
        .Field("onPointerDown", &PointerHandler::onPointerDown)
        .Field("onPointerUp", &PointerHandler::onPointerUp);
}
CK_REGISTER_TYPE(DragHandler, "Brovik.Core.Handlers.DragHandler") {
    type.Base<BaseHandler>()
        .Field("onBeginDrag", &DragHandler::onBeginDrag)
        .Field("onDrag", &DragHandler::onDrag)
        .Field("onEndDrag", &DragHandler::onEndDrag);
}

CK_REGISTER_TYPE(AnimatorIKHandler, "Brovik.Core.Handlers.AnimatorIKHandler") {
    type.Base<BaseHandler>().Requires<Animator>().Field("onHandle", &AnimatorIKHandler::onHandle);
}

}  // namespace ck::framework
