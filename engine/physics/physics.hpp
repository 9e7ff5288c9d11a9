#pragma once
// Physics: queries against the colliders of the running world and its settings. Queries
// see the world as the last physics step left it, plus colliders and bodies added or
// changed since; call SyncTransforms() first to see transforms moved since the step.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/layers.hpp"
#include "engine/math/ray.hpp"
#include "engine/math/types.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_types.hpp"

namespace ck {

class Collider;

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit along the ray within maxDistance, on the layers of layerMask.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray (one hit each), nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kInfinity,
        std::uint32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere of `radius` swept along the ray; the first collider it touches. Colliders the
    // sphere overlaps at its start are not reported.
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                           float maxDistance = kInfinity,
                           std::uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders overlapping the sphere (each once).
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, std::uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into a fixed buffer: returns how many were written. Once the buffer is full
    // the query stops visiting colliders.
    static int OverlapSphereNonAlloc(
        const Vector3& center, float radius, std::span<Collider*> results,
        std::uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(
        const Vector3& center, float radius, Collider** results, int capacity,
        std::uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether anything overlaps the sphere.
    static bool CheckSphere(const Vector3& center, float radius,
                            std::uint32_t layerMask = kAllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // --- Settings (per engine). ---
    static Vector3 Gravity();  // (0, -9.81, 0) by default
    static void SetGravity(const Vector3& gravity);
    // Bodies slower than this (metres, and radians, per second) for two seconds fall
    // asleep until something touches or pushes them; 0.4 by default.
    static float SleepThreshold();
    static void SetSleepThreshold(float speed);
    static bool QueriesHitTriggers();  // true by default
    static void SetQueriesHitTriggers(bool value);
    // Colliders on layers a and b pass through each other (and report nothing).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Moves colliders and bodies to their transforms now instead of at the next step.
    static void SyncTransforms();
};

}  // namespace ck
