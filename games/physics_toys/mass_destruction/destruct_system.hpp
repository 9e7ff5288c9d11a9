#pragma once
// DestructSystem: the taps and the break queue of a building of destructible blocks. A tap
// on a block breaks it at once; a tap on anything else sets off an explosion there. Blocks
// that report a hard hit are queued and broken a few at a time every few frames, each with
// a puff of smoke. Taps are limited: the allowance is set by SetMaxTapCount, taps past it
// only raise `overTap`. Nothing happens before Activate, nor without a main camera.
#include <vector>

#include "demos/destruction/destructible_attribute.hpp"
#include "engine/render/camera.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::physics_toys {

class DestructSystem : public framework::BaseSystem {
  public:
    Ref<Entity> particlePrefab;
    Ref<Entity> smokePrefab;
    Ref<Entity> explosionForcePrefab;
    bool instantiateParticle = true;
    Vector3 particleScale{1.0f, 1.0f, 1.0f};
    // Frames between two queue steps: a draw from minFrames (included) to maxFrames
    // (excluded; minFrames when they are equal).
    int minFrames = 0;
    int maxFrames = 0;
    // A queue step breaks a draw from minBlocks (included) to maxBlocks - minBlocks + 1
    // (excluded) blocks.
    int minBlocks = 0;
    int maxBlocks = 0;
    bool saveMaterial = false;
    bool saveVelocity = false;
    framework::WiredEvent<> blockIsDestroyed;
    framework::WiredEvent<> lastTap;
    framework::WiredEvent<> tapUsed;
    framework::WiredEvent<> overTap;
    std::vector<Ref<demos::DestructibleAttribute>> destructibleAttributes;

    void Init() override;
    void RefreshAttributesList();
    void AddListenerToAttribute();
    void Activate() { _isActive = true; }
    void SetMaxTapCount(int n) { _maxTapCount = n; }
    void SetFramesToDestroy();
    void AddObjectToQueue(const Ref<demos::DestructibleAttribute>& destructibleAttribute);
    // The listed blocks that are broken, in list order.
    std::vector<Ref<demos::DestructibleAttribute>> Destructed() const;

    void MakeRaycast();
    void EnableFracturedPrefab(demos::DestructibleAttribute& destructible);
    void InitSmoke(demos::DestructibleAttribute& destructible);
    void DestroyObjectInQueue();
    void SaveMaterial(demos::DestructibleAttribute& destructible);
    void SaveVelocity(demos::DestructibleAttribute& destructible);

    void Update() override;

    // Run-time state, read by tests and the HUD.
    const std::vector<Ref<demos::DestructibleAttribute>>& Queue() const { return _queueOfObjects; }
    int FramesToDestroy() const { return _framesToDestroy; }
    int CurrentFrames() const { return _currentFrames; }
    bool IsActive() const { return _isActive; }
    int MaxTapCount() const { return _maxTapCount; }
    int CurrentTapCount() const { return _currentTapCount; }
    // Taps still allowed (never below 0).
    int TapsLeft() const {
        return _maxTapCount > _currentTapCount ? _maxTapCount - _currentTapCount : 0;
    }

  private:
    Ref<Camera> _mainCamera;
    std::vector<Ref<demos::DestructibleAttribute>> _queueOfObjects;
    int _framesToDestroy = 0;
    int _currentFrames = 0;
    bool _isMainCameraNull = true;
    bool _isActive = false;
    int _maxTapCount = 0;
    int _currentTapCount = 0;
};

}  // namespace ck::physics_toys
