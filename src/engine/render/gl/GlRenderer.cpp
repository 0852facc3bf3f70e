#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawDistance.h"
#include "engine/render/GraphicsOptions.h"
#include "engine/render/LightPick.h"
#include "engine/render/LightTiles.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlHandOvers.h"
#include "engine/render/gl/GlSceneTarget.h"
#include "engine/render/gl/GlShaders.h"

namespace fw {

// ---------------------------------------------------------------- GL state

namespace {

struct GpuMesh {
  std::weak_ptr<Mesh> owner;
  uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
  bool flat = false;  // a plane or quad
  size_t vertices = 0;
};

struct GpuTexture {
  std::weak_ptr<Texture> owner;
  uint64_t version = 0;
  GLuint id = 0;
  int w = 0, h = 0;
  TextureWrap wrap = TextureWrap::Repeat;
  bool hasAlpha = false;
  Vec3 maxRgb{1, 1, 1};  // the brightest texel, channel by channel
};

template <class T, class U>
bool SameOwner(const std::weak_ptr<T>& w, const std::shared_ptr<U>& s) {
  return !w.owner_before(s) && !s.owner_before(w);
}

// The texture unit of the frame's light table (the main texture is on unit 0).
constexpr int kLightTableUnit = 1;

struct Program {
  GLuint id = 0;
  GLint viewProj = -1, tex = -1, ambient = -1, sunDir = -1, sunCol = -1;
  GLint pixCount = -1, pPos = -1, pCol = -1, pDir = -1, lightTable = -1;
  // sky
  GLint rayBasis = -1, zenith = -1, horizon = -1, ground = -1, glowCol = -1, bandPow = -1, toSun = -1,
        discCos = -1, exposure = -1;
};

GLuint Compile(GLenum type, const std::string& src, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool Link(Program& prog, const std::string& vs, const std::string& fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    glDeleteProgram(p);
    return false;
  }
  prog.id = p;
  auto U = [p](const char* n) { return glGetUniformLocation(p, n); };
  prog.viewProj = U("uViewProj");
  prog.tex = U("uTex");
  prog.ambient = U("uAmbient");
  prog.sunDir = U("uSunDir");
  prog.sunCol = U("uSunCol");
  prog.pixCount = U("uPixCount");
  prog.pPos = U("uPPos");
  prog.pCol = U("uPCol");
  prog.pDir = U("uPDir");
  prog.lightTable = U("uLightTable");
  prog.rayBasis = U("uRayBasis");
  prog.zenith = U("uZenith");
  prog.horizon = U("uHorizon");
  prog.ground = U("uGround");
  prog.glowCol = U("uGlowCol");
  prog.bandPow = U("uBandPow");
  prog.toSun = U("uToSun");
  prog.discCos = U("uDiscCos");
  prog.exposure = U("uExposure");
  glUseProgram(p);
  if (prog.tex >= 0) glUniform1i(prog.tex, 0);
  if (prog.lightTable >= 0) glUniform1i(prog.lightTable, kLightTableUnit);
  glUseProgram(0);
  return true;
}

// One object to draw with one camera.
struct Item {
  const MeshRenderer* renderer;
  const Material* material;
  GpuMesh* mesh;
  GpuTexture* texture;
  Mat4 model;
  Bounds bounds;
  float viewDepth;
  int program;  // kLit or kUnlit + variant bits
  LightPick lights;
  int pass;  // kOccluder, kLate or kBlended
  bool flipped;  // negative scale turns the winding round
  ScreenRect clip;  // the pixels it may touch: the camera's, or one piece of a large lit object
  bool laysDepth;  // the object's first piece (or the object whole): the one the pre-pass draws whole
};

// Opaque objects that can hide much lay their depth first so that each pixel is shaded once.
// The rest skip that (each pre-pass object costs its vertices twice, which is what limits a
// software rasteriser with many threads) and are shaded after them front to back, writing depth
// then, which still spares the pixels the others cover: flat ones (ground tiles, posters) that
// hide little but cover much, and those smaller on screen than kSmallOnScreen of the half
// height. Blended ones come last.
constexpr int kOccluder = 0, kLate = 1, kBlended = 2;
constexpr float kSmallOnScreen = 0.1f;

// Beyond this distance from the camera the per-pixel lights of a finely divided mesh are worked
// out per vertex: a lamp's pool there spans many vertices and few pixels, while each per-pixel
// light costs at every pixel. Coarse meshes (a box's face is two triangles) keep them.
constexpr float kPixelLightReach = 80.0f;
constexpr float kFineVertexSpacing = 8.0f;  // world units between vertices, about

// Lit objects covering more pixels than this are cut into pieces of the screen by which of their
// per-pixel lights reach there (a lawn lit by a lamp at each corner is mostly lit by none), on a
// grid of kPieceCell pixels. Smaller ones are not worth the extra draws, unless more forced lamps
// reach them than they have slots: the pieces then light what each lamp reaches.
constexpr int kPieceMinPixels = 128 * 128;
constexpr int kPieceCell = 32;
// Each draw costs the driver about as much as this many pixels shading one light fewer: pieces
// that spare less than that per extra draw are drawn whole.
constexpr int kPixelLightsPerDraw = 8000;

// Whether the vertices lie about kFineVertexSpacing apart or closer over the surface of the
// world bounds.
bool FinelyDivided(const Bounds& b, size_t vertices) {
  const Vec3& e = b.extents;
  float area = 8 * (e.x * e.y + e.y * e.z + e.z * e.x);
  return vertices > 0 && area <= kFineVertexSpacing * kFineVertexSpacing * float(vertices);
}

float DistanceTo(const Bounds& b, const Vec3& p) {
  Vec3 d = glm::max(glm::abs(p - b.center) - b.extents, Vec3(0));
  return glm::length(d);
}

// Shader variants: lit ones at kLit + bits, unlit ones at kUnlit + kHasTex or not. Each is
// linked when first drawn. The per-vertex lights are in every lit one: their loop runs per vertex
// only, and on the software driver each linked program holds about 1.5 MB.
constexpr int kHasTex = 1, kPixelLights = 2, kRollOff = 4;
constexpr int kLit = 0, kUnlit = 8, kPrograms = 10;

// The lit shader's exposure and the knee above which it rolls highlights off (see kLitFs).
constexpr float kExposure = 0.62f, kKnee = 0.72f;

// What each instance hands its shaders (attribute locations 3 to 10).
struct Instance {
  float model[16];
  float color[4];
  float emission[4];
  float mainST[4];
  int32_t vertLights[4];  // rows of the light table, -1 past the last
};
static_assert(sizeof(Instance) == 128, "instance layout");

// Whether the per-pixel lights are the same: the per-vertex ones go with each instance, so they
// do not part objects into draws.
bool SamePixelLights(const LightPick& a, const LightPick& b) {
  if (a.pixelCount != b.pixelCount) return false;
  for (int i = 0; i < a.pixelCount; ++i)
    if (a.pixel[i] != b.pixel[i]) return false;
  return true;
}

bool PixelLightsBefore(const LightPick& a, const LightPick& b) {
  if (a.pixelCount != b.pixelCount) return a.pixelCount < b.pixelCount;
  for (int i = 0; i < a.pixelCount; ++i)
    if (a.pixel[i] != b.pixel[i]) return a.pixel[i] < b.pixel[i];
  return false;
}

bool SameLights(const LightPick& a, const LightPick& b) {
  if (!SamePixelLights(a, b) || a.vertexCount != b.vertexCount) return false;
  for (int i = 0; i < a.vertexCount; ++i)
    if (a.vertex[i] != b.vertex[i]) return false;
  return true;
}

// Items that one instanced draw covers: one mesh, texture, shader, winding and choice of lights.
bool SameRun(const Item& a, const Item& b) {
  return a.mesh == b.mesh && a.texture == b.texture && a.program == b.program && a.flipped == b.flipped &&
         SamePixelLights(a.lights, b.lights) && a.clip == b.clip;
}

bool ClipBefore(const ScreenRect& a, const ScreenRect& b) {
  if (a.y0 != b.y0) return a.y0 < b.y0;
  if (a.x0 != b.x0) return a.x0 < b.x0;
  if (a.y1 != b.y1) return a.y1 < b.y1;
  return a.x1 < b.x1;
}

}  // namespace

struct GlRenderer::Impl {
  Program depth, sky;
  Program programs[kPrograms];
  bool failed[kPrograms] = {};
  GLuint fbo = 0, colorRb = 0, depthRb = 0, emptyVao = 0;
  int fbW = 0, fbH = 0;
  bool haveFrame = false;
  GpuTexture white;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  uint64_t frame = 0;
  std::vector<Item> items;  // reused between cameras and frames
  std::vector<Instance> instances;
  std::vector<size_t> depthOrder;  // the occluders the pre-pass draws, by mesh
  std::vector<FrameLight> lights;
  LightGrid lightGrid;
  GLuint instanceVbo = 0;
  GLuint lightTable = 0;  // the frame's lights, three texels a row, for the per-vertex lights
  int lightTableRows = 0;
  std::vector<float> tableData;
  GlSceneTarget scene;  // the 3D scene below full size
  GlHandOvers handOvers;

  ~Impl() {
    for (auto& [k, m] : meshes) Free(m);
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    if (white.id) glDeleteTextures(1, &white.id);
    for (Program* p : {&depth, &sky})
      if (p->id) glDeleteProgram(p->id);
    for (Program& p : programs)
      if (p.id) glDeleteProgram(p.id);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
    if (lightTable) glDeleteTextures(1, &lightTable);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorRb) glDeleteRenderbuffers(1, &colorRb);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
  }

  // Links shader variant v if it is not yet; false (and the reason) when it cannot be.
  bool LinkVariant(int v, std::string* error) {
    Program& P = programs[v];
    if (P.id) return true;
    if (failed[v]) return false;
    using namespace glsl;
    const bool lit = v < kUnlit;
    const int bits = lit ? v - kLit : v - kUnlit;
    std::string defs;
    if (bits & kHasTex) defs += "#define HAS_TEX\n";
    if (lit && (bits & kPixelLights)) defs += "#define PIXEL_LIGHTS\n";
    if (lit && (bits & kRollOff)) defs += "#define ROLL_OFF\n";
    const std::string h = kHeader;
    std::string vs = h + defs + (lit ? kLightTerm : "") + kInstanceInputs + (lit ? kLitVs : kUnlitVs);
    std::string fs = h + defs + (lit ? kLightTerm : "") + (lit ? kLitFs : kUnlitFs);
    failed[v] = !Link(P, vs, fs, error);
    return !failed[v];
  }

  static void Free(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m.vao = m.vbo = m.ebo = 0;
  }

  void EnsureFramebuffer(int w, int h) {
    if (fbo && w == fbW && h == fbH) return;
    if (!fbo) {
      glGenFramebuffers(1, &fbo);
      glGenRenderbuffers(1, &colorRb);
      glGenRenderbuffers(1, &depthRb);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    fbW = w;
    fbH = h;
    haveFrame = false;
  }

  GpuMesh* MeshFor(const MeshPtr& mesh, GlRenderBackend::FrameStats& st) {
    if (!mesh || mesh->indices.empty() || mesh->positions.empty()) return nullptr;
    GpuMesh& g = meshes[mesh.get()];
    if (!SameOwner(g.owner, mesh)) {  // a new mesh (perhaps at a dead one's address)
      Free(g);
      g = GpuMesh{};
      g.owner = mesh;
    }
    if (g.vao && g.version == mesh->version) return &g;
    const Mesh& m = *mesh;
    size_t n = m.positions.size();
    std::vector<float> v(n * 8);
    for (size_t i = 0; i < n; ++i) {
      float* o = &v[i * 8];
      const Vec3& p = m.positions[i];
      Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
      Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0, 0);
      o[0] = p.x, o[1] = p.y, o[2] = p.z, o[3] = nn.x, o[4] = nn.y, o[5] = nn.z, o[6] = uv.x, o[7] = uv.y;
    }
    // Indices past the vertices would read outside the buffer: drop such triangles.
    std::vector<uint32_t> idx;
    idx.reserve(m.indices.size());
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
      if (m.indices[t] < n && m.indices[t + 1] < n && m.indices[t + 2] < n)
        idx.insert(idx.end(), {m.indices[t], m.indices[t + 1], m.indices[t + 2]});
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    // The per-instance attributes are pointed into the instance buffer before each draw.
    for (GLuint loc = 3; loc <= 10; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    g.count = GLsizei(idx.size());
    g.version = mesh->version;
    Vec3 e = mesh->bounds.extents;
    g.flat = std::min({e.x, e.y, e.z}) <= 1e-4f * std::max({e.x, e.y, e.z});
    g.vertices = n;
    ++st.meshUploads;
    return g.count > 0 ? &g : nullptr;
  }

  static void Upload(GpuTexture& g, const Texture& t) {
    bool fresh = !g.id;
    if (fresh) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh || g.w != t.width() || g.h != t.height())
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    else
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.w = t.width();
    g.h = t.height();
    g.wrap = t.wrap;
    g.version = t.version();
    const auto& px = t.pixels();
    g.hasAlpha = false;
    uint8_t top[3] = {0, 0, 0};
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
      for (int c = 0; c < 3; ++c) top[c] = std::max(top[c], px[i + c]);
      if (px[i + 3] < 255) g.hasAlpha = true;
    }
    g.maxRgb = Vec3(top[0], top[1], top[2]) / 255.0f;
    t.ReleasePixels();  // a painted picture is painted again should it be needed
  }

  GpuTexture* TextureFor(const TexturePtr& tex, GlRenderBackend::FrameStats& st) {
    if (!tex) return &white;
    GpuTexture& g = textures[tex.get()];
    if (!SameOwner(g.owner, tex)) {
      if (g.id) glDeleteTextures(1, &g.id);
      g = GpuTexture{};
      g.owner = tex;
    }
    if (!g.id || g.version != tex->version() || g.wrap != tex->wrap) {
      Upload(g, *tex);
      ++st.textureUploads;
    }
    return &g;
  }

  // GPU copies whose mesh or texture is gone.
  void Sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.owner.expired()) {
        Free(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.owner.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }
};

GlRenderer::GlRenderer() : p_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string* error) {
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 is not available";
    return false;
  }
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  rendererName = r ? r : "?";
  using namespace glsl;
  std::string h = kHeader;
  std::string objVs = h + kInstanceInputs;
  if (!Link(p_->depth, objVs + kDepthVs, h + kDepthFs, error)) return false;
  // The fullest lit variant and an unlit one now, so that a driver that cannot take them says so
  // here; the others when first drawn.
  for (int v : {kLit + kHasTex + kPixelLights + kRollOff, kUnlit + kHasTex})
    if (!p_->LinkVariant(v, error)) return false;
  if (!Link(p_->sky, h + kSkyVs, h + kSkyFs, error)) return false;
  glGenBuffers(1, &p_->instanceVbo);
  glGenVertexArrays(1, &p_->emptyVao);
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  p_->lightTableRows = std::max(maxSize, 1);
  glGenTextures(1, &p_->lightTable);
  glActiveTexture(GL_TEXTURE0 + kLightTableUnit);
  glBindTexture(GL_TEXTURE_2D, p_->lightTable);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glActiveTexture(GL_TEXTURE0);
  Texture white(1, 1);
  white.Fill({1, 1, 1, 1});
  Impl::Upload(p_->white, white);
  return true;
}

namespace {

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// A light as the shaders take it (see kLightTerm): pos, col and dir, four floats each.
void PackLight(const FrameLight& l, float* pos, float* col, float* dir) {
  const float kind = l.type == LightType::Point ? 0.0f : l.type == LightType::Spot ? 1.0f : 2.0f;
  const float p[4] = {l.position.x, l.position.y, l.position.z, kind};
  const float c[4] = {l.color.x, l.color.y, l.color.z, 1.0f / std::max(l.range * l.range, 1e-6f)};
  const float d[4] = {l.direction.x, l.direction.y, l.direction.z, l.cosHalf};
  std::memcpy(pos, p, sizeof p);
  std::memcpy(col, c, sizeof c);
  std::memcpy(dir, d, sizeof d);
}

// Hands the chosen lights (indexes into `lights`) to the bound program.
void SetLights(const std::vector<FrameLight>& lights, const int* which, int count, GLint pos, GLint col, GLint dir,
               GLint countLoc) {
  float P[16], C[16], D[16];
  for (int i = 0; i < count; ++i) PackLight(lights[which[i]], P + i * 4, C + i * 4, D + i * 4);
  if (countLoc >= 0) glUniform1i(countLoc, count);
  if (count > 0) {
    glUniform4fv(pos, count, P);
    glUniform4fv(col, count, C);
    glUniform4fv(dir, count, D);
  }
}

// The sky's colours for one frame, from the sky material and the sun.
struct SkyLook {
  Vec3 zenith, horizon, ground, glow, toSun, sunColor;
  Vec2 discCos;
  float bandPow, exposure;
};

SkyLook WorkOutSky(const Material& m, const Light* sun) {
  SkyLook k;
  Vec3 tint = Rgb(m.color) * 2.0f;
  float thick = std::max(m.GetFloat("_AtmosphereThickness", 1), 0.0f);
  bool hasSun = sun && sun->intensity > 0;
  k.toSun = sun ? -sun->transform()->forward() : Vec3(0, 1, 0);
  // Daylight follows the sun's height; without a sun the sky stays lit.
  float h = hasSun ? k.toSun.y : 1.0f;
  float s = std::clamp((h + 0.3f) / 0.55f, 0.0f, 1.0f);
  float day = 0.06f + 0.94f * s * s * (3 - 2 * s);
  // Thicker air: a redder, wider horizon band and a darker zenith.
  float red = std::clamp((thick - 1) / 3, 0.0f, 1.0f);
  k.zenith = Vec3(0.20f, 0.38f, 0.80f) * tint / (1 + 0.2f * std::max(thick - 1, 0.0f)) * day;
  k.horizon = glm::mix(Vec3(0.78f, 0.84f, 0.92f) * tint, Vec3(1.0f, 0.40f, 0.14f), red) * day;
  k.ground = Rgb(m.GetColor("_GroundColor", {0.37f, 0.35f, 0.34f, 1})) * day;
  k.glow = glm::mix(Vec3(0.3f), Vec3(1.0f, 0.5f, 0.2f), red) * (hasSun ? 0.6f * day : 0.0f);
  k.bandPow = 8 / (1 + 1.5f * thick);
  k.sunColor = hasSun ? Rgb(sun->color) * sun->intensity : Vec3(0);
  float r = std::max(m.GetFloat("_SunSize", 0.04f), 0.005f);
  k.discCos = {std::cos(r * 1.3f), std::cos(r)};
  k.exposure = m.GetFloat("_Exposure", 1);
  return k;
}

// One light's term at a point with a normal, as the shaders work it out (see kLightTerm).
Vec3 LightAt(const FrameLight& l, const Vec3& p, const Vec3& n) {
  if (l.type == LightType::Directional) return l.color * std::max(glm::dot(n, -l.direction), 0.0f);
  const Vec3 d = l.position - p;
  const float dist2 = glm::dot(d, d);
  const float x = std::clamp(1.0f - dist2 / std::max(l.range * l.range, 1e-6f), 0.0f, 1.0f);
  const float rs = 1.0f / std::sqrt(std::max(dist2, 1e-8f));
  float att = x * x;
  if (l.type == LightType::Spot) {
    const float e0 = l.cosHalf, e1 = e0 + 0.3f * (1.0f - e0);
    const float t = std::clamp((-glm::dot(d, l.direction) * rs - e0) / std::max(e1 - e0, 1e-6f), 0.0f, 1.0f);
    att *= t * t * (3.0f - 2.0f * t);
  }
  return l.color * (att * std::max(glm::dot(n, d) * rs, 0.0f));
}

// The most an object's per-vertex lights add anywhere on it: their sum at each vertex, as the
// vertex shader works it out, bounds what it blends between them. Ground-level beams add next
// to nothing to a lawn's corners, which keeps such a lawn clear of the roll-off below. Meshes
// with many vertices take the lights' whole colours instead.
constexpr size_t kVertexBoundMaxVertices = 128;
Vec3 VertexLightTop(const std::vector<FrameLight>& lights, const LightPick& pick, const Mesh& mesh, const Mat4& model) {
  Vec3 whole(0);
  for (int i = 0; i < pick.vertexCount; ++i) whole += glm::max(lights[pick.vertex[i]].color, Vec3(0));
  if (pick.vertexCount == 0 || mesh.positions.size() > kVertexBoundMaxVertices ||
      mesh.normals.size() != mesh.positions.size())
    return whole;
  const glm::mat3 toNormal = glm::transpose(glm::inverse(glm::mat3(model)));
  Vec3 top(0);
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    const Vec3 p = Vec3(model * Vec4(mesh.positions[v], 1));
    const Vec3 n = glm::normalize(toNormal * mesh.normals[v]);
    Vec3 sum(0);
    for (int i = 0; i < pick.vertexCount; ++i) sum += LightAt(lights[pick.vertex[i]], p, n);
    top = glm::max(top, sum);
  }
  // A little over, for the rounding of the GPU's own sums.
  top = top * 1.01f + Vec3(1e-4f);
  if (!(std::isfinite(top.x) && std::isfinite(top.y) && std::isfinite(top.z))) return whole;
  return glm::min(top, whole + Vec3(1e-4f));
}

// Whether a lit object can get bright enough for the highlight roll-off to change anything:
// no per-pixel light term exceeds its light's colour, so the material colour times the texture's
// brightest texel times ambient, sun, the per-vertex lights' most (`vertexTop`) and every chosen
// per-pixel light together bound what the shader exposes.
bool MayPassKnee(const Color& color, const Vec3& texMax, const Vec3& ambient, const Vec3& sunCol,
                 const std::vector<FrameLight>& lights, const LightPick& pick, const Vec3& vertexTop) {
  Vec3 light = glm::max(ambient, Vec3(0)) + glm::max(sunCol, Vec3(0)) + vertexTop;
  for (int i = 0; i < pick.pixelCount; ++i) light += glm::max(lights[pick.pixel[i]].color, Vec3(0));
  Vec3 top = glm::max(Rgb(color), Vec3(0)) * texMax * light * kExposure;
  // Not finite: keep the full shader.
  return !(top.x <= kKnee && top.y <= kKnee && top.z <= kKnee);
}

// What is queued is handed to the driver at the ends of the passes and every kDrawsPerHandOver
// draws: a software rasteriser starts drawing it on its own threads while this thread goes on
// binning the rest, instead of drawing the whole frame only once it is complete.
constexpr int kDrawsPerHandOver = 10;

// Points the instance attributes of the bound vertex array at instance `first`.
void PointInstances(size_t first, bool all) {
  const GLsizei stride = sizeof(Instance);
  auto at = [&](size_t offset) { return reinterpret_cast<void*>(first * sizeof(Instance) + offset); };
  for (int c = 0; c < 4; ++c) glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + c * 16));
  if (!all) return;
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, mainST)));
  glVertexAttribIPointer(10, 4, GL_INT, stride, at(offsetof(Instance, vertLights)));
}

}  // namespace

void GlRenderer::Render(int W, int H, const RenderBackend::Overlay& overlay, int drawableW, int drawableH) {
  Impl& I = *p_;
  stats = {};
  W = std::max(W, 1);
  H = std::max(H, 1);
  I.EnsureFramebuffer(W, H);
  if (++I.frame % 120 == 0) I.Sweep();

  glBindFramebuffer(GL_FRAMEBUFFER, I.fbo);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, W, H);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The scene at the render scale (the UI below stays full size) and the preset's limits.
  const GraphicsOptions& options = CurrentGraphics();
  const QualityLimits limits = LimitsFor(options.quality);
  int SW = W, SH = H;
  I.scene.Begin(I.fbo, W, H, options.renderScale, SW, SH);

  // Our meshes wind clockwise seen from the front, and the projection keeps that on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glActiveTexture(GL_TEXTURE0);

  const auto& allLights = Light::all();
  const Light* sun = FindSun(allLights);
  I.lights = GatherLights(allLights, sun);
  I.lightGrid.Build(I.lights);
  // The light table: one row per light, as far as a texture reaches (lights past it light
  // nothing per vertex; a texture holds thousands of rows).
  {
    const int rows = std::clamp(int(I.lights.size()), 1, I.lightTableRows);
    I.tableData.assign(size_t(rows) * 12, 0.0f);  // one zero row when there is no light
    for (int k = 0; k < rows && k < int(I.lights.size()); ++k) {
      float* row = &I.tableData[size_t(k) * 12];
      PackLight(I.lights[k], row, row + 4, row + 8);
    }
    glActiveTexture(GL_TEXTURE0 + kLightTableUnit);
    glBindTexture(GL_TEXTURE_2D, I.lightTable);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, rows, 0, GL_RGBA, GL_FLOAT, I.tableData.data());
    glActiveTexture(GL_TEXTURE0);
  }
  Vec3 sunDir = sun ? sun->transform()->forward() : Vec3(0, -1, 0);
  Vec3 sunCol = sun ? Rgb(sun->color) * std::max(sun->intensity, 0.0f) : Vec3(0);
  Vec3 ambient = Rgb(RenderSettings::ambientSkyColor()) * RenderSettings::ambientIntensity();
  MaterialPtr skyMat = RenderSettings::skybox();
  static const Material kDefaultMaterial("Default");

  const std::vector<Camera*> cameras = Camera::allCameras();
  bool usedThisFrame[kPrograms] = {};
  auto pixelBox = [SW, SH](const Camera* c, int box[4]) {
    Rect pr = c->pixelRect(SW, SH);
    box[0] = int(std::lround(pr.x)), box[1] = int(std::lround(pr.y));
    box[2] = int(std::lround(pr.x + pr.width)), box[3] = int(std::lround(pr.y + pr.height));
    return box[2] > box[0] && box[3] > box[1];
  };
  for (size_t ci = 0; ci < cameras.size(); ++ci) {
    Camera* cam = cameras[ci];
    int box[4];
    if (!pixelBox(cam, box)) continue;
    const int x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
    ++stats.cameras;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (cam->clearFlags == CameraClear::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    } else {
      Color bg = cam->backgroundColor;
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Where a later camera clears its colour (the radar inset), nothing of this one will show:
    // depth at the near plane there fails every fragment before it is shaded.
    glClearDepth(0);
    for (size_t cj = ci + 1; cj < cameras.size(); ++cj) {
      int over[4];
      if (cameras[cj]->clearFlags == CameraClear::DepthOnly || !pixelBox(cameras[cj], over)) continue;
      int ox0 = std::max(over[0], x0), oy0 = std::max(over[1], y0), ox1 = std::min(over[2], x1), oy1 = std::min(over[3], y1);
      if (ox1 <= ox0 || oy1 <= oy0) continue;
      glScissor(ox0, oy0, ox1 - ox0, oy1 - oy0);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glClearDepth(1);
    glScissor(x0, y0, x1 - x0, y1 - y0);

    float aspect = float(x1 - x0) / float(y1 - y0);
    Mat4 view = cam->viewMatrix();
    Mat4 viewProj = cam->projectionMatrix(aspect) * view;
    Vec4 planes[6];
    Camera::FrustumPlanes(viewProj, planes);
    const float tanHalf = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
    const Vec3 camPos = cam->transform()->position();
    const ScreenRect camRect{x0, y0, x1, y1};

    // What this camera sees.
    auto& items = I.items;
    auto& depthOrder = I.depthOrder;
    items.clear();
    for (Renderer* r : Renderer::all()) {
      auto* mr = dynamic_cast<MeshRenderer*>(r);
      if (!mr || !mr->mesh) continue;
      GameObject* go = mr->gameObject();
      if (!go || !go->activeInHierarchy() || !mr->enabled()) continue;
      int layer = go->layer();
      if (layer < 0 || layer > 31 || !(cam->cullingMask & (1u << layer))) continue;
      Bounds b = mr->worldBounds();
      if (!Camera::PlanesSee(planes, b) || BeyondDrawDistance(*cam, b, limits.smallPropDistance)) continue;
      const Material* mat = mr->sharedMaterial().get();
      if (!mat) mat = &kDefaultMaterial;
      if (mat->shader == ShaderKind::Sky) continue;  // a sky material only paints the sky
      GpuMesh* gm = I.MeshFor(mr->mesh, stats);
      if (!gm) continue;
      GpuTexture* gt = I.TextureFor(mat->mainTexture, stats);
      Mat4 model = mr->transform()->localToWorldMatrix();
      float depth = (view * Vec4(b.center, 1)).z;
      bool blended = mat->color.a < 0.999f || gt->hasAlpha;
      bool flipped = glm::determinant(glm::mat3(model)) < 0;
      const int texBits = mat->mainTexture ? kHasTex : 0;
      float radius = glm::length(b.extents);
      float screenSize = cam->orthographic ? radius / std::max(cam->orthographicSize, 1e-3f)
                                           : radius / (std::max(depth, 1e-3f) * tanHalf);
      bool small = screenSize < kSmallOnScreen && depth > radius;
      int pass = blended ? kBlended : (gm->flat || small) ? kLate : kOccluder;
      ++stats.objectsDrawn;
      if (mat->shader != ShaderKind::Standard) {
        if (I.LinkVariant(kUnlit + texBits, nullptr))
          items.push_back({mr, mat, gm, gt, model, b, depth, kUnlit + texBits, LightPick{}, pass, flipped, camRect, true});
        continue;
      }
      const LightSlots slots = LightSlotsFor(*cam, b, limits);
      LightPick pick = PickLights(I.lights, I.lightGrid, b, slots.pixel, slots.vertex);
      // Far off, a finely divided mesh has its per-pixel lights worked out per vertex; a plane
      // with a coarse copy keeps them, as two triangles lit per pixel cost a software rasteriser
      // less than all its cells lit per vertex, and look the same or better.
      if (!cam->orthographic && DistanceTo(b, camPos) > kPixelLightReach && FinelyDivided(b, gm->vertices) &&
          !mr->mesh->CoarseOrNull())
        DemotePixelLights(pick);
      // A finely divided flat mesh is there for the per-vertex lights: without any it looks the
      // same in its fewest triangles.
      if (pick.vertexCount == 0 && mr->mesh->CoarseOrNull())
        if (GpuMesh* c = I.MeshFor(mr->mesh->coarse, stats)) gm = c;
      const Vec3 texMax = mat->mainTexture ? gt->maxRgb : Vec3(1);
      const Vec3 vertexTop = VertexLightTop(I.lights, pick, *mr->mesh, model);
      bool first = true;
      auto addLit = [&](const LightPick& lp, const ScreenRect& clip) {
        int program = kLit + texBits + (lp.pixelCount ? kPixelLights : 0);
        if (MayPassKnee(mat->color, texMax, ambient, sunCol, I.lights, lp, vertexTop)) program += kRollOff;
        if (I.LinkVariant(program, nullptr)) {
          items.push_back({mr, mat, gm, gt, model, b, depth, program, lp, pass, flipped, clip, first});
          first = false;
        }
      };
      ScreenRect objRect;
      if (pick.pixelCount + pick.spareCount > 0) objRect = ProjectBounds(viewProj, b, camRect);
      const int objPixels = (objRect.x1 - objRect.x0) * (objRect.y1 - objRect.y0);
      if (objRect.empty() || (objPixels < kPieceMinPixels && pick.spareCount == 0)) {
        addLit(pick, camRect);
        continue;
      }
      const std::vector<LitPiece> pieces =
          SplitByLightReach(I.lights, pick, b, viewProj, camRect, objRect, slots.pixel, kPieceCell);
      long spared = 0;
      for (const LitPiece& piece : pieces)
        spared += long(piece.rect.x1 - piece.rect.x0) * (piece.rect.y1 - piece.rect.y0) *
                  (pick.pixelCount - piece.lights.pixelCount);
      const bool worth = pick.spareCount > 0 || spared >= long(kPixelLightsPerDraw) * long(pieces.size() - 1);
      if (!worth || (pieces.size() == 1 && pieces[0].rect == objRect && SameLights(pieces[0].lights, pick))) {
        addLit(pick, camRect);
        continue;
      }
      stats.litPieces += int(pieces.size());
      for (const LitPiece& piece : pieces) addLit(piece.lights, piece.rect);
    }
    // Opaque ones grouped into runs of one mesh and texture, each run front to back; blended ones
    // back to front.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.pass != b.pass) return a.pass < b.pass;
      if (a.pass == kBlended) return a.viewDepth > b.viewDepth;
      if (a.program != b.program) return a.program < b.program;
      if (a.flipped != b.flipped) return !a.flipped;
      if (a.mesh != b.mesh) return a.mesh < b.mesh;
      if (a.texture != b.texture) return a.texture < b.texture;
      if (!SamePixelLights(a.lights, b.lights)) return PixelLightsBefore(a.lights, b.lights);
      if (!(a.clip == b.clip)) return ClipBefore(a.clip, b.clip);
      return a.viewDepth < b.viewDepth;
    });
    size_t occludersEnd = 0, opaqueEnd = 0;
    while (occludersEnd < items.size() && items[occludersEnd].pass == kOccluder) ++occludersEnd;
    opaqueEnd = occludersEnd;
    while (opaqueEnd < items.size() && items[opaqueEnd].pass == kLate) ++opaqueEnd;
    for (const Item& it : items)
      if (it.program < kUnlit) ++stats.litByPixelLights[it.lights.pixelCount];

    // The pre-pass lays each occluder's depth once, whole, by mesh: its pieces come after the
    // items' instances.
    depthOrder.clear();
    for (size_t i = 0; i < occludersEnd; ++i)
      if (items[i].laysDepth) depthOrder.push_back(i);
    std::stable_sort(depthOrder.begin(), depthOrder.end(), [&](size_t a, size_t b) {
      if (items[a].flipped != items[b].flipped) return !items[a].flipped;
      return items[a].mesh < items[b].mesh;
    });
    // Instance data for every item.
    auto& inst = I.instances;
    inst.resize(items.size() + depthOrder.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      const Material& m = *it.material;
      Instance& d = inst[i];
      std::memcpy(d.model, glm::value_ptr(it.model), sizeof d.model);
      float color[4] = {m.color.r, m.color.g, m.color.b, m.color.a};
      float emission[4] = {m.emission.r, m.emission.g, m.emission.b, 0};
      Vec2 off = m.mainTextureOffset();
      float st[4] = {m.mainTextureScale.x, m.mainTextureScale.y, off.x, off.y};
      std::memcpy(d.color, color, sizeof color);
      std::memcpy(d.emission, emission, sizeof emission);
      std::memcpy(d.mainST, st, sizeof st);
      int n = 0;
      for (int k = 0; k < it.lights.vertexCount; ++k)
        if (it.lights.vertex[k] < I.lightTableRows) d.vertLights[n++] = it.lights.vertex[k];
      while (n < 4) d.vertLights[n++] = -1;
    }
    for (size_t k = 0; k < depthOrder.size(); ++k) inst[items.size() + k] = inst[depthOrder[k]];
    glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(inst.size() * sizeof(Instance)), inst.data(), GL_STREAM_DRAW);

    bool flippedNow = false;
    auto setFront = [&](bool flipped) {
      if (flipped == flippedNow) return;
      glFrontFace(flipped ? GL_CCW : GL_CW);
      flippedNow = flipped;
    };
    // Runs [first, end) of items that one instanced draw covers.
    auto forRuns = [&](size_t begin, size_t end, auto&& fn) {
      for (size_t first = begin; first < end;) {
        size_t last = first + 1;
        while (last < end && SameRun(items[first], items[last])) ++last;
        fn(first, last);
        first = last;
      }
    };
    ScreenRect clipNow = camRect;
    auto setClip = [&](const ScreenRect& r) {
      if (r == clipNow) return;
      glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
      clipNow = r;
    };
    auto handOver = [&] {
      ++stats.handOvers;
      stats.mostUndrawn = std::max(stats.mostUndrawn, I.handOvers.HandOver());
    };
    auto drawRun = [&](size_t first, size_t last, bool all) {
      const Item& it = items[first];
      setFront(it.flipped);
      setClip(it.clip);
      glBindVertexArray(it.mesh->vao);
      PointInstances(first, all);
      glDrawElementsInstanced(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr, GLsizei(last - first));
      ++stats.drawCalls;
      stats.triangles += long(it.mesh->count / 3) * long(last - first);
      if (stats.drawCalls % kDrawsPerHandOver == 0) handOver();
    };

    // Depth pre-pass of the occluders.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(I.depth.id);
    glUniformMatrix4fv(I.depth.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // Runs by mesh only here: the texture and shader do not matter for depth.
    setClip(camRect);
    for (size_t first = 0; first < depthOrder.size();) {
      const Item& it = items[depthOrder[first]];
      size_t last = first + 1;
      while (last < depthOrder.size() && items[depthOrder[last]].mesh == it.mesh &&
             items[depthOrder[last]].flipped == it.flipped)
        ++last;
      setFront(it.flipped);
      glBindVertexArray(it.mesh->vao);
      PointInstances(items.size() + first, false);
      glDrawElementsInstanced(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr, GLsizei(last - first));
      ++stats.drawCalls;
      if (stats.drawCalls % kDrawsPerHandOver == 0) handOver();
      ++stats.depthDraws;
      first = last;
    }
    handOver();

    // Colour passes: occluders on the laid depth, the late ones, the sky behind, the blended ones.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    bool used[kPrograms] = {};
    for (const Item& it : items) used[it.program] = true;
    for (int v = 0; v < kPrograms; ++v) usedThisFrame[v] = usedThisFrame[v] || used[v];
    for (int v = 0; v < kPrograms; ++v) {
      if (!used[v]) continue;
      const Program& P = I.programs[v];
      glUseProgram(P.id);
      glUniformMatrix4fv(P.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
      if (v < kUnlit) {
        glUniform3fv(P.ambient, 1, glm::value_ptr(ambient));
        glUniform3fv(P.sunDir, 1, glm::value_ptr(sunDir));
        glUniform3fv(P.sunCol, 1, glm::value_ptr(sunCol));
      }
    }
    int currentProgram = -1;
    GLuint boundTex = 0;
    const LightPick* lightsNow = nullptr;
    auto colourRun = [&](size_t first, size_t last) {
      const Item& it = items[first];
      if (it.program != currentProgram) {
        glUseProgram(I.programs[it.program].id);
        currentProgram = it.program;
        lightsNow = nullptr;  // uniforms belong to each program
      }
      if (it.program < kUnlit && (!lightsNow || !SamePixelLights(*lightsNow, it.lights))) {
        const Program& L = I.programs[it.program];
        SetLights(I.lights, it.lights.pixel, it.lights.pixelCount, L.pPos, L.pCol, L.pDir, L.pixCount);
        lightsNow = &it.lights;
      }
      if (it.texture->id != boundTex) {
        glBindTexture(GL_TEXTURE_2D, it.texture->id);
        boundTex = it.texture->id;
      }
      drawRun(first, last, true);
      ++(first >= opaqueEnd ? stats.blendedDraws : stats.opaqueDraws);
    };
    forRuns(0, occludersEnd, colourRun);
    handOver();
    glDepthMask(GL_TRUE);
    forRuns(occludersEnd, opaqueEnd, colourRun);
    glDepthMask(GL_FALSE);

    setClip(camRect);
    if (cam->clearFlags == CameraClear::Skybox && skyMat) {
      const Material& m = *skyMat;
      const Program& s = I.sky;
      glUseProgram(s.id);
      currentProgram = -1;
      const Transform* ct = cam->transform();
      float ty = cam->orthographic ? 0.0f : std::tan(cam->fieldOfView * 0.5f * kDeg2Rad), tx = ty * aspect;
      glm::mat3 basis(ct->right() * tx, ct->up() * ty, ct->forward());
      glUniformMatrix3fv(s.rayBasis, 1, GL_FALSE, glm::value_ptr(basis));
      SkyLook look = WorkOutSky(m, sun);
      glUniform3fv(s.zenith, 1, glm::value_ptr(look.zenith));
      glUniform3fv(s.horizon, 1, glm::value_ptr(look.horizon));
      glUniform3fv(s.ground, 1, glm::value_ptr(look.ground));
      glUniform3fv(s.glowCol, 1, glm::value_ptr(look.glow));
      glUniform1f(s.bandPow, look.bandPow);
      glUniform3fv(s.toSun, 1, glm::value_ptr(look.toSun));
      glUniform3fv(s.sunCol, 1, glm::value_ptr(look.sunColor));
      glUniform2f(s.discCos, look.discCos.x, look.discCos.y);
      glUniform1f(s.exposure, look.exposure);
      glDisable(GL_CULL_FACE);
      glBindVertexArray(I.emptyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glEnable(GL_CULL_FACE);
      ++stats.drawCalls;
    }

    if (opaqueEnd < items.size()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      forRuns(opaqueEnd, items.size(), colourRun);
      glDisable(GL_BLEND);
    }
    setFront(false);
    setClip(camRect);
    glDepthMask(GL_TRUE);
    handOver();
  }

  stats.variantsUsed = int(std::count(std::begin(usedThisFrame), std::end(usedThisFrame), true));
  I.scene.End(I.fbo, W, H);
  // The UI on top, into the same frame so that captures show it.
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glViewport(0, 0, W, H);
  if (overlay) {
    overlay(W, H);
    glBindFramebuffer(GL_FRAMEBUFFER, I.fbo);
  }
  I.haveFrame = true;

  if (drawableW > 0 && drawableH > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, I.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    bool same = drawableW == W && drawableH == H;
    glBlitFramebuffer(0, 0, W, H, 0, 0, drawableW, drawableH, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, I.fbo);
  }
}

void GlRenderer::Finish() {
  glFinish();
  p_->handOvers.Forget();
}

bool GlRenderer::Capture(FrameImage& out) {
  Impl& I = *p_;
  if (!I.haveFrame) return false;
  int w = I.fbW, h = I.fbH;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, I.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  out.width = w;
  out.height = h;
  out.rgb.resize(size_t(w) * h * 3);
  // GL's rows go from the bottom; the image's from the top.
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = &rgba[size_t(h - 1 - y) * w * 4];
    uint8_t* dst = &out.rgb[size_t(y) * w * 3];
    for (int x = 0; x < w; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return true;
}

}  // namespace fw
