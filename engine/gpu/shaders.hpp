#pragma once
// GLSL ES 3.00 sources of the built-in programs.
namespace ck::gpu::shaders {

// Instanced meshes: per-instance affine rows, normal matrix, colour and emission (its alpha
// says lit, lit without shadows, or unlit). One directional light with its shadow map, up
// to four point lights, ambient and fog.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Depth only, from the light: the shadow map's casters.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Coloured, textured triangles: sprites, particles, trails, lines and UI. Mode 1 reads the
// texture's red channel as coverage (glyphs, and the atlas's white corner for flat fills).
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
// Full-screen passes.
extern const char* const kFullScreenVertex;
extern const char* const kSkyFragment;
extern const char* const kPostFragment;

inline constexpr int kMaxPointLights = 4;

}  // namespace ck::gpu::shaders
