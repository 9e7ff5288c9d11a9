#pragma once
// The 32 named layers ("Default" is 0) and masks over them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ck {

class Layers {
  public:
    static constexpr int kCount = 32;
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    // Project settings name the free layers; 0 stays "Default".
    static void SetName(int layer, std::string name);
    static void ResetNames();
    // Mask with the bits of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"

}  // namespace ck
