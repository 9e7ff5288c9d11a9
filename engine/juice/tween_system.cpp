/*
 * Runs tweens from an array of reusable slots. Start fills a slot and returns its index with a
 * fresh serial; Begin, called at once or when the delay runs out, reads the current value and
 * fixes the start and end. Each frame Advance turns elapsed time into loop progress and passes it
 * to Apply, which computes the value and has Write store it. Release frees a slot without moving
 * the others, so indices hold during a sweep. Completion callbacks are gathered in finished_ and
 * called once the sweep is over.
 */
#include "engine/juice/tween_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/graphic.hpp"

namespace ck {
namespace {

constexpr float kPi = 3.14159265358979f;

Vector4 V4(const Vector3& v) {
    return {v.x, v.y, v.z, 0.0f};
}
Vector4 V4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Pairs each graphic with its opacity at this moment, the base that Write later multiplies.
void CollectGraphics(Entity& e, std::vector<std::pair<RefBase, float>>& out) {
    for (Graphic* g : e.GetComponentsInChildren<Graphic>(true))
        out.emplace_back(RefBase(g), g->color.a);
}

}  // namespace

TweenHandle TweenSystem::Start(Entity& entity, TweenSettings settings, Material* material) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[index];
    // A reused slot still holds its last tween's time, loop count and started flag; this clears
    // them.
    r = Record{};
    r.settings = std::move(settings);
    r.settings.duration = std::max(0.0f, r.settings.duration);
    r.settings.delay = std::max(0.0f, r.settings.delay);
    r.entity = RefBase(&entity);
    // The material is settled here, before any delay, and kept for the whole run. With no renderer
    // the reference stays empty and Begin fails.
    if (r.settings.property == TweenProperty::Color) {
        if (!material) {
            if (auto* renderer = entity.GetComponent<Renderer>())
                material = renderer->Material();
        }
        r.material = RefBase(material);
    }
    // A new serial for each use is what makes old handles to a reused slot stale.
    r.serial = nextSerial_++;
    r.live = true;
    ++running_;
    const TweenHandle handle{index, r.serial};
    // Without a delay the first value is written before Start returns, so a From tween shows its
    // starting value at once. If the target is missing, the returned handle is already not
    // running.
    if (r.settings.delay <= 0.0f && !Begin(r))
        Release(index);
    return handle;
}

// The bounds check comes first, as the handle's index is used unchecked after it.
bool TweenSystem::IsRunning(TweenHandle handle) const {
    return handle.index < records_.size() && records_[handle.index].live &&
           records_[handle.index].serial == handle.serial;
}

void TweenSystem::Kill(TweenHandle handle, bool complete) {
    if (!IsRunning(handle))
        return;
    Record& r = records_[handle.index];
    if (complete) {
        // Still in its delay, the tween has no start or end yet; Begin sets them so there is a
        // value to jump to.
        if (!r.started)
            Begin(r);
        if (r.started) {
            // Where the last loop ends: back at the start for a yoyo with an even count.
            const bool back = r.settings.loopType == TweenLoop::Yoyo && r.settings.loops > 0 &&
                              r.settings.loops % 2 == 0;
            // The linear progress of 1 brings a punch or shake to rest, whatever the first
            // argument is.
            Apply(r, back ? 0.0f : 1.0f, 1.0f);
        }
    }
    Release(handle.index);
}

void TweenSystem::KillAll(const Entity& entity, bool complete) {
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        if (records_[i].live && records_[i].entity.GetObject() == &entity)
            Kill({i, records_[i].serial}, complete);
    }
}

void TweenSystem::Release(std::uint32_t index) {
    Record& r = records_[index];
    // Stops a slot from entering free_ twice, which would hand it to two tweens.
    if (!r.live)
        return;
    r.live = false;
    // Drops whatever the callback captured now, not when the slot is next used.
    r.settings.onComplete = nullptr;
    r.graphics.clear();
    --running_;
    free_.push_back(index);
}

// Only ever sets `ok` to false, so the caller must start it at true; Write works the same way.
Vector4 TweenSystem::Read(Record& r, bool& ok) {
    auto* entity = static_cast<Entity*>(r.entity.GetObject());
    if (!entity) {
        ok = false;
        return Vector4(0.0f);
    }
    Transform& t = entity->GetTransform();
    switch (r.settings.property) {
        case TweenProperty::Position:
            return V4(t.LocalPosition());
        case TweenProperty::Scale:
            return V4(t.LocalScale());
        case TweenProperty::Rotation:
            return V4(t.LocalEulerAngles());
        case TweenProperty::Color: {
            auto* m = static_cast<Material*>(r.material.GetObject());
            if (!m) {
                ok = false;
                return Vector4(0.0f);
            }
            return V4(m->MainColor());
        }
        case TweenProperty::Alpha:
            // Alpha is a factor on the recorded opacities, so it always starts from 1.
            return Vector4(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return Vector4(0.0f);
}

void TweenSystem::Write(Record& r, const Vector4& v, bool& ok) {
    auto* entity = static_cast<Entity*>(r.entity.GetObject());
    if (!entity) {
        ok = false;
        return;
    }
    Transform& t = entity->GetTransform();
    switch (r.settings.property) {
        case TweenProperty::Position:
            t.SetLocalPosition(Vector3(v));
            return;
        case TweenProperty::Scale:
            t.SetLocalScale(Vector3(v));
            return;
        case TweenProperty::Rotation:
            t.SetLocalRotation(Euler(Vector3(v)));
            return;
        case TweenProperty::Color: {
            auto* m = static_cast<Material*>(r.material.GetObject());
            if (!m) {
                ok = false;
                return;
            }
            m->SetMainColor(Color{v.x, v.y, v.z, v.w});
            return;
        }
        case TweenProperty::Alpha:
            for (auto& [ref, alpha] : r.graphics) {
                // Graphics destroyed since Begin are skipped. One recorded at 0.8 gets 0.4 when
                // the factor is 0.5.
                if (auto* g = static_cast<Graphic*>(ref.GetObject()))
                    g->color.a = alpha * std::clamp(v.x, 0.0f, 1.0f);
            }
            return;
    }
}

bool TweenSystem::Begin(Record& r) {
    bool ok = true;
    // Must precede the Apply below, which writes to these graphics. Any added under the entity
    // later are not touched.
    if (r.settings.property == TweenProperty::Alpha) {
        if (auto* entity = static_cast<Entity*>(r.entity.GetObject()))
            CollectGraphics(*entity, r.graphics);
    }
    const Vector4 current = Read(r, ok);
    if (!ok)
        return false;
    Vector4 value = r.settings.value;
    if (r.settings.property != TweenProperty::Color && r.settings.property != TweenProperty::Alpha)
        value.w = 0.0f;
    if (r.settings.property == TweenProperty::Alpha)
        value = Vector4(value.x, 0.0f, 0.0f, 0.0f);
    switch (r.settings.kind) {
        case TweenKind::To:
            r.start = current;
            // With a current value of 2 and a relative value of 3, To runs from 2 to 5 and From
            // runs from 5 to 2.
            r.end = r.settings.relative ? current + value : value;
            break;
        case TweenKind::From:
            r.start = r.settings.relative ? current + value : value;
            r.end = current;
            break;
        case TweenKind::Punch:
        case TweenKind::Shake:
            // start: the resting value; end: the amount.
            r.start = current;
            r.end = value;
            break;
    }
    r.started = true;
    r.time = 0.0f;
    return Apply(r, 0.0f, 0.0f);
}

// `p` is the eased progress that To and From use, unclamped, so a curve that goes past 1
// overshoots the end. `linear` is the uneased progress that drives punch and shake.
bool TweenSystem::Apply(Record& r, float p, float linear) {
    bool ok = true;
    Vector4 v;
    switch (r.settings.kind) {
        case TweenKind::To:
        case TweenKind::From:
            v = r.start + (r.end - r.start) * p;
            break;
        case TweenKind::Punch: {
            // A damped ring: out along the amount, back through the rest, settling at it.
            const float rings = static_cast<float>(std::max(1, r.settings.vibrato));
            // Each ring is half a sine wave. With vibrato 6, linear 0.25 gives sin(1.5 pi) = -1,
            // so the value sits 0.75 of the amount on the far side of rest.
            const float wave = std::sin(linear * rings * kPi);
            v = r.start + r.end * (wave * (1.0f - linear));
            break;
        }
        case TweenKind::Shake: {
            if (linear >= 1.0f) {
                v = r.start;
                break;
            }
            const Vector3 d = random_.InsideUnitSphere();
            // The fourth channel, used by colour alpha, reuses the x offset because the random
            // vector has only three.
            v = r.start + Vector4(d.x, d.y, d.z, d.x) * r.end * (1.0f - linear);
            break;
        }
    }
    Write(r, v, ok);
    return ok;
}

void TweenSystem::OnAnimate() {
    Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
}

void TweenSystem::Advance(float scaledDelta, float unscaledDelta) {
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        Record& r = records_[i];
        if (!r.live)
            continue;
        float dt = r.settings.unscaledTime ? unscaledDelta : scaledDelta;
        if (!r.started) {
            r.settings.delay -= dt;
            if (r.settings.delay > 0.0f)
                continue;
            // Time left over after the delay goes to the tween: a delay of 0.010 and a step of
            // 0.016 start it 0.006 seconds in.
            dt = -r.settings.delay;
            if (!Begin(r)) {
                Release(i);
                continue;
            }
        }
        r.time += dt;
        const float duration = r.settings.duration;
        bool done = false;
        float t;
        if (duration <= 0.0f) {
            // With no duration, a finite tween finishes all its loops in this step. An endless one
            // counts a loop per step and never ends.
            r.played = r.settings.loops < 0 ? r.played + 1 : std::max(1, r.settings.loops);
            t = 1.0f;
            done = r.settings.loops >= 0;
        } else {
            // A long step can finish several loops: at duration 0.5, a time of 1.2 counts two and
            // leaves 0.2, so t is 0.4. The loop limit stops the count for finite tweens.
            while (r.time >= duration && (r.settings.loops < 0 || r.played < r.settings.loops)) {
                r.time -= duration;
                ++r.played;
            }
            if (r.settings.loops >= 0 && r.played >= r.settings.loops) {
                done = true;
                t = 1.0f;
            } else {
                t = r.time / duration;
            }
        }
        // Yoyo: odd loops run backwards; a finished yoyo ends where its last loop went.
        const int loopIndex = done ? r.played - 1 : r.played;
        const bool backwards = r.settings.loopType == TweenLoop::Yoyo && (loopIndex % 2) == 1;
        const float linear = backwards ? 1.0f - t : t;
        float eased = EaseValue(r.settings.ease, t);
        // Mirrors the eased value, not the time, so each leg eases along its own direction of
        // travel. If the curve gives 0.75 at t = 0.5, the way back is at 0.25 there.
        if (backwards)
            eased = 1.0f - eased;
        // Punch and shake get t even on backward loops; with the reversed value they would grow
        // instead of dying down. A failed write means the target is gone, and the tween ends
        // without its callback.
        if (!Apply(r, eased,
                   r.settings.kind == TweenKind::Punch || r.settings.kind == TweenKind::Shake
                       ? t
                       : linear)) {
            Release(i);
            continue;
        }
        if (done) {
            // Moved out before Release, which clears it.
            if (r.settings.onComplete)
                finished_.push_back(std::move(r.settings.onComplete));
            Release(i);
        }
    }
    // Completion callbacks run after the sweep, so they may start or kill tweens.
    if (!finished_.empty()) {
        std::vector<std::function<void()>> calls;
        // Empties finished_ before any call, so callbacks work with a clean list. Their tweens are
        // already released, so the handles no longer run.
        calls.swap(finished_);
        for (auto& call : calls) {
            // Caught per call, so one that throws a standard exception does not keep the rest from
            // running.
            try {
                call();
            } catch (const std::exception& e) {
                Log::Error(std::string("A tween's completion failed: ") + e.what());
            }
        }
    }
}

void TweenSystem::OnSceneUnloading(Scene& scene) {
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        Record& r = records_[i];
        if (!r.live)
            continue;
        auto* entity = static_cast<Entity*>(r.entity.GetObject());
        // Also clears out tweens whose entity is already gone. Neither case writes a final value
        // or calls onComplete.
        if (!entity || entity->GetScene() == &scene)
            Release(i);
    }
}

CK_REGISTER_ENUM(TweenProperty, "Engine.TweenProperty",
                 {{"Position", 0}, {"Scale", 1}, {"Rotation", 2}, {"Color", 3}, {"Alpha", 4}});
CK_REGISTER_ENUM(TweenKind, "Engine.TweenKind",
                 {{"To", 0}, {"From", 1}, {"Punch", 2}, {"Shake", 3}});
CK_REGISTER_ENUM(TweenLoop, "Engine.TweenLoop", {{"Restart", 0}, {"Yoyo", 1}});

}  // namespace ck
