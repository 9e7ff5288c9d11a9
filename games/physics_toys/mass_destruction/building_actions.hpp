#pragma once
// The building's win and loss check, and a purely visual break.
//
// CheckForBuildingIsDestroyed counts broken blocks (DoAction, wired to blockIsDestroyed)
// against the blocks the scene held on its first frame. The percentage is taken before the
// block is counted, so n broken blocks give (n - 1) / total × 100; the first time it exceeds
// `minimumPercentForWin` the attempt is won: `buildingDestroyed` with the percentage cut to
// an integer, and "CurrentLevel" in the preference store goes up by one. After StartCountdown,
// `secondsSinceLastDestroy` without a broken block lose the attempt. Won and lost are final.
#include "demos/destruction/destructible_attribute.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::physics_toys {

class CheckForBuildingIsDestroyed : public framework::BaseAction<> {
  public:
    static constexpr const char* kCurrentLevelKey = "CurrentLevel";

    int minimumPercentForWin = 80;
    float secondsSinceLastDestroy = 0.0f;
    framework::WiredEventInt buildingDestroyed;
    framework::WiredEvent<> buildingNotDestroyed;
    float percent = 0.0f;
    float endPercent = 100.0f;

    void StartCountdown() { _countdownGoes = true; }

    void Start() override;
    void FixedUpdate() override;

    bool IsDestroyed() const { return _isDestroyed; }
    bool IsLost() const { return _lose; }
    int TotalBlocksCount() const { return _totalBlocksCount; }
    int CurrentBlocksCount() const { return _currentBlocksCount; }
    bool CountdownGoes() const { return _countdownGoes; }
    float CurrentTime() const { return _currentTime; }

  protected:
    void Action() override;

  private:
    bool _isDestroyed = false;
    bool _lose = false;
    int _totalBlocksCount = 0;
    int _currentBlocksCount = 0;
    bool _countdownGoes = false;
    float _currentTime = 0.0f;
};

// Breaks its own block visually only: its renderers, body and collider go and its broken
// version appears; its state and events are left alone.
class DestroyFracturedModel : public framework::BaseAction<> {
  public:
    Ref<demos::DestructibleAttribute> destructible;

    void Start() override { destructible = GetComponent<demos::DestructibleAttribute>(); }

  protected:
    void Action() override;
};

}  // namespace ck::physics_toys
