#pragma once
// The engine's vector, rotation and matrix types: plain glm, under the names game code uses.
//
// Space is left-handed: x right, y up, z forward. glm's formulas are used unchanged; read in
// this frame, a positive angle about an axis turns the next axis toward the one after
// (about y: forward toward right; about x: up toward forward; about z: right toward up).
// Rotations compose like glm's: `a * b` applies b first.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ck {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

// Common directions, named as a player sees them.
inline constexpr Vector3 Vector3Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3Left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3Down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3Back{0.0f, 0.0f, -1.0f};

inline constexpr Vector2 Vector2Zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2One{1.0f, 1.0f};
inline constexpr Vector2 Vector2Right{1.0f, 0.0f};
inline constexpr Vector2 Vector2Left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2Up{0.0f, 1.0f};
inline constexpr Vector2 Vector2Down{0.0f, -1.0f};

inline constexpr Vector2Int Vector2IntZero{0, 0};
inline constexpr Vector2Int Vector2IntOne{1, 1};
inline constexpr Vector3Int Vector3IntZero{0, 0, 0};
inline constexpr Vector3Int Vector3IntOne{1, 1, 1};

// glm's constructor takes w first; storage is x, y, z, w.
inline constexpr Quaternion QuaternionIdentity{1.0f, 0.0f, 0.0f, 0.0f};

inline constexpr Matrix4x4 Matrix4x4Identity{1.0f};

}  // namespace ck
