#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/Harness.h"
#include "TestSupport.h"

namespace
{
bool Exists(const std::string& path)
{
  return access(path.c_str(), F_OK) == 0;
}

// An X server killed outright leaves its socket behind. Another test may take the display number as
// soon as it is free; the socket is then that server's, and it answers.
TEST(HarnessTest, EndedXServerLeavesNoSocketBehind)
{
  std::string display;
  {
    XServer server(320, 240);
    ASSERT_FALSE(server.Display().empty());
    display = server.Display();
    ASSERT_TRUE(Exists("/tmp/.X11-unix/X" + display.substr(1)));
  }
  if (Exists("/tmp/.X11-unix/X" + display.substr(1)))
  {
    EXPECT_NE(RunOnDisplay(display, "xdpyinfo 2>/dev/null | head -n 1"), "") << "a stale socket for " << display;
  }
}
} // namespace
