#pragma once
// The built rocket's own component (on the rocket template) and the bridge that turns a
// drawing into a rocket model.
#include "engine/core/component.hpp"
#include "framework/events/wired_event.hpp"
#include "games/rocket/builder/rocket_data_models.hpp"
#include "games/rocket/drawpad/draw_pad_segment_model.hpp"

namespace ck::rocket::builder {

class Rocket : public Component {
  public:
    framework::WiredEvent<> onSetRocket;

    // Stores the model (the same list) and raises onSetRocket.
    void SetRocket(const RocketDataModel& rocketDataModel);
    const RocketDataModel& GetDataModel() const { return _rocketDataModel; }

  private:
    RocketDataModel _rocketDataModel;
};

// Drawn segments in, a rocket model of as many default records out. Only the count of the
// drawing is used, not its shape.
class DrawpadRepositoryToRocketBuilderInput : public Component {
  public:
    WiredEventRocketDataModel onWrap;

    void Wrap(const drawpad::DrawPadSegmentListPtr& drawnObjectDataModel);
    const RocketDataModel& LastModel() const { return _rocketDataModel; }

  private:
    RocketDataModel _rocketDataModel;
};

}  // namespace ck::rocket::builder
