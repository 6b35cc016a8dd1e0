#include "support/GameScreen.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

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
        return bShown || game.HasExited();
      });
  return bShown;
}

void GameScreen::Keep(const std::string& step) const
{
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  std::replace(name.begin(), name.end(), '/', '_');
  KeepAs("VORN_E2E_SHOTS", name + "." + step);
}

void GameScreen::KeepForReadme(const std::string& name, const std::string& variant) const
{
  KeepAs("VORN_README_SHOTS", name + "." + variant);
}

bool GameScreen::Sees(const Condition& shows)
{
  return reader.Read(last) && shows(last);
}

void GameScreen::KeepAs(const char* variable, const std::string& name) const
{
  const char* folder = std::getenv(variable);
  if (folder)
    Screenshot(server.Display(), std::string(folder) + "/" + name + ".png");
}
