#pragma once
// The pieces of JSON text that the engine's hand-written readers share (the asset files'
// position-keeping reader and the data store's fast one): UTF-8 checks and encoding, hex
// digits and the one-character escapes. Each reader keeps its own messages and positions.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ck::json {

// Length of the well-formed UTF-8 sequence at p (RFC 3629: no overlongs, no surrogates,
// nothing past U+10FFFF), or 0. Reads no further than `end`.
std::size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end);

// Appends code point `cp` (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t cp);

// The value of a hexadecimal digit, or -1.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Appends what the escape `\e` stands for when `e` is one of " \ / b f n r t; false for
// anything else (\u is the caller's, since it reads on).
bool AppendSimpleEscape(char e, std::string& out);

}  // namespace ck::json
