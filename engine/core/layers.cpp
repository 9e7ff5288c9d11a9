/*
 * Keeps one table of layer names for the whole process, filled with defaults on first use, and
 * turns names into indices and bit masks. Lookups, renames and resets share it without a lock.
 */
#include "engine/core/layers.hpp"

#include <array>

#include "engine/core/errors.hpp"

namespace ck {
namespace {

std::array<std::string, Layers::kCount> DefaultNames() {
    std::array<std::string, Layers::kCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    // Index 3 is left empty, as are those from 6 up.
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = DefaultNames();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this test an empty name would match the first unnamed layer.
    if (name.empty())
        return -1;
    auto& names = Names();
    // With duplicate names the lowest index wins.
    for (int i = 0; i < kCount; ++i) {
        if (names[static_cast<std::size_t>(i)] == name)
            return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kCount)
        return empty;
    return Names()[static_cast<std::size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (layer <= 0 || layer >= kCount) {
        throw ArgumentOutOfRangeError("only layers 1 to 31 can be named");
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

void Layers::ResetNames() {
    Names() = DefaultNames();
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names) {
        int layer = NameToLayer(name);
        // The unsigned 1 keeps the shift to bit 31 well defined. "Water" and "UI" give 16 + 32 =
        // 48.
        if (layer >= 0)
            mask |= 1u << layer;
    }
    return mask;
}

}  // namespace ck
