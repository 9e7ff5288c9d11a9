/*
 * Reads JSON text into Json values and writes values and records back as text, each in one forward
 * pass. Reading is recursive descent over a single shared pointer: a parse method starts on the
 * first character of its construct and leaves the pointer just past it, so whoever called it can
 * check the separator that follows. Errors are thrown from wherever that pointer stands, which is
 * how they get their position. Writing recurses over the value and appends to the caller's string,
 * so text appended before a throw stays there. Records take the same writing path, field by field.
 */
#include "datastore/models/json_text.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "engine/core/errors.hpp"
#include "engine/core/json_lexing.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::datastore {
namespace {

// Objects with more members than this get an index for finding duplicates.
constexpr std::size_t kLinearKeySearch = 16;

// Exactly the four whitespace characters of JSON. std::isspace would also let through form feed
// and vertical tab, and depends on the locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

using json::AppendUtf8;
using json::Utf8SequenceLength;

// Good for one document: the pointers run forward and are not rewound. It refers to the caller's
// text without copying it, so that text must outlive the parser.
class Parser {
  public:
    explicit Parser(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    // Elements of the array held by the top-level member `member` go to `stream` one by one
    // instead of into the document.
    void StreamMember(std::string_view member, const JsonArrayStream* stream) {
        // Must be set before Document() runs. The name and the stream are both borrowed, so they
        // have to stay alive until parsing ends.
        streamMember_ = member;
        stream_ = stream;
    }

    Json Document() {
        // The length test comes first so that short text is not read past its end. The casts
        // matter where char is signed: there a plain char could not equal 0xEF.
        if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF &&
            static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF)
            p_ += 3;
        Json value;
        ParseValue(value);
        SkipSpace();
        if (p_ != end_)
            Fail("unexpected text after the value");
        return value;
    }

  private:
    [[noreturn]] void Fail(const std::string& problem) const {
        int line = 1;
        const char* lineStart = begin_;
        for (const char* c = begin_; c < p_; ++c) {
            if (*c == '\n') {
                ++line;
                lineStart = c + 1;
            }
        }
        throw FormatError(fmt::format("line {}, column {}: {}", line, p_ - lineStart + 1, problem));
    }

    void SkipSpace() {
        while (p_ < end_ && IsSpace(*p_))
            ++p_;
    }

    void Expect(char c, const char* what) {
        SkipSpace();
        if (p_ == end_ || *p_ != c)
            Fail(p_ == end_ ? std::string("unexpected end of text, expected ") + what
                            : std::string("expected ") + what);
        ++p_;
    }

    void ParseLiteral(std::string_view word, Json&& value, Json& out) {
        // The size is compared first so that the view cannot reach past the end. Only the word
        // itself is matched: in "truex" the x is left over and refused by the caller, which
        // expects a separator or the end.
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::string_view(p_, word.size()) != word)
            Fail("invalid literal");
        p_ += word.size();
        out = std::move(value);
    }

    // The first character alone decides the kind of value, so nothing is ever read twice. Objects
    // and arrays come back here for their contents, and Enter() bounds that recursion.
    void ParseValue(Json& out) {
        SkipSpace();
        if (p_ == end_)
            Fail("unexpected end of text, expected a value");
        switch (*p_) {
            case '{':
                ParseObject(out);
                return;
            case '[':
                ParseArray(out);
                return;
            case '"': {
                std::string s;
                ParseString(s);
                out = std::move(s);
                return;
            }
            case 't':
                ParseLiteral("true", Json(true), out);
                return;
            case 'f':
                ParseLiteral("false", Json(false), out);
                return;
            case 'n':
                ParseLiteral("null", Json(nullptr), out);
                return;
            default:
                if (*p_ == '-' || IsDigit(*p_)) {
                    ParseNumber(out);
                    return;
                }
                Fail("unexpected character, expected a value");
        }
    }

    // Counts the objects and arrays now open; with a limit of 512 the 513th is refused before it
    // can use more stack. Each normal return from a container method must lower depth_ again. A
    // throw need not, since the parse is over.
    void Enter() {
        if (++depth_ > kMaxJsonDepth)
            Fail(fmt::format("nested more than {} levels deep", kMaxJsonDepth));
    }

    void ParseObject(Json& out) {
        Enter();
        ++p_;
        out = Json::object();
        // Refers to the storage inside `out`, so `out` must not be assigned again while members
        // are being added.
        auto& members = out.get_ref<Json::object_t&>();
        std::unordered_map<std::string, std::size_t> index;  // for large objects only
        SkipSpace();
        // The empty object is settled before the loop. Inside the loop a name is required, which
        // is what refuses a trailing comma as in {"a":1,}.
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            --depth_;
            return;
        }
        while (true) {
            SkipSpace();
            if (p_ == end_ || *p_ != '"')
                Fail(p_ == end_ ? "unexpected end of text, expected a member name"
                                : "expected a member name");
            std::string key;
            ParseString(key);
            Expect(':', "':'");
            Json value;
            // Enter() has already counted this object, so depth 1 means the top-level one; a
            // member of the same name deeper down is parsed normally. NextIs comes last because it
            // moves p_ over spaces, which does no harm as ParseValue would skip them too.
            if (stream_ && depth_ == 1 && key == streamMember_ && NextIs('['))
                StreamArray(value);
            else
                ParseValue(value);
            Store(members, index, std::move(key), std::move(value));
            SkipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            Expect('}', "',' or '}'");
            break;
        }
        --depth_;
    }

    // Duplicate names: the last value wins, in the first one's place (as Json::parse does).
    static void Store(Json::object_t& members, std::unordered_map<std::string, std::size_t>& index,
                      std::string&& key, Json&& value) {
        // Small objects are scanned directly, which avoids building a hash table for them. The
        // index first appears when a value is stored into an object that already has 16 members.
        if (members.size() < kLinearKeySearch) {
            for (auto& member : members) {
                if (member.first == key) {
                    member.second = std::move(value);
                    return;
                }
            }
        } else {
            // At least 16 members exist here, so an empty index can only mean it was not built
            // yet. It holds positions, not pointers, because appending a member may move the
            // others.
            if (index.empty()) {
                for (std::size_t i = 0; i < members.size(); ++i)
                    index.emplace(members.begin()[static_cast<std::ptrdiff_t>(i)].first, i);
            }
            // The key is copied, since the append below still needs it. members.size() is the
            // position that append will give it: the 17th name gets 16. For a known name emplace
            // changes nothing and returns the old position.
            auto [it, added] = index.emplace(key, members.size());
            if (!added) {
                members.begin()[static_cast<std::ptrdiff_t>(it->second)].second = std::move(value);
                return;
            }
        }
        // Reached only for a new name; both branches return after replacing a duplicate.
        members.emplace_back(std::move(key), std::move(value));
    }

    bool NextIs(char c) {
        SkipSpace();
        return p_ < end_ && *p_ == c;
    }

    // Like ParseArray, but each element goes to the stream and `out` stays an empty array.
    void StreamArray(Json& out) {
        Enter();
        ++p_;
        out = Json::array();
        // Called before the check for an empty array, so the receiver also learns of a list
        // without elements and can drop what an earlier duplicate delivered.
        stream_->begin();
        SkipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            --depth_;
            return;
        }
        while (true) {
            Json item;
            ParseValue(item);
            // Elements are handed over before the rest of the text has been checked. If a later
            // part is malformed, the receiver has already had the earlier ones when the error is
            // thrown.
            stream_->element(std::move(item));
            SkipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            Expect(']', "',' or ']'");
            break;
        }
        --depth_;
    }

    void ParseArray(Json& out) {
        Enter();
        ++p_;
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        SkipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            --depth_;
            return;
        }
        while (true) {
            // The element is parsed in its final place, which saves a move. The reference stays
            // valid because parsing it adds nothing to `items` itself.
            items.emplace_back();
            ParseValue(items.back());
            SkipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            Expect(']', "',' or ']'");
            break;
        }
        --depth_;
    }

    std::uint32_t ParseHex4() {
        if (end_ - p_ < 4)
            Fail("unexpected end of text in a \\u escape");
        // Each digit shifts the earlier ones up by four bits: "00e9" gives 0, 0, 0xE and then
        // 0xE9. The length check above covers all four reads.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = json::HexDigitValue(*p_++);
            if (digit < 0)
                Fail("a \\u escape needs four hexadecimal digits");
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        return value;
    }

    // Appends to `out` without clearing it, so callers pass an empty string. Ordinary ASCII is
    // copied in whole runs; the loop stops only at a quote, a backslash, a control character or a
    // byte of 0x80 and above.
    void ParseString(std::string& out) {
        ++p_;  // the opening quote
        while (true) {
            const char* run = p_;
            while (p_ < end_) {
                const auto c = static_cast<unsigned char>(*p_);
                if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                    break;
                ++p_;
            }
            out.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ == end_)
                Fail("unexpected end of text inside a string");
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return;
            }
            if (c < 0x20)
                Fail("control character inside a string must be escaped");
            if (c >= 0x80) {
                const auto* u = reinterpret_cast<const unsigned char*>(p_);
                // The end is passed along so that a sequence cut off by the end of the text is not
                // read beyond it. A valid sequence is copied unchanged.
                std::size_t n = Utf8SequenceLength(u, reinterpret_cast<const unsigned char*>(end_));
                if (n == 0)
                    Fail("invalid UTF-8 inside a string");
                out.append(p_, n);
                p_ += n;
                continue;
            }
            // A backslash.
            ++p_;
            if (p_ == end_)
                Fail("unexpected end of text in an escape");
            const char e = *p_++;
            if (json::AppendSimpleEscape(e, out))
                continue;
            if (e != 'u') {
                // Steps back so that the error points at the offending letter and not behind it.
                --p_;
                Fail("invalid escape");
            }
            std::uint32_t cp = ParseHex4();
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                    Fail("a high surrogate must be followed by a low one");
                p_ += 2;
                std::uint32_t low = ParseHex4();
                if (low < 0xDC00 || low > 0xDFFF)
                    Fail("a high surrogate must be followed by a low one");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                Fail("a low surrogate must follow a high one");
            }
            AppendUtf8(out, cp);
        }
    }

    // First walks over the number to check its form, then converts the checked range. The
    // conversion functions alone would accept forms that JSON forbids, such as leading zeros.
    void ParseNumber(Json& out) {
        const char* start = p_;
        bool negative = false;
        if (*p_ == '-') {
            negative = true;
            ++p_;
        }
        if (p_ == end_ || !IsDigit(*p_))
            Fail("a number needs a digit");
        // A leading zero stands alone. In "012" the number ends after the 0, and the caller then
        // refuses the 1.
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ < end_ && IsDigit(*p_))
                ++p_;
        }
        bool integral = true;
        if (p_ < end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (p_ == end_ || !IsDigit(*p_))
                Fail("a digit must follow the decimal point");
            while (p_ < end_ && IsDigit(*p_))
                ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ == end_ || !IsDigit(*p_))
                Fail("a digit must follow the exponent");
            while (p_ < end_ && IsDigit(*p_))
                ++p_;
        }
        if (integral) {
            if (negative) {
                std::int64_t v = 0;
                auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return;
                }
            } else {
                std::uint64_t v = 0;
                auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return;
                }
            }
            // Too large for an integer: a floating-point number, as Json::parse makes it.
        }
        out = ToDouble(start, p_);
    }

    double ToDouble(const char* start, const char* stop) {
        double value = 0;
#if defined(__cpp_lib_to_chars)
        auto r = std::from_chars(start, stop, value);
        if (r.ec == std::errc() && r.ptr == stop)
            return value;
#endif
        // Rare forms (out of range, or no from_chars for doubles): the C library, which
        // rounds as Json::parse does and reports overflow as infinity.
        std::string token(start, stop);
        // The copy above exists because strtod needs a terminating NUL. 1e400 comes back as
        // infinity and is refused; 1e-400 is too small rather than too large, so it is accepted
        // with the value strtod gives.
        value = std::strtod(token.c_str(), nullptr);
        if (value == std::numeric_limits<double>::infinity() ||
            value == -std::numeric_limits<double>::infinity()) {
            // p_ already stands behind the number; moving it back makes the error name the
            // number's first character.
            p_ = start;
            Fail("number out of range");
        }
        return value;
    }

    const char* begin_;
    // The next unread character. It stays between begin_ and end_, and has to be compared with
    // end_ before it is read, as the text need not end in a NUL.
    const char* p_;
    const char* end_;
    int depth_ = 0;
    std::string_view streamMember_;
    // Borrowed from the caller. Null means that every member goes into the document, and
    // streamMember_ is then not looked at.
    const JsonArrayStream* stream_ = nullptr;
};

// Keeps nothing but the reference to the output, so one writer can append several values in a row,
// as WriteRecordText does.
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    void Value(const Json& v) {
        switch (v.type()) {
            case Json::value_t::null:
            case Json::value_t::discarded:
                out_ += "null";
                return;
            case Json::value_t::boolean:
                out_ += v.get<bool>() ? "true" : "false";
                return;
            case Json::value_t::number_integer:
                Integer(v.get<std::int64_t>());
                return;
            // Kept apart from the signed case because values above the int64 maximum would come
            // out negative there.
            case Json::value_t::number_unsigned:
                Integer(v.get<std::uint64_t>());
                return;
            case Json::value_t::number_float:
                Float(v.get<double>());
                return;
            case Json::value_t::string:
                String(v.get_ref<const std::string&>());
                return;
            case Json::value_t::array: {
                out_ += '[';
                bool first = true;
                for (const Json& item : v.get_ref<const Json::array_t&>()) {
                    if (!first)
                        out_ += ',';
                    first = false;
                    Value(item);
                }
                out_ += ']';
                return;
            }
            case Json::value_t::object: {
                out_ += '{';
                bool first = true;
                for (const auto& [key, item] : v.get_ref<const Json::object_t&>()) {
                    if (!first)
                        out_ += ',';
                    first = false;
                    String(key);
                    out_ += ':';
                    Value(item);
                }
                out_ += '}';
                return;
            }
            case Json::value_t::binary:
                throw FormatError("Cannot write binary data as JSON text");
        }
    }

    void String(const std::string& s);

  private:
    template <class I>
    void Integer(I value) {
        // The longest 64-bit integers take 20 characters, sign included, so to_chars cannot run
        // out of room and its error code is not checked.
        char buffer[24];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, r.ptr);
    }

    // The shortest text that reads back as the same double, laid out as the JSON library
    // lays out numbers (decimal from 1e-5 to below 1e15, else an exponent; ".0" on whole
    // numbers). The library's own digit generator is not always shortest (2.0001776 can
    // come out as 2.0001776000000002), so the digits come from fmt.
    void Float(double value) {
        // The library writes null here, which no float or int field reads back: a save
        // holding one would be written "successfully" and then refuse to load as a whole.
        if (!std::isfinite(value))
            throw FormatError(
                fmt::format("a number is not finite ({}): JSON has no form for it", value));
        // Zero has no significant digit to place, so it skips the layout below. signbit is needed
        // because -0.0 compares equal to 0.
        if (value == 0) {
            out_ += std::signbit(value) ? "-0.0" : "0.0";
            return;
        }
        char text[40];
        const char* end = fmt::format_to_n(text, sizeof text - 1, "{}", value).out;
        const char* p = text;
        if (*p == '-') {
            out_ += '-';
            ++p;
        }
        // value = digits * 10^exponent, then without leading or trailing zeros.
        char digits[40];
        // Collects the digits without the point and remembers how many stood before it. "1.5e-07"
        // gives digits 15, k = 2 and beforePoint = 1, so the exponent becomes -7 + 1 - 2 = -8, and
        // 15 * 10^-8 is the value again.
        int k = 0;
        int beforePoint = -1;
        for (; p < end && *p != 'e'; ++p) {
            if (*p == '.')
                beforePoint = k;
            else
                digits[k++] = *p;
        }
        if (beforePoint < 0)
            beforePoint = k;
        int exponent = 0;
        if (p < end) {
            ++p;  // 'e'
            // std::from_chars does not accept a plus sign, so it is stepped over; a minus sign is
            // left for it to read.
            if (p < end && *p == '+')
                ++p;
            std::from_chars(p, end, exponent);
        }
        exponent += beforePoint - k;
        // Dropping leading zeros leaves the exponent alone, but each trailing zero dropped raises
        // it by one. "0.05" has digits 005 and exponent -2, and becomes 5 with the same exponent.
        // 1200 becomes 12 with exponent 2. At least one digit is kept.
        int lead = 0;
        while (lead < k - 1 && digits[lead] == '0')
            ++lead;
        std::memmove(digits, digits + lead, static_cast<std::size_t>(k - lead));
        k -= lead;
        while (k > 1 && digits[k - 1] == '0') {
            --k;
            ++exponent;
        }
        const int n = k + exponent;  // where the decimal point goes, from the first digit
        constexpr int kMinExp = -4;
        constexpr int kMaxExp = 15;
        // Four layouts, chosen by n. 1200 has digits 12 and n = 4: two zeros and ".0" are added.
        // 123.45 has n = 3, so the point falls inside the digits. 0.05 has n = -1: one zero goes
        // between the point and the 5. Outside the range an exponent is used: 0.0001 has n = -3
        // and stays decimal, 0.00001 has n = -4 and does not; 1e15 has n = 16.
        if (k <= n && n <= kMaxExp) {
            out_.append(digits, static_cast<std::size_t>(k));
            out_.append(static_cast<std::size_t>(n - k), '0');
            out_ += ".0";
        } else if (0 < n && n <= kMaxExp) {
            out_.append(digits, static_cast<std::size_t>(n));
            out_ += '.';
            out_.append(digits + n, static_cast<std::size_t>(k - n));
        } else if (kMinExp < n && n <= 0) {
            out_ += "0.";
            out_.append(static_cast<std::size_t>(-n), '0');
            out_.append(digits, static_cast<std::size_t>(k));
        } else {
            out_ += digits[0];
            if (k > 1) {
                out_ += '.';
                out_.append(digits + 1, static_cast<std::size_t>(k - 1));
            }
            // One digit stands before the point here, hence n - 1. The exponent gets at least two
            // digits, so 1.5e-7 with n = -6 is written 1.5e-07.
            int e = n - 1;
            out_ += e < 0 ? "e-" : "e+";
            e = e < 0 ? -e : e;
            if (e < 10)
                out_ += '0';
            Integer(e);
        }
    }

    std::string& out_;
};

// The counterpart of ParseString: runs of plain ASCII are appended whole, and only the characters
// that end a run are looked at one by one. The byte position in the error counts from 0.
void Writer::String(const std::string& s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned char* run = p;
        while (p < end && *p >= 0x20 && *p != '"' && *p != '\\' && *p < 0x80)
            ++p;
        out_.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c >= 0x80) {
            std::size_t n = Utf8SequenceLength(p, end);
            if (n == 0) {
                throw FormatError(fmt::format("a string is not UTF-8 (byte {} of {})",
                                              p - reinterpret_cast<const unsigned char*>(s.data()),
                                              s.size()));
            }
            out_.append(reinterpret_cast<const char*>(p), n);
            p += n;
            continue;
        }
        ++p;
        switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\b':
                out_ += "\\b";
                break;
            case '\f':
                out_ += "\\f";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default:
                out_ += "\\u00";
                out_ += kHex[c >> 4];
                out_ += kHex[c & 0xF];
        }
    }
    out_ += '"';
}

}  // namespace

Json ParseJsonText(std::string_view text) {
    return Parser(text).Document();
}

// The callbacks run during this call, before it returns or throws, so `member` and `stream` are
// not needed afterwards.
Json ParseJsonText(std::string_view text, std::string_view member, const JsonArrayStream& stream) {
    Parser parser(text);
    parser.StreamMember(member, &stream);
    return parser.Document();
}

void WriteJsonText(const Json& value, std::string& out) {
    Writer(out).Value(value);
}

void WriteRecordText(const TypeInfo& type, const void* record, WriteContext& ctx,
                     std::string& out) {
    Writer writer(out);
    out += '{';
    bool first = true;
    // ForEachField takes a non-const pointer, hence the cast. Fields are reached through the
    // `owner` passed with each one, not through `record`.
    type.ForEachField(const_cast<void*>(record), [&](const FieldInfo& f, void* owner) {
        if (!first)
            out += ',';
        first = false;
        writer.String(f.name);
        out += ':';
        // The exact type match is what makes the cast below valid. Fields of other types go
        // through f.write, the only place where `ctx` is used.
        if (f.valueType == typeid(std::string)) {
            // Strings are the bulk of most records: no copy into a Json value.
            writer.String(*static_cast<const std::string*>(f.address(owner)));
        } else {
            writer.Value(f.write(owner, ctx));
        }
    });
    out += '}';
}

}  // namespace ck::datastore
