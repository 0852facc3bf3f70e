// Path agents in a World: walking, stopping, resuming, enabling, rebuilding.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "nav/NavTestUtil.h"

using namespace fw;
using namespace navtest;

namespace {

// Gives each test a world with a meshed plane and one building. The build input is kept, so tests
// can measure distances to the building or add an obstacle and build again.
class AgentWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = &w_.CreateEmptyScene();
    input_ = PlaneWithBox();
    surface_ = BuildSurface(*scene_, input_);
    ASSERT_TRUE(surface_->navMeshData());
  }
  NavMeshAgent* Agent(Vec3 pos, float speed = 8) { return MakeAgent(*scene_, pos, speed); }
  // Walks the agent at full speed towards +x for a second.
  void GetGoing(NavMeshAgent* a) {
    // A failed ASSERT leaves this helper only, not the test that called it, so the caller still
    // runs on after the failure is recorded.
    ASSERT_TRUE(a->SetDestination({90, 0, 20}));
    Steps(w_, 60);
    ASSERT_GT(Flat(a->velocity()), a->speed * 0.9f);
  }

  World w_;
  Scene* scene_ = nullptr;
  NavBuildInput input_;
  NavSurface* surface_ = nullptr;
};

TEST_F(AgentWorld, ReachesItsDestinationRoundTheBuilding) {
  // Start and destination lie on opposite sides of the building at (50, 50), so the straight line
  // is blocked and a detour is needed.
  NavMeshAgent* a = Agent({30, 0, 50});
  ASSERT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination({70, 0, 50}));
  EXPECT_TRUE(a->hasPath());
  EXPECT_NEAR(FlatDistance(a->destination(), {70, 0, 50}), 0, 1e-3);
  float closest = 1e9f;
  // The condition runs after the steps and also records the smallest clearance so far, so the
  // whole walk is measured and not just its end. Arrival asks for a velocity of exactly zero, not
  // merely a small one.
  const bool arrived = StepUntil(w_, 30, [&] {
    closest = std::min(closest, FootprintDistance(input_.boxes[0], a->transform()->position()));
    return FlatDistance(a->transform()->position(), {70, 0, 50}) < 0.1f && a->velocity() == Vec3(0);
  });
  ASSERT_TRUE(arrived) << a->transform()->position().x << "," << a->transform()->position().z;
  EXPECT_GE(closest, a->radius - 0.05f) << "kept clear of the building";
  EXPECT_LT(a->remainingDistance(), 0.1f);
  EXPECT_FALSE(a->pathPending());
}

TEST_F(AgentWorld, ObjectFollowsTheAgentWithItsBaseOffsetAndFacesWhereItGoes) {
  NavMeshAgent* a = Agent({10, 0, 20});
  a->baseOffset = 0.75f;
  GetGoing(a);
  const Vec3 obj = a->transform()->position();
  // The object is the agent's position raised by the offset; on the ground plane the two must
  // coincide.
  EXPECT_NEAR(obj.y - a->nextPosition().y, 0.75f, 1e-4);
  EXPECT_NEAR(FlatDistance(obj, a->nextPosition()), 0, 1e-4);
  // Only the horizontal part counts for facing. A dot product above 0.99 means within about 8
  // degrees of the direction of travel.
  const Vec3 v = glm::normalize(Vec3(a->velocity().x, 0, a->velocity().z));
  EXPECT_GT(glm::dot(a->transform()->forward(), v), 0.99f);
}

TEST_F(AgentWorld, TurnsNoFasterThanItsAngularSpeed) {
  NavMeshAgent* a = Agent({50, 0, 20});
  a->angularSpeed = 90;
  a->transform()->SetRotation(math::Euler(0, 0, 0));  // facing +z, destination behind it
  ASSERT_TRUE(a->SetDestination({50, 0, 5}));
  float yaw = 0;
  for (int i = 0; i < 30; ++i) {
    w_.Step(kDt);
    const Vec3 f = a->transform()->forward();
    // Yaw measured from +z towards +x, so the start rotation gives 0 and matches the initial
    // `yaw`.
    const float now = std::atan2(f.x, f.z) * kRad2Deg;
    float d = std::fabs(now - yaw);
    // Takes the short way round where the angle wraps: from 179 to -179 the plain difference is
    // 358, but the turn was 2.
    if (d > 180) d = 360 - d;
    EXPECT_LE(d, 90 * kDt + 1e-3f) << "frame " << i;
    yaw = now;
  }
  // Thirty frames at 90 degrees a second allow at most 45, so more than 30 shows that it turned
  // nearly all the time. Without this check an agent that never turned would pass.
  EXPECT_GT(std::fabs(yaw), 30.0f) << "it did turn";
}

TEST_F(AgentWorld, StoppingBrakesAtItsAccelerationToExactlyZeroAndStands) {
  NavMeshAgent* a = Agent({10, 0, 20});
  GetGoing(a);
  a->SetIsStopped(true);
  EXPECT_TRUE(a->isStopped());
  float speed = Flat(a->velocity());
  int frames = 0;
  // The frame limit keeps the test from hanging if the speed only creeps towards zero and never
  // gets there.
  while (a->velocity() != Vec3(0) && frames < 600) {
    w_.Step(kDt);
    const float now = glm::length(a->velocity());
    EXPECT_LE(now, speed + 1e-4f) << "never speeds up";
    // Bounds the loss of speed per frame from below, so an agent that halted at once would fail
    // here.
    EXPECT_GE(now, speed - a->acceleration * kDt - 1e-3f) << "brakes at its acceleration, no faster";
    speed = now;
    ++frames;
  }
  EXPECT_EQ(a->velocity(), Vec3(0));
  // Braking from speed 8 at a constant rate takes 8 / acceleration seconds; three frames of slack
  // cover rounding to whole frames and a start slightly below full speed.
  EXPECT_NEAR(frames * kDt, 8.0f / a->acceleration, 3 * kDt);
  const Vec3 stood = a->transform()->position();
  Steps(w_, 120);
  EXPECT_EQ(a->transform()->position(), stood);
  EXPECT_EQ(a->velocity(), Vec3(0));
  EXPECT_TRUE(a->hasPath()) << "stopping keeps the destination";
  EXPECT_NEAR(FlatDistance(a->destination(), {90, 0, 20}), 0, 1e-3);
}

TEST_F(AgentWorld, AStoppedAgentStandsStillWhileOthersPassClose) {
  NavMeshAgent* a = Agent({10, 0, 20});
  GetGoing(a);
  a->SetIsStopped(true);
  ASSERT_TRUE(StepUntil(w_, 3, [&] { return a->velocity() == Vec3(0); }));
  const Vec3 stood = a->transform()->position();
  // Others walk by on both sides, just clear of it, and one heads straight for it.
  std::vector<NavMeshAgent*> others;
  // The passers-by start 12 behind and end 12 ahead, offset 1.4 to either side, so they are
  // closest just as they draw level.
  for (float side : {-1.4f, 1.4f}) {
    others.push_back(Agent(stood + Vec3(-12, 0, side)));
    ASSERT_TRUE(others.back()->SetDestination(stood + Vec3(12, 0, side)));
  }
  others.push_back(Agent(stood + Vec3(0, 0, 12)));
  ASSERT_TRUE(others.back()->SetDestination(stood + Vec3(0, 0, -12)));
  for (int i = 0; i < 240; ++i) {
    w_.Step(kDt);
    // The reported velocity must stay zero even when the crowd shifts the agent; the small shift
    // itself is allowed for after the loop.
    ASSERT_EQ(a->velocity(), Vec3(0)) << "frame " << i;
  }
  EXPECT_LT(FlatDistance(a->transform()->position(), stood), 1.0f) << "at most pushed aside";
}

TEST_F(AgentWorld, ResumingHeadsForTheDestinationAgain) {
  NavMeshAgent* a = Agent({10, 0, 20});
  GetGoing(a);
  a->SetIsStopped(true);
  Steps(w_, 90);
  ASSERT_EQ(a->velocity(), Vec3(0));
  a->SetIsStopped(false);
  EXPECT_FALSE(a->isStopped());
  Steps(w_, 30);
  EXPECT_GT(a->velocity().x, 1.0f);
  EXPECT_TRUE(StepUntil(w_, 20, [&] { return FlatDistance(a->transform()->position(), {90, 0, 20}) < 0.1f; }));
}

TEST_F(AgentWorld, ADestinationSetWhileStoppedWaitsForTheResume) {
  NavMeshAgent* a = Agent({10, 0, 20});
  a->SetIsStopped(true);
  // Accepted while stopped: the destination is stored, and the agent must not move until it is
  // resumed.
  ASSERT_TRUE(a->SetDestination({10, 0, 80}));
  Steps(w_, 60);
  EXPECT_NEAR(FlatDistance(a->transform()->position(), {10, 0, 20}), 0, 1e-3);
  a->SetIsStopped(false);
  EXPECT_TRUE(StepUntil(w_, 20, [&] { return FlatDistance(a->transform()->position(), {10, 0, 80}) < 0.1f; }));
}

TEST_F(AgentWorld, DisableRemovesAndEnableReAddsWhereTheObjectIsNow) {
  NavMeshAgent* a = Agent({10, 0, 20});
  GetGoing(a);
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  // Disabling clears the velocity at once, before another step, so nothing reads the old speed
  // from an agent that is no longer in the crowd.
  EXPECT_EQ(a->velocity(), Vec3(0));
  a->transform()->SetPosition({80, 0.3f, 80});
  Steps(w_, 10);
  EXPECT_EQ(a->transform()->position(), Vec3(80, 0.3f, 80)) << "a disabled agent leaves its object alone";
  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(FlatDistance(a->nextPosition(), {80, 0, 80}), 0, 1e-3);
  // Enabling starts afresh: the destination from before is dropped, so the caller has to set a new
  // one.
  EXPECT_FALSE(a->hasPath());
  Steps(w_, 30);
  EXPECT_NEAR(FlatDistance(a->transform()->position(), {80, 0, 80}), 0, 1e-3) << "stands without a destination";
  ASSERT_TRUE(a->SetDestination({80, 0, 60}));
  EXPECT_TRUE(StepUntil(w_, 10, [&] { return FlatDistance(a->transform()->position(), {80, 0, 60}) < 0.1f; }));
}

TEST_F(AgentWorld, EnablingInsideTheBuildingPutsItOutsideOrOffTheMesh) {
  NavMeshAgent* a = Agent({20, 0, 20});
  a->SetEnabled(false);
  a->transform()->SetPosition({50, 0, 50});  // the middle of the building, 5 from any edge
  a->SetEnabled(true);
  EXPECT_FALSE(a->isOnNavMesh()) << "too far from the mesh to be placed";
  a->SetIsStopped(true);
  EXPECT_FALSE(a->isStopped()) << "an agent off the mesh cannot be stopped";
  EXPECT_FALSE(a->SetDestination({80, 0, 80}));
  a->SetEnabled(false);
  a->transform()->SetPosition({44.8f, 0, 50});  // just inside the wall
  a->SetEnabled(true);
  ASSERT_TRUE(a->isOnNavMesh());
  EXPECT_GE(FootprintDistance(input_.boxes[0], a->nextPosition()), a->radius);
}

TEST_F(AgentWorld, MovingTheObjectWarpsTheAgent) {
  NavMeshAgent* a = Agent({10, 0, 20});
  GetGoing(a);
  a->transform()->SetPosition({20, 0, 80});
  // The agent takes up the new position of its object during the step. It may walk a little in the
  // same frame, so the distance is compared loosely.
  w_.Step(kDt);
  EXPECT_LT(FlatDistance(a->nextPosition(), {20, 0, 80}), 0.5f);
  EXPECT_TRUE(a->hasPath());
  EXPECT_TRUE(a->Warp({70, 0, 80}));
  EXPECT_NEAR(FlatDistance(a->transform()->position(), {70, 0, 80}), 0, 1e-3);
  // A warp to a place without mesh reports failure and leaves the object where it was.
  EXPECT_FALSE(a->Warp({500, 0, 500}));
  EXPECT_NEAR(FlatDistance(a->transform()->position(), {70, 0, 80}), 0, 1e-3);
}

TEST_F(AgentWorld, APushOnTheWayKeepsThePathAndTheSpeed) {
  NavMeshAgent* a = Agent({10, 0, 20});
  GetGoing(a);
  // Nudged sideways every frame, as a body resting on the ground would be corrected.
  for (int i = 0; i < 30; ++i) {
    // A small push has to be taken over as a correction, not as a warp that resets the motion.
    // Thirty pushes of 0.05 add up to 1.5 on z, and the check below asks for at least 0.5 of it,
    // since the agent steers back meanwhile.
    a->transform()->SetPosition(a->transform()->position() + Vec3(0, -0.1f, 0.05f));
    w_.Step(kDt);
    ASSERT_GT(Flat(a->velocity()), a->speed * 0.8f) << "frame " << i;
  }
  EXPECT_GT(a->transform()->position().z, 20.5f) << "the pushes moved it";
  EXPECT_TRUE(a->hasPath());
  EXPECT_TRUE(StepUntil(w_, 20, [&] { return FlatDistance(a->transform()->position(), {90, 0, 20}) < 0.1f; }));
}

TEST_F(AgentWorld, SpeedChangesTakeEffectOnTheWay) {
  NavMeshAgent* a = Agent({10, 0, 20});
  GetGoing(a);
  a->speed = 2;
  Steps(w_, 60);
  EXPECT_NEAR(Flat(a->velocity()), 2, 0.05f);
}

TEST_F(AgentWorld, RebuildKeepsAgentsWalking) {
  NavMeshAgent* walker = Agent({10, 0, 20});
  NavMeshAgent* bystander = Agent({80, 0, 80});
  GetGoing(walker);
  // Kept only to compare addresses after the rebuild; it is not dereferenced.
  const NavMeshData* before = surface_->navMeshData().get();
  // A new kiosk lands on the bystander.
  input_.AddBox(Box({80, 1, 80}, {1.5f, 1, 1.5f}));
  ASSERT_TRUE(surface_->BuildNavMesh(input_));
  EXPECT_NE(surface_->navMeshData().get(), before);
  EXPECT_TRUE(walker->isOnNavMesh());
  EXPECT_TRUE(walker->hasPath());
  // Read before any step, so the rebuild itself has to carry the velocity over.
  EXPECT_GT(Flat(walker->velocity()), walker->speed * 0.9f) << "no halt on a rebuild";
  ASSERT_TRUE(bystander->isOnNavMesh()) << "re-added beside the kiosk";
  EXPECT_GE(FootprintDistance(input_.boxes.back(), bystander->nextPosition()), bystander->radius);
  w_.Step(kDt);
  // Checked again after a step, because the object follows its agent then: the agent was moved
  // beside the kiosk by the rebuild, its object only now.
  EXPECT_GE(FootprintDistance(input_.boxes.back(), bystander->transform()->position()), bystander->radius);
  EXPECT_TRUE(StepUntil(w_, 20, [&] { return FlatDistance(walker->transform()->position(), {90, 0, 20}) < 0.1f; }));
}

TEST_F(AgentWorld, AgentsKeepApart) {
  NavMeshAgent* a = Agent({20, 0, 30});
  NavMeshAgent* b = Agent({80, 0, 30});
  ASSERT_TRUE(a->SetDestination({80, 0, 30}));
  ASSERT_TRUE(b->SetDestination({20, 0, 30}));
  float closest = 1e9f;
  // The two meet head on. At speed 8 each covers 60 in 7.5 seconds, so 600 frames leave time to
  // step aside and still arrive.
  for (int i = 0; i < 600; ++i) {
    w_.Step(kDt);
    closest = std::min(closest, FlatDistance(a->nextPosition(), b->nextPosition()));
  }
  // Allows a tenth of overlap, since agents are steered apart and not held apart exactly.
  EXPECT_GT(closest, (a->radius + b->radius) * 0.9f);
  EXPECT_LT(FlatDistance(a->nextPosition(), {80, 0, 30}), 0.5f);
}

TEST_F(AgentWorld, TimeScaleZeroFreezesAgents) {
  NavMeshAgent* a = Agent({10, 0, 20});
  GetGoing(a);
  Time::SetTimeScale(0);
  const Vec3 at = a->transform()->position();
  Steps(w_, 30);
  EXPECT_EQ(a->transform()->position(), at);
  // Back to normal time before the last check, which shows that the freeze kept the destination:
  // the agent walks on without being told again.
  Time::SetTimeScale(1);
  Steps(w_, 5);
  EXPECT_GT(a->transform()->position().x, at.x);
}

TEST_F(AgentWorld, InstantiatedTemplateCarriesItsSettings) {
  GameObject* tmpl = scene_->CreateTemplate("Car");
  auto* ta = tmpl->AddComponent<NavMeshAgent>();
  ta->speed = 12;
  ta->acceleration = 30;
  ta->radius = 1.2f;
  ta->baseOffset = -0.2f;
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({20, 0, 20}, hit, 100));
  // The template keeps its own component and the copy gets another, so speed 12 and the offset
  // below must have been copied over, and only the copy may join the crowd.
  GameObject* car = w_.Instantiate(tmpl, hit.position, math::Identity());
  auto* a = car->GetComponent<NavMeshAgent>();
  ASSERT_NE(a, ta);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_FALSE(ta->isOnNavMesh()) << "the template is not in the crowd";
  EXPECT_FLOAT_EQ(a->radius, 1.2f);
  ASSERT_TRUE(a->SetDestination({20, 0, 90}));
  Steps(w_, 120);
  EXPECT_NEAR(Flat(a->velocity()), 12, 0.1f);
  // A negative offset puts the object below the agent's position by the same rule as a positive
  // one above it.
  EXPECT_NEAR(a->transform()->position().y, a->nextPosition().y - 0.2f, 1e-4);
}

TEST_F(AgentWorld, DestroyingAnAgentTakesItOutOfTheCrowd) {
  NavMeshAgent* a = Agent({10, 0, 20});
  NavMeshAgent* b = Agent({10, 0, 25});
  ASSERT_EQ(NavSystem::Current()->Crowd(0).agentCount(), 2);
  Component::Destroy(a->gameObject());
  // Destruction takes effect with the step, so the crowd is counted after it. Crowds are kept per
  // agent type, and 0 is the default type.
  w_.Step(kDt);
  EXPECT_EQ(NavSystem::Current()->Crowd(0).agentCount(), 1);
  EXPECT_TRUE(b->isOnNavMesh());
}

TEST_F(AgentWorld, DisablingTheSurfaceTakesItsMeshAway) {
  NavMeshAgent* a = Agent({10, 0, 20});
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({10, 0, 20}, hit, 1));
  surface_->SetEnabled(false);
  EXPECT_FALSE(NavMesh::SamplePosition({10, 0, 20}, hit, 1));
  EXPECT_FALSE(a->isOnNavMesh());
  // Brings the mesh back without a new build and puts the agent on it again, with no step in
  // between.
  surface_->SetEnabled(true);
  EXPECT_TRUE(NavMesh::SamplePosition({10, 0, 20}, hit, 1));
  EXPECT_TRUE(a->isOnNavMesh());
}

TEST(NavWorld, AgentEnabledBeforeAnyMeshIsPlacedByTheFirstBuild) {
  World w;
  Scene& s = w.CreateEmptyScene();
  NavMeshAgent* a = MakeAgent(s, {10, 0, 10});
  EXPECT_FALSE(a->isOnNavMesh());
  // The build places agents that are already waiting, so the order of agent and mesh does not
  // matter to a scene.
  BuildSurface(s, PlaneWithBox());
  EXPECT_TRUE(a->isOnNavMesh());
}

TEST(NavWorld, EachWorldStartsWithoutMeshesOrAgents) {
  // Repeats the whole life of a world, so a mesh or an agent left behind by one round would show
  // up in the first query or in the count of the next.
  for (int round = 0; round < 3; ++round) {
    World w;
    Scene& s = w.CreateEmptyScene();
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({10, 0, 10}, hit, 100)) << "round " << round;
    NavBuildInput in;
    in.AddGroundRect(0, 0, 40, 40);
    BuildSurface(s, in);
    NavMeshAgent* a = MakeAgent(s, {10, 0, 10});
    ASSERT_NE(NavSystem::Current(), nullptr);
    EXPECT_EQ(NavSystem::Current()->Crowd(0).agentCount(), 1) << "round " << round;
    ASSERT_TRUE(a->SetDestination({30, 0, 30}));
    Steps(w, 30);
    EXPECT_GT(a->transform()->position().x, 10.5f);
  }
  // The last world is gone by now, and the navigation system with it, so callers must expect null
  // outside a world.
  EXPECT_EQ(NavSystem::Current(), nullptr);
}

TEST(NavWorld, SceneLoadDropsTheOldScenesMeshAndAgents) {
  World w;
  w.RegisterScene("A", [](Scene& s) {
    NavBuildInput in;
    in.AddGroundRect(0, 0, 40, 40);
    BuildSurface(s, in);
    MakeAgent(s, {10, 0, 10});
  });
  w.RegisterScene("B", [](Scene&) {});
  ASSERT_TRUE(w.LoadSceneNow("A"));
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({10, 0, 10}, hit, 1));
  ASSERT_TRUE(w.LoadSceneNow("B"));
  EXPECT_FALSE(NavMesh::SamplePosition({10, 0, 10}, hit, 1));
  // The system itself outlives the change of scene; its crowd is empty because the agents went
  // with scene A.
  EXPECT_EQ(NavSystem::Current()->Crowd(0).agentCount(), 0);
}

TEST(NavWorld, SurfaceGathersGeometryFromRegisteredCollectors) {
  World w;
  Scene& s = w.CreateEmptyScene();
  int calls = 0;
  // The callback captures locals by reference, so it must not stay registered after this test
  // returns.
  NavGeometry::RegisterCollector("test-ground", [&](const NavCollectContext& ctx, NavBuildInput& in) {
    ++calls;
    EXPECT_EQ(ctx.scene, &s);
    in.AddGroundRect(0, 0, 50, 50);
  });
  NavGeometry::RegisterCollector("test-kiosk", [&](const NavCollectContext&, NavBuildInput& in) {
    in.AddBox(Box({25, 1, 25}, {2, 1, 2}));
  });
  GameObject* holder = s.CreateObject("NavMesh");
  auto* surface = holder->AddComponent<NavSurface>();
  const bool built = surface->BuildNavMesh();
  // Both are removed before the result is asserted, because a failing ASSERT returns from the test
  // and would leave collectors with dangling references.
  NavGeometry::UnregisterCollector("test-ground");
  NavGeometry::UnregisterCollector("test-kiosk");
  ASSERT_TRUE(built);
  EXPECT_EQ(calls, 1);
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({25, 0, 25}, hit, 10));
  EXPECT_GE(FootprintDistance(Box({25, 1, 25}, {2, 1, 2}), hit.position), surface->agentRadius);
  // Nothing registered now: no ground, a clear report, and the old mesh is gone.
  testing::internal::CaptureStderr();
  // A failed build does not fall back on the previous mesh: the query below finds nothing where
  // there was ground before.
  EXPECT_FALSE(surface->BuildNavMesh());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "navmesh: no walkable ground in the build input\n");
  EXPECT_FALSE(NavMesh::SamplePosition({25, 0, 25}, hit, 10));
}

TEST(NavWorld, ChildrenOnlyCollectionSeesTheSurfacesSubtree) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* holder = s.CreateObject("City");
  GameObject* inside = s.CreateObject("Block", holder->transform());
  GameObject* outside = s.CreateObject("Elsewhere");
  GameObject* hidden = s.CreateObject("Hidden", holder->transform());
  hidden->SetLayer(kLayerNoRaycast);
  // Filled in by hand to test the filter alone, without a collector or a build.
  NavCollectContext ctx;
  ctx.surfaceObject = holder;
  ctx.collectObjects = CollectObjects::Children;
  // Every layer except the one given to the hidden child, which is thus left out although it
  // belongs to the subtree.
  ctx.layerMask = ~(1 << kLayerNoRaycast);
  EXPECT_TRUE(ctx.Includes(*holder));
  EXPECT_TRUE(ctx.Includes(*inside));
  EXPECT_FALSE(ctx.Includes(*outside));
  EXPECT_FALSE(ctx.Includes(*hidden));
  // Dropping the subtree rule lets the outside object in, but an inactive object stays excluded.
  ctx.collectObjects = CollectObjects::All;
  EXPECT_TRUE(ctx.Includes(*outside));
  outside->SetActive(false);
  EXPECT_FALSE(ctx.Includes(*outside));
}

TEST(NavWorld, AgentTypesHaveTheirOwnMeshes) {
  World w;
  Scene& s = w.CreateEmptyScene();
  NavBuildInput people;
  people.AddGroundRect(0, 0, 40, 40);
  NavBuildInput cars;
  cars.AddGroundRect(100, 0, 140, 40);
  BuildSurface(s, people);
  NavSurface* carSurface = s.CreateObject("CarMesh")->AddComponent<NavSurface>();
  carSurface->agentTypeID = 1;
  carSurface->agentRadius = 1.5f;
  ASSERT_TRUE(carSurface->BuildNavMesh(cars));
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({20, 0, 20}, hit, 1));
  EXPECT_FALSE(NavMesh::SamplePosition({120, 0, 20}, hit, 1)) << "the default query uses type 0";
  EXPECT_TRUE(NavMesh::SamplePosition({120, 0, 20}, hit, 1, NavMeshQueryFilter{1, kNavAllAreas}));
  // Created with type 0, whose mesh ends at x = 40, so it finds nothing to stand on at 120.
  NavMeshAgent* car = MakeAgent(s, {120, 0, 20});
  EXPECT_FALSE(car->isOnNavMesh());
  car->agentTypeID = 1;
  // The changed type is picked up by the step, which moves the agent to the crowd of type 1.
  w.Step(kDt);
  EXPECT_TRUE(car->isOnNavMesh());
  EXPECT_EQ(NavSystem::Current()->Crowd(1).agentCount(), 1);
  EXPECT_EQ(NavSystem::Current()->Crowd(0).agentCount(), 0);
}

TEST(NavWorld, ManyAgentsGrowTheCrowd) {
  World w;
  Scene& s = w.CreateEmptyScene();
  NavBuildInput in;
  in.AddGroundRect(0, 0, 200, 200);
  BuildSurface(s, in);
  std::vector<NavMeshAgent*> agents;
  // Fifteen columns by ten rows, 12 apart, reaching x = 173 and z = 113 on ground of 200. Each
  // agent walks just 5, so neighbours do not get in each other's way and the test is about their
  // number.
  for (int i = 0; i < 150; ++i) agents.push_back(MakeAgent(s, {5.0f + (i % 15) * 12, 0, 5.0f + (i / 15) * 12}));
  for (NavMeshAgent* a : agents) {
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination(a->transform()->position() + Vec3(5, 0, 0)));
  }
  Steps(w, 120);
  for (NavMeshAgent* a : agents) EXPECT_LT(a->remainingDistance(), 0.2f);
}

}  // namespace
