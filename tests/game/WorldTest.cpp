#include "World.h"

#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
class WorldTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    // A notice time of 0 means no notice, so the stamps below need a tick count past 0.
    while (SDL_GetTicks() == 0)
    {
    }
    new CWorld;
  }

  void TearDown() override
  {
    CWorld::DestroyInstance();
    SDL_Quit();
  }

  CWorld& World() { return CSingleton<CWorld>::Instance(); }
};

TEST_F(WorldTest, TogglesStartWithFpsReflectionsAndDisplayListsOnAndNoNotice)
{
  struct Case
  {
    int toggle;
    bool bOn;
    const char* noticeName;
  };
  const Case cases[] = {
      {DisplayToggle::Help, false, "Hilfe"},
      {DisplayToggle::SceneGraph, false, "Scenegraph"},
      {DisplayToggle::Fps, true, "FPS"},
      {DisplayToggle::Reflections, true, "Reflexionen"},
      {DisplayToggle::Skybox, false, "Skybox"},
      {DisplayToggle::BoundingBoxes, false, "Boundingbox"},
      {DisplayToggle::EnemyPaths, false, "Pfade"},
      {DisplayToggle::ShadowMap, false, "Shadowmap"},
      {DisplayToggle::Wireframe, false, "Wireframe"},
      {DisplayToggle::DisplayLists, true, "Displaylists"},
  };
  ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), static_cast<size_t>(CWorld::toggleCount));
  for (int i = 0; i < CWorld::toggleCount; ++i)
  {
    const Case& c = cases[i];
    SCOPED_TRACE(c.noticeName);
    EXPECT_EQ(c.toggle, i);
    EXPECT_EQ(World().IsToggleOn(c.toggle), c.bOn);
    EXPECT_FALSE(World().IsNoticeActive(c.toggle));
    EXPECT_EQ(std::string(CWorld::GetToggleNoticeName(c.toggle)), c.noticeName);
  }
}

TEST_F(WorldTest, FlipToggleSwitchesOnlyThatToggleAndStartsA2500MsNotice)
{
  const Uint32 before = SDL_GetTicks();
  World().FlipToggle(DisplayToggle::Help);
  const Uint32 after = SDL_GetTicks();
  EXPECT_TRUE(World().IsToggleOn(DisplayToggle::Help));
  EXPECT_GE(World().toggleNoticeUntil[DisplayToggle::Help], before + 2500);
  EXPECT_LE(World().toggleNoticeUntil[DisplayToggle::Help], after + 2500);
  EXPECT_TRUE(World().IsNoticeActive(DisplayToggle::Help));
  EXPECT_FALSE(World().IsToggleOn(DisplayToggle::SceneGraph));
  EXPECT_FALSE(World().IsNoticeActive(DisplayToggle::SceneGraph));

  World().FlipToggle(DisplayToggle::Help);
  EXPECT_FALSE(World().IsToggleOn(DisplayToggle::Help));
  EXPECT_TRUE(World().IsNoticeActive(DisplayToggle::Help));
}

TEST_F(WorldTest, NoticeStaysWhileItsTimeIsAheadOfTheTicks)
{
  World().toggleNoticeUntil[DisplayToggle::Wireframe] = SDL_GetTicks() + 60000;
  for (int call = 0; call < 3; ++call)
    EXPECT_TRUE(World().IsNoticeActive(DisplayToggle::Wireframe));
  EXPECT_NE(World().toggleNoticeUntil[DisplayToggle::Wireframe], 0u);
}

TEST_F(WorldTest, RunOutNoticeIsReportedOnceMoreThenCleared)
{
  // A notice time the ticks have reached has run out.
  World().toggleNoticeUntil[DisplayToggle::Fps] = SDL_GetTicks();
  EXPECT_TRUE(World().IsNoticeActive(DisplayToggle::Fps));
  EXPECT_EQ(World().toggleNoticeUntil[DisplayToggle::Fps], 0u);
  EXPECT_FALSE(World().IsNoticeActive(DisplayToggle::Fps));
  EXPECT_FALSE(World().IsNoticeActive(DisplayToggle::Fps));
}
} // namespace
