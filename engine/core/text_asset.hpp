#pragma once
// A named piece of text authored as a data asset: scenes use its name or its text as a key.
#include <string>

#include "engine/core/asset.hpp"

namespace ck {

class TextAsset final : public Asset {
  public:
    std::string text;

    const std::string& Text() const { return text; }
};

}  // namespace ck
