// Radar markers: placement above the owner, the shapes, the material and hiding.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/cameras/RadarBar.h"
#include "game/cameras/RadarBox.h"
#include "game/cameras/RadarItem.h"
#include "game/cameras/RadarSphere.h"

namespace fw::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void ExpectVec(const Vec3& got, const Vec3& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}
// Takes the absolute dot product, since a quaternion and its negative are the same rotation.
void ExpectRot(const Quat& got, const Quat& want) { EXPECT_NEAR(std::abs(glm::dot(got, want)), 1, 1e-5f); }

enum class Shape { Item, Bar, Box, Sphere };

struct ShapeCase {
  const char* name;
  Shape shape;
  Vec3 scale;          // after creation
  // Checked only for the bar and the box, which set their own rotation at creation; an item or
  // sphere keeps the one it was instantiated with.
  Quat createdAs;      // world rotation after creation
  Quat extra;          // turn after placement
};

class Radar : public ::testing::Test {
 protected:
  void SetUp() override {
    car = s.CreateObject("C0001[Taxi]");
    car->transform()->SetPosition({12, 0, -40});
    car->transform()->SetEulerAngles({0, 90, 0});  // facing east
    carMaterial = Material::Create("car marker", {1, 1, 0, 1});
  }
  // A marker template the way the owners' templates carry one.
  GameObject* Template(Shape shape) {
    GameObject* t = s.CreateTemplate("Radar Marker");
    t->AddComponent<MeshRenderer>()->mesh = Mesh::Box();
    t->GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("template", {1, 1, 1, 1}));
    switch (shape) {
      case Shape::Item: t->AddComponent<RadarItem>(); break;
      case Shape::Bar: t->AddComponent<RadarBar>(); break;
      case Shape::Box: t->AddComponent<RadarBox>(); break;
      case Shape::Sphere: t->AddComponent<RadarSphere>(); break;
    }
    return t;
  }
  // What an owner does: create at its x/z and the template's height, then parent without
  // keeping the world position.
  GameObject* Attach(GameObject* tmpl, GameObject* owner) {
    const Vec3 p = owner->transform()->position();
    // Looking for the base type finds a bar, box or sphere as well, so one helper serves all four
    // shapes.
    const float h = tmpl->GetComponent<RadarItem>()->displayHeight;
    GameObject* m = w.Instantiate(tmpl, {p.x, h, p.z}, math::Identity());
    // With false, the world position just given becomes the local one. Under the car at (12, 0,
    // -40) facing east, local (12, 1000, -40) lands at (-28, 1000, -52), and the marker stays
    // there until its first frame places it.
    m->transform()->SetParent(owner->transform(), false);
    return m;
  }
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* car = nullptr;
  MaterialPtr carMaterial;
};

class RadarShapes : public Radar, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RadarShapes, CreationShapeThenFloatsAboveTheOwnerLookingItsWay) {
  const ShapeCase& p = GetParam();
  GameObject* m = Attach(Template(p.shape), car);
  ExpectVec(m->transform()->localScale(), p.scale);
  // Before its first frame the marker is still where the parenting put it.
  ExpectVec(m->transform()->position(), car->transform()->TransformPoint({12, 1000, -40}));

  w.Step(kFrame);
  ExpectVec(m->transform()->position(), {12, 1000, -40});
  const Quat placed = math::LookRotation({1, 0, 0}, math::kUp);
  ExpectRot(m->transform()->rotation(), placed * p.extra);
  // The bar's extra turn moves its axes off the owner's heading, so its own test below checks
  // them.
  if (p.shape != Shape::Bar) {
    ExpectVec(m->transform()->forward(), {1, 0, 0});
    ExpectVec(m->transform()->up(), {0, 1, 0});
  }
  // Only one extra turn per frame, not an accumulating one.
  w.Step(kFrame);
  ExpectRot(m->transform()->rotation(), placed * p.extra);
}

// Without a parent the marker does no placement and ignores enabledStatus, which is why the
// template switches it off here: hiding without an owner would show as an inactive object.
TEST_P(RadarShapes, WithoutAnOwnerItStaysAsCreated) {
  const ShapeCase& p = GetParam();
  GameObject* tmpl = Template(p.shape);
  tmpl->GetComponent<RadarItem>()->enabledStatus = false;
  GameObject* m = w.Instantiate(tmpl, {3, 50, 4}, math::Euler(0, 30, 0));
  const Quat created = m->transform()->rotation();
  for (int i = 0; i < 5; ++i) w.Step(kFrame);
  EXPECT_TRUE(m->activeSelf()) << "not hidden without an owner";
  ExpectVec(m->transform()->position(), {3, 50, 4});
  ExpectRot(m->transform()->rotation(), created);
  // The bar and the box replace the 30 degree yaw passed in with a rotation of their own, (90, 0,
  // 0) and none.
  if (p.shape != Shape::Item && p.shape != Shape::Sphere) ExpectRot(created, p.createdAs);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RadarShapes,
    ::testing::Values(ShapeCase{"Item", Shape::Item, {1, 1, 1}, math::Identity(), math::Identity()},
                      ShapeCase{"Bar", Shape::Bar, {5, 5, 5}, math::Euler(90, 0, 0), math::Euler(0, 90, 90)},
                      ShapeCase{"Box", Shape::Box, {30, 1, 30}, math::Euler(0, 0, 0), math::Identity()},
                      ShapeCase{"Sphere", Shape::Sphere, {30, 1, 30}, math::Identity(), math::Identity()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Radar, TheBarLiesLevelAlongTheHeading) {
  GameObject* m = Attach(Template(Shape::Bar), car);
  w.Step(kFrame);
  // The extra turn is about the bar's own axes: its long (y) axis ends up level, pointing the
  // way the east-facing owner goes (turned about the world's axes it would point north).
  ExpectVec(m->transform()->up(), {1, 0, 0});
  // Tracing the forward axis: the extra turn takes z to +x, and the placement's east heading takes
  // +x on to -z, which is south.
  ExpectVec(m->transform()->forward(), {0, 0, -1});
}

TEST_F(Radar, FollowsTheOwnerAndANewHeightOnTheNextFrame) {
  GameObject* m = Attach(Template(Shape::Box), car);
  auto* r = m->GetComponent<RadarItem>();
  w.Step(kFrame);
  car->transform()->SetPosition({-7, 3, 25});
  car->transform()->SetEulerAngles({10, 180, 0});  // nose down a little, facing south
  r->SetDisplayHeight(600);
  EXPECT_FLOAT_EQ(r->GetDisplayHeight(), 600);
  w.Step(kFrame);
  // The owner's own height of 3 does not count: the display height is a world height, so y is 600
  // and not 603.
  ExpectVec(m->transform()->position(), {-7, 600, 25});
  ExpectRot(m->transform()->rotation(), math::LookRotation(car->transform()->forward(), math::kUp));
  // The owner's 10 degree pitch comes along, because the heading is its full forward vector and
  // not a flattened one.
  ExpectVec(m->transform()->forward(), car->transform()->forward());
}

// A still marker is not placed again, so each of these changes must still move it.
struct ChangeCase {
  const char* name;
  std::function<void(GameObject* car, GameObject* carrier, GameObject* other, GameObject* marker)> change;
};

class RadarChanges : public Radar, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RadarChanges, AStillMarkerKeepsItsPoseAndEveryChangeStillReachesIt) {
  for (Shape shape : {Shape::Item, Shape::Bar}) {
    SCOPED_TRACE(shape == Shape::Bar ? "bar" : "item");
    GameObject* carrier = s.CreateObject("Carrier");
    // true keeps the car's world pose, so in the second pass the car starts from wherever the
    // change in the first pass left it. The expectations are therefore read from the owner and not
    // fixed.
    car->transform()->SetParent(carrier->transform(), true);
    GameObject* other = s.CreateObject("Other");
    other->transform()->SetPosition({100, 2, 100});
    other->transform()->SetEulerAngles({0, 45, 0});
    GameObject* m = Attach(Template(shape), car);
    auto* r = m->GetComponent<RadarItem>();
    w.Step(kFrame);
    const Quat extra = shape == Shape::Bar ? math::Euler(0, 90, 90) : math::Identity();
    // Writing the marker's transform again would change this version, so an equal value after the
    // next step shows that the placement was skipped.
    const uint64_t still = m->transform()->worldVersion();
    w.Step(kFrame);
    EXPECT_EQ(m->transform()->worldVersion(), still) << "placed again with nothing moved";

    GetParam().change(car, carrier, other, m);
    w.Step(kFrame);
    // Read after the change, since the NewOwner row hangs the marker under another object.
    Transform* owner = m->transform()->parent();
    const Vec3 at = owner->position();
    ExpectVec(m->transform()->position(), {at.x, r->displayHeight, at.z});
    ExpectRot(m->transform()->rotation(), math::LookRotation(owner->forward(), math::kUp) * extra);
    // A second frame with nothing new must leave the pose alone; a bar that turned again from its
    // present rotation would add its extra turn twice.
    w.Step(kFrame);
    ExpectRot(m->transform()->rotation(), math::LookRotation(owner->forward(), math::kUp) * extra);
  }
}

// The rows cover the inputs a skipped placement could overlook: the owner's pose, the pose it
// inherits from its own parent, the marker's own transform, the height and the parent itself.
INSTANTIATE_TEST_SUITE_P(
    Table, RadarChanges,
    ::testing::Values(
        ChangeCase{"OwnerMoves", [](GameObject* c, GameObject*, GameObject*, GameObject*) { c->transform()->SetPosition({-7, 3, 25}); }},
        ChangeCase{"OwnerTurns", [](GameObject* c, GameObject*, GameObject*, GameObject*) { c->transform()->SetEulerAngles({0, 200, 0}); }},
        ChangeCase{"OwnersParentMoves", [](GameObject*, GameObject* p, GameObject*, GameObject*) { p->transform()->SetPosition({5, 0, 9}); }},
        ChangeCase{"OwnersParentTurns", [](GameObject*, GameObject* p, GameObject*, GameObject*) { p->transform()->SetEulerAngles({0, -60, 0}); }},
        ChangeCase{"MarkerMovedFromOutside", [](GameObject*, GameObject*, GameObject*, GameObject* m) { m->transform()->SetPosition({1, 2, 3}); }},
        ChangeCase{"MarkerTurnedFromOutside", [](GameObject*, GameObject*, GameObject*, GameObject* m) { m->transform()->SetEulerAngles({30, 10, 0}); }},
        ChangeCase{"NewHeight", [](GameObject*, GameObject*, GameObject*, GameObject* m) { m->GetComponent<RadarItem>()->SetDisplayHeight(600); }},
        ChangeCase{"NewOwner", [](GameObject*, GameObject*, GameObject* o, GameObject* m) { m->transform()->SetParent(o->transform(), false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Radar, MaterialComesFromTheTemplateOrSetMaterial) {
  GameObject* tmpl = Template(Shape::Sphere);
  MaterialPtr passengerMaterial = Material::Create("passenger marker", {0, 1, 0, 1});
  // Set on the template, so it has to reach the instance through Instantiate and then its
  // renderer.
  tmpl->GetComponent<RadarItem>()->radarMaterial = passengerMaterial;
  GameObject* m = Attach(tmpl, car);
  auto* rend = m->GetComponent<Renderer>();
  auto* r = m->GetComponent<RadarItem>();
  w.Step(kFrame);
  // The pointers are compared, so the renderer must show this very material and not a copy.
  EXPECT_EQ(rend->material(), passengerMaterial.get());

  // Null means no change: neither the renderer nor the stored field is cleared.
  r->SetMaterial(nullptr);
  EXPECT_EQ(rend->material(), passengerMaterial.get());
  EXPECT_EQ(r->radarMaterial, passengerMaterial);
  r->SetMaterial(carMaterial);
  EXPECT_EQ(rend->material(), carMaterial.get());
  EXPECT_EQ(r->radarMaterial, carMaterial);
}

TEST_F(Radar, NoMaterialKeepsTheTemplateOne) {
  GameObject* m = Attach(Template(Shape::Item), car);
  w.Step(kFrame);
  EXPECT_EQ(m->GetComponent<Renderer>()->sharedMaterial()->name, "template");
  // Without a renderer the material is only stored.
  GameObject* bare = s.CreateObject("Bare", car->transform());
  auto* r = bare->AddComponent<RadarItem>();
  r->SetMaterial(carMaterial);
  EXPECT_EQ(r->radarMaterial, carMaterial);
}

TEST_F(Radar, ADisabledMarkerHidesOnItsFirstFrameAndStaysHidden) {
  GameObject* tmpl = Template(Shape::Bar);
  tmpl->GetComponent<RadarItem>()->enabledStatus = false;
  GameObject* m = Attach(tmpl, car);
  auto* r = m->GetComponent<RadarItem>();
  // The flag reads back at once, but the object itself is hidden by the marker's own frame in the
  // step below.
  EXPECT_FALSE(r->IsEnabled());
  w.Step(kFrame);
  EXPECT_FALSE(m->activeSelf());
  r->SetEnableStatus(true);
  for (int i = 0; i < 5; ++i) w.Step(kFrame);
  EXPECT_FALSE(m->activeSelf()) << "it gets no frames to show itself again";

  // Activated from outside it shows and follows its owner again.
  m->SetActive(true);
  w.Step(kFrame);
  EXPECT_TRUE(m->activeSelf());
  ExpectVec(m->transform()->position(), {12, 1000, -40});

  // Hiding works on a later frame too, not just on the first.
  r->SetEnableStatus(false);
  w.Step(kFrame);
  EXPECT_FALSE(m->activeSelf());
}

}  // namespace
}  // namespace fw::game
