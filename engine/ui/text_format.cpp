/*
 * Expands a small placeholder format into a string and pushes it into a label. The setters store a
 * value and its kind in one of the argument slots, then call Refresh, which runs FormatText over
 * the current format and all the slots. FormatText scans once from left to right, handing a bare
 * place to Plain and a patterned one to ReadPattern and Patterned. Malformed input never stops the
 * output: it yields readable text plus one error message, which Refresh logs.
 */
#include "engine/ui/text_format.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/ui/text.hpp"

namespace ck {
namespace {

// "000" → 3 digits; "0.00" → 2 decimals. False for anything else.
bool ReadPattern(std::string_view pattern, int& digits, int& decimals) {
    // Without a dot, find gives npos and substr(0, npos) is the whole pattern, so "000" leaves the
    // fraction empty.
    const std::size_t dot = pattern.find('.');
    const std::string_view whole = pattern.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    // An empty string passes this test too, which lets a missing fraction through; the empty cases
    // that are not allowed, as in ".0" and "0.", are refused separately below.
    auto zeros = [](std::string_view s) { return s.find_first_not_of('0') == s.npos; };
    if (whole.empty() || !zeros(whole) || !zeros(fraction) || whole.size() > 20 ||
        fraction.size() > 9 || (dot != std::string_view::npos && fraction.empty()))
        return false;
    digits = static_cast<int>(whole.size());
    decimals = static_cast<int>(fraction.size());
    return true;
}

// The kind alone picks the field to read, so values left in the other fields by earlier setters
// don't matter.
std::string Plain(const TextArgument& a) {
    switch (a.kind) {
        case TextArgument::Kind::Int:
            return fmt::format("{}", a.intValue);
        case TextArgument::Kind::Float:
            return fmt::format("{}", a.floatValue);
        case TextArgument::Kind::String:
            return a.stringValue;
        case TextArgument::Kind::Unset:
            break;
    }
    return "0";
}

// A number with a pattern; false for a text argument.
bool Patterned(const TextArgument& a, int digits, int decimals, std::string& out) {
    // An unset argument matches no branch and keeps this 0, so {0:000} shows 000 before any value
    // arrives.
    double value = 0;
    if (a.kind == TextArgument::Kind::Int)
        value = a.intValue;
    else if (a.kind == TextArgument::Kind::Float)
        value = a.floatValue;
    else if (a.kind == TextArgument::Kind::String)
        return false;
    // Infinity and NaN have no digits to pad, so they are written as they are and the pattern is
    // ignored.
    if (!std::isfinite(value)) {
        out = fmt::format("{}", value);
        return true;
    }
    // std::round takes halves away from zero, so 2.5 shows as 3; formatting with no decimals would
    // round the tie to the even 2.
    if (decimals == 0)
        value = std::round(value);
    // The sign stays in front of the zeros: -05, not 0-5.
    const std::string magnitude = fmt::format("{:0{}.{}f}", std::fabs(value),
                                              digits + (decimals > 0 ? decimals + 1 : 0), decimals);
    // The width covers the whole digits, the dot and the decimals: 3.14159 under "00.0" has width
    // 2 + 1 + 1 = 4 and gives 03.1. The test against 0 drops the sign of a negative zero, so -0.4
    // under "0" shows 0, not -0.
    out = (std::signbit(value) && value != 0 ? "-" : "") + magnitude;
    return true;
}

}  // namespace

std::string FormatText(std::string_view format, const TextArguments& arguments,
                       std::string* error) {
    std::string out;
    out.reserve(format.size() + 8);
    // Keeps the first message only: once the string has text, later failures leave it alone. A
    // null `error` discards them all.
    auto fail = [&](std::string message) {
        if (error && error->empty())
            *error = std::move(message);
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A doubled brace consumes both characters and prints one; a lone one is reported but
        // still printed.
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}')
                ++i;
            else
                fail("a lone '}' (write }} for a brace)");
            out += '}';
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        // This must be checked before looking for a closing brace, or "{{0}" would be read as a
        // place.
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const std::size_t close = format.find('}', i);
        // With no closing brace left, the rest of the format is copied as it stands and the scan
        // ends.
        if (close == std::string_view::npos) {
            fail("a '{' without its '}' (write {{ for a brace)");
            out.append(format.substr(i));
            break;
        }
        const std::string_view place = format.substr(i + 1, close - i - 1);
        const std::size_t colon = place.find(':');
        const std::string_view index = place.substr(0, colon);
        const std::string_view pattern =
            colon == std::string_view::npos ? std::string_view() : place.substr(colon + 1);
        const std::string_view written = format.substr(i, close - i + 1);
        // `i` moves onto the closing brace and the loop's ++i steps past it; `written` has already
        // been cut using the old `i`.
        i = close;
        // The index must be exactly one digit in range, so {}, {01} and {4} are all kept as
        // written.
        if (index.size() != 1 || index[0] < '0' || index[0] >= '0' + kTextFormatArguments) {
            fail(fmt::format("{} names no argument (there are {{0}} to {{{}}})", written,
                             kTextFormatArguments - 1));
            out.append(written);
            continue;
        }
        const TextArgument& argument = arguments[static_cast<std::size_t>(index[0] - '0')];
        // Tests for the colon, not for an empty pattern: {0} is plain, while {0:} goes on to
        // ReadPattern and is refused as malformed.
        if (colon == std::string_view::npos) {
            out += Plain(argument);
            continue;
        }
        int digits = 0, decimals = 0;
        std::string number;
        if (!ReadPattern(pattern, digits, decimals)) {
            fail(fmt::format("{}: the pattern is zeros, e.g. {{0:00}} or {{0:0.0}}", written));
            out.append(written);
        } else if (!Patterned(argument, digits, decimals, number)) {
            // The text is still shown, just without padding, so the label keeps its content
            // despite the error.
            fail(fmt::format("{}: a text argument takes no pattern", written));
            out += Plain(argument);
        } else {
            out += number;
        }
    }
    return out;
}

void TextFormat::Start() {
    Refresh();
}

// The setters' shared bounds check: a bad index is logged and gives nullptr, on which they change
// nothing and skip the refresh.
TextArgument* TextFormat::At(int index) {
    if (index < 0 || index >= kTextFormatArguments) {
        Log::Error(fmt::format("TextFormat: there is no argument {} (0 to {})", index,
                               kTextFormatArguments - 1),
                   this);
        return nullptr;
    }
    return &arguments_[static_cast<std::size_t>(index)];
}

void TextFormat::SetIntAt(int index, int value) {
    if (TextArgument* a = At(index)) {
        a->kind = TextArgument::Kind::Int;
        a->intValue = value;
        Refresh();
    }
}

void TextFormat::SetFloatAt(int index, float value) {
    if (TextArgument* a = At(index)) {
        a->kind = TextArgument::Kind::Float;
        a->floatValue = value;
        Refresh();
    }
}

void TextFormat::SetStringAt(int index, const std::string& value) {
    if (TextArgument* a = At(index)) {
        a->kind = TextArgument::Kind::String;
        a->stringValue = value;
        Refresh();
    }
}

void TextFormat::Refresh() {
    std::string error;
    formatted_ = FormatText(format, arguments_, &error);
    // The last reported format is remembered, so a counter that refreshes often with the same bad
    // format logs one warning. Editing the format to another bad one logs again.
    if (!error.empty() && reportedFormat_ != format) {
        reportedFormat_ = format;
        Log::Warning(fmt::format("TextFormat: {} in \"{}\"", error, format), this);
    }
    // An assigned label wins over the one on this entity. With neither, the result is still
    // available through Formatted().
    Text* label = text.TryGet();
    if (!label)
        label = GetComponent<Text>();
    if (label)
        label->SetText(formatted_);
}

CK_REGISTER_TYPE(TextFormat, "Engine.TextFormat") {
    type.Base<Component>()
        .Field("format", &TextFormat::format)
        .Field("text", &TextFormat::text)
        .Operation("SetInt", &TextFormat::SetInt)
        .Operation("SetFloat", &TextFormat::SetFloat)
        .Operation("SetString", &TextFormat::SetString)
        .Operation("SetInt1", &TextFormat::SetInt1)
        .Operation("SetFloat1", &TextFormat::SetFloat1)
        .Operation("SetString1", &TextFormat::SetString1)
        .Operation("SetInt2", &TextFormat::SetInt2)
        .Operation("SetFloat2", &TextFormat::SetFloat2)
        .Operation("SetString2", &TextFormat::SetString2)
        .Operation("SetInt3", &TextFormat::SetInt3)
        .Operation("SetFloat3", &TextFormat::SetFloat3)
        .Operation("SetString3", &TextFormat::SetString3)
        .Operation("Refresh", &TextFormat::Refresh);
}

}  // namespace ck
