// Wheels: a ray down each suspension finds the ground; the springs and dampers of a body's
// wheels are solved together, implicitly, and the tyres' grip as a small sequential-impulse
// problem (all its wheels, a few rounds), so neither a stiff spring nor a stiff tyre
// overshoots within a step.
#include "engine/physics/wheel_collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ck {

using namespace physics_detail;

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kSolverRounds = 8;
// Below this speed slips are measured against it, so a standing tyre does not read huge
// slips from tiny motions.
constexpr float kSlipFloor = 0.1f;

struct Contact {
    WheelCollider* wheel;
    Collider* collider;
    btVector3 up;  // the suspension's axis
    btVector3 n;   // the ground's normal
    btVector3 hitPoint;
    btVector3 rel;                  // where the forces act, from the body's centre of mass
    btVector3 f, s;                 // rolling and sideways directions on the ground
    float extension;                // wheel centre below the top of the suspension
    btRigidBody* ground = nullptr;  // a body under the wheel
    btVector3 groundRel{0, 0, 0};
    bool pushGround = false;  // it is dynamic: it feels the wheel too
    float inertia;
    float load = 0.0f;        // suspension force, newtons
    float maxForward = 0.0f;  // impulse bounds for this step
    float maxSide = 0.0f;
    float forward = 0.0f;  // impulses accumulated by the solver
    float side = 0.0f;
    float brake = 0.0f;
};

// Solves the suspension's linear system for loads that only push: a wheel whose load
// comes out negative lifts off (load 0) and the rest are solved again.
std::vector<float> SolveSuspension(const std::vector<float>& matrix, const std::vector<float>& rhs,
                                   int n) {
    std::vector<float> loads(static_cast<std::size_t>(n), 0.0f);
    std::vector<bool> active(static_cast<std::size_t>(n), true);
    for (int pass = 0; pass < n; ++pass) {
        std::vector<int> idx;
        for (int i = 0; i < n; ++i) {
            if (active[static_cast<std::size_t>(i)])
                idx.push_back(i);
        }
        int m = static_cast<int>(idx.size());
        if (m == 0)
            break;
        // Gaussian elimination with partial pivoting on the active rows and columns.
        std::vector<double> a(static_cast<std::size_t>(m * (m + 1)));
        for (int r = 0; r < m; ++r) {
            for (int c = 0; c < m; ++c) {
                a[static_cast<std::size_t>(r * (m + 1) + c)] =
                    matrix[static_cast<std::size_t>(idx[r] * n + idx[c])];
            }
            a[static_cast<std::size_t>(r * (m + 1) + m)] = rhs[static_cast<std::size_t>(idx[r])];
        }
        auto at = [&](int r, int c) -> double& {
            return a[static_cast<std::size_t>(r * (m + 1) + c)];
        };
        for (int col = 0; col < m; ++col) {
            int pivot = col;
            for (int r = col + 1; r < m; ++r) {
                if (std::fabs(at(r, col)) > std::fabs(at(pivot, col)))
                    pivot = r;
            }
            if (std::fabs(at(pivot, col)) < 1e-12)
                continue;
            for (int c = 0; c <= m; ++c)
                std::swap(at(col, c), at(pivot, c));
            for (int r = 0; r < m; ++r) {
                if (r == col)
                    continue;
                double f = at(r, col) / at(col, col);
                for (int c = col; c <= m; ++c)
                    at(r, c) -= f * at(col, c);
            }
        }
        bool allPush = true;
        for (int r = 0; r < m; ++r) {
            double d = at(r, r);
            double value = std::fabs(d) < 1e-12 ? 0.0 : at(r, m) / d;
            loads[static_cast<std::size_t>(idx[r])] = static_cast<float>(value);
            if (value < 0.0) {
                active[static_cast<std::size_t>(idx[r])] = false;
                allPush = false;
            }
        }
        if (allPush)
            break;
        for (int i = 0; i < n; ++i) {
            if (!active[static_cast<std::size_t>(i)])
                loads[static_cast<std::size_t>(i)] = 0.0f;
        }
    }
    for (float& l : loads)
        l = std::max(l, 0.0f);
    return loads;
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::fabs(slip);
    float value;
    if (s <= extremumSlip) {
        value = extremumSlip > 0.0f ? extremumValue * s / extremumSlip : extremumValue;
    } else if (s < asymptoteSlip) {
        float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        t = t * t * (3.0f - 2.0f * t);
        value = extremumValue + (asymptoteValue - extremumValue) * t;
    } else {
        value = asymptoteValue;
    }
    return std::max(value, 0.0f) * std::max(stiffness, 0.0f);
}

float WheelCollider::Rpm() const {
    return angularVelocity_ * 60.0f / kTwoPi;
}

bool WheelCollider::IsGrounded() const {
    return grounded_;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_)
        return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = GetTransform();
    float travel = std::max(suspensionDistance, 0.0f);
    float extension = extensionKnown_ ? extension_ : travel;
    position = t.TransformPoint(center) - t.Up() * extension;
    rotation =
        t.Rotation() * AngleAxis(steerAngle, Vector3Up) * AngleAxis(spinDegrees_, Vector3Right);
}

ShapeParams WheelCollider::Params() const {
    return ShapeParams{};
}

bool WheelCollider::BuildShape(ShapeBuild&, const Vector3&, bool) const {
    return false;  // the wheel is a ray, not a shape
}

Vector3 WheelCollider::ClosestPointInShape(const Vector3& p, const Vector3&) const {
    float d = glm::length(p);
    return d <= radius ? p : p * (radius / d);
}

namespace physics_detail {

void WorldImpl::SimulateWheels(float step) {
    for (BodyState* b : bodies) {
        if (!b->wheels.empty() && b->inWorld)
            SimulateWheelsOf(*b, step);
    }
}

void WorldImpl::SimulateWheelsOf(BodyState& b, float dt) {
    btRigidBody& rb = *b.rb;
    bool driven = false;
    for (WheelCollider* w : b.wheels)
        driven = driven || w->motorTorque != 0.0f;
    // A parked vehicle may sleep; a driven one wakes.
    if (!rb.isActive() && !b.kinematic) {
        if (!driven)
            return;
        rb.activate(true);
    }
    bool dynamic = !b.kinematic && rb.getInvMass() > 0.0f;
    btVector3 v = rb.getLinearVelocity();
    btVector3 w = rb.getAngularVelocity();
    const btVector3 linear = rb.getLinearFactor();
    const float invMass = rb.getInvMass();
    const btMatrix3x3& invI = rb.getInvInertiaTensorWorld();
    const btVector3 com = rb.getCenterOfMassPosition();
    auto applyLocal = [&](const btVector3& impulse, const btVector3& rel) {
        v += impulse * linear * invMass;
        w += invI * rel.cross(impulse);
    };
    auto invEffective = [&](const btVector3& dir, const btVector3& rel) {
        btVector3 c = rel.cross(dir);
        return invMass + c.dot(invI * c);
    };
    // The ground's own motion is taken as fixed during the solve.
    auto groundVelocity = [](const Contact& c) {
        return c.ground ? c.ground->getVelocityInLocalPoint(c.groundRel) : btVector3(0, 0, 0);
    };

    // Find the ground under each wheel; spin free wheels.
    std::vector<Contact> contacts;
    contacts.reserve(b.wheels.size());
    for (WheelCollider* wheel : b.wheels) {
        if (!wheel->IsActiveAndEnabled())
            continue;
        const Transform& t = wheel->GetTransform();
        float r = std::max(wheel->radius, 1e-3f);
        float travel = std::max(wheel->suspensionDistance, 0.0f);
        float inertia = std::max(0.5f * wheel->mass * r * r, 1e-3f);
        // Engine and bearing.
        float& omega = wheel->angularVelocity_;
        omega += wheel->motorTorque / inertia * dt;
        omega *= std::max(0.0f, 1.0f - wheel->wheelDampingRate / inertia * dt);
        if (wheel->maxRpm > 0.0f) {
            float limit = wheel->maxRpm * kTwoPi / 60.0f;
            omega = std::clamp(omega, -limit, limit);
        }
        btVector3 up = ToBt(t.Up());
        btVector3 top = ToBt(t.TransformPoint(wheel->center));
        QueryFilter filter;
        filter.mask = MaskFor(wheel->GetEntity().Layer());
        filter.triggers = false;
        filter.ignoreBody = b.self;
        RayResult ray;
        bool grounded = CastRay(top, -up, travel + r, filter, false, ray);
        wheel->extensionKnown_ = true;
        if (!grounded) {
            wheel->grounded_ = false;
            wheel->extension_ = travel;
            wheel->hit_ = WheelHit{};
            // A free wheel only brakes.
            float brakeLimit = std::max(wheel->brakeTorque, 0.0f) * dt;
            omega += std::clamp(-omega * inertia, -brakeLimit, brakeLimit) / inertia;
            wheel->spinDegrees_ = std::fmod(wheel->spinDegrees_ + omega * dt * 57.2957795f, 360.0f);
            continue;
        }
        Contact c;
        c.wheel = wheel;
        c.inertia = inertia;
        c.up = up;
        c.n = ray.normal.length2() > 0 ? ray.normal : up;
        c.hitPoint = ray.point;
        c.rel = c.hitPoint + up * wheel->forceAppPointDistance - com;
        c.extension = ray.distance - r;  // < 0 when bottomed out
        c.collider = ray.collider;
        if (Rigidbody* gb = State(*ray.collider).body) {
            BodyState& g = State(*gb);
            if (g.created && g.rb.get() != &rb) {
                c.ground = g.rb.get();
                c.groundRel = c.hitPoint - c.ground->getCenterOfMassPosition();
                c.pushGround = !g.kinematic && c.ground->getInvMass() > 0.0f;
            }
        }
        wheel->grounded_ = true;
        wheel->extension_ = std::clamp(c.extension, 0.0f, travel);
        contacts.push_back(c);
    }

    // Suspension: implicit springs and dampers for all wheels together, with this step's
    // gravity foreseen. Each wheel's push moves every wheel's contact (A below), so solving
    // them as one system stays stable for any stiffness and mass, and at rest each spring
    // sags by exactly the weight it carries over its rate.
    const btVector3 gravity = dynamic ? rb.getGravity() : btVector3(0, 0, 0);
    const int n = static_cast<int>(contacts.size());
    std::vector<float> matrix(static_cast<std::size_t>(n * n), 0.0f);
    std::vector<float> rhs(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        Contact& c = contacts[static_cast<std::size_t>(i)];
        const JointSpring& spring = c.wheel->suspensionSpring;
        float travel = std::max(c.wheel->suspensionDistance, 0.0f);
        btVector3 vRel = v + w.cross(c.rel) - groundVelocity(c);
        float compression = std::clamp(spring.targetPosition, 0.0f, 1.0f) * travel - c.extension;
        float closing = -vRel.dot(c.up) - gravity.dot(c.up) * dt;
        float stiff = std::max(spring.spring, 0.0f);
        float kdc = stiff * dt + std::max(spring.damper, 0.0f);
        rhs[static_cast<std::size_t>(i)] = stiff * compression + kdc * closing;
        for (int j = 0; j < n; ++j) {
            const Contact& d = contacts[static_cast<std::size_t>(j)];
            // How a unit push at wheel j changes wheel i's closing speed.
            btVector3 dv = d.n * linear * invMass + (invI * d.rel.cross(d.n)).cross(c.rel);
            float a = dynamic ? c.up.dot(dv) : 0.0f;
            matrix[static_cast<std::size_t>(i * n + j)] = (i == j ? 1.0f : 0.0f) + kdc * dt * a;
        }
    }
    std::vector<float> loads = SolveSuspension(matrix, rhs, n);
    for (int i = 0; i < n; ++i)
        contacts[static_cast<std::size_t>(i)].load = loads[static_cast<std::size_t>(i)];

    // Tyre frames and grip bounds, from the state before any push.
    for (Contact& c : contacts) {
        WheelCollider& wheel = *c.wheel;
        float r = std::max(wheel.radius, 1e-3f);
        btVector3 vRel = v + w.cross(c.rel) - groundVelocity(c);
        // The tyre's frame on the ground.
        const Transform& t = wheel.GetTransform();
        Quaternion steer = t.Rotation() * AngleAxis(wheel.steerAngle, Vector3Up);
        btVector3 heading = ToBt(steer * Vector3Forward);
        btVector3 f = heading - c.n * heading.dot(c.n);
        if (f.length2() < 1e-8f)
            f = c.n.cross(ToBt(t.Right()));
        c.f = f.normalized();
        c.s = c.n.cross(c.f);
        float vf = vRel.dot(c.f);
        float vs = vRel.dot(c.s);
        float wr = wheel.angularVelocity_ * r;
        float forwardSlip = (vf - wr) / std::max({std::fabs(vf), std::fabs(wr), kSlipFloor});
        float sidewaysSlip = std::atan2(vs, std::max(std::fabs(vf), kSlipFloor));
        c.maxForward = c.load * wheel.forwardFriction.Evaluate(forwardSlip) * dt;
        c.maxSide = c.load * wheel.sidewaysFriction.Evaluate(sidewaysSlip) * dt;
        WheelHit& hit = wheel.hit_;
        hit.point = ToGlm(c.hitPoint);
        hit.normal = ToGlm(c.n);
        hit.forwardDir = ToGlm(c.f);
        hit.sidewaysDir = ToGlm(c.s);
        hit.forwardSlip = forwardSlip;
        hit.sidewaysSlip = sidewaysSlip;
        hit.force = c.load;
        hit.collider = Ref<Collider>(c.collider);
    }
    for (const Contact& c : contacts) {
        btVector3 push = c.n * (c.load * dt);
        if (dynamic) {
            applyLocal(push, c.rel);
            rb.applyImpulse(push, c.rel);
            if (c.pushGround)
                c.ground->applyImpulse(-push, c.groundRel);
        }
    }

    // Tyre grip and brakes, all wheels of the body together.
    for (int round = 0; round < kSolverRounds && dynamic; ++round) {
        for (Contact& c : contacts) {
            WheelCollider& wheel = *c.wheel;
            float r = std::max(wheel.radius, 1e-3f);
            float& omega = wheel.angularVelocity_;
            btVector3 g = groundVelocity(c);
            // Rolling: the tyre's surface and the ground meet.
            float vf = (v + w.cross(c.rel) - g).dot(c.f);
            float slip = omega * r - vf;
            float k = invEffective(c.f, c.rel) + r * r / c.inertia;
            float before = c.forward;
            c.forward = std::clamp(c.forward + slip / k, -c.maxForward, c.maxForward);
            float dP = c.forward - before;
            applyLocal(c.f * dP, c.rel);
            omega -= dP * r / c.inertia;
            // Brake: hold the wheel still, within the brake's torque.
            float limit = std::max(wheel.brakeTorque, 0.0f) * dt;
            float beforeBrake = c.brake;
            c.brake = std::clamp(c.brake - omega * c.inertia, -limit, limit);
            omega += (c.brake - beforeBrake) / c.inertia;
            // Sideways: no sliding, within the grip.
            float vs = (v + w.cross(c.rel) - g).dot(c.s);
            float ks = invEffective(c.s, c.rel);
            float beforeSide = c.side;
            c.side = std::clamp(c.side - vs / ks, -c.maxSide, c.maxSide);
            applyLocal(c.s * (c.side - beforeSide), c.rel);
        }
    }
    for (Contact& c : contacts) {
        WheelCollider& wheel = *c.wheel;
        if (dynamic) {
            btVector3 impulse = c.f * c.forward + c.s * c.side;
            rb.applyImpulse(impulse, c.rel);
            if (c.pushGround)
                c.ground->applyImpulse(-impulse, c.groundRel);
        } else {
            // A kinematic vehicle's wheels just roll with it.
            float r = std::max(wheel.radius, 1e-3f);
            wheel.angularVelocity_ = (v + w.cross(c.rel) - groundVelocity(c)).dot(c.f) / r;
        }
        wheel.spinDegrees_ =
            std::fmod(wheel.spinDegrees_ + wheel.angularVelocity_ * dt * 57.2957795f, 360.0f);
    }
}

}  // namespace physics_detail

CK_REGISTER_RECORD(WheelFrictionCurve, "Engine.WheelFrictionCurve") {
    type.Field("extremumSlip", &WheelFrictionCurve::extremumSlip)
        .Field("extremumValue", &WheelFrictionCurve::extremumValue)
        .Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
        .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
        .Field("stiffness", &WheelFrictionCurve::stiffness);
}

CK_REGISTER_RECORD(JointSpring, "Engine.JointSpring") {
    type.Field("spring", &JointSpring::spring)
        .Field("damper", &JointSpring::damper)
        .Field("targetPosition", &JointSpring::targetPosition);
}

CK_REGISTER_RECORD(WheelHit, "Engine.WheelHit") {
    type.Field("point", &WheelHit::point)
        .Field("normal", &WheelHit::normal)
        .Field("forwardDir", &WheelHit::forwardDir)
        .Field("sidewaysDir", &WheelHit::sidewaysDir)
        .Field("forwardSlip", &WheelHit::forwardSlip)
        .Field("sidewaysSlip", &WheelHit::sidewaysSlip)
        .Field("force", &WheelHit::force)
        .Field("collider", &WheelHit::collider);
}

CK_REGISTER_TYPE(WheelCollider, "Engine.WheelCollider") {
    type.Base<Collider>()
        .Field("radius", &WheelCollider::radius)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring)
        .Field("mass", &WheelCollider::mass)
        .Field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .Field("forwardFriction", &WheelCollider::forwardFriction)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("brakeTorque", &WheelCollider::brakeTorque)
        .Field("steerAngle", &WheelCollider::steerAngle)
        .Field("maxRpm", &WheelCollider::maxRpm);
}

}  // namespace ck
