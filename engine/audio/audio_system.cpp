/*
 * Keeps one list of sources and one of listeners and, at each frame's start, moves the sources on
 * by the frame's game time. Registering appends, so list order is registration order, and Listener
 * relies on that to pick the earliest one still alive. The lists hold references that can outlive
 * their objects: readers skip dead entries, and Remove sweeps them out.
 */
#include "engine/audio/audio_system.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/walk_copy.hpp"

namespace ck {
namespace {

// Drops `object` and, in the same pass, each reference whose object has died. An object that is
// not in the list is no error.
template <class T>
void Remove(std::vector<Ref<T>>& list, const Object* object) {
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](const Ref<T>& r) { return !r.Alive() || r.GetObject() == object; }),
        list.end());
}

}  // namespace

void AudioSystem::OnFrameStart() {
    if (paused)
        return;
    const double dt = Time::DeltaTime();
    // A copy: advancing never enables sources, but be safe against listeners that do.
    for (const Ref<AudioSource>& r : WalkCopy<Ref<AudioSource>>(sources_)) {
        // Resolved at the moment of use, so a source destroyed by an earlier one's Advance in this
        // frame is skipped.
        if (AudioSource* s = r.TryGet())
            Engine::Guard(s, [&] { s->Advance(dt); });
    }
}

void AudioSystem::OnObjectDestroyed(Object& object) {
    Remove(sources_, &object);
    Remove(listeners_, &object);
}

void AudioSystem::Register(AudioSource& source) {
    // Removing first keeps a single entry per source; one registered again moves to the end.
    Remove(sources_, &source);
    sources_.emplace_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    Remove(sources_, &source);
}

void AudioSystem::RegisterListener(AudioListener& listener) {
    Remove(listeners_, &listener);
    listeners_.emplace_back(&listener);
    // Remove has just swept out dead listeners, so they do not count here.
    if (listeners_.size() > 1)
        Log::Warning(fmt::format("There are {} audio listeners in the scene; only the first is "
                                 "heard.",
                                 listeners_.size()),
                     &listener);
}

void AudioSystem::UnregisterListener(AudioListener& listener) {
    Remove(listeners_, &listener);
}

std::vector<AudioSource*> AudioSystem::Sources() const {
    std::vector<AudioSource*> out;
    for (const Ref<AudioSource>& r : sources_) {
        if (AudioSource* s = r.TryGet())
            out.push_back(s);
    }
    return out;
}

AudioListener* AudioSystem::Listener() const {
    for (const Ref<AudioListener>& r : listeners_) {
        if (AudioListener* l = r.TryGet())
            return l;
    }
    return nullptr;
}

}  // namespace ck
