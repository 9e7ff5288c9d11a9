#include "engine/input/actions/input_action_system.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/input/actions/input_action.hpp"
#include "engine/input/input_system.hpp"

namespace ck {
namespace {

struct Registry {
    std::vector<InputAction*> actions;  // enabling order; null where removed mid-update
    int updating = 0;
};

Registry& Enabled() {
    static Registry registry;
    return registry;
}

}  // namespace

InputActionSystem::InputActionSystem() {
    // The devices must update first; make sure they exist.
    Engine::Current().GetModule<InputSystem>();
}

void InputActionSystem::Register(InputAction* action) {
    auto& list = Enabled().actions;
    if (std::find(list.begin(), list.end(), action) == list.end())
        list.push_back(action);
    if (Engine::HasCurrent())
        Engine::Current().GetModule<InputActionSystem>();
}

void InputActionSystem::Unregister(InputAction* action) {
    Registry& r = Enabled();
    auto it = std::find(r.actions.begin(), r.actions.end(), action);
    if (it == r.actions.end())
        return;
    if (r.updating > 0)
        *it = nullptr;  // the update loop compacts
    else
        r.actions.erase(it);
}

std::size_t InputActionSystem::EnabledCount() {
    const auto& list = Enabled().actions;
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](InputAction* a) { return a != nullptr; }));
}

void InputActionSystem::OnInput() {
    const InputSystem& devices = Engine::Current().GetModule<InputSystem>();
    Registry& r = Enabled();
    ++r.updating;
    // Index loop: notices may enable actions (appended, updated from the next frame on)
    // or disable and destroy them (nulled).
    const std::size_t count = r.actions.size();
    for (std::size_t i = 0; i < count; ++i) {
        InputAction* action = r.actions[i];
        if (action)
            action->Update(devices);
    }
    if (--r.updating == 0)
        r.actions.erase(std::remove(r.actions.begin(), r.actions.end(), nullptr), r.actions.end());
}

}  // namespace ck
