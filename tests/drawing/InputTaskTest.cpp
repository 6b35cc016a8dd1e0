#include <chrono>
#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include "support/Harness.h"
#include "InputTask.h"
#include "Log.h"
#include "Settings.h"
#include "TestSupport.h"
#include "VideoTask.h"

namespace
{
// xdotool has ended, so the server has taken its input; a round trip on SDL's own connection comes
// back only after the server has sent that connection the events, which the next pump then reads.
void LetEventsArrive()
{
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWMInfo(&info), 1) << SDL_GetError();
  XSync(info.info.x11.display, False);
}

class InputTaskTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_FALSE(server.Display().empty());
    setenv("DISPLAY", server.Display().c_str(), 1);
    new CLog;
    CLog::Instance().OpenFiles();
    new CSettingsManager;
    SDL_Init(0);
    ASSERT_TRUE(video.Init()) << SDL_GetError();
  }

  void TearDown() override
  {
    input.Shutdown();
    video.Shutdown();
    SDL_Quit();
    CSettingsManager::DestroyInstance();
    CLog::DestroyInstance();
    IMMObject::SweepDeadObjects();
  }

  XServer server{800, 600};
  ScopedWorkDir workDir;
  CVideoTask video;
  CInputTask input;
};

TEST_F(InputTaskTest, KeyArrivesOnePassBeforeAButtonPressedWithIt)
{
  ASSERT_TRUE(input.Init());
  ASSERT_GT(CInputTask::keyStateCount, SDLK_a);
  input.Tick();
  EXPECT_EQ(CInputTask::keyStates[SDLK_a], 0);

  RunOnDisplay(server.Display(), "xdotool mousemove 200 150 keydown a mousedown 1");
  ASSERT_NO_FATAL_FAILURE(LetEventsArrive());

  input.Tick();
  EXPECT_NE(CInputTask::keyStates[SDLK_a], 0) << "keys are read after this pass's pump";
  EXPECT_EQ((*CInputTask::previousKeyStates)[SDLK_a], 0);
  EXPECT_EQ(CInputTask::mouseButtons & 1, 0) << "the mouse is read before this pass's pump";

  input.Tick();
  EXPECT_EQ((*CInputTask::previousKeyStates)[SDLK_a], 1);
  EXPECT_EQ(CInputTask::mouseButtons & 1, 1);
  EXPECT_EQ(CInputTask::previousMouseButtons & 1, 0);
  EXPECT_EQ(CInputTask::cursorX, 200);
  EXPECT_EQ(CInputTask::cursorY, 150);

  RunOnDisplay(server.Display(), "xdotool keyup a mouseup 1");
  ASSERT_NO_FATAL_FAILURE(LetEventsArrive());
  input.Tick();
  EXPECT_EQ(CInputTask::keyStates[SDLK_a], 0);
  EXPECT_EQ(CInputTask::previousMouseButtons & 1, 1);
}

// SDL turns SIGTERM into a quit event in its queue, which holds 127 events and drops what comes
// after; events the game has no use for must not crowd the quit out.
TEST_F(InputTaskTest, SigtermIsNotedByThePassAfterItEvenWhenEventsFilledTheQueueBefore)
{
  ASSERT_TRUE(input.Init());
  input.Tick();
  EXPECT_FALSE(CInputTask::bQuitRequested);
  SDL_Event unused = {};
  unused.type = SDL_USEREVENT;
  for (int i = 0; i < 200; ++i)
    SDL_PushEvent(&unused);
  input.Tick();
  EXPECT_FALSE(CInputTask::bQuitRequested);
  struct sigaction current = {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
  ASSERT_NE(current.sa_handler, SIG_DFL) << "SDL takes SIGTERM over once its video runs";
  ASSERT_EQ(raise(SIGTERM), 0);
  input.Tick();
  EXPECT_TRUE(CInputTask::bQuitRequested);
}

// Whatever follows the quit in the same pass, a key or the mouse moving on, must not hide it.
TEST_F(InputTaskTest, QuitIsNotedWhenOtherEventsFollowItInThePass)
{
  ASSERT_TRUE(input.Init());
  const struct
  {
    const char* name;
    Uint8 type;
  } followers[] = {{"key", SDL_KEYDOWN}, {"mouse motion", SDL_MOUSEMOTION}};
  for (const auto& follower : followers)
  {
    SCOPED_TRACE(follower.name);
    CInputTask::bQuitRequested = false;
    input.Tick();
    ASSERT_FALSE(CInputTask::bQuitRequested);
    SDL_Event event = {};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
    event.type = follower.type;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
    input.Tick();
    EXPECT_TRUE(CInputTask::bQuitRequested) << "the event after the quit hid it";
  }
}

TEST_F(InputTaskTest, ShutdownDropsTheKeyState)
{
  input.Init();
  input.Tick();
  input.Shutdown();
  EXPECT_EQ(CInputTask::keyStates, nullptr);
  EXPECT_TRUE(CInputTask::previousKeyStates.IsNull());
}
} // namespace
