#include <gtest/gtest.h>

#include "RenderTask.h"

// The render task's matrix transpose and its table of wave points, which need no window.
namespace
{
TEST(SpareDrawingTest, TransposeSwapsRowsAndColumnsInPlace)
{
  float matrix[16];
  for (int i = 0; i < 16; ++i)
    matrix[i] = static_cast<float>(i);
  CRenderTask::TransposeMatrix(matrix);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(matrix[column * 4 + row], static_cast<float>(row * 4 + column)) << row << ", " << column;
  CRenderTask::TransposeMatrix(matrix);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(matrix[i], static_cast<float>(i)) << "twice gives the matrix back";
}

struct WaveCase
{
  const char* name;
  int i;
  int j;
  float x;
  float y;
  float z;
};

// The height is the sine of 40 degrees per fifth of a column index.
const WaveCase waveCases[] = {
    {"FirstPoint", 0, 0, -4.5f, -4.5f, 0.0f},
    {"FifthColumnIs40Degrees", 5, 0, -3.5f, -4.5f, 0.6427876f},
    {"NinthColumnIs72Degrees", 9, 30, -2.7f, 1.5f, 0.9510565f},
    {"MiddleColumnIs176Degrees", 22, 22, -0.1f, -0.1f, 0.0697565f},
    {"LastColumnIs352Degrees", 44, 7, 4.3f, -3.1f, -0.1391731f},
    {"LastPoint", 44, 44, 4.3f, 4.3f, -0.1391731f},
};

class WavePointsTest : public testing::TestWithParam<WaveCase>
{
};

TEST_P(WavePointsTest, PointOfTheGrid)
{
  CRenderTask::FillWavePoints();
  const WaveCase& c = GetParam();
  const Vec3& p = CRenderTask::wavePoints[c.i][c.j];
  EXPECT_NEAR(p.x, c.x, 1e-5f);
  EXPECT_NEAR(p.y, c.y, 1e-5f);
  EXPECT_NEAR(p.z, c.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(SpareDrawingTest, WavePointsTest, testing::ValuesIn(waveCases),
                         [](const testing::TestParamInfo<WaveCase>& info) { return info.param.name; });

TEST(SpareDrawingTest, WaveHeightFollowsOnlyTheColumn)
{
  CRenderTask::FillWavePoints();
  for (int i = 0; i < CRenderTask::waveTableSize; ++i)
    for (int j = 1; j < CRenderTask::waveTableSize; ++j)
      ASSERT_EQ(CRenderTask::wavePoints[i][j].z, CRenderTask::wavePoints[i][0].z) << i << ", " << j;
}
} // namespace
