// Shader sources of the GL backend. GLSL 330 core written so that swapping the header line for
// "#version 300 es" plus a float precision is all an OpenGL ES 3.0 / WebGL2 build needs.
#pragma once

namespace fw::glsl {

inline constexpr const char* kHeader = "#version 330 core\n";

// One light term, shared by the per-pixel and the per-vertex paths.
// pos.xyz position, pos.w kind (0 point, 1 spot, 2 directional); col.rgb colour * intensity,
// col.w range; dir.xyz the way the light shines, dir.w cos of half the cone.
inline constexpr const char* kLightTerm = R"(
vec3 LightTerm(vec4 pos, vec4 col, vec4 dir, vec3 p, vec3 n) {
  vec3 L;
  float att = 1.0;
  if (pos.w > 1.5) {
    L = -dir.xyz;
  } else {
    vec3 d = pos.xyz - p;
    float dist2 = dot(d, d);
    float x = clamp(1.0 - dist2 / max(col.w * col.w, 1e-6), 0.0, 1.0);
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

// Depth pre-pass: the same position maths as the colour passes (invariant), nothing else.
inline constexpr const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
invariant gl_Position;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

inline constexpr const char* kDepthFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

inline constexpr const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uMainST;
uniform int uVertCount;
uniform vec4 uVPos[4];
uniform vec4 uVCol[4];
uniform vec4 uVDir[4];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vVertLight;
invariant gl_Position;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  gl_Position = uViewProj * w;
  vWorld = w.xyz;
  vNormal = normalize(uNormalMat * aNormal);
  vUv = aUv * uMainST.xy + uMainST.zw;
  vec3 acc = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= uVertCount) break;
    acc += LightTerm(uVPos[i], uVCol[i], uVDir[i], w.xyz, vNormal);
  }
  vVertLight = acc;
}
)";

inline constexpr const char* kLitFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vVertLight;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunCol;
uniform int uPixCount;
uniform vec4 uPPos[4];
uniform vec4 uPCol[4];
uniform vec4 uPDir[4];
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec4 albedo = uColor * texture(uTex, vUv);
  vec3 light = uAmbient + vVertLight + uSunCol * max(dot(n, -uSunDir), 0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= uPixCount) break;
    light += LightTerm(uPPos[i], uPCol[i], uPDir[i], vWorld, n);
  }
  fragColor = vec4(albedo.rgb * light + uEmission, albedo.a);
}
)";

inline constexpr const char* kUnlitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uMainST;
out vec2 vUv;
invariant gl_Position;
void main() {
  gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
  vUv = aUv * uMainST.xy + uMainST.zw;
}
)";

inline constexpr const char* kUnlitFs = R"(
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = uColor * texture(uTex, vUv); }
)";

// The sky: one triangle over the viewport at the far plane, coloured along each view ray.
inline constexpr const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTint;
uniform vec3 uGround;
uniform float uThickness;
uniform float uExposure;
uniform float uSunSize;
uniform vec3 uToSun;
uniform vec3 uSunCol;
uniform float uHasSun;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = dir.y;
  float thick = max(uThickness, 0.0);
  vec3 tint = uTint * 2.0;

  // Daylight follows the sun's height; without a sun the sky stays lit.
  float sunH = uHasSun > 0.5 ? uToSun.y : 1.0;
  float day = mix(0.06, 1.0, smoothstep(-0.3, 0.25, sunH));

  // Thicker air: a redder, wider horizon band and a darker zenith.
  float red = clamp((thick - 1.0) / 3.0, 0.0, 1.0);
  vec3 zenith = vec3(0.20, 0.38, 0.80) * tint / (1.0 + 0.2 * max(thick - 1.0, 0.0));
  vec3 horizon = mix(vec3(0.78, 0.84, 0.92) * tint, vec3(1.0, 0.40, 0.14), red);
  float bandPow = 8.0 / (1.0 + 1.5 * thick);
  float band = pow(1.0 - clamp(up, 0.0, 1.0), bandPow);
  vec3 sky = mix(zenith, horizon, band);

  // Light scattered around the sun, strongest low in the sky.
  float cosSun = dot(dir, normalize(uToSun));
  float glow = pow(max(cosSun, 0.0), 8.0) * band * uHasSun;
  sky += glow * mix(vec3(0.3), vec3(1.0, 0.5, 0.2), red) * 0.6;

  vec3 ground = mix(horizon, uGround, smoothstep(0.0, 0.08, -up));
  vec3 col = (up >= 0.0 ? sky : ground) * day;

  // The sun disc.
  float r = max(uSunSize, 0.005);
  float disc = smoothstep(cos(r * 1.3), cos(r), cosSun) * step(0.0, up + r);
  col += uSunCol * uHasSun * (disc * 4.0 + pow(max(cosSun, 0.0), 256.0) * 0.5);

  fragColor = vec4(clamp(col * uExposure, 0.0, 1.0), 1.0);
}
)";

}  // namespace fw::glsl
