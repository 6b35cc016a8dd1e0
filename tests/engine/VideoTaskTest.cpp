/*
 * Requires CVideoTask::Init to abort on an assertion naming screenWidth, screenHeight and
 * screenBPP while they are unset.
 */
#include <gtest/gtest.h>

#include "VideoTask.h"

namespace
{
TEST(VideoTaskDeathTest, OpeningTheWindowWithoutScreenSettingsIsFatal)
{
  ASSERT_TRUE(CVideoTask::screenWidth.IsNull());
  CVideoTask video;
  EXPECT_DEATH(video.Init(), "screenWidth && screenHeight && screenBPP");
}
} // namespace
