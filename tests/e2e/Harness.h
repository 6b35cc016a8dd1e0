#ifndef VORN_TESTS_E2E_HARNESS_H
#define VORN_TESTS_E2E_HARNESS_H

#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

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

// A scratch copy of the run folder for one run of the game, removed afterwards. The console output
// goes beside it, so the folder holds only what the game itself writes.
class RunFolder
{
public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::string& Path() const { return runPath; }
  const std::string& ScratchPath() const { return scratchPath; }
  std::string FilePath(const std::string& name) const { return runPath + "/" + name; }
  void WriteFile(const std::string& name, const std::string& contents) const;
  std::string ReadFile(const std::string& name) const;

private:
  std::string scratchPath;
  std::string runPath;
};

// One run of a game executable ("strict", "tolerant" or "shadowless") in a run folder on an X
// server. Whatever is still running when the object ends is killed with SIGKILL: the game turns
// SIGTERM into an event that nothing reads.
class GameProcess
{
public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  GameProcess(const XServer& server, const RunFolder& folder, const std::string& variant,
              const std::vector<std::string>& arguments = {}, const Environment& environment = {});
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // True once the program has ended by itself within timeoutMs.
  bool WaitForExit(int timeoutMs);
  // True once standard output holds text within timeoutMs (false at once if the program ended).
  bool WaitForOutput(const std::string& text, int timeoutMs);
  void Kill();

  bool HasExited() const { return bExited; }
  // The exit code, or -1 when the program ended by a signal or has not ended.
  int ExitCode() const { return exitCode; }
  std::string Stdout() const;
  std::string Stderr() const;

private:
  bool Poll();

  pid_t pid = -1;
  bool bExited = false;
  int exitCode = -1;
  std::string stdoutPath;
  std::string stderrPath;
};

// Lines of text, split at line ends.
std::vector<std::string> SplitLines(const std::string& text);

// Runs a shell command against the display and returns its standard output.
std::string RunOnDisplay(const std::string& display, const std::string& command);

// Presses a key and holds it long enough for a frame poll to see it (xdotool key names).
void HoldKey(const std::string& display, const std::string& key, int holdMs = 200);

// Takes a screenshot of the whole screen into path (PNG).
bool Screenshot(const std::string& display, const std::string& path);

// With VORN_E2E_SHOTS naming a folder, saves the screen there as <suite>.<test>.png, so a person
// can look at what a test saw.
void KeepScreenshotIfAsked(const std::string& display);

// The colour of one pixel of a screenshot as "r,g,b" (0 to 255 each).
std::string PixelColour(const std::string& path, int x, int y);

#endif
