// The pieces the procedural content is made of: named parts built from the engine's unit meshes,
// and the few material kinds the scenes use.
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace fw {
class GameObject;
class Scene;
class Transform;
}  // namespace fw

namespace fw::content {

// An empty part at a local position and Euler angles.
GameObject* AddNode(Scene& s, Transform* parent, const std::string& name, const Vec3& pos = {0, 0, 0},
                    const Vec3& euler = {0, 0, 0});
// A part drawing `mesh` with a local pose and scale.
MeshRenderer* AddPart(Scene& s, Transform* parent, const std::string& name, const MeshPtr& mesh, const Vec3& pos,
                      const Vec3& scale, const MaterialPtr& m, const Vec3& euler = {0, 0, 0});
// A box part: the unit box scaled to `size`.
MeshRenderer* AddBox(Scene& s, Transform* parent, const std::string& name, const Vec3& pos, const Vec3& size,
                     const MaterialPtr& m, const Vec3& euler = {0, 0, 0});

// A box mesh of `size` whose centre sits at `center` (for a renderer on an object whose origin is
// on the ground).
MeshPtr BoxMeshAt(const Vec3& size, const Vec3& center);
// The unit meshes, made once and shared.
const MeshPtr& UnitBox();
const MeshPtr& UnitSphere();
const MeshPtr& UnitCylinder();  // radius 0.5, height 1, along y

MaterialPtr Lit(const std::string& name, const Color& c);
MaterialPtr Unlit(const std::string& name, const Color& c);
// A lit surface that also gives off light of its own (bulbs, lamps, signs).
MaterialPtr Glowing(const std::string& name, const Color& c, const Color& emission);
// A procedural sky: `tint` overhead, `ground` below the horizon, brightness `exposure`.
MaterialPtr SkyMaterial(const std::string& name, const Color& tint, const Color& ground, float exposure);

}  // namespace fw::content
