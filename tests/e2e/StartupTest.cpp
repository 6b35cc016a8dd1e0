#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/Harness.h"
#include "game/MD2Builder.h"
#include "game/MapText.h"

namespace
{
class StartupTest : public ::testing::TestWithParam<const char*>
{
};

// The frame count in the header of one of the run folder's models.
int ModelFrameCount(const RunFolder& folder, const std::string& name)
{
  const std::string text = folder.ReadFile("Resources/Models/" + name);
  const std::vector<unsigned char> bytes(text.begin(), text.end());
  return bytes.size() < 68 ? -1 : GetInt32(bytes, MD2Field::frameCount);
}

// What the program prints from its start to its kernel loop with the run folder's own selection map.
std::vector<std::string> StartLines(const RunFolder& folder)
{
  // The game task loads the run folder's selection map, whose player takes the project's model, and
  // the sounds before the render task is added.
  std::vector<std::string> expected = {"hello world",
                                       "VORN started: Creating Log Files",
                                       "starting Settings Manager and Kernel... done.",
                                       "Add Video Task...",
                                       "Add Input Task...",
                                       "Add Timer Task...",
                                       "Add Game Task...",
                                       "Loading Map Resources/Maps/select.map",
                                       "Player spawning Point added",
                                       "MD2 Loaded " + std::to_string(ModelFrameCount(folder, "male.md2")),
                                       "Loading Sound Files",
                                       "depth: 1",
                                       "type: 0",
                                       "length: 64",
                                       "objects: 2",
                                       "Total Objects in SceneGraph: 2",
                                       "Add Render Task..."};
  const std::vector<std::string> textures = ProjectTextureLines();
  expected.insert(expected.end(), textures.begin(), textures.end());
  const std::vector<std::string> after = LinesAfterTheRenderTask();
  expected.insert(expected.end(), after.begin(), after.end());
  // The first frame's first drawing of the ground builds the selection map's terrain.
  const std::vector<std::string> terrain = SelectionTerrainLines();
  expected.insert(expected.end(), terrain.begin(), terrain.end());
  return expected;
}

// The end that Escape on the selection map starts, after the first linesBefore lines of output: the
// tasks and the objects released at shut-down die, each that lives on gets its line in the
// application log, and the program says goodbye.
void ExpectTheOrderlyEnd(GameProcess& game, const RunFolder& folder, size_t linesBefore)
{
  ASSERT_TRUE(game.HasExited());
  EXPECT_EQ(game.ExitCode(), 0);
  const std::vector<std::string> lines = SplitLines(game.Stdout());
  // A flag taken on a level stays taken on a selection map without a flag of its own, and says so
  // every frame until the quit.
  size_t quit = linesBefore;
  while (quit < lines.size() && lines[quit].rfind("FLAGCARRIER ", 0) == 0)
    ++quit;
  ASSERT_GT(lines.size(), quit + 2) << game.Stdout();
  EXPECT_EQ(lines[quit], "VORN KillAllTasks");
  EXPECT_EQ(lines.back(), "goodbye cruel world");
  size_t i = quit + 1;
  size_t died = 0;
  for (; i + 1 < lines.size() && lines[i] == "object died"; ++i)
    ++died;
  // The eight tasks on the heap die last, as the application lets go of them.
  EXPECT_GE(died, 8u) << game.Stdout();
  // A live object's line shows its first bytes as they are, line ends among them.
  std::string live;
  for (; i + 1 < lines.size(); ++i)
    live += lines[i] + "\n";
  EXPECT_EQ(live.rfind("Live object: ", 0), 0u) << "the scene graph's tree keeps its objects to the end\n" << live;
  const std::string firstLive = live.substr(0, live.find(" bytes"));
  EXPECT_NE(folder.ReadFile("applog.txt").find(firstLive), std::string::npos) << firstLive;
}

void ExpectQuitFromTheSelectionMap(GameProcess& game, const XServer& server, const RunFolder& folder,
                                   size_t linesBefore, const Deadline& deadline)
{
  ASSERT_TRUE(QuitFromTheSelectionMap(game, server, deadline)) << game.Stdout() << game.Stderr();
  ExpectTheOrderlyEnd(game, folder, linesBefore);
}

TEST_P(StartupTest, PrintsItsStartLinesEmptiesItsLogsAndQuitsOnEscape)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  const Deadline deadline;
  for (const char* log : {"applog.txt", "clntlog.txt", "srvrlog.txt"})
    folder.WriteFile(log, "left over from an earlier run\n");

  // Mesa would keep its shader cache here: the tests keep it out of the home of whoever runs them.
  const std::string cache = folder.ScratchPath() + "/cache";
  GameProcess game(server, folder, GetParam(), {}, {{"XDG_CACHE_HOME", cache}});
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stdout() << game.Stderr();
  // The first frame builds the terrain, however long a loaded machine takes for it.
  EXPECT_TRUE(game.WaitForOutput(SelectionTerrainText(), deadline)) << game.Stdout();
  EXPECT_TRUE(WaitForAFrame(server.Display(), deadline)) << "the first frame never showed";
  EXPECT_FALSE(game.HasExited()) << "exit code " << game.ExitCode() << "\n" << game.Stderr();
  const std::vector<std::string> expected = StartLines(folder);
  EXPECT_EQ(SplitLines(game.Stdout()), expected);
  for (const char* log : {"applog.txt", "clntlog.txt", "srvrlog.txt"})
    EXPECT_EQ(folder.ReadFile(log), "") << log;
  ExpectQuitFromTheSelectionMap(game, server, folder, expected.size(), deadline);
  EXPECT_NE(access(cache.c_str(), F_OK), 0) << "a game the tests started kept Mesa's shader cache in its home";
}

TEST_P(StartupTest, FiveLoadsLevelOneEscapeReturnsToTheSelectionMapAndEscapeThereQuits)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  const Deadline deadline;
  GameProcess game(server, folder, GetParam());
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stdout() << game.Stderr();
  ASSERT_TRUE(PressKeyUntilOutput(game, server, "5", "Loading Map Resources/Maps/level1.map\n", deadline))
      << game.Stdout();
  const size_t levelOne = game.Stdout().find("Loading Map Resources/Maps/level1.map\n");
  EXPECT_NE(game.Stdout().rfind("LEVEL CHANGE\n", levelOne), std::string::npos);
  ASSERT_TRUE(
      PressKeyUntilOutput(game, server, "Escape", "Loading Map Resources/Maps/select.map\n", deadline, levelOne))
      << game.Stdout();
  EXPECT_NE(game.Stdout().find("LEVEL CHANGE\n", levelOne), std::string::npos);
  EXPECT_TRUE(game.WaitForOutput(SelectionTerrainText(), deadline, levelOne)) << game.Stdout();
  const std::string output = game.Stdout();
  ASSERT_FALSE(game.HasExited()) << output;
  ExpectQuitFromTheSelectionMap(game, server, folder, SplitLines(output).size(), deadline);
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, StartupTest, ::testing::Values("strict", "tolerant", "shadowless"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

struct RefusedModeCase
{
  const char* name;
  std::string settingLine;
  std::string logged;
};

// SDL takes SIGTERM over once its video runs, mode or not; without a window no key reaches the game.
TEST(StartupQuitTest, SigtermEndsAGameWhoseVideoModeWasRefusedAsEscapeWould)
{
  const RefusedModeCase cases[] = {
      {"depth", "screenBPP=7", "Unable to set the video mode 800 x 600 x 7: "},
      {"width", "screenX=100000", "Unable to set the video mode 100000 x 600 x 16: "},
  };
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const Deadline deadline;
  for (const RefusedModeCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    GameProcess game(server, folder, "strict", {c.settingLine});
    // Without a window the renderer finds none of the extensions it needs and stays out: nothing is
    // printed once the loop runs.
    ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN\n", deadline)) << game.Stdout() << game.Stderr();
    EXPECT_EQ(folder.ReadFile("clntlog.txt").rfind(c.logged, 0), 0u) << folder.ReadFile("clntlog.txt");
    const size_t linesBefore = SplitLines(game.Stdout()).size();
    game.Signal(SIGTERM);
    ASSERT_TRUE(game.WaitForExit(deadline)) << game.Stdout();
    ExpectTheOrderlyEnd(game, folder, linesBefore);
  }
}

TEST(StartupQuitTest, EscapeQuitsASelectionMapWithoutASpawningPoint)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  const Deadline deadline;
  folder.WriteMap("select.map", MapText().Set(3, 3, 'w').Text());
  GameProcess game(server, folder, "strict");
  ASSERT_TRUE(game.WaitForOutput(SelectionTerrainText(), deadline)) << game.Stdout() << game.Stderr();
  EXPECT_EQ(game.Stdout().find("Player spawning Point added"), std::string::npos) << game.Stdout();
  ExpectQuitFromTheSelectionMap(game, server, folder, SplitLines(game.Stdout()).size(), deadline);
}

TEST(StartupAudioTest, AudioDeviceThatCannotOpenEndsTheProgramWithExitCode1)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  const Deadline deadline;
  GameProcess game(server, folder, "strict", {}, {{"SDL_AUDIODRIVER", "no-such-driver"}});
  ASSERT_TRUE(game.WaitForExit(deadline));
  EXPECT_EQ(game.ExitCode(), 1);
  EXPECT_EQ(game.Stdout(), "hello world\nVORN started: Creating Log Files\nstarting Settings Manager and Kernel... ");
}

TEST(StartupMapTest, MissingSelectionMapEndsTheProgramWithExitCode1AfterItsLine)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  const Deadline deadline;
  ASSERT_EQ(std::remove(folder.FilePath("Resources/Maps/select.map").c_str()), 0);
  GameProcess game(server, folder, "strict");
  ASSERT_TRUE(game.WaitForExit(deadline)) << game.Stdout();
  EXPECT_EQ(game.ExitCode(), 1);
  // Static smart pointers still let go of their objects as the process ends.
  const std::string output = game.Stdout();
  EXPECT_NE(output.find("\nAdd Game Task...\nLoading Map Resources/Maps/select.map failed\n"), std::string::npos)
      << output;
  EXPECT_EQ(output.find("Add Render Task..."), std::string::npos) << output;
}

TEST(StartupMapTest, SelectionMapWithCrLfLineEndsLoadsAsWithLf)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  const Deadline deadline;
  folder.WriteMap("select.map", MapText().Set(3, 3, 'w').Set(10, 4, 't').Set(16, 16, 's').Text("\r\n"));
  GameProcess game(server, folder, "tolerant");
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stdout() << game.Stderr();
  const std::string output = game.Stdout();
  EXPECT_NE(output.find("Loading Map Resources/Maps/select.map\nMD2 Loaded 1\nWall added\nTower added 10 4\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("Total Objects in SceneGraph: 4\n"), std::string::npos) << output;
}
} // namespace
