/*
 * Drives a running game on its X server and reads its screen. WaitFor polls until a condition
 * shows, the game exits or the deadline passes. PressUntil and ClickUntil hold a key or a button
 * through helpers that stop once the answer callback returns true. Every read lands in last, so
 * the caller can inspect the latest screen after a wait.
 */
#include "support/GameScreen.h"

#include <cstdlib>

bool Shows(const ScreenImage& shot, const OverlayText& text)
{
  return ProjectFont().Match(shot, text).Matches();
}

bool GameScreen::WaitFor(const Condition& shows)
{
  for (;;)
  {
    if (Sees(shows))
      return true;
    if (game.HasExited() || deadline.Passed())
      return false;
    PollPause();
  }
}

bool GameScreen::PressUntil(const std::string& key, const Condition& shows)
{
  return HoldUntil(shows, [&](const Answer& answered) { HoldKeyUntil(game, server, key, answered, deadline); });
}

bool GameScreen::ClickUntil(int button, const Condition& shows)
{
  return HoldUntil(shows, [&](const Answer& answered) { HoldButtonUntil(game, server, button, answered, deadline); });
}

bool GameScreen::HoldUntil(const Condition& shows, const std::function<void(const Answer&)>& hold)
{
  lastPress = std::chrono::steady_clock::now();
  bool bShown = false;
  hold(
      [&]
      {
        bShown = Sees(shows);
        // Exiting also ends the hold, but only bShown decides the result.
        return bShown || game.HasExited();
      });
  return bShown;
}

void GameScreen::Keep(const std::string& step) const
{
  KeepScreenshotIfAsked(server.Display(), step);
}

void GameScreen::KeepForReadme(const std::string& name, const std::string& variant) const
{
  const char* folder = std::getenv("VORN_README_SHOTS");
  if (folder)
    Screenshot(server.Display(), std::string(folder) + "/" + name + "." + variant + ".png");
}

bool GameScreen::Sees(const Condition& shows)
{
  // last is checked only after a successful read; a failed read counts as not seen.
  return reader.Read(last) && shows(last);
}
