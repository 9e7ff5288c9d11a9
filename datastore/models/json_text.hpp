#pragma once
// JSON text of whole documents, for the data store's files, several times faster than the
// general JSON library on large lists and interchangeable with it:
//  - WriteJsonText gives the text that Json::dump() gives (compact, members in their order,
//    the same escapes and number layout);
//  - ParseJsonText accepts exactly what Json::parse accepts (strict RFC 8259 text, an
//    optional UTF-8 byte-order mark first; of duplicate members the last value wins, in
//    the first one's place) and builds the same values, except that documents nested
//    deeper than kMaxJsonDepth are refused (nothing the data store writes comes close) and
//    that a NUL byte ends nothing: the library stops reading at one, this reader refuses
//    text after the value;
//  - numbers are written with the shortest digits that read back as the same double (the
//    library's digits are not always the shortest), in the library's layout; NaN and the
//    infinities have no JSON form and are refused (the library writes null).
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/field_context.hpp"
#include "engine/core/json.hpp"

namespace ck {
class TypeInfo;
}

namespace ck::datastore {

inline constexpr int kMaxJsonDepth = 512;

// Throws ck::FormatError "line L, column C: <problem>" for text that is not one JSON value.
Json ParseJsonText(std::string_view text);

// Receives the elements of one array as they are read, so a long list never has to be held
// as a whole document. `begin` comes before the elements (again if the member repeats: the
// last one wins), each `element` is handed over whole.
struct JsonArrayStream {
    std::function<void()> begin;
    std::function<void(Json&& element)> element;
};

// ParseJsonText, except that when the top-level value is an object whose member `member`
// holds an array, its elements go to `stream` and the member is left an empty array. Any
// other value of `member` is read into the document as usual.
Json ParseJsonText(std::string_view text, std::string_view member, const JsonArrayStream& stream);

// Appends the compact text of `value`. Throws ck::FormatError when a string is not UTF-8 or
// a number is not finite.
void WriteJsonText(const Json& value, std::string& out);

// Appends the text of the registered record `record` (an object of `type`) without building
// it as a Json value first: the same text as WriteJsonText of its fields' object.
void WriteRecordText(const TypeInfo& type, const void* record, WriteContext& ctx, std::string& out);

}  // namespace ck::datastore
