/*
 * Fills 16 floats with their indices, transposes them in place, and checks each element's new
 * index and that two transposes restore the array.
 */
#include <gtest/gtest.h>

#include "RenderTask.h"

// The render task's matrix transpose, which needs no window.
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
} // namespace
