#include <string>
#include <tuple>

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/ScreenImage.h"
#include "GameTask.h"
#include "support/GLWindow.h"
#include "MapLoader.h"
#include "RenderTaskStart.h"
#include "RenderTestSupport.h"
#include "SceneGraph.h"
#include "TestSupport.h"
#include "World.h"

// The project's own selection map and four levels with the project's Resources, loaded as the game
// task loads them and drawn by the real render task in every variant. The pictures are the
// generated ones, so the checks are coarse; VORN_E2E_SHOTS keeps a screenshot of each for a person
// to look at.
namespace
{
using LevelCase = std::tuple<RenderVariant, int>;

class LevelDrawTest : public GLWindowSuite<::testing::TestWithParam<LevelCase>>
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(window->IsOpen()) << "no GL window: " << window->Error();
    const std::string resources = std::string(VORN_RUN_DIR) + "/Resources";
    ASSERT_EQ(symlink(resources.c_str(), (dir.Path() + "/Resources").c_str()), 0);
    std::string initOutput;
    bool bStarted = false;
    ASSERT_NO_FATAL_FAILURE(StartRenderTaskInWorld(task, std::get<0>(GetParam()), &bStarted, &initOutput));
    ASSERT_TRUE(bStarted) << initOutput;
    ASSERT_EQ(initOutput.find("error loading texture"), std::string::npos) << initOutput;
    testing::internal::CaptureStdout();
    Load(0);
    testing::internal::GetCapturedStdout();
  }

  // As the game task loads a level: the old level's objects and scene graph go, the player stays,
  // and the new map's objects are committed and inserted.
  static void Load(int level)
  {
    CWorld& world = CWorld::Instance();
    world.SetLevel(level);
    world.ClearLevel();
    CSceneGraph::Instance().ReleaseTree();
    CSceneGraph::DestroyInstance();
    new CSceneGraph;
    CMapLoader().LoadMap(TestTask::MapFileOfLevel(level));
    for (const CMMSmartPtr<VOB>& object : world.GetObjects())
    {
      object->CommitMove();
      CSceneGraph::Instance().GetRoot()->Insert(object);
    }
  }

  int Level() const { return std::get<1>(GetParam()); }

  ScopedWorkDir dir;
  ScopedFixedClock clock{10000};
  ScopedRenderWorld world;
  CMMSmartPtr<CRenderTask> task;
};

TEST_P(LevelDrawTest, LevelIsDrawnOnItsTerrainWithThePlayerInTheMiddle)
{
  if (Level() != 0)
  {
    testing::internal::CaptureStdout();
    Load(Level());
    testing::internal::GetCapturedStdout();
  }
  testing::internal::CaptureStdout();
  task->Tick();
  const std::string output = testing::internal::GetCapturedStdout();
  const ScreenImage image = ReadBackBufferImage();
  ShowAndKeep();

  const std::string first = Level() == 0 ? "LVL LOAD LVL 0\n" : "LVL CHANGE TO LVL " + std::to_string(Level()) + "\n";
  EXPECT_EQ(output.rfind(first + "rowend at 62 i: 63\n", 0), 0u) << output.substr(0, 200);
  EXPECT_EQ(output.find("unable to load RAW"), std::string::npos);
  EXPECT_FALSE(IsExactlyBlack(image.At(400, 300))) << "the player";
  // The field fills most of the view; only a player near an edge sees past it, into black.
  int black = 0;
  for (int row = 40; row < 560; ++row)
    for (int x = 0; x < image.width; ++x)
      black += IsExactlyBlack(image.At(x, row)) ? 1 : 0;
  EXPECT_LT(black, image.width * 520 / 2);
}

std::string CaseName(const ::testing::TestParamInfo<LevelCase>& info)
{
  const int level = std::get<1>(info.param);
  return VariantName(std::get<0>(info.param)) + (level == 0 ? "_select" : "_level" + std::to_string(level));
}

INSTANTIATE_TEST_SUITE_P(EveryVariantAndLevel, LevelDrawTest,
                         ::testing::Combine(::testing::Values(RenderVariant::Strict, RenderVariant::Tolerant,
                                                              RenderVariant::Shadowless),
                                            ::testing::Values(0, 1, 2, 3, 4)),
                         CaseName);
} // namespace
