#ifndef VORN_TESTS_SUPPORT_HARNESS_H
#define VORN_TESTS_SUPPORT_HARNESS_H

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <sys/types.h>

#include "support/ScreenImage.h"

// How long a test may wait, in all, for the games it starts: their start, console lines, first
// frames, answers to keys, screens and exits. A sanitized game on a fresh machine under load compiles
// every shader of its first frames anew, which can take it tens of seconds; a minute-long countdown
// comes on top. ctest's limit for a test's process lies above it, so that a test waiting on a game
// that no longer answers says so itself.
constexpr int testDeadlineMs = 240000;

// A time limit that holds however slowly the loop waiting for it runs. A test makes one as it starts
// and every wait of the test waits to it.
class Deadline
{
public:
  explicit Deadline() : Deadline(testDeadlineMs) {}
  explicit Deadline(int ms);

  bool Passed() const;
  // What is left, never below 0.
  int LeftMs() const;

private:
  std::chrono::steady_clock::time_point end;
};

// An Xvfb server of the test's own: the server picks a free display number, so tests can run side
// by side (two full-screen programs on one display would hang on the pointer grab).
// It is asked to end (SIGTERM) before it is killed, so that it takes its socket with it.
class XServer
{
public:
  XServer(int width, int height);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", or empty when the server did not come up.
  const std::string& Display() const { return display; }

private:
  pid_t pid = -1;
  std::string display;
};

// The console lines of the render task loading the project's textures, in the order it reads them.
std::vector<std::string> ProjectTextureLines();

// The console lines from the task added after the render task to the start of the kernel loop.
std::vector<std::string> LinesAfterTheRenderTask();

// What the render task prints when its first frame builds the selection map's terrain.
std::vector<std::string> SelectionTerrainLines();
// The same as one text, for waiting until the whole build has been printed.
std::string SelectionTerrainText();

// A scratch copy of the run folder for one run of the game, removed afterwards. The console output
// goes beside it, so the folder holds only what the game itself writes. Its selection map is the
// test's own, whatever maps the project's Resources hold: an empty field with only the player's
// spawning point, at (16, 16), until the test writes another.
class RunFolder
{
public:
  // The map every run folder starts with.
  static const std::string emptySelectMap;

  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::string& Path() const { return runPath; }
  const std::string& ScratchPath() const { return scratchPath; }
  std::string FilePath(const std::string& name) const { return runPath + "/" + name; }
  void WriteFile(const std::string& name, const std::string& contents) const;
  // Writes Resources/Maps/<fileName> ("select.map", "level1.map" ...).
  void WriteMap(const std::string& fileName, const std::string& contents) const;
  std::string ReadFile(const std::string& name) const;

private:
  std::string scratchPath;
  std::string runPath;
};

// One run of a game executable ("strict", "tolerant" or "shadowless") in a run folder on an X
// server. Whatever is still running when the object ends is killed with SIGKILL: a test that has
// stopped looking has no use for the game's own shut-down.
class GameProcess
{
public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  GameProcess(const XServer& server, const RunFolder& folder, const std::string& variant,
              const std::vector<std::string>& arguments = {}, const Environment& environment = {});
  // Any program, in the run folder, without the test's DISPLAY and SDL_AUDIODRIVER unless environment
  // gives them.
  GameProcess(const std::string& program, const RunFolder& folder, const std::vector<std::string>& arguments,
              const Environment& environment);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // True once the program has ended by itself before the deadline.
  bool WaitForExit(const Deadline& deadline);
  // True once standard output holds text after its first from characters, before the deadline;
  // false as soon as the program has ended without it.
  bool WaitForOutput(const std::string& text, const Deadline& deadline, size_t from = 0);
  // True once the program has spent another half second of processor time and still runs: its loop,
  // which never waits, goes on. False when it ended or stood still until the deadline.
  bool KeepsRunning(const Deadline& deadline);
  void Kill();
  void Signal(int signal);
  pid_t Pid() const { return pid; }

  // Whether the program has ended, asked now.
  bool HasExited();
  // Whether standard output holds text after its first from characters now.
  bool Printed(const std::string& text, size_t from = 0) const;
  // The exit code, or -1 when the program ended by a signal or has not ended.
  int ExitCode() const { return exitCode; }
  std::string Stdout() const;
  std::string Stderr() const;

private:
  // User and system time so far, in clock ticks; -1 once it cannot be read.
  long ProcessorTicks() const;

  pid_t pid = -1;
  bool bExited = false;
  int exitCode = -1;
  std::string stdoutPath;
  std::string stderrPath;
};

// A test process that links this support keeps Mesa's on-disk shader cache out of the user's home,
// and so does everything it starts: in the folder VORN_SHADER_CACHE names, which ctest empties as
// each run starts, or nowhere. Each run compiles its shaders as on a fresh machine. (Harness.cpp
// sets this as the process starts, before anything opens a GL context.)

// What the launcher preloads into the programs under test (empty outside the sanitizers' build):
// the games started here get it, the shells and tools do not.
const std::string& GamePreload();

// Waits the few milliseconds that every loop asking the game or the X server again waits between
// two asks: a screen capture copies the whole screen through the server, and a loop that asked
// without pause took most of a core from the game it watched.
void PollPause();

// Holds the key down until answered() holds or the deadline passes, then lets it go, and says
// whether it was answered; answered() is asked every few milliseconds. The game reads the keys once
// a frame, so a key let go within one long frame would never reach it; it acts when a key goes
// down, so one hold is one press however long.
bool HoldKeyWhileWaiting(const std::string& display, const std::string& key, const std::function<bool()>& answered,
                         const Deadline& deadline);

// The same for the game on the server, and once answered it returns only after the game has read the
// key up again (two changes of the screen), so that the same key pressed next is a new press; false
// if either did not come in time, or the game ended.
bool HoldKeyUntil(GameProcess& game, const XServer& server, const std::string& key,
                  const std::function<bool()>& answered, const Deadline& deadline);
// The same for a mouse button (1 left, 2 middle, 3 right).
bool HoldButtonUntil(GameProcess& game, const XServer& server, int button, const std::function<bool()>& answered,
                     const Deadline& deadline);

// Holds the key until standard output holds text after its first from characters, or the game ends.
bool PressKeyUntilOutput(GameProcess& game, const XServer& server, const std::string& key, const std::string& text,
                         const Deadline& deadline, size_t from = 0);

// Holds Escape on the selection map until the game ends by itself; true when it ended with exit
// code 0.
bool QuitFromTheSelectionMap(GameProcess& game, const XServer& server, const Deadline& deadline);

// Whether the screen, read into shot, shows anything but black, which the game's first swap brings.
bool ShowsAFrame(ScreenReader& reader, ScreenImage& shot);
// True once the display's does, before the deadline.
bool WaitForAFrame(const std::string& display, const Deadline& deadline);

// Lines of text, split at line ends.
std::vector<std::string> SplitLines(const std::string& text);

// Runs a shell command against the display and returns its standard output.
std::string RunOnDisplay(const std::string& display, const std::string& command);

// Takes a screenshot of the whole screen into path (PNG).
bool Screenshot(const std::string& display, const std::string& path);

// With VORN_E2E_SHOTS naming a folder, saves the screen there as <suite>.<test>.png, or
// <suite>.<test>.<step>.png for a step of the test, so a person can look at what a test saw.
void KeepScreenshotIfAsked(const std::string& display, const std::string& step = "");

// The colour of one pixel of a screenshot as "r,g,b" (0 to 255 each).
std::string PixelColour(const std::string& path, int x, int y);

#endif
