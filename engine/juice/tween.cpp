/*
 * Puts a tween's settings on a component and hands the running of it to TweenSystem. Play packs
 * the fields into TweenSettings and keeps the returned handle, which Stop, Complete and IsPlaying
 * use to reach that same run. Field changes during a run wait for the next Play, because the
 * system works from its own settings.
 */
#include "engine/juice/tween.hpp"

#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

void Tween::Play() {
    TweenSystem& system = TweenSystem::Get();
    // Keeps one run per component. Before the first Play the handle's serial is 0, which no tween
    // is given, so this does nothing.
    system.Kill(handle_);
    Transform* t = target.TryGet();
    Entity& entity = t ? t->GetEntity() : GetEntity();
    TweenSettings settings;
    settings.property = property;
    settings.kind = kind;
    if (property == TweenProperty::Color)
        settings.value = Vector4(color.r, color.g, color.b, color.a);
    else if (property == TweenProperty::Alpha)
        settings.value = Vector4(alpha, 0.0f, 0.0f, 0.0f);
    else
        settings.value = Vector4(value, 0.0f);
    settings.relative = relative;
    settings.duration = duration;
    settings.delay = delay;
    settings.ease = ease;
    settings.loops = loops;
    settings.loopType = loopType;
    settings.unscaledTime = unscaledTime;
    settings.vibrato = vibrato;
    // The callback goes through a Ref rather than `this`, so a component destroyed before the
    // tween ends is found missing and skipped.
    Ref<Tween> self(this);
    settings.onComplete = [self] {
        if (Tween* tween = self.TryGet())
            tween->onComplete.Invoke();
    };
    handle_ = system.Start(entity, std::move(settings));
}

// Looks the system up without requiring it, so stopping, including from OnDisable, does nothing
// when there is none.
void Tween::Stop() {
    if (auto* system = Engine::Current().FindModule<TweenSystem>())
        system->Kill(handle_);
}

void Tween::Complete() {
    if (auto* system = Engine::Current().FindModule<TweenSystem>())
        system->Kill(handle_, true);
}

// True during the delay as well, since the tween counts as running from Start on.
bool Tween::IsPlaying() const {
    auto* system = Engine::Current().FindModule<TweenSystem>();
    return system && system->IsRunning(handle_);
}

void Tween::OnEnable() {
    if (playOnEnable)
        Play();
}

void Tween::OnDisable() {
    Stop();
}

CK_REGISTER_TYPE(Tween, "Engine.Tween") {
    type.Base<Component>()
        .Field("target", &Tween::target)
        .Field("property", &Tween::property)
        .Field("kind", &Tween::kind)
        .Field("value", &Tween::value)
        .Field("color", &Tween::color)
        .Field("alpha", &Tween::alpha)
        .Field("relative", &Tween::relative)
        .Field("duration", &Tween::duration)
        .Field("delay", &Tween::delay)
        .Field("ease", &Tween::ease)
        .Field("loops", &Tween::loops)
        .Field("loopType", &Tween::loopType)
        .Field("unscaledTime", &Tween::unscaledTime)
        .Field("vibrato", &Tween::vibrato)
        .Field("playOnEnable", &Tween::playOnEnable)
        .Field("onComplete", &Tween::onComplete)
        .Operation("Play", &Tween::Play)
        .Operation("Stop", &Tween::Stop)
        .Operation("Complete", &Tween::Complete);
}

}  // namespace ck
