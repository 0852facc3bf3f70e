// Shader sources of the GL backend. GLSL 330 core written so that swapping the header line for
// "#version 300 es" plus a float precision is all an OpenGL ES 3.0 / WebGL2 build needs.
#pragma once

namespace fw::glsl {

inline constexpr const char* kHeader = "#version 330 core\n";

// A light in three vec4s. Per-pixel lights are uniforms shared by the objects of one draw, so
// every loop runs the same for all pixels of the draw; per-vertex ones are rows of a table of
// the frame's lights that each instance points into, so that objects lit by different lamps
// still share a draw.
// pos.xyz position, pos.w kind (0 point, 1 spot, 2 directional); col.rgb colour * intensity,
// col.w one over the range squared; dir.xyz the way the light shines, dir.w cos of half the cone.
inline constexpr const char* kLightTerm = R"(
vec3 LightTerm(vec4 pos, vec4 col, vec4 dir, vec3 p, vec3 n) {
  vec3 L;
  float att = 1.0;
  if (pos.w > 1.5) {
    L = -dir.xyz;
  } else {
    vec3 d = pos.xyz - p;
    float dist2 = dot(d, d);
    float x = clamp(1.0 - dist2 * col.w, 0.0, 1.0);
    att = x * x;
    L = d * inversesqrt(max(dist2, 1e-8));
    if (pos.w > 0.5) {
      float c = dot(-L, dir.xyz);
      att *= smoothstep(dir.w, mix(dir.w, 1.0, 0.3), c);
    }
  }
  return col.rgb * (att * max(dot(n, L), 0.0));
}
)";

// Per-instance attributes shared by the object shaders. Locations: 0 position, 1 normal, 2 uv,
// 3-6 model matrix, 7 colour, 8 emission, 9 main texture scale/offset (10, the per-vertex
// lights, in the lit vertex shader only).
inline constexpr const char* kInstanceInputs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iMainST;
uniform mat4 uViewProj;
invariant gl_Position;
)";

// Depth pre-pass: the same position maths as the colour passes (invariant), nothing else.
inline constexpr const char* kDepthVs = R"(
void main() { gl_Position = uViewProj * (iModel * vec4(aPos, 1.0)); }
)";

inline constexpr const char* kDepthFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

// The lit and unlit shaders come in variants picked per draw: HAS_TEX (a main texture),
// PIXEL_LIGHTS (some per-pixel lights), ROLL_OFF (bright enough to need it). On a software
// rasteriser each varying, texture look-up and exp costs at every pixel, so a variant leaves out
// what it does not use; the per-vertex lights cost per vertex only and are always in.
inline constexpr const char* kLitVs = R"(
layout(location = 10) in ivec4 iVertLights;  // rows of uLightTable, -1 past the last
uniform vec3 uAmbient;
uniform sampler2D uLightTable;  // row k: light k's pos, col, dir
#ifdef PIXEL_LIGHTS
out vec3 vWorld;
#endif
out vec3 vNormal;
#ifdef HAS_TEX
out vec2 vUv;
#endif
out vec3 vBaseLight;  // ambient plus the per-vertex lights
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
  vec4 w = iModel * vec4(aPos, 1.0);
  gl_Position = uViewProj * w;
#ifdef PIXEL_LIGHTS
  vWorld = w.xyz;
#endif
  // The cofactor matrix turns normals like the inverse transpose, up to scale and sign.
  mat3 m = mat3(iModel);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float s = dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0;
  vNormal = normalize(cof * aNormal) * s;
#ifdef HAS_TEX
  vUv = aUv * iMainST.xy + iMainST.zw;
#endif
  vColor = iColor;
  vEmission = iEmission.rgb;
  vec3 acc = uAmbient;
  for (int i = 0; i < 4; ++i) {
    int k = iVertLights[i];
    if (k < 0) break;
    acc += LightTerm(texelFetch(uLightTable, ivec2(0, k), 0), texelFetch(uLightTable, ivec2(1, k), 0),
                     texelFetch(uLightTable, ivec2(2, k), 0), w.xyz, vNormal);
  }
  vBaseLight = acc;
}
)";

inline constexpr const char* kLitFs = R"(
#ifdef PIXEL_LIGHTS
in vec3 vWorld;
uniform int uPixCount;
uniform vec4 uPPos[4];
uniform vec4 uPCol[4];
uniform vec4 uPDir[4];
#endif
in vec3 vNormal;
#ifdef HAS_TEX
in vec2 vUv;
uniform sampler2D uTex;
#endif
in vec3 vBaseLight;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform vec3 uSunDir;
uniform vec3 uSunCol;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
#ifdef HAS_TEX
  vec4 albedo = vColor * texture(uTex, vUv);
#else
  vec4 albedo = vColor;
#endif
  vec3 light = vBaseLight + uSunCol * max(dot(n, -uSunDir), 0.0);
#ifdef PIXEL_LIGHTS
  for (int i = 0; i < uPixCount; ++i) light += LightTerm(uPPos[i], uPCol[i], uPDir[i], vWorld, n);
#endif
  // Sun 1.5 plus ambient 0.75 would wash every lit face out to white: expose down a little and
  // roll the highlights off instead of clipping them (ROLL_OFF: left out of draws that cannot
  // get past the knee, where it changes nothing).
  vec3 c = albedo.rgb * light * 0.62;
#ifdef ROLL_OFF
  vec3 knee = vec3(0.72);
  vec3 over = max(c - knee, vec3(0.0));
  c = min(c, knee) + (1.0 - knee) * (vec3(1.0) - exp(-over / (1.0 - knee)));
#endif
  fragColor = vec4(c + vEmission, albedo.a);
}
)";

inline constexpr const char* kUnlitVs = R"(
#ifdef HAS_TEX
out vec2 vUv;
#endif
flat out vec4 vColor;
void main() {
  gl_Position = uViewProj * (iModel * vec4(aPos, 1.0));
#ifdef HAS_TEX
  vUv = aUv * iMainST.xy + iMainST.zw;
#endif
  vColor = iColor;
}
)";

inline constexpr const char* kUnlitFs = R"(
#ifdef HAS_TEX
in vec2 vUv;
uniform sampler2D uTex;
#endif
flat in vec4 vColor;
out vec4 fragColor;
void main() {
#ifdef HAS_TEX
  fragColor = vColor * texture(uTex, vUv);
#else
  fragColor = vColor;
#endif
}
)";

// The sky: one triangle over the viewport at the far plane, coloured along each view ray.
inline constexpr const char* kSkyVs = R"(
uniform mat3 uRayBasis;  // camera right * tan, up * tan, forward (tan 0 when orthographic)
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vDir = uRayBasis * vec3(p, 1.0);  // linear across the screen, so interpolation is exact
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFs = R"(
in vec3 vDir;
uniform vec3 uZenith;    // sky colours worked out once per camera from the material
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uGlowCol;
uniform float uBandPow;
uniform vec3 uToSun;
uniform vec3 uSunCol;    // zero without a sun
uniform vec2 uDiscCos;   // cos of the disc's outer and inner edge
uniform float uExposure;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
  float up = dir.y;
  float band = pow(1.0 - clamp(up, 0.0, 1.0), uBandPow);
  float cosSun = dot(dir, uToSun);
  float toward = max(cosSun, 0.0);
  float t2 = toward * toward;
  float t8 = t2 * t2 * t2 * t2;
  vec3 sky = mix(uZenith, uHorizon, band) + uGlowCol * (t8 * band);
  vec3 ground = mix(uHorizon, uGround, smoothstep(0.0, 0.08, -up));
  float disc = smoothstep(uDiscCos.x, uDiscCos.y, cosSun);
  vec3 col = up >= 0.0 ? sky + uSunCol * (disc * 4.0) : ground;
  fragColor = vec4(clamp(col * uExposure, 0.0, 1.0), 1.0);
}
)";

}  // namespace fw::glsl
