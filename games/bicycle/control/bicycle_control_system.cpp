/*
 * Reads the two stick axes each frame, compares them with the bicycle's heading and the camera's
 * view, and writes steering, strength and flags into BicycleAttribute, echoing the numbers to
 * on-screen texts. The actions below manage that link, and their order matters: the bicycle is
 * assigned first, then Init caches its body and hooks its crash event, then activation lets Update
 * through. Update reads the cached body, so Init has to come before activation.
 */
#include "games/bicycle/control/bicycle_control_system.hpp"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/math/vector.hpp"
#include "input/joystick/input.hpp"

namespace ck::bicycle {

namespace {
// Dropping the height keeps the angles below on the ground plane, so a pitched bicycle or a high
// camera does not change them.
Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}
}  // namespace

// Needs bicycleAttribute assigned and its Awake already run, because GetTransform returns a
// reference that Awake fills in.
void BicycleControlSystem::Init() {
    BicycleAttribute& bike = *bicycleAttribute;
    _transform = Ref<Transform>(&bike.GetTransform());
    _rigidbody = bike.bicycleRigidbody;
    bike.onCrash.AddListener(this, [this] { onCrash.Invoke(); });
    onInit.Invoke();
}

void BicycleControlSystem::Update() {
    BicycleAttribute* bike = bicycleAttribute.TryGet();
    // On this early exit the bicycle keeps the intent last written to it; nothing is zeroed here.
    if (!bike || !bike->active || bike->crashed)
        return;
    Vector3 input(input::Input::GetAxis("Horizontal"), 0.0f, input::Input::GetAxis("Vertical"));
    const Transform& t = bike->GetTransform();
    Vector3 f = Flat(t.Forward());
    Vector3 d = Flat(t.Position() - mainCamera->GetTransform().Position());
    float viewAngle = SignedAngle(f, d, Vector3Up);
    // The raw stick is measured against the reversed heading in world axes, without the camera:
    // with the bicycle facing -z, a stick pushed up (0, 0, 1) gives 0 degrees.
    float turnAngle = SignedAngle(input, -f, Vector3Up);
    Vector3 rotated = AngleAxis(viewAngle, Vector3Up) * input;
    float x = rotated.x;
    float z = rotated.z;
    bike->frontBrake = false;
    bike->rearBrake = false;
    // Strength loses its sign here; direction is carried by the reverse flag instead.
    z = std::fabs(z);
    float a = std::fabs(turnAngle);
    // A mostly sideways stick would leave almost no strength, so it is raised: z = 0.1 at 60
    // degrees becomes 0.3.
    if (a > 45.0f && z < minimumYInput)
        z = minimumYInput;
    float bodySpeed = glm::length(_rigidbody->Velocity());
    // Repeating this is harmless: x stays at 0.9 with its sign (a zero x stays zero), and the
    // front brake joins only at a strong z.
    auto brake = [&] {
        if (x != 0.0f)
            x = std::copysign(0.9f, x);
        if (z >= frontBrakeVerticalThreshold)
            bike->frontBrake = true;
        bike->rearBrake = true;
    };
    if (a > autoBrakeExtremeSpeedAngleThreshold && bodySpeed >= autoBrakeVelocityThreshold)
        brake();
    if (a > autoBrakeExtremeAngleThreshold)
        brake();
    bike->reverse = false;
    // Runs last so that it overrides the brakes set above. With the defaults, 130 degrees at 12
    // m/s first brakes, then clears both flags, sets z to 0.4 and, as 12 exceeds 5, puts the front
    // brake back on; x keeps its 0.9.
    if (a > autoReverseAngleThreshold) {
        bike->reverse = true;
        bike->frontBrake = false;
        bike->rearBrake = false;
        z = 0.4f;
        if (bodySpeed > autoBrakeVelocityThreshold * 0.5f)
            bike->frontBrake = true;
    }
    _viewAngle = viewAngle;
    _turnAngle = turnAngle;
    // Adding 0.0f turns a negative zero into plain zero, so -0.3 reads "0" and not "-0".
    angleText->text = fmt::format("{}", std::nearbyint(turnAngle) + 0.0f);
    velocityText->text = fmt::format("{}", bike->Speed());
    direction->GetTransform().SetRotation(AngleAxis(viewAngle, Vector3Forward));
    xControl->text = fmt::format("{}", x);
    yControl->text = fmt::format("{}", z);
    bike->horizontal = x;
    bike->vertical = z;
}

void FindBicycleAndSetItToControlSystem::Action() {
    bicycleControlSystem->bicycleAttribute = FindObjectOfType<BicycleAttribute>();
}

void InitControlSystem::Action() {
    bicycleControlSystem->Init();
}

void StartControlSystem::Action() {
    bicycleControlSystem->bicycleAttribute->SetActive(true);
}

void StopControlSystem::Action() {
    bicycleControlSystem->bicycleAttribute->SetActive(false);
}

// The entity destroyed is the one that carries the rigidbody, since that is whose transform the
// attribute returns.
void DestroyBicycleAction::Action() {
    Destroy(&bicycleControlSystem->bicycleAttribute->GetTransform().GetEntity());
}

void StartAction::Action() {
    BicycleAttribute& bike = *bicycleAttribute;
    bike.frontBrake = false;
    bike.rearBrake = false;
    bike.bicycleRigidbody->SetIsKinematic(false);
}

// The body stays dynamic, and while the control system is running its next Update overwrites both
// flags.
void StopAction::Action() {
    BicycleAttribute& bike = *bicycleAttribute;
    bike.frontBrake = true;
    bike.rearBrake = true;
}

CK_REGISTER_TYPE(BicycleControlSystem, "Brovik.Bicycle.Systems.BicycleControlSystem") {
    type.Base<framework::BaseSystem>()
        .Field("bicycleAttribute", &BicycleControlSystem::bicycleAttribute)
        .Field("mainCamera", &BicycleControlSystem::mainCamera)
        .Field("autoBrakeVelocityThreshold", &BicycleControlSystem::autoBrakeVelocityThreshold)
        .Field("autoBrakeExtremeSpeedAngleThreshold",
               &BicycleControlSystem::autoBrakeExtremeSpeedAngleThreshold)
        .Field("autoBrakeExtremeAngleThreshold",
               &BicycleControlSystem::autoBrakeExtremeAngleThreshold)
        .Field("frontBrakeVerticalThreshold", &BicycleControlSystem::frontBrakeVerticalThreshold)
        .Field("autoReverseAngleThreshold", &BicycleControlSystem::autoReverseAngleThreshold)
        .Field("minimumYInput", &BicycleControlSystem::minimumYInput)
        .Field("direction", &BicycleControlSystem::direction)
        .Field("angleText", &BicycleControlSystem::angleText)
        .Field("velocityText", &BicycleControlSystem::velocityText)
        .Field("xControl", &BicycleControlSystem::xControl)
        .Field("yControl", &BicycleControlSystem::yControl)
        .Field("onInit", &BicycleControlSystem::onInit)
        .Field("onCrash", &BicycleControlSystem::onCrash)
        .Operation("Init", &BicycleControlSystem::Init);
}

// The registered name is built from the class name, so renaming a class also renames its type in
// the registry.
#define CK_CONTROL_ACTION(Class)                                                  \
    CK_REGISTER_TYPE(Class, "Brovik.Bicycle.Actions.Control." #Class) {           \
        type.Base<framework::BaseAction<>>().Field("bicycleControlSystem",        \
                                                   &Class::bicycleControlSystem); \
    }
CK_CONTROL_ACTION(FindBicycleAndSetItToControlSystem)
CK_CONTROL_ACTION(InitControlSystem)
CK_CONTROL_ACTION(StartControlSystem)
CK_CONTROL_ACTION(StopControlSystem)
CK_CONTROL_ACTION(DestroyBicycleAction)
#undef CK_CONTROL_ACTION

CK_REGISTER_TYPE(StartAction, "Brovik.Bicycle.Actions.StartAction") {
    type.Base<framework::BaseAction<>>().Field("bicycleAttribute", &StartAction::bicycleAttribute);
}

CK_REGISTER_TYPE(StopAction, "Brovik.Bicycle.Actions.StopAction") {
    type.Base<framework::BaseAction<>>().Field("bicycleAttribute", &StopAction::bicycleAttribute);
}

}  // namespace ck::bicycle
