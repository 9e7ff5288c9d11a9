#pragma once
// Numbers and words into a label from wiring: a counter's onChanged wired to SetInt puts
// "Coins: 3 / 5" on screen without a component per figure.
//
// The format holds places for up to four arguments, {0} to {3}:
//   {0}       the value as it is (floats in their shortest form)
//   {0:000}   a number rounded to a whole one, padded with zeros to that many digits
//   {0:0.00}  a number with that many decimals
//   {{ }}     braces
// An argument not set yet shows as 0.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace ck {

class Text;

struct TextArgument {
    enum class Kind { Unset, Int, Float, String };
    Kind kind = Kind::Unset;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

inline constexpr int kTextFormatArguments = 4;
using TextArguments = std::array<TextArgument, kTextFormatArguments>;

// The format with its places filled. A malformed place is kept as written and described in
// `error` (the first one only), so a label still shows something readable.
std::string FormatText(std::string_view format, const TextArguments& arguments,
                       std::string* error = nullptr);

class TextFormat : public Component {
  public:
    std::string format = "{0}";
    Ref<Text> text;  // none: the Text on this entity

    void Start() override;

    void SetInt(int value) { SetIntAt(0, value); }
    void SetFloat(float value) { SetFloatAt(0, value); }
    void SetString(const std::string& value) { SetStringAt(0, value); }
    void SetInt1(int value) { SetIntAt(1, value); }
    void SetFloat1(float value) { SetFloatAt(1, value); }
    void SetString1(const std::string& value) { SetStringAt(1, value); }
    void SetInt2(int value) { SetIntAt(2, value); }
    void SetFloat2(float value) { SetFloatAt(2, value); }
    void SetString2(const std::string& value) { SetStringAt(2, value); }
    void SetInt3(int value) { SetIntAt(3, value); }
    void SetFloat3(float value) { SetFloatAt(3, value); }
    void SetString3(const std::string& value) { SetStringAt(3, value); }
    // Rewrites the label from the format and the arguments as they are.
    void Refresh();

    void SetIntAt(int index, int value);
    void SetFloatAt(int index, float value);
    void SetStringAt(int index, const std::string& value);
    const std::string& Formatted() const { return formatted_; }

  private:
    TextArgument* At(int index);

    TextArguments arguments_;
    std::string formatted_;
    std::string reportedFormat_;  // a bad format is logged once, not every change
};

}  // namespace ck
