#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Harness.h"

// The three executables run where the renderer cannot have what it wants: a driver that reports an
// extension missing, and no window at all.
namespace
{
const char* const extensionLine = "I require ARB_depth_texture and ARB_shadow extensionsn";

class RenderVariantsTest : public ::testing::TestWithParam<const char*>
{
protected:
  bool IsStrict() const { return std::string(GetParam()) == "strict"; }
};

std::vector<std::string> LinesFrom(const std::vector<std::string>& lines, const std::string& first)
{
  const auto start = std::find(lines.begin(), lines.end(), first);
  return std::vector<std::string>(start, lines.end());
}

TEST_P(RenderVariantsTest, MissingShadowExtensionIsReportedOnceAndOnlyStrictGoesWithoutItsRenderer)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  const Deadline deadline;
  GameProcess game(server, folder, GetParam(), {}, {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_shadow"}});
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stdout() << game.Stderr();
  if (!IsStrict())
  {
    EXPECT_TRUE(game.WaitForOutput(SelectionTerrainText(), deadline)) << game.Stdout();
  }
  // The loop goes on, with or without the renderer.
  EXPECT_TRUE(game.KeepsRunning(deadline)) << "exit code " << game.ExitCode() << "\n" << game.Stderr();
  KeepScreenshotIfAsked(server.Display());
  std::vector<std::string> expected = {"Add Render Task...", extensionLine};
  // The strict renderer stops before it reads any texture.
  if (!IsStrict())
  {
    const std::vector<std::string> textures = ProjectTextureLines();
    expected.insert(expected.end(), textures.begin(), textures.end());
  }
  const std::vector<std::string> after = LinesAfterTheRenderTask();
  expected.insert(expected.end(), after.begin(), after.end());
  if (!IsStrict())
  {
    const std::vector<std::string> terrain = SelectionTerrainLines();
    expected.insert(expected.end(), terrain.begin(), terrain.end());
  }
  EXPECT_EQ(LinesFrom(SplitLines(game.Stdout()), "Add Render Task..."), expected);
  EXPECT_TRUE(QuitFromTheSelectionMap(game, server, deadline)) << game.Stderr();
}

TEST_P(RenderVariantsTest, WithoutAWindowTheRendererSaysSoAndTheGameRunsOn)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  const Deadline deadline;
  // A mode larger than the screen: the video task opens no window.
  GameProcess game(server, folder, GetParam(), {"screenX=1024", "screenY=768"});
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stdout() << game.Stderr();
  EXPECT_TRUE(game.KeepsRunning(deadline)) << "exit code " << game.ExitCode() << "\n" << game.Stderr();
  EXPECT_NE(folder.ReadFile("clntlog.txt").find("No video mode large enough"), std::string::npos);
  // Without GL nothing is read for it, in any variant. Without a window no key reaches the game.
  std::vector<std::string> expected = {"Add Render Task...", extensionLine};
  const std::vector<std::string> after = LinesAfterTheRenderTask();
  expected.insert(expected.end(), after.begin(), after.end());
  EXPECT_EQ(LinesFrom(SplitLines(game.Stdout()), "Add Render Task..."), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, RenderVariantsTest, ::testing::Values("strict", "tolerant", "shadowless"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
