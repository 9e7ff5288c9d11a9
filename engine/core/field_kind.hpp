#pragma once
// The kinds of registered field values (light: event headers name their kind without the
// JSON library).
#include <cstdint>

namespace ck {

enum class FieldKind : std::uint8_t {
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Vector2Int,
    Vector3Int,
    Quaternion,
    Color,
    Curve,
    List,
    Reference,
    Event,
    Record,
    Custom,
};
const char* FieldKindName(FieldKind kind);

// How a registered operation is called without std::function in between, for wired
// events where it is hot: `call(callData, self, arg)`; callData holds the function pointer.
struct OperationCall {
    using Call = void (*)(const void* callData, void* self, const void* arg);
    Call call = nullptr;
    alignas(16) unsigned char callData[32] = {};
};

}  // namespace ck
