#include "support/Harness.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "game/MapText.h"
#include "support/ScreenImage.h"

namespace
{
const int serverStartMs = 15000;
const int serverStopMs = 5000;
const int pollMs = 20;

using Clock = std::chrono::steady_clock;

void SleepMs(int ms)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Under the sanitizers the launcher preloads their runtime and Mesa's driver into the test, for
// itself and the games it starts. The shells and tools a test starts need neither, and loading
// Mesa's LLVM into each of them cost more than their own work; so the preload leaves this process's
// environment as it starts, and only the games get it back.
std::string TakePreload()
{
  const char* preload = std::getenv("LD_PRELOAD");
  const std::string taken = preload ? preload : "";
  unsetenv("LD_PRELOAD");
  return taken;
}

const std::string gamePreload = TakePreload();

// Mesa keeps the programs it compiles for the GL state in the user's home and takes them from there
// on the next start, so a machine that ran the suite before draws its first frames far sooner than
// a fresh one. A test run keeps them in a folder that ctest empties as the run starts
// (VORN_SHADER_CACHE); a test started by hand keeps none. Either way every run starts as on a fresh
// machine, whatever earlier runs left, and so does everything this process starts.
bool UseTheRunsShaderCache()
{
  const char* folder = std::getenv("VORN_SHADER_CACHE");
  if (!folder || !*folder)
    return setenv("MESA_SHADER_CACHE_DISABLE", "true", 1) == 0;
  unsetenv("MESA_SHADER_CACHE_DISABLE");
  return setenv("MESA_SHADER_CACHE_DIR", folder, 1) == 0;
}

const bool bShaderCacheSet = UseTheRunsShaderCache();
} // namespace

const std::string& GamePreload()
{
  return gamePreload;
}

void PollPause()
{
  SleepMs(pollMs);
}

Deadline::Deadline(int ms) : end(Clock::now() + std::chrono::milliseconds(ms))
{
}

bool Deadline::Passed() const
{
  return Clock::now() >= end;
}

int Deadline::LeftMs() const
{
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

namespace
{
// In a child: die with the test, so that a test killed by its time limit leaves nothing behind.
// The test may already have died between the fork and this call.
void DieWithParent(pid_t parent, int signal)
{
  prctl(PR_SET_PDEATHSIG, signal);
  if (getppid() != parent)
    _exit(125);
}

void KillAndReap(pid_t pid)
{
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// True once the child has ended, or false when timeoutMs passed first.
bool ReapWithin(pid_t pid, int timeoutMs)
{
  const Deadline deadline(timeoutMs);
  for (;;)
  {
    const pid_t reaped = waitpid(pid, nullptr, WNOHANG);
    if (reaped == pid || (reaped < 0 && errno != EINTR))
      return true;
    if (deadline.Passed())
      return false;
    SleepMs(pollMs);
  }
}

// Xvfb removes its socket when it ends on SIGTERM; killed outright it leaves the socket behind.
void StopServer(pid_t pid)
{
  kill(pid, SIGTERM);
  if (!ReapWithin(pid, serverStopMs))
    KillAndReap(pid);
}

std::string QuoteForShell(const std::string& text)
{
  std::string quoted = "'";
  for (char c : text)
    quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
} // namespace

XServer::XServer(int width, int height)
{
  int fds[2];
  if (pipe(fds) != 0)
    return;
  const pid_t parent = getpid();
  pid = fork();
  if (pid == 0)
  {
    DieWithParent(parent, SIGTERM);
    close(fds[0]);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // No auto-repeat: a test holds a key down until the game has answered it.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           "-r", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The server writes its display number once it accepts connections.
  std::string number;
  pollfd readable = {fds[0], POLLIN, 0};
  const Deadline deadline(serverStartMs);
  while (poll(&readable, 1, deadline.LeftMs()) > 0)
  {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n')
      break;
    number += c;
  }
  close(fds[0]);
  if (number.empty())
  {
    if (pid > 0)
      StopServer(pid);
    pid = -1;
    return;
  }
  display = ":" + number;
}

XServer::~XServer()
{
  if (pid > 0)
    StopServer(pid);
}

const std::string RunFolder::emptySelectMap = MapText().Set(16, 16, 's').Text();

RunFolder::RunFolder()
{
  char pattern[] = "/tmp/vorn-e2e-XXXXXX";
  if (!mkdtemp(pattern))
  {
    std::fprintf(stderr, "could not make a scratch folder\n");
    std::abort();
  }
  scratchPath = pattern;
  runPath = scratchPath + "/run";
  const std::string command = "mkdir -p " + QuoteForShell(runPath) + " && cp -r " +
                              QuoteForShell(std::string(VORN_RUN_DIR) + "/Resources") + " " + QuoteForShell(runPath) +
                              " && mkdir -p " + QuoteForShell(runPath + "/Resources/Maps");
  if (std::system(command.c_str()) != 0)
    std::fprintf(stderr, "could not copy the run folder\n");
  WriteMap("select.map", emptySelectMap);
}

RunFolder::~RunFolder()
{
  if (std::getenv("VORN_KEEP_E2E"))
    return;
  const std::string command = "rm -rf " + QuoteForShell(scratchPath);
  if (std::system(command.c_str()) != 0)
    std::fprintf(stderr, "could not remove %s\n", scratchPath.c_str());
}

void RunFolder::WriteFile(const std::string& name, const std::string& contents) const
{
  WriteWholeFile(FilePath(name), contents);
}

void RunFolder::WriteMap(const std::string& fileName, const std::string& contents) const
{
  WriteFile("Resources/Maps/" + fileName, contents);
}

std::string RunFolder::ReadFile(const std::string& name) const
{
  return ReadWholeFile(FilePath(name));
}

namespace
{
GameProcess::Environment OnServerWithDummyAudio(const XServer& server, const GameProcess::Environment& environment)
{
  GameProcess::Environment full = {{"DISPLAY", server.Display()}, {"SDL_AUDIODRIVER", "dummy"}};
  full.insert(full.end(), environment.begin(), environment.end());
  return full;
}
} // namespace

GameProcess::GameProcess(const XServer& server, const RunFolder& folder, const std::string& variant,
                         const std::vector<std::string>& arguments, const Environment& environment)
    : GameProcess(std::string(VORN_RUN_DIR) + "/vornWin-" + variant, folder, arguments,
                  OnServerWithDummyAudio(server, environment))
{
}

GameProcess::GameProcess(const std::string& program, const RunFolder& folder, const std::vector<std::string>& arguments,
                         const Environment& environment)
    : stdoutPath(folder.ScratchPath() + "/stdout.txt"), stderrPath(folder.ScratchPath() + "/stderr.txt")
{
  // Emptied before the fork: a run before this one in the same folder must not answer a wait.
  const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t parent = getpid();
  pid = fork();
  if (pid != 0)
  {
    close(out);
    close(err);
    return;
  }
  DieWithParent(parent, SIGKILL);
  if (chdir(folder.Path().c_str()) != 0)
    _exit(126);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  unsetenv("DISPLAY");
  unsetenv("SDL_AUDIODRIVER");
  if (!gamePreload.empty())
    setenv("LD_PRELOAD", gamePreload.c_str(), 1);
  for (const auto& variable : environment)
    setenv(variable.first.c_str(), variable.second.c_str(), 1);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

GameProcess::~GameProcess()
{
  Kill();
}

bool GameProcess::HasExited()
{
  if (bExited || pid <= 0)
    return bExited;
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid)
    return false;
  bExited = true;
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

bool GameProcess::Printed(const std::string& text, size_t from) const
{
  return Stdout().find(text, from) != std::string::npos;
}

bool GameProcess::WaitForExit(const Deadline& deadline)
{
  while (!HasExited() && !deadline.Passed())
    SleepMs(pollMs);
  return HasExited();
}

bool GameProcess::WaitForOutput(const std::string& text, const Deadline& deadline, size_t from)
{
  for (;;)
  {
    if (Printed(text, from))
      return true;
    if (HasExited())
      return Printed(text, from);
    if (deadline.Passed())
      return false;
    SleepMs(pollMs);
  }
}

long GameProcess::ProcessorTicks() const
{
  // The command name in parentheses may hold spaces; the times are the 12th and 13th fields after it.
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos)
    return -1;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 0; i < 11 && fields >> field; ++i)
  {
  }
  long user = -1;
  long system = -1;
  fields >> user >> system;
  return fields ? user + system : -1;
}

bool GameProcess::KeepsRunning(const Deadline& deadline)
{
  const long halfSecond = sysconf(_SC_CLK_TCK) / 2;
  const long start = ProcessorTicks();
  for (;;)
  {
    if (HasExited() || start < 0)
      return false;
    const long now = ProcessorTicks();
    if (now >= start + halfSecond)
      return !HasExited();
    if (deadline.Passed())
      return false;
    SleepMs(pollMs);
  }
}

void GameProcess::Kill()
{
  if (pid > 0 && !HasExited())
  {
    KillAndReap(pid);
    bExited = true;
  }
}

void GameProcess::Signal(int signal)
{
  if (pid > 0 && !HasExited())
    kill(pid, signal);
}

std::string GameProcess::Stdout() const
{
  return ReadWholeFile(stdoutPath);
}

std::string GameProcess::Stderr() const
{
  return ReadWholeFile(stderrPath);
}

std::vector<std::string> SplitLines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  return lines;
}

std::string RunOnDisplay(const std::string& display, const std::string& command)
{
  const std::string full = "DISPLAY=" + QuoteForShell(display) + "; export DISPLAY; " + command;
  std::string output;
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe)
    return output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
    output.append(buffer, n);
  pclose(pipe);
  return output;
}

bool Screenshot(const std::string& display, const std::string& path)
{
  RunOnDisplay(display, "import -window root " + QuoteForShell(path));
  return !ReadWholeFile(path).empty();
}

std::string PixelColour(const std::string& path, int x, int y)
{
  const std::string crop = std::to_string(1) + "x1+" + std::to_string(x) + "+" + std::to_string(y);
  std::string text =
      RunOnDisplay("", "convert " + QuoteForShell(path) + " -crop " + crop +
                           " -depth 8 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:");
  return text;
}

void KeepScreenshotIfAsked(const std::string& display, const std::string& step)
{
  const char* folder = std::getenv("VORN_E2E_SHOTS");
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!folder || !test)
    return;
  std::string name = std::string(test->test_suite_name()) + "." + test->name() + (step.empty() ? "" : "." + step);
  for (char& c : name)
    if (c == '/')
      c = '_';
  Screenshot(display, std::string(folder) + "/" + name + ".png");
}

std::vector<std::string> ProjectTextureLines()
{
  // The generator writes some textures run-length encoded, and only the uncompressed reader says
  // "Loading done".
  return {
      "Loading Uncompressed TGA Resources/Textures/floor1.tga",
      "Loading done",
      "Loading Compressed TGA Resources/Textures/wall1.tga",
      "Loading Uncompressed TGA Resources/Textures/flak.tga",
      "Loading done",
      "Loading Compressed TGA Resources/Textures/water.tga",
      "Loading Uncompressed TGA Resources/Textures/hobgoblin.tga",
      "Loading done",
      "Loading Compressed TGA Resources/Textures/particle.tga",
      "Loading Compressed TGA Resources/Textures/turret.tga",
      "Loading Compressed TGA Resources/Textures/font.tga",
      "Loading Compressed TGA Resources/Textures/skybox_west.tga",
      "Loading Uncompressed TGA Resources/Textures/skybox_south.tga",
      "Loading done",
      "Loading Compressed TGA Resources/Textures/skybox_east.tga",
      "Loading Uncompressed TGA Resources/Textures/skybox_north.tga",
      "Loading done",
      "Loading Compressed TGA Resources/Textures/skybox_up.tga",
      "Loading Uncompressed TGA Resources/Textures/skybox_down.tga",
      "Loading done",
      "Loading Uncompressed TGA Resources/Textures/water0.tga",
      "Loading done",
      "Loading Uncompressed TGA Resources/Textures/water1.tga",
      "Loading done",
      "Loading Uncompressed TGA Resources/Textures/water2.tga",
      "Loading done",
      "Loading Uncompressed TGA Resources/Textures/water3.tga",
      "Loading done",
  };
}

std::vector<std::string> LinesAfterTheRenderTask()
{
  return {"Add Inpute Handle Task...", "Add Enemy AI Task...", "Add Tower AI Task...", "Add Movement Task...",
          "Starting Kernel Loop from VORN"};
}

std::vector<std::string> SelectionTerrainLines()
{
  std::vector<std::string> lines = {"LVL LOAD LVL 0"};
  lines.insert(lines.end(), 63, "rowend at 62 i: 63");
  return lines;
}

std::string SelectionTerrainText()
{
  std::string text;
  for (const std::string& line : SelectionTerrainLines())
    text += line + "\n";
  return text;
}

namespace
{
// Answers are asked for every few milliseconds until they come: how long a frame takes is the
// machine's business.
bool HoldWhileWaiting(const std::string& display, const std::string& down, const std::string& up,
                      const std::function<bool()>& answered, const Deadline& deadline)
{
  RunOnDisplay(display, "xdotool " + down);
  bool bAnswered = answered();
  while (!bAnswered && !deadline.Passed())
  {
    SleepMs(pollMs);
    bAnswered = answered();
  }
  RunOnDisplay(display, "xdotool " + up);
  return bAnswered;
}

// The pass that shows the second change began after the first change was shown, so it read the keys
// as they were at the call. The countdown changes the screen every second. An ended game changes
// nothing more.
bool WaitForTwoScreenChanges(GameProcess& game, const std::string& display, const Deadline& deadline)
{
  ScreenReader reader(display, 800, 600);
  ScreenImage shown;
  ScreenImage shot;
  reader.Read(shown);
  for (int changes = 0; changes < 2;)
  {
    if (deadline.Passed() || game.HasExited())
      return false;
    PollPause();
    reader.Read(shot);
    if (shot.rgb != shown.rgb)
    {
      ++changes;
      std::swap(shown, shot);
    }
  }
  return true;
}

bool HoldUntilRead(GameProcess& game, const std::string& display, const std::string& down, const std::string& up,
                   const std::function<bool()>& answered, const Deadline& deadline)
{
  return HoldWhileWaiting(display, down, up, answered, deadline) && WaitForTwoScreenChanges(game, display, deadline);
}
} // namespace

bool HoldKeyWhileWaiting(const std::string& display, const std::string& key, const std::function<bool()>& answered,
                         const Deadline& deadline)
{
  return HoldWhileWaiting(display, "keydown " + QuoteForShell(key), "keyup " + QuoteForShell(key), answered, deadline);
}

bool HoldKeyUntil(GameProcess& game, const XServer& server, const std::string& key,
                  const std::function<bool()>& answered, const Deadline& deadline)
{
  return HoldUntilRead(game, server.Display(), "keydown " + QuoteForShell(key), "keyup " + QuoteForShell(key), answered,
                       deadline);
}

bool HoldButtonUntil(GameProcess& game, const XServer& server, int button, const std::function<bool()>& answered,
                     const Deadline& deadline)
{
  const std::string number = std::to_string(button);
  return HoldUntilRead(game, server.Display(), "mousedown " + number, "mouseup " + number, answered, deadline);
}

bool PressKeyUntilOutput(GameProcess& game, const XServer& server, const std::string& key, const std::string& text,
                         const Deadline& deadline, size_t from)
{
  HoldKeyUntil(
      game, server, key, [&] { return game.Printed(text, from) || game.HasExited(); }, deadline);
  return game.Printed(text, from);
}

bool QuitFromTheSelectionMap(GameProcess& game, const XServer& server, const Deadline& deadline)
{
  HoldKeyWhileWaiting(
      server.Display(), "Escape", [&] { return game.HasExited(); }, deadline);
  return game.HasExited() && game.ExitCode() == 0;
}

bool ShowsAFrame(ScreenReader& reader, ScreenImage& shot)
{
  reader.Read(shot);
  return std::any_of(shot.rgb.begin(), shot.rgb.end(), [](unsigned char c) { return c != 0; });
}

bool WaitForAFrame(const std::string& display, const Deadline& deadline)
{
  ScreenReader reader(display, 800, 600);
  ScreenImage shot;
  for (;;)
  {
    if (ShowsAFrame(reader, shot))
      return true;
    if (deadline.Passed())
      return false;
    PollPause();
  }
}
