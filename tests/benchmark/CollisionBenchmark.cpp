#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "Gjk.h"
#include "Projectile.h"
#include "SceneGraph.h"
#include "TimerTask.h"
#include "WorldObject.h"
#include "game/TestModels.h"

// The collision test as the movement task drives it: every frame each mover proposes its step and
// moves, asking its neighbours through Collide. Everything is seeded, the frame time is fixed and
// nothing reads a clock, so every run replays the same frames; the figure to read is
// time_per_collide, the cost of one Collide call including its share of the neighbour query.
namespace
{
const float frameSeconds = 1.0f / 60.0f;
const int moverCount = 200;
const int enemyCount = 40;
// Half the edge of the test cubes in model units: edge 1 in world units.
const float cubeHalfModelUnits = 10.0f;

std::int64_t collideCalls = 0;

class CountedLaser : public CLaserMGProjectile
{
public:
  CountedLaser(float dx, float dy) : CLaserMGProjectile("projectile.lasermg", "player", dx, dy, 0.0f) {}
  bool Collide(CMMSmartPtr<VOB> other) override
  {
    ++collideCalls;
    return CLaserMGProjectile::Collide(other);
  }
};

class CountedEnemy : public VMOB
{
public:
  CountedEnemy(float dx, float dy) : VMOB("enemy", dx, dy, 0.0f) { speed = 0.5f; }
  bool Collide(CMMSmartPtr<VOB> other) override
  {
    ++collideCalls;
    return VMOB::Collide(other);
  }
};

// Runs fn with standard output sent nowhere: releasing the world prints a line per object.
template <typename Fn>
void Quietly(Fn fn)
{
  std::fflush(stdout);
  const int saved = dup(1);
  std::FILE* sink = std::fopen("/dev/null", "w");
  dup2(fileno(sink), 1);
  fn();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::fclose(sink);
}

// A field of short wall runs every 8 units and enemies scattered between them, in a scene graph
// of its own; movers are added by the benchmark.
class Field
{
public:
  Field() : random(11)
  {
    new CSceneGraph;
    CGlobalTimerTask::frameSeconds = frameSeconds;
    for (int x = 4; x < 64; x += 8)
      for (int y = 2; y < 64; y += 8)
        for (int k = 0; k < 5; ++k)
          Stand(new VOB("map.wall"), static_cast<float>(x), static_cast<float>(y + k), 1.0f);
    std::uniform_real_distribution<float> where(1.0f, 63.0f);
    for (int i = 0; i < enemyCount; ++i)
      Stand(new VMOB("enemy", 0.0f, 0.0f, 0.0f), where(random), where(random), 2.5f);
  }

  ~Field()
  {
    Quietly(
        [this]
        {
          movers.clear();
          standing.clear();
          CSceneGraph::Instance().ReleaseTree();
          CSceneGraph::DestroyInstance();
          IMMObject::SweepDeadObjects();
        });
    CGlobalTimerTask::frameSeconds = 0.0f;
  }

  // Puts a mover somewhere between the walls heading along a random direction scaled to an x-y
  // sum of 1, as the weapons and the steering do.
  void AddMover(VMOB* mover)
  {
    std::uniform_real_distribution<float> where(1.0f, 63.0f);
    mover->SetNextPosition(where(random), where(random), 1.0f);
    mover->CommitMove();
    *mover->GetModel() = MakeCubeModel(store, cubeHalfModelUnits);
    movers.push_back(mover);
    CSceneGraph::Instance().GetRoot()->Insert(mover);
  }

  static void Aim(std::mt19937& random, float* dx, float* dy)
  {
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    const float a = angle(random);
    const float sum = std::fabs(std::cos(a)) + std::fabs(std::sin(a));
    *dx = std::cos(a) / sum;
    *dy = std::sin(a) / sum;
  }

  // One frame of the movement task for every mover. A mover at the border turns back, and a
  // refused mover turns round, so that the field stays busy frame after frame.
  void Frame()
  {
    for (const CMMSmartPtr<VMOB>& mover : movers)
    {
      mover->ComputeNextPosition();
      if (!mover->Move())
        TurnRound(*mover);
      TurnAtTheBorder(*mover);
    }
  }

  std::mt19937 random;

private:
  void Stand(VOB* object, float x, float y, float radius)
  {
    object->SetNextPosition(x, y, 1.0f);
    object->CommitMove();
    object->SetRadius(radius);
    *object->GetModel() = MakeCubeModel(store, cubeHalfModelUnits);
    standing.push_back(object);
    CSceneGraph::Instance().GetRoot()->Insert(object);
  }

  static void TurnRound(VMOB& mover)
  {
    const Vec3 d = mover.GetDirection();
    mover.SetDirection(-d.x, -d.y, d.z);
  }

  static void TurnAtTheBorder(VMOB& mover)
  {
    const Vec3 d = mover.GetDirection();
    const bool bTurnX = (mover.GetX() < 1.0f && d.x < 0.0f) || (mover.GetX() > 63.0f && d.x > 0.0f);
    const bool bTurnY = (mover.GetY() < 1.0f && d.y < 0.0f) || (mover.GetY() > 63.0f && d.y > 0.0f);
    mover.SetDirection(bTurnX ? -d.x : d.x, bTurnY ? -d.y : d.y, d.z);
  }

  FrameStore store;
  VOBList standing;
  VMOBList movers;
};

// Fills the field with 200 movers made by make from a direction, and moves them frame by frame.
template <typename Make>
void MoveAmongWalls(benchmark::State& state, Make make)
{
  Field field;
  for (int i = 0; i < moverCount; ++i)
  {
    float dx = 0.0f;
    float dy = 0.0f;
    Field::Aim(field.random, &dx, &dy);
    field.AddMover(make(dx, dy));
  }
  collideCalls = 0;
  for (auto _ : state)
    field.Frame();
  state.counters["collides_per_frame"] =
      benchmark::Counter(static_cast<double>(collideCalls), benchmark::Counter::kAvgIterations);
  state.counters["time_per_collide"] =
      benchmark::Counter(static_cast<double>(collideCalls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Laser shots among walls and enemies: the bounce test against walls, the kind filter against
// everything else.
void BM_ProjectilesAmongWallsAndEnemies(benchmark::State& state)
{
  MoveAmongWalls(state,
                 [](float dx, float dy)
                 {
                   auto* shot = new CountedLaser(dx, dy);
                   shot->SetSpeed(6.0f);
                   shot->SetLifetime(1e9f);
                   return shot;
                 });
}
BENCHMARK(BM_ProjectilesAmongWallsAndEnemies)->Unit(benchmark::kMicrosecond);

// Enemy-kind movers among the same walls: the kind filter, the radius test and, for walls close
// enough, the GJK hull test and the slide.
void BM_EnemiesAmongWalls(benchmark::State& state)
{
  MoveAmongWalls(state, [](float dx, float dy) { return new CountedEnemy(dx, dy); });
}
BENCHMARK(BM_EnemiesAmongWalls)->Unit(benchmark::kMicrosecond);

// One GJK hull test of two unit cubes whose gap is the argument in thousandths.
void BM_HullTest(benchmark::State& state)
{
  FrameStore store;
  CModel a = MakeCubeModel(store, cubeHalfModelUnits);
  CModel b = MakeCubeModel(store, cubeHalfModelUnits);
  a.SetHullTranslation(10.0f, 10.0f, 1.0f);
  b.SetHullTranslation(11.0f + state.range(0) / 1000.0f, 10.3f, 1.2f);
  for (auto _ : state)
  {
    GjkQuery query = {};
    query.hullA = a.GetHull();
    query.hullB = b.GetHull();
    benchmark::DoNotOptimize(GjkIntersect(&query));
  }
}
BENCHMARK(BM_HullTest)->Arg(-200)->Arg(0)->Arg(200);
} // namespace

BENCHMARK_MAIN();
