/*
 * Turns JSON text into a value tree plus two parallel tables that say where each value starts in
 * the text and how many values its subtree holds. Load checks the file and hands its text to
 * Parse, which records the newline offsets and then runs a recursive JsonParser that fills the
 * tree, the tables and the set-aside notes together. Path and line lookups later walk the tree and
 * the tables in step, so both must list the same values in the same order. That is why whatever is
 * left out of the tree is also cut from the tables.
 */
#include "engine/assets/json_document.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <unordered_set>

#include "engine/core/errors.hpp"
#include "engine/core/json_lexing.hpp"
#include "engine/storage/file_io.hpp"

namespace ck {

// A strict JSON parser that records where each value starts. Written for asset files:
// it refuses duplicate keys, numbers that do not fit a double, and nesting beyond a limit,
// reports the line of each problem, and recurses no deeper than that limit.
class JsonParser {
  public:
    // Keeps pointers into `text` and references to the limits and the problem list, so all of them
    // must outlive the parser. A negative maxDepth counts as 0 here, which keeps the buffer count
    // from wrapping to a huge unsigned number.
    JsonParser(JsonDocument& doc, std::string_view text, const JsonLimits& limits,
               Problems& problems)
        : doc_(doc),
          begin_(text.data()),
          p_(text.data()),
          end_(text.data() + text.size()),
          limits_(limits),
          problems_(problems),
          // Sized once: references into it must survive nested objects.
          pool_(static_cast<std::size_t>(std::max(limits.maxDepth, 0)) + 2),
          itemPool_(pool_.size()) {}

    // Returns false only when reading had to stop. A document with duplicate keys or out-of-range
    // numbers still returns true, so the caller must ask Failed() as well.
    bool Run() {
        // A byte-order mark is allowed before the document.
        if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF &&
            static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF)
            p_ += 3;
        // Skipping the mark moved p_ but not begin_, so offsets still count those three bytes and
        // agree with the newline offsets, which Parse took over the whole text.
        SkipSpace();
        if (!Value(doc_.root_, 0))
            return false;
        SkipSpace();
        if (p_ != end_)
            return Fail(fmt::format("{} after the end of the document", Found()));
        return true;
    }

  private:
    int notesInside_ = 0;  // > 0 while reading the value of a note
    using Members = std::vector<std::pair<std::string, Json>>;
    using Items = std::vector<Json>;

    // Reports at the current position and returns false, which the callers pass up, so parsing
    // ends at the first syntax error. Problems that leave the rest readable use Report and failed_
    // instead.
    bool Fail(std::string message) {
        Report(static_cast<std::size_t>(std::min(p_, end_) - begin_),
               "malformed JSON: " + std::move(message));
        return false;
    }
    // Needs the document's newline table to be complete already, because LineAt searches it.
    void Report(std::size_t offset, std::string message) {
        limit_.Add(problems_, Problem{doc_.file_, doc_.LineAt(offset), std::move(message)});
    }
    // Worded to follow a comma in the callers' messages, as in "expected a value, but the file
    // ends". Bytes outside printable ASCII appear as hex, so a message never carries half a UTF-8
    // character.
    std::string Found() const {
        if (p_ >= end_)
            return "but the file ends";
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c >= 0x20 && c < 0x7F)
            return fmt::format("found '{}'", static_cast<char>(c));
        return fmt::format("found byte 0x{:02X}", c);
    }

    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    // Reads the value at p_, with no space before it. `depth` counts the containers around it, 0
    // for the root. The table entry is added before the contents are read, which puts a parent
    // ahead of its children.
    bool Value(Json& out, int depth) {
        if (p_ >= end_)
            return Fail("expected a value, but the file ends");
        const std::size_t node = doc_.offsets_.size();
        doc_.offsets_.push_back(static_cast<std::uint32_t>(p_ - begin_));
        doc_.sizes_.push_back(1);
        bool ok = true;
        switch (*p_) {
            case '{':
                ok = Object(out, depth + 1);
                break;
            case '[':
                ok = Array(out, depth + 1);
                break;
            case '"': {
                std::string text;
                ok = String(text);
                out = std::move(text);
                break;
            }
            case 't':
                ok = Literal("true");
                out = true;
                break;
            case 'f':
                ok = Literal("false");
                out = false;
                break;
            case 'n':
                ok = Literal("null");
                out = nullptr;
                break;
            default:
                if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) {
                    ok = Number(out);
                } else {
                    return Fail(fmt::format("expected a value, {}", Found()));
                }
        }
        // Whatever was added since `node` belongs to this value. For {"a":[1,2],"b":3} the entries
        // are object, list, 1, 2, 3 and their sizes 5, 3, 1, 1, 1. The entry is reached by index
        // because nested values may have reallocated the vector.
        doc_.sizes_[node] = static_cast<std::uint32_t>(doc_.offsets_.size() - node);
        return ok;
    }

    // Forgets the values from position-table index `mark` on (and notes inside them).
    void Discard(std::size_t mark) {
        doc_.offsets_.resize(mark);
        doc_.sizes_.resize(mark);
        if (!doc_.comments_.empty())
            std::erase_if(doc_.comments_, [mark](const auto& kv) { return kv.first >= mark; });
    }

    // Callers test this before taking their depth's buffer, which keeps the index depth - 1 inside
    // the pools. The outermost container has depth 1, so a maxDepth of 0 admits only a bare
    // scalar.
    bool Deeper(int depth) {
        if (depth <= limits_.maxDepth)
            return true;
        Report(static_cast<std::size_t>(p_ - begin_),
               fmt::format("values are nested deeper than {} levels", limits_.maxDepth));
        return false;
    }

    // Reads an object whose '{' is at p_. Members gather in this depth's buffer and move into
    // `out` at the end; notes go to the document's comments_, and the later of two equal keys is
    // read but not kept.
    bool Object(Json& out, int depth) {
        if (!Deeper(depth))
            return false;
        // Must be taken before any member is read, while this object is still the last entry in
        // the table.
        const std::size_t self = doc_.offsets_.size() - 1;  // pushed by Value
        Json* notes = nullptr;
        ++p_;  // '{'
        // One member buffer per depth, reused: the map's own vector holds const keys, so
        // growing it would copy whole subtrees, while this one moves them.
        Members& members = pool_[static_cast<std::size_t>(depth) - 1];
        members.clear();
        std::unordered_set<std::string> keys;  // only for large objects
        SkipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            out = Json::object();
            return true;
        }
        while (true) {
            SkipSpace();
            // A comma leads back here, so a trailing one, as in {"a":1,}, is refused: the next
            // character is '}' and not a quote.
            if (p_ >= end_ || *p_ != '"')
                return Fail(fmt::format("expected a member name in quotes, {}", Found()));
            const std::size_t keyOffset = static_cast<std::size_t>(p_ - begin_);
            std::string key;
            if (!String(key))
                return false;
            SkipSpace();
            if (p_ >= end_ || *p_ != ':')
                return Fail(fmt::format("expected ':' after a member name, {}", Found()));
            ++p_;
            SkipSpace();
            bool duplicate = false;
            const bool note = notesInside_ == 0 && JsonDocument::IsCommentKey(key);
            if (note) {
                // A note: kept aside (out of the position table too), with its object.
                if (notes && notes->contains(key)) {
                    Report(keyOffset, fmt::format("duplicate key \"{}\"", key));
                    failed_ = true;
                }
                // The note's value is parsed like any other and so adds table entries. Discard
                // cuts the tables back to this mark; otherwise the members after the note would be
                // looked up at the wrong entries.
                const std::size_t mark = doc_.offsets_.size();
                Json value;
                // A note is kept as written, notes inside it too.
                ++notesInside_;
                const bool read = Value(value, depth);
                --notesInside_;
                if (!read)
                    return false;
                Discard(mark);
                // The pointer stays good for the rest of the object: an unordered_map does not
                // move its elements when it grows, and a later Discard erases only indices from
                // its mark on, which lie above `self`.
                if (!notes)
                    notes = &doc_.comments_.emplace(self, Json::object()).first->second;
                // Of two notes with the same name the first is kept, though the duplicate reported
                // above has the whole document refused in the end.
                if (!notes->contains(key))
                    (*notes)[key] = std::move(value);
            } else if (members.size() < 16) {
                duplicate = std::any_of(members.begin(), members.end(),
                                        [&](const auto& m) { return m.first == key; });
            } else {
                // Up to 16 members a plain scan finds duplicates. With 16 already held, the next
                // key first copies their names into the set, and from then on a single insert both
                // tests and records each key.
                if (keys.empty()) {
                    for (const auto& m : members)
                        keys.insert(m.first);
                }
                duplicate = !keys.insert(key).second;
            }
            if (note) {
                // Taken above.
            } else if (duplicate) {
                // Reported, parsed, dropped (from the position table too).
                Report(keyOffset, fmt::format("duplicate key \"{}\"", key));
                // Marks the document as refused but lets reading go on, so that further problems
                // in the same file are reported in one pass.
                failed_ = true;
                const std::size_t mark = doc_.offsets_.size();
                Json discarded;
                if (!Value(discarded, depth))
                    return false;
                Discard(mark);
            } else {
                // The empty slot goes in first so that the value is parsed in place. The reference
                // to it holds because nested containers use the buffers of deeper levels and never
                // grow this one.
                members.emplace_back(std::move(key), Json());
                if (!Value(members.back().second, depth))
                    return false;
            }
            SkipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                break;
            }
            return Fail(fmt::format("expected ',' or '}}' after a member, {}", Found()));
        }
        out = Json::object();
        auto& map = out.get_ref<Json::object_t&>();
        // Appending to the vector beneath the map skips the map's own search for an existing key
        // on each insert. That is sound only because duplicates were dropped above. The order of
        // reading is kept, as the position table requires.
        auto& vec = static_cast<std::vector<Json::object_t::value_type>&>(map);
        vec.reserve(members.size());
        for (auto& [k, v] : members)
            vec.emplace_back(std::move(k), std::move(v));
        members.clear();
        return true;
    }

    // Reads a list whose '[' is at p_. A trailing comma, as in [1,], is refused because Value then
    // meets ']' where it expects a value.
    bool Array(Json& out, int depth) {
        if (!Deeper(depth))
            return false;
        ++p_;  // '['
        // Items gather in the reused buffer of this depth and move into a list of the right
        // size at the end: growing the list itself would allocate several times per list.
        Items& items = itemPool_[static_cast<std::size_t>(depth) - 1];
        items.clear();
        out = Json::array();
        SkipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        while (true) {
            SkipSpace();
            items.emplace_back();
            if (!Value(items.back(), depth))
                return false;
            SkipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ < end_ && *p_ == ']') {
                ++p_;
                break;
            }
            return Fail(fmt::format("expected ',' or ']' after a list item, {}", Found()));
        }
        auto& list = out.get_ref<Json::array_t&>();
        list.reserve(items.size());
        for (Json& item : items)
            list.emplace_back(std::move(item));
        items.clear();
        return true;
    }

    // Compares only the word itself. In "truex" the word matches, and the stray x is then refused
    // by whoever expects a comma, a closing bracket or the end of the document.
    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::string_view(p_, word.size()) != word) {
            return Fail(fmt::format("expected a value, {}", Found()));
        }
        p_ += word.size();
        return true;
    }

    // Checks the JSON grammar by hand before converting, since the library conversions also take
    // forms JSON forbids, such as leading zeros. Integers stay exact where 64 bits hold them; a
    // fraction or an exponent makes the value a double, so 1e2 is not stored as an integer.
    bool Number(Json& out) {
        const char* start = p_;
        bool integral = true;
        if (*p_ == '-')
            ++p_;
        if (p_ >= end_ || !IsDigit(*p_))
            return Fail("a number needs digits");
        if (*p_ == '0') {
            ++p_;
            if (p_ < end_ && IsDigit(*p_))
                return Fail("numbers do not start with 0");
        } else {
            while (p_ < end_ && IsDigit(*p_))
                ++p_;
        }
        if (p_ < end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (p_ >= end_ || !IsDigit(*p_))
                return Fail("a decimal point needs digits after it");
            while (p_ < end_ && IsDigit(*p_))
                ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ >= end_ || !IsDigit(*p_))
                return Fail("an exponent needs digits");
            while (p_ < end_ && IsDigit(*p_))
                ++p_;
        }
        // Negative numbers go to a signed and others to an unsigned 64-bit integer.
        // 18446744073709551615 therefore stays exact, while 18446744073709551616 fails the
        // conversion and falls through to the double below.
        if (integral) {
            if (*start == '-') {
                std::int64_t v = 0;
                auto [end, ec] = std::from_chars(start, p_, v);
                if (ec == std::errc() && end == p_) {
                    out = v;
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                auto [end, ec] = std::from_chars(start, p_, v);
                if (ec == std::errc() && end == p_) {
                    out = v;
                    return true;
                }
            }
            // Too long for 64 bits: a double, like any other JSON reader does.
        }
        // strtod needs a terminated string, which a view into the text does not promise, hence the
        // copy.
        const std::string token(start, p_);
        const double d = std::strtod(token.c_str(), nullptr);  // "C" locale: '.' decimal
        // A number such as 1e999 becomes infinity and is refused. The 0.0 is only a placeholder
        // that lets parsing continue, since failed_ has the tree thrown away afterwards.
        if (!std::isfinite(d)) {
            Report(static_cast<std::size_t>(start - begin_),
                   fmt::format("number out of range: {}", token));
            failed_ = true;
            out = 0.0;
            return true;
        }
        out = d;
        return true;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // Expects p_ just after the 'u' and leaves it after the fourth digit. Each digit shifts the
    // earlier ones up by four bits, so "00e9" gives 0xE9.
    bool Hex4(std::uint32_t& out) {
        if (end_ - p_ < 4)
            return Fail("\\u needs four hex digits");
        out = 0;
        for (int i = 0; i < 4; ++i, ++p_) {
            const int digit = json::HexDigitValue(*p_);
            if (digit < 0)
                return Fail("\\u needs four hex digits");
            out = (out << 4) | static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    // Length of the valid UTF-8 sequence at p_, or 0.
    std::size_t Utf8Length() const {
        return json::Utf8SequenceLength(reinterpret_cast<const unsigned char*>(p_),
                                        reinterpret_cast<const unsigned char*>(end_));
    }

    // Expects p_ at the opening quote and appends the decoded text to `out`, leaving p_ after the
    // closing quote. Each round copies a run of plain ASCII and then deals with the one thing that
    // ended it: the quote, the end of the text, a control character, a multi-byte character or an
    // escape.
    bool String(std::string& out) {
        ++p_;  // '"'
        while (true) {
            // Plain runs are copied at once.
            const char* run = p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\\' &&
                   static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            out.append(run, p_);
            if (p_ >= end_)
                return Fail("a string is not closed");
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20)
                return Fail("a string holds a control character (write it as an escape)");
            if (c >= 0x80) {
                const std::size_t n = Utf8Length();
                if (n == 0)
                    return Fail("a string holds bytes that are not UTF-8");
                out.append(p_, n);
                p_ += n;
                continue;
            }
            // An escape.
            ++p_;
            if (p_ >= end_)
                return Fail("a string is not closed");
            const char e = *p_++;
            if (json::AppendSimpleEscape(e, out))
                continue;
            if (e != 'u') {
                // Steps back onto the offending character so that the report names its line. After
                // a backslash at the end of a line, the position would otherwise already lie on
                // the next one.
                --p_;
                return Fail(fmt::format("unknown escape \\{}", Printable(e)));
            }
            std::uint32_t cp = 0;
            if (!Hex4(cp))
                return false;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                std::uint32_t low = 0;
                if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                    return Fail("a \\u surrogate lacks its second half");
                p_ += 2;
                if (!Hex4(low))
                    return false;
                if (low < 0xDC00 || low > 0xDFFF)
                    return Fail("a \\u surrogate lacks its second half");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                return Fail("a \\u surrogate lacks its first half");
            }
            json::AppendUtf8(out, cp);
        }
    }

    static std::string Printable(char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F)
            return std::string(1, c);
        return fmt::format("x{:02X}", u);
    }

  public:
    bool Failed() const { return failed_; }

  private:
    JsonDocument& doc_;
    const char* begin_;
    const char* p_;
    const char* end_;
    const JsonLimits& limits_;
    Problems& problems_;
    std::vector<Members> pool_;
    // Its size is taken from pool_ in the constructor, so it must stay declared after pool_.
    std::vector<Items> itemPool_;
    ProblemLimit limit_;
    // Set by problems that do not stop the parser: duplicate keys and numbers out of range. Parse
    // refuses the document when it is set, even though Run succeeded.
    bool failed_ = false;
};

// Each nested container is emptied before the list or object holding it is cleared, so the
// library's destructor finds no deep tree left to flatten.
void JsonDocument::Release(Json& value) {
    if (value.is_array()) {
        auto& items = value.get_ref<Json::array_t&>();
        for (Json& item : items) {
            if (item.is_structured())
                Release(item);
        }
        items.clear();
    } else if (value.is_object()) {
        auto& members = value.get_ref<Json::object_t&>();
        for (auto& member : members) {
            if (member.second.is_structured())
                Release(member.second);
        }
        members.clear();
    }
}

// Starts by dropping everything from an earlier parse, so one document can be reused. `text` is
// needed only during the call, as later line lookups work from the stored offsets.
bool JsonDocument::Parse(std::string_view text, std::string file, Problems& problems,
                         const JsonLimits& limits) {
    Release(root_);
    root_ = Json();
    offsets_.clear();
    sizes_.clear();
    comments_.clear();
    file_ = std::move(file);
    newlines_.clear();
    // Has to come before the parser runs, because its reports already turn offsets into lines.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            newlines_.push_back(static_cast<std::uint32_t>(i));
    }
    if (text.size() > limits.maxBytes) {
        problems.push_back(Problem{file_, 0,
                                   fmt::format("file is too large ({} bytes; the limit is {})",
                                               text.size(), limits.maxBytes)});
        return false;
    }
    // Roughly one value per dozen bytes of a typical file.
    offsets_.reserve(text.size() / 12);
    sizes_.reserve(text.size() / 12);
    JsonParser parser(*this, text, limits, problems);
    // Covers both a parse that stopped early and one that reached the end with problems. Either
    // way no partial tree or table is left behind for lookups to use.
    if (!parser.Run() || parser.Failed()) {
        root_ = Json();
        offsets_.clear();
        sizes_.clear();
        comments_.clear();
        return false;
    }
    return true;
}

// Turns file errors into problems, so a missing or unreadable file gives false like bad JSON does.
// The size is checked before reading to avoid loading a huge file, and the document itself is not
// touched until Parse is reached.
bool JsonDocument::Load(const std::filesystem::path& path, Problems& problems,
                        const JsonLimits& limits) {
    std::string file = path.string();
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        problems.push_back(Problem{file, 0, "cannot read the file: " + ec.message()});
        return false;
    }
    if (size > limits.maxBytes) {
        problems.push_back(Problem{
            file, 0,
            fmt::format("file is too large ({} bytes; the limit is {})", size, limits.maxBytes)});
        return false;
    }
    std::string text;
    try {
        text = ReadTextFile(path, limits.maxBytes);
    } catch (const Error& e) {
        problems.push_back(Problem{file, 0, e.what()});
        return false;
    }
    return Parse(text, std::move(file), problems, limits);
}

int JsonDocument::LineAt(std::size_t offset) const {
    auto it =
        std::lower_bound(newlines_.begin(), newlines_.end(),
                         static_cast<std::uint32_t>(std::min<std::size_t>(offset, UINT32_MAX)));
    return static_cast<int>(it - newlines_.begin()) + 1;
}

// Follows the path through the tree while keeping `node` at the matching table entry. It stops at
// the first part that does not fit and returns the last value reached. An empty path gives the
// root, and callers must first make sure that the table is not empty.
std::size_t JsonDocument::DeepestNodeOf(const std::vector<std::string>& path,
                                        bool& complete) const {
    complete = false;
    const Json* value = &root_;
    std::size_t node = 0;
    for (const std::string& part : path) {
        std::size_t index = 0;
        if (value->is_object()) {
            bool found = false;
            for (auto it = value->begin(); it != value->end(); ++it, ++index) {
                if (it.key() == part) {
                    found = true;
                    value = &*it;
                    break;
                }
            }
            if (!found)
                return node;
        } else if (value->is_array()) {
            // The whole part must be a number within the list, so "1x", "-1" and an index equal to
            // the list's size all stop the search here.
            auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
            if (ec != std::errc() || end != part.data() + part.size() || index >= value->size())
                return node;
            value = &(*value)[index];
        } else {
            return node;
        }
        // The index-th child: the first follows its parent, each next one its sibling's subtree.
        std::size_t child = node + 1;
        // In {"a":[1,2],"b":3}, "b" is child 1 of node 0: the search starts at entry 1, the list,
        // adds its size 3 and lands on entry 4, the value 3.
        for (std::size_t i = 0; i < index && child < sizes_.size(); ++i)
            child += sizes_[child];
        if (child >= offsets_.size())
            return node;
        node = child;
    }
    complete = true;
    return node;
}

std::size_t JsonDocument::NodeOf(const std::vector<std::string>& path) const {
    if (offsets_.empty())
        return std::string::npos;
    bool complete = false;
    const std::size_t node = DeepestNodeOf(path, complete);
    return complete ? node : std::string::npos;
}

const Json* JsonDocument::CommentsAt(const std::vector<std::string>& path) const {
    if (comments_.empty())
        return nullptr;
    // A path that leads nowhere gives npos, which is never a key here, so it ends as "no notes"
    // without a separate test.
    auto it = comments_.find(NodeOf(path));
    return it == comments_.end() ? nullptr : &it->second;
}

int JsonDocument::LineOfValue(const Json& value) const {
    // Values are numbered in document order, as the parser recorded their offsets.
    std::size_t node = 0;
    bool found = false;
    auto walk = [&](auto& self, const Json& v) -> void {
        if (&v == &value) {
            found = true;
            return;
        }
        ++node;
        if (v.is_structured()) {
            for (auto it = v.begin(); it != v.end() && !found; ++it)
                self(self, *it);
        }
    };
    walk(walk, root_);
    if (!found || node >= offsets_.size())
        return 1;
    return LineAt(offsets_[node]);
}

int JsonDocument::LineOf(const std::vector<std::string>& path) const {
    if (offsets_.empty())
        return 1;
    bool complete = false;
    return LineAt(offsets_[DeepestNodeOf(path, complete)]);
}

}  // namespace ck
