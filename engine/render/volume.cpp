/*
 * Blends the post-processing settings of the enabled global volumes into one state. Evaluate
 * starts from the default PostProcessState and applies the profiles from lowest to highest
 * priority, each pulling the result so far towards its own values by its weight.
 */
#include "engine/render/volume.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/render_world.hpp"

namespace ck {

float Volume::EffectiveWeight() const {
    // NaN and infinity count as no weight, so a bad value cannot spread into the blended state.
    return std::isfinite(weight) ? Clamp01(weight) : 0.0f;
}

PostProcessState Volume::Evaluate() {
    // A copy, because sorting the RenderWorld's own list would break its creation order.
    std::vector<Volume*> list = RenderWorld::Get().volumes.Items();
    // The sort is stable, so among equal priorities the volume created later is applied later and
    // has the stronger say.
    std::stable_sort(list.begin(), list.end(),
                     [](Volume* a, Volume* b) { return a->priority < b->priority; });
    PostProcessState s;
    for (Volume* v : list) {
        const VolumeProfile* p = v->profile.TryGet();
        if (!v->isGlobal || !p)
            continue;
        // A weight of 1 replaces what lower priorities set, and 0 leaves it alone. If one volume
        // sets postExposure to 1 at full weight and the next has 3 at weight 0.5, the result is 2.
        float w = v->EffectiveWeight();
        s.colorFilter = Lerp(s.colorFilter, p->colorFilter, w);
        s.postExposure = ck::Lerp(s.postExposure, p->postExposure, w);
        s.saturation = ck::Lerp(s.saturation, p->saturation, w);
        s.contrast = ck::Lerp(s.contrast, p->contrast, w);
        s.vignetteIntensity = ck::Lerp(s.vignetteIntensity, p->vignetteIntensity, w);
        s.bloomIntensity = ck::Lerp(s.bloomIntensity, p->bloomIntensity, w);
    }
    return s;
}

void Volume::OnEnable() {
    RenderWorld::Get().volumes.Add(this);
}

void Volume::OnDisable() {
    RenderWorld::Get().volumes.Remove(this);
}

CK_REGISTER_TYPE(VolumeProfile, "Engine.VolumeProfile") {
    type.Base<Asset>()
        .Field("colorFilter", &VolumeProfile::colorFilter)
        .Field("postExposure", &VolumeProfile::postExposure)
        .Field("saturation", &VolumeProfile::saturation)
        .Field("contrast", &VolumeProfile::contrast)
        .Field("vignetteIntensity", &VolumeProfile::vignetteIntensity)
        .Field("bloomIntensity", &VolumeProfile::bloomIntensity);
}

CK_REGISTER_TYPE(Volume, "Engine.Volume") {
    type.Base<Component>()
        .Field("isGlobal", &Volume::isGlobal)
        .Field("weight", &Volume::weight)
        .Field("priority", &Volume::priority)
        .Field("blendDistance", &Volume::blendDistance)
        .Field("profile", &Volume::profile);
}

}  // namespace ck
