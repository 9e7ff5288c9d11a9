/*
 * Holds the GLSL text of the mesh, shadow, quad, sky and post-processing programs, and builds the
 * variants of those that have options. The mesh sources and the sky's fragment source are bodies
 * without a version line: they compile only after MeshSource or SkySource has put the version and
 * the defines in front. The other sources are complete and start with their version line, which
 * GLSL ES requires to come first. Vertex and fragment stages meet through their v_ variables, so a
 * change to one of these has to be made on both sides.
 */
#include "engine/gpu/shaders.hpp"

#include <fmt/format.h>

namespace ck::gpu::shaders {

// The position rows are dotted with (position, 1), so each row's w is the translation. The normal
// matrix differs: GLSL's mat3 takes columns, so i_normal0 to i_normal2 are columns, not rows. The
// tiny offset before normalize keeps a zero normal from dividing by zero. v_shadow skips the
// divide by w, which holds only because FitShadowView's projection is orthographic and leaves w at
// 1.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_row0;
layout(location = 4) in vec4 i_row1;
layout(location = 5) in vec4 i_row2;
layout(location = 6) in vec3 i_normal0;
layout(location = 7) in vec3 i_normal1;
layout(location = 8) in vec3 i_normal2;
layout(location = 9) in vec4 i_color;
layout(location = 10) in vec4 i_emission;
uniform mat4 u_viewProj;
#if CK_SHADOWS
uniform mat4 u_shadowViewProj;
uniform float u_shadowNormalBias;
out vec3 v_shadow;
#endif
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_emission;
void main() {
    vec4 p = vec4(a_position, 1.0);
    v_world = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
    v_normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
    v_uv = a_uv;
    v_color = i_color;
    v_emission = i_emission;
#if CK_SHADOWS
    // Looked up a little off the surface, so a face does not shadow itself.
    vec3 n = normalize(v_normal + vec3(0.0, 1e-6, 0.0));
    vec4 s = u_shadowViewProj * vec4(v_world + n * u_shadowNormalBias, 1.0);
    v_shadow = s.xyz * 0.5 + 0.5;
#endif
    gl_Position = u_viewProj * vec4(v_world, 1.0);
}
)";

// Emission alpha picks the lighting: up to 0.5 unlit, above that lit, and above 0.875 shadowed as
// well. Shadows dim only the directional light: at strength 0.6, a half-lit lookup gives 1 - 0.6 *
// 0.5 = 0.7. A point light's w is its range and must not be zero, since the distance is divided by
// it; at half the range the squared fade leaves a quarter. Fog keeps exp(-d * d) of the colour, so
// density 0.01 at distance 100 keeps about 37%. Both stages need the same CK_SHADOWS, or v_shadow
// has no matching output.
const char* const kMeshFragment = R"(
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_emission;
#if CK_TEXTURED
uniform sampler2D u_texture;
#endif
#if CK_SHADOWS
in vec3 v_shadow;
uniform highp sampler2DShadow u_shadowMap;
// unused, strength, unused, one texel in map units
uniform vec4 u_shadow;
// The drawn part of the map (x0 y0 x1 y1); outside it nothing casts.
uniform vec4 u_shadowBox;
#endif
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
#if CK_POINT_LIGHTS > 0
uniform vec4 u_pointLightPosition[CK_POINT_LIGHTS];
uniform vec3 u_pointLightColor[CK_POINT_LIGHTS];
#endif
#if CK_FOG
uniform vec3 u_cameraPosition;
uniform vec4 u_fog;
#endif
out vec4 o_color;
#if CK_SHADOWS
// 1 in light, down to 1 - strength in shadow. Each tap is a bilinear 2x2 comparison; the
// soft kind averages four of them.
float Shadow() {
    vec3 p = v_shadow;
    if (p.x <= u_shadowBox.x || p.x >= u_shadowBox.z || p.y <= u_shadowBox.y ||
        p.y >= u_shadowBox.w || p.z >= 1.0) return 1.0;
#if CK_SHADOWS == 2
    float t = u_shadow.w * 0.9;
    float lit = 0.25 * (texture(u_shadowMap, vec3(p.x - t, p.y - t, p.z)) +
                        texture(u_shadowMap, vec3(p.x + t, p.y - t, p.z)) +
                        texture(u_shadowMap, vec3(p.x - t, p.y + t, p.z)) +
                        texture(u_shadowMap, vec3(p.x + t, p.y + t, p.z)));
#else
    float lit = texture(u_shadowMap, p);
#endif
    return 1.0 - u_shadow.y * (1.0 - lit);
}
#endif
void main() {
#if CK_TEXTURED
    vec4 base = v_color * texture(u_texture, v_uv);
#else
    vec4 base = v_color;
#endif
    vec3 color = base.rgb;
    if (v_emission.a > 0.5) {
        vec3 n = normalize(v_normal);
        float direct = max(dot(n, u_lightDirection), 0.0);
#if CK_SHADOWS
        if (v_emission.a > 0.875 && direct > 0.0) direct *= Shadow();
#endif
        vec3 light = u_ambient + u_lightColor * direct;
#if CK_POINT_LIGHTS > 0
        for (int i = 0; i < CK_POINT_LIGHTS; ++i) {
            vec3 d = u_pointLightPosition[i].xyz - v_world;
            float dist = length(d);
            float fade = clamp(1.0 - dist / u_pointLightPosition[i].w, 0.0, 1.0);
            light += u_pointLightColor[i] * fade * fade * max(dot(n, d / max(dist, 1e-4)), 0.0);
        }
#endif
        color *= light;
    }
    color += v_emission.rgb;
#if CK_FOG
    float d = u_fog.a * length(v_world - u_cameraPosition);
    color = mix(u_fog.rgb, color, exp(-d * d));
#endif
    o_color = vec4(color, base.a);
}
)";

// Attribute locations and row arithmetic match kMeshVertex, so casters land where the visible
// meshes do. A change to the transform there has to be repeated here.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_row0;
layout(location = 4) in vec4 i_row1;
layout(location = 5) in vec4 i_row2;
uniform mat4 u_viewProj;
void main() {
    vec4 p = vec4(a_position, 1.0);
    gl_Position = u_viewProj * vec4(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p), 1.0);
}
)";

// Nothing is output because the depth write needs no fragment code, and ShadowMap has no colour
// attachment.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The mode travels as a float in a_extra.x. It has to arrive as 0 or 1, not scaled down to 1/255,
// because kQuadFragment compares it with 0.5. All corners of a triangle should carry the same
// mode, since it is interpolated.
const char* const kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_extra;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out float v_mode;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_mode = a_extra.x;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// In coverage mode only alpha is scaled: alpha 0.8 with red 0.5 gives 0.4 and the colour stays as
// it was. The cutoff sits just above 1/255, and a discarded fragment writes no depth either, so
// clear parts of a sprite do not hide what is drawn later.
const char* const kQuadFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_mode;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    vec4 c = v_mode > 0.5 ? vec4(v_color.rgb, v_color.a * t.r) : v_color * t;
    if (c.a < 0.004) discard;
    o_color = c;
}
)";

// Pairs with kQuadVertex, whose v_uv and v_mode simply go unread. The alpha cutoff equals
// kQuadFragment's, so flat and textured quads vanish at the same point.
const char* const kQuadFlatFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() {
    if (v_color.a < 0.004) discard;
    o_color = v_color;
}
)";

// Needs no vertex buffer, just a draw of three vertices: ids 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3), one triangle that covers the whole screen.
const char* const kFullScreenVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Depth comes out as exactly 1, so over a buffer cleared to 1 the depth test has to accept equal
// values. The fragment stage uses the unprojected point as a direction, so the inverse matrix must
// come from a view without the camera's translation. The rotation is about the y axis.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 u_inverseViewProj;
uniform vec2 u_rotation;  // cos, sin
// The view ray before its divide, as seen and as turned back by the sky's rotation: both are
// linear across the screen, so the corners' values interpolate exactly.
out vec4 v_ray;
out vec3 v_turned;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ray = u_inverseViewProj * vec4(p, 1.0, 1.0);
    float c = u_rotation.x, s = u_rotation.y;
    v_turned = vec3(c * v_ray.x - s * v_ray.z, v_ray.y, s * v_ray.x + c * v_ray.z);
    // On the far plane, so it fills only what the opaque meshes left empty.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// With a texture, direction (0,0,1) reads the middle (0.5, 0.5) and straight up reads v = 1; the
// clamp keeps rounding from pushing acos out of its domain. Without one, the gradient reaches the
// zenith colour at height 0.6 and the ground colour at -0.12. The sun uses the unturned direction,
// so it stays in line with u_sunDirection while the glow turns. Because of the factor 2, a tint of
// 0.5 at exposure 1 leaves the colour unchanged.
const char* const kSkyFragment = R"(
precision highp float;
in vec4 v_ray;
in vec3 v_turned;
uniform vec3 u_tint;
uniform float u_exposure;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
#if CK_SKY_TEXTURE
uniform sampler2D u_texture;
#endif
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
out vec4 o_color;
const float PI = 3.14159265;
void main() {
    vec3 dir = normalize(v_ray.xyz / v_ray.w);
    // Turn the sky, not the view: look up the direction turned back by the rotation.
    vec3 d = normalize(v_turned / v_ray.w);
    vec3 color;
#if CK_SKY_TEXTURE
    vec2 uv = vec2(atan(d.x, d.z) / (2.0 * PI) + 0.5, 1.0 - acos(clamp(d.y, -1.0, 1.0)) / PI);
    color = texture(u_texture, uv).rgb;
#else
    {
        float h = d.y;
        if (h >= 0.0) {
            color = mix(u_horizon, u_zenith, smoothstep(0.0, 0.6, h));
        } else {
            color = mix(u_horizon, u_ground, smoothstep(0.0, 0.12, -h));
        }
        // The bright side of the sky, which the rotation turns.
        vec3 glowDir = normalize(vec3(0.0, 0.25, 1.0));
        color += vec3(0.22, 0.18, 0.10) * pow(max(dot(d, glowDir), 0.0), 6.0);
        float sun = max(dot(dir, u_sunDirection), 0.0);
        color += u_sunColor * (pow(sun, 900.0) * 2.0 + pow(sun, 12.0) * 0.12);
    }
#endif
    o_color = vec4(color * u_tint * 2.0 * u_exposure, 1.0);
}
)";

// Order matters: tint, saturation, contrast, highlight boost, vignette, then the clamp. Saturation
// and contrast are percentages around 0: -100 gives grey and flat 0.5 respectively. The bloom term
// reads no neighbours; it only lifts what exceeds 0.8. The factor 1.4142 makes r equal 1 in the
// corners, where the vignette is strongest.
const char* const kPostFragment = R"(#version 300 es
precision mediump float;
in vec2 v_ndc;
uniform sampler2D u_scene;
uniform vec3 u_multiply;
uniform float u_saturation;
uniform float u_contrast;
uniform float u_vignette;
uniform float u_bloom;
out vec4 o_color;
void main() {
    vec2 uv = v_ndc * 0.5 + 0.5;
    vec3 c = texture(u_scene, uv).rgb * u_multiply;
    float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(l), c, 1.0 + u_saturation / 100.0);
    c = (c - 0.5) * (1.0 + u_contrast / 100.0) + 0.5;
    c += max(c - 0.8, 0.0) * u_bloom * 0.5;
    float r = length(uv - 0.5) * 1.4142;
    c *= 1.0 - u_vignette * smoothstep(0.3, 1.0, r);
    o_color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// The flag is written as 1 or 0 because fmt prints a bool as a word, which the shader's #if could
// not evaluate.
std::string SkySource(bool textured) {
    return fmt::format("#version 300 es\n#define CK_SKY_TEXTURE {}\n{}", textured ? 1 : 0,
                       kSkyFragment);
}

// Call it with the same features for both stages of a program. The body goes in as an argument, so
// fmt leaves its braces alone. A light count of 0 removes the light arrays, which GLSL does not
// allow to be empty.
std::string MeshSource(const char* body, const MeshFeatures& f) {
    return fmt::format(
        "#version 300 es\n#define CK_SHADOWS {}\n#define CK_POINT_LIGHTS {}\n#define CK_FOG {}\n"
        "#define CK_TEXTURED {}\n{}",
        f.shadows, f.pointLights, f.fog ? 1 : 0, f.textured ? 1 : 0, body);
}

}  // namespace ck::gpu::shaders
