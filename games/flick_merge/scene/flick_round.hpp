#pragma once
// FlickRound: the flick-merge scene's round. Every ball the respawn system makes after a
// flick (Spawned, wired to its onSpawn) uses one of `flicks`; the flicks left show in
// `flicksText`. When none is left, the round ends `settleSeconds` later (the balls settle
// and merge first): `onRoundOver` fires and `roundOverPanel` appears.
//
// It also keeps a ball ready: when no ball has waited (kinematic) at `spawnPoint` for
// `resupplySeconds` (its ball was merged away by one flicked into it), it asks for another,
// which does not count as a flick.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/ui/text.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::flick_merge {

class FlickRound : public Component {
  public:
    int flicks = 12;
    float settleSeconds = 2.0f;
    Ref<Text> flicksText;
    std::string format = "Flicks left: {0}";
    Ref<Entity> roundOverPanel;
    Ref<Entity> spawnPoint;
    float resupplySeconds = 2.0f;
    framework::WiredEvent<> onRoundOver;

    void Start() override;
    void Update() override;
    void Spawned();

    int FlicksLeft() const { return _left; }
    bool Over() const { return _over; }

  private:
    void Show();
    bool BallWaiting() const;

    int _left = 0;
    float _settle = 0.0f;
    bool _over = false;
    bool _supplying = false;
    float _empty = 0.0f;
};

}  // namespace ck::flick_merge
