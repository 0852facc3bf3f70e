/*
 * Builds scene parts in layers: AddBox goes through AddPart, and AddPart through AddNode, so a
 * part is a new object under the given parent that gains a pose, then a scale, a renderer, a mesh
 * and a material. The unit meshes are shared between parts, so a part takes its size from its
 * transform, while BoxMeshAt bakes size and position into a mesh of its own.
 */
#include "content/Shapes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace fw::content {

GameObject* AddNode(Scene& s, Transform* parent, const std::string& name, const Vec3& pos, const Vec3& euler) {
  GameObject* g = s.CreateObject(name, parent);
  g->transform()->SetLocalPosition(pos);
  g->transform()->SetLocalRotation(math::Euler(euler));
  return g;
}

MeshRenderer* AddPart(Scene& s, Transform* parent, const std::string& name, const MeshPtr& mesh, const Vec3& pos,
                      const Vec3& scale, const MaterialPtr& m, const Vec3& euler) {
  GameObject* g = AddNode(s, parent, name, pos, euler);
  g->transform()->SetLocalScale(scale);
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->SetSharedMaterial(m);
  return r;
}

MeshRenderer* AddBox(Scene& s, Transform* parent, const std::string& name, const Vec3& pos, const Vec3& size,
                     const MaterialPtr& m, const Vec3& euler) {
  return AddPart(s, parent, name, UnitBox(), pos, size, m, euler);
}

// The vertices themselves move, so bounds worked out for the centred box no longer hold and are
// recalculated. Size {2, 4, 2} with center {0, 2, 0} spans y from 0 to 4.
MeshPtr BoxMeshAt(const Vec3& size, const Vec3& center) {
  MeshPtr m = Mesh::Box(size);
  for (Vec3& p : m->positions) p += center;
  m->RecalculateBounds();
  return m;
}

const MeshPtr& UnitBox() {
  static const MeshPtr m = Mesh::Box();
  return m;
}
// Radius 0.5 makes the sphere one unit across, so a part's scale is its diameter.
const MeshPtr& UnitSphere() {
  static const MeshPtr m = Mesh::Sphere(0.5f, 16, 12);
  return m;
}
const MeshPtr& UnitCylinder() {
  static const MeshPtr m = Mesh::Cylinder(0.5f, 1, 16);
  return m;
}

MaterialPtr Lit(const std::string& name, const Color& c) { return Material::Create(name, c); }
MaterialPtr Unlit(const std::string& name, const Color& c) { return Material::Create(name, c, ShaderKind::Unlit); }
MaterialPtr Glowing(const std::string& name, const Color& c, const Color& emission) {
  MaterialPtr m = Material::Create(name, c);
  m->emission = emission;
  return m;
}

MaterialPtr SkyMaterial(const std::string& name, const Color& tint, const Color& ground, float exposure) {
  auto m = std::make_shared<Material>(name, ShaderKind::Sky);
  m->color = tint;
  m->SetColor("_GroundColor", ground);
  m->SetFloat("_Exposure", exposure);
  m->SetFloat("_AtmosphereThickness", 1);
  return m;
}

}  // namespace fw::content
