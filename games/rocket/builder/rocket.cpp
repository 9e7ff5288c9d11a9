/*
 * Carries a drawing's segment count into a rocket model and hands models on through events.
 */
#include "games/rocket/builder/rocket.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::rocket::builder {

void Rocket::SetRocket(const RocketDataModel& rocketDataModel) {
    _rocketDataModel = rocketDataModel;
    // Raised after the store, so listeners can read the new model through GetDataModel.
    onSetRocket.Invoke();
}

void DrawpadRepositoryToRocketBuilderInput::Wrap(
    const drawpad::DrawPadSegmentListPtr& drawnObjectDataModel) {
    // A new list for each call, because copies of a model share theirs: resizing the old one would
    // change models already handed out.
    _rocketDataModel = RocketDataModel::New();
    // A null drawing counts as empty and still raises onWrap, with no segments.
    const std::size_t count = drawnObjectDataModel ? drawnObjectDataModel->size() : 0;
    _rocketDataModel.Segments().resize(count);
    onWrap.Invoke(_rocketDataModel);
}

CK_REGISTER_TYPE(Rocket, "Rocket.Builder.Rocket") {
    type.Base<Component>()
        .Field("onSetRocket", &Rocket::onSetRocket)
        .Operation("SetRocket", &Rocket::SetRocket);
}

CK_REGISTER_TYPE(DrawpadRepositoryToRocketBuilderInput,
                 "Rocket.Builder.DrawpadRepositoryToRocketBuilderInput") {
    type.Base<Component>()
        .Field("onWrap", &DrawpadRepositoryToRocketBuilderInput::onWrap)
        .Operation("Wrap", &DrawpadRepositoryToRocketBuilderInput::Wrap);
}

}  // namespace ck::rocket::builder
