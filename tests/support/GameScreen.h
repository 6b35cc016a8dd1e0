#ifndef VORN_TESTS_SUPPORT_GAMESCREEN_H
#define VORN_TESTS_SUPPORT_GAMESCREEN_H

#include <chrono>
#include <functional>
#include <string>

#include "support/GlyphMatcher.h"
#include "support/Harness.h"
#include "support/ScreenImage.h"

// Whether the screenshot shows the text where the overlay puts it.
bool Shows(const ScreenImage& shot, const OverlayText& text);

// The 800 x 600 screen of a game on its own X server, read again until what the test waits for
// shows; every wait goes to the test's deadline.
class GameScreen
{
public:
  using Condition = std::function<bool(const ScreenImage&)>;

  GameScreen(const XServer& server, GameProcess& game, const Deadline& deadline)
      : server(server), game(game), deadline(deadline), reader(server.Display(), 800, 600)
  {
  }

  // Reads the screen until shows holds; false when the game ended or the deadline passed first.
  // Last() holds the last screenshot.
  bool WaitFor(const Condition& shows);
  // Holds the key until shows holds: once, so that a toggle flips once.
  bool PressUntil(const std::string& key, const Condition& shows);
  // The same with a mouse button.
  bool ClickUntil(int button, const Condition& shows);

  const ScreenImage& Last() const { return last; }
  // When the last key or button went down.
  std::chrono::steady_clock::time_point LastPress() const { return lastPress; }

  // With VORN_E2E_SHOTS naming a folder, the screen as it is now goes there as
  // <suite>.<test>.<step>.png, so that a person can look at every step of the run.
  void Keep(const std::string& step) const;
  // With VORN_README_SHOTS naming a folder, the screen goes there as <name>.<variant>.png for the
  // README; the variants run side by side.
  void KeepForReadme(const std::string& name, const std::string& variant) const;

private:
  using Answer = std::function<bool()>;

  // Runs hold with the question whether shows holds yet (or the game has ended).
  bool HoldUntil(const Condition& shows, const std::function<void(const Answer&)>& hold);
  bool Sees(const Condition& shows);

  const XServer& server;
  GameProcess& game;
  const Deadline& deadline;
  ScreenReader reader;
  ScreenImage last;
  std::chrono::steady_clock::time_point lastPress;
};

#endif
