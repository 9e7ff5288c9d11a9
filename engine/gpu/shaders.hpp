#pragma once
// GLSL ES 3.00 sources of the built-in programs.
#include <string>

namespace ck::gpu::shaders {

inline constexpr int kMaxPointLights = 4;

// What a mesh program computes. The software rasteriser runs both sides of a branch, so a
// feature the frame does not use is left out of the program rather than skipped at run time.
struct MeshFeatures {
    int shadows = 0;      // 0 none, 1 one filtered tap, 2 four (soft)
    int pointLights = 0;  // 0 .. kMaxPointLights
    bool fog = false;
    bool textured = true;  // false: the batch's texture is plain white

    int Key() const {
        return ((shadows * (kMaxPointLights + 1) + pointLights) * 2 + (fog ? 1 : 0)) * 2 +
               (textured ? 1 : 0);
    }
    static constexpr int kKeys = 3 * (kMaxPointLights + 1) * 2 * 2;
};

// Instanced meshes: per-instance affine rows, normal matrix, colour and emission (its alpha
// says lit, lit without shadows, or unlit). One directional light with its shadow map, up
// to four point lights, ambient and fog. The bodies follow a version line and the features'
// defines, which MeshSource puts in front.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
std::string MeshSource(const char* body, const MeshFeatures& features);
// Depth only, from the light: the shadow map's casters.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Coloured, textured triangles: sprites, particles, trails, lines and UI. Mode 1 reads the
// texture's red channel as coverage (glyphs, and the atlas's white corner for flat fills).
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
// Flat fills (their texture is kFlatTexture): the colour alone.
extern const char* const kQuadFlatFragment;
// Full-screen passes. The sky's vertices lie on the far plane and its fragment body follows
// a version line and whether it reads a texture, which SkySource puts in front.
extern const char* const kFullScreenVertex;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
std::string SkySource(bool textured);
extern const char* const kPostFragment;

}  // namespace ck::gpu::shaders
