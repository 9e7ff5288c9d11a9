/*
 * Turns the stretch of each clip that the last frame covered into one interleaved stereo block and
 * queues it on an SDL device. Real time sets how many sample frames a block has, while game time
 * sets how much of the clips it covers. Open starts the SDL subsystem and then the device, and
 * Close undoes both in reverse. OnFrameStart keeps the queue primed and bounded around each call
 * to Mix, which reads the sources without changing them.
 */
#include "engine/audio/output/audio_output.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/types.hpp"

namespace ck {
namespace {

// Never hold more than this much sound in the queue: past it the game has stalled and
// the backlog is dropped rather than heard late.
constexpr double kMaxQueuedSeconds = 0.25;
// Silence queued once at the start so that frame-time jitter does not starve the device.
constexpr double kPrimeSeconds = 0.03;

// One sample of a clip at `seconds` (linear between frames), 0 outside it.
void Sample(const AudioClip& clip, double seconds, bool loop, float& left, float& right) {
    const int frames = clip.SampleFrames();
    if (frames <= 0 || clip.frequency <= 0) {
        left = right = 0.0f;
        return;
    }
    // The position in sample frames, with a fraction: 0.5 s at 44100 Hz is frame 22050.
    double f = seconds * clip.frequency;
    if (loop) {
        // fmod keeps the sign of its input, so a negative position needs one clip length added:
        // with 100 frames, -30 becomes 70.
        f = std::fmod(f, static_cast<double>(frames));
        if (f < 0)
            f += frames;
    } else if (f < 0 || f >= frames) {
        left = right = 0.0f;
        return;
    }
    // The min matters when looping: a tiny negative position plus `frames` can round to exactly
    // `frames`, one past the end.
    const int i0 = std::min(static_cast<int>(f), frames - 1);
    int i1 = i0 + 1;
    // Past the last frame, a loop blends towards its first frame and a single play holds the last
    // one.
    if (i1 >= frames)
        i1 = loop ? 0 : i0;
    const float k = static_cast<float>(f - i0);
    const std::vector<float>& s = clip.samples;
    // Samples are interleaved, so frame i starts at i × channels. Channels after the second are
    // not played; a mono clip goes to both ears.
    if (clip.channels >= 2) {
        const std::size_t a =
            static_cast<std::size_t>(i0) * static_cast<std::size_t>(clip.channels);
        const std::size_t b =
            static_cast<std::size_t>(i1) * static_cast<std::size_t>(clip.channels);
        left = s[a] + (s[b] - s[a]) * k;
        right = s[a + 1] + (s[b + 1] - s[a + 1]) * k;
    } else {
        const float a = s[static_cast<std::size_t>(i0)];
        const float b = s[static_cast<std::size_t>(i1)];
        left = right = a + (b - a) * k;
    }
}

// ALSA's own error handler prints to stderr: eight "ALSA lib ..." lines on a machine
// without a sound card, before SDL says it failed. SDL loads the library at run time, so
// the handler is swapped in the same copy of it; our own warning says we run silent.
void SilentAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
#ifdef __EMSCRIPTEN__
    return;  // the browser's Web Audio: no ALSA
#endif
    // The initialiser of a static local runs once, so later calls do not load the library again.
    static const bool done = [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa)
            return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
            set(&SilentAlsaHandler);
        return true;  // the library stays loaded for SDL to find
    }();
    (void)done;
}

}  // namespace

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput() {
    Close();
}

// When a device is already open this succeeds at once and keeps its rate, whatever `sampleRate`
// asks for.
bool AudioOutput::Open(int sampleRate) {
    if (device_)
        return true;
    if (!subsystem_) {
        QuietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error_ = SDL_GetError();
            Log::Warning(
                fmt::format("No sound: cannot start SDL audio ({}); playing silently", error_));
            return false;
        }
        subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate > 0 ? sampleRate : kDefaultSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    SDL_AudioSpec have{};
    // The null name picks the default device. With 0 allowed changes SDL converts to the requested
    // format itself, so `want` describes what is queued and `have` need not be read.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error_ = SDL_GetError();
        Log::Warning(
            fmt::format("No sound: cannot open an audio device ({}); playing silently", error_));
        // Giving the subsystem back lets a later Open start again from the beginning.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    sampleRate_ = want.freq;
    fraction_ = 0.0;
    primed_ = false;
    // SDL opens devices paused; this starts playback.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// The device goes before the subsystem it belongs to. Both fields are reset, so calling this
// again, as the destructor may, does nothing.
void AudioOutput::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void AudioOutput::SetSuspended(bool suspended) {
    if (!device_)
        return;
    SDL_PauseAudioDevice(device_, suspended ? 1 : 0);
    // Sound queued before the suspension would otherwise be heard on return. The queue is primed
    // afresh then.
    if (suspended)
        SDL_ClearQueuedAudio(device_);
    primed_ = false;
}

double AudioOutput::QueuedSeconds() const {
    if (!device_)
        return 0.0;
    // Bytes over bytes per second: at 44100 Hz, two channels of 4-byte floats make 352800 a
    // second, so 35280 bytes are 0.1 s.
    return static_cast<double>(SDL_GetQueuedAudioSize(device_)) /
           (static_cast<double>(sampleRate_) * 2.0 * sizeof(float));
}

void AudioOutput::OnFrameStart() {
    if (!device_)
        return;
    const double real = Time::UnscaledDeltaTime();
    // The device drains in real time, so unscaled time decides the block's length. The part of a
    // frame left over is carried on: 0.0167 s at 44100 Hz is 736.47 frames, so 736 are mixed and
    // 0.47 waits. Without the carry the queue would slowly run dry.
    fraction_ += real * sampleRate_;
    const int frames = static_cast<int>(fraction_);
    fraction_ -= frames;
    if (QueuedSeconds() > kMaxQueuedSeconds) {
        SDL_ClearQueuedAudio(device_);
        primed_ = false;
    }
    if (!primed_) {
        // Two floats per frame: at 44100 Hz, 1323 frames of silence, or 2646 floats.
        block_.assign(static_cast<std::size_t>(kPrimeSeconds * sampleRate_) * 2, 0.0f);
        SDL_QueueAudio(device_, block_.data(), static_cast<Uint32>(block_.size() * sizeof(float)));
        primed_ = true;
    }
    if (frames <= 0)
        return;
    // At half time scale the same number of frames covers half as much of the clip, so the sound
    // slows and drops in pitch.
    Mix(frames, Time::DeltaTime(), block_);
    SDL_QueueAudio(device_, block_.data(), static_cast<Uint32>(block_.size() * sizeof(float)));
}

void AudioOutput::Mix(int frames, double gameDelta, std::vector<float>& out) {
    // Filled before the early returns, so a paused or missing audio system still gives silence of
    // full length and the queue stays fed.
    out.assign(static_cast<std::size_t>(std::max(0, frames)) * 2, 0.0f);
    if (frames <= 0 || !Engine::HasCurrent())
        return;
    AudioSystem* system = Engine::Current().FindModule<AudioSystem>();
    if (!system || system->paused || AudioListener::Pause())
        return;
    const AudioListener* listener = system->Listener();
    const Transform* ears = listener ? &listener->GetTransform() : nullptr;
    for (AudioSource* source : system->Sources()) {
        if (!source->IsPlaying() && source->OneShots().empty())
            continue;
        // A pitch that is not finite counts as 1, since NaN would spread through the whole block.
        const double pitch =
            std::isfinite(source->pitch) ? std::clamp(source->pitch, -3.0f, 3.0f) : 1.0;
        // Where the source sits for the ears: an equal-power pan and a distance fade.
        float gainL = 1.0f, gainR = 1.0f;
        const float blend = std::clamp(source->spatialBlend, 0.0f, 1.0f);
        // Without a listener a source plays at full level in both ears, whatever its blend.
        if (blend > 0.0f && ears) {
            const Vector3 d = source->GetTransform().Position() - ears->Position();
            const float distance = glm::length(d);
            // The direction's share along the listener's right: 1 is fully right, -1 fully left. A
            // source almost at the ears has no usable direction and is centred, which also avoids
            // dividing by zero.
            const float pan = distance > 1e-4f ? glm::dot(d / distance, ears->Right()) : 0.0f;
            const float fade = 1.0f / std::max(1.0f, distance);
            // Maps the pan to 0..π/2. Centred gives π/4, where cosine and sine are both 0.707, and
            // the factor √2 brings each ear to 1. Fully right at blend 1 gives 0 and 1.414 before
            // the fade.
            const float angle = (pan * blend + 1.0f) * 0.25f * 3.14159265f;
            // At blend 0.5 and distance 4 the fade is 0.25 and the level 0.5 + 0.125 = 0.625.
            const float level = (1.0f - blend) + blend * fade;
            gainL = std::cos(angle) * 1.41421356f * level;
            gainR = std::sin(angle) * 1.41421356f * level;
        }
        for (const AudioVoice& voice : source->Voices()) {
            const AudioClip* clip = voice.clip.TryGet();
            if (!clip || voice.gain <= 0.0f)
                continue;
            const bool loop = !voice.oneShot && source->loop;
            const double end = voice.time;
            // The voice's time is already that of this frame's end, so the start is found by going
            // back: end 1.0, delta 0.02 and pitch 2 give 0.96. A negative pitch puts the start
            // after the end, and the step below turns negative.
            const double begin = end - gameDelta * pitch;
            // With pitch or time scale at 0, the block would repeat one sample value as a constant
            // offset.
            if (std::abs(end - begin) < 1e-9)
                continue;
            // The last sample falls one step short of `end`, where the next block begins, so no
            // position is played twice.
            const double step = (end - begin) / frames;
            for (int i = 0; i < frames; ++i) {
                float l = 0.0f, r = 0.0f;
                Sample(*clip, begin + step * i, loop, l, r);
                out[static_cast<std::size_t>(i) * 2] += l * voice.gain * gainL;
                out[static_cast<std::size_t>(i) * 2 + 1] += r * voice.gain * gainR;
            }
        }
    }
    // Voices add up freely, so the sum is limited to the range of float audio.
    for (float& s : out)
        s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace ck
