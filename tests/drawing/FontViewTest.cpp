#include <string>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "support/GLWindow.h"
#include "support/HelpPageLines.h"
#include "support/ScreenImage.h"

// The generated font drawn as the head-up display draws text: a 16 x 16 quad per glyph taken
// from the glyph grid, 14 units apart, blended over the frame. The help page puts white text on
// a white backdrop, which only the glyphs' dark outline keeps readable.
namespace
{
class FontViewTest : public GLWindowSuite<>
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(window->IsOpen()) << "no GL window: " << window->Error();
    font = UploadTexture(std::string(VORN_RUN_DIR) + "/Resources/Textures/font.tga");
    ASSERT_NE(font, 0u);
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 0, 600, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    // A dark frame behind the text, as the game's scene mostly is.
    glClearColor(0.1f, 0.15f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  void TearDown() override
  {
    if (font != 0)
      glDeleteTextures(1, &font);
    if (window->IsOpen())
      ShowAndKeep();
  }

  // The text with its first glyph's lower-left corner at (x, y), in set 0 or 1.
  void Print(int x, int y, int set, const std::string& text, float scaleX = 1.0f, float scaleY = 1.0f)
  {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, font);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glTranslated(x, y, 0);
    glScalef(scaleX, scaleY, 1.0f);
    for (unsigned char c : text)
    {
      const int glyph = c - 32 + 128 * set;
      const float u = (glyph % 16) / 16.0f;
      const float r = (glyph / 16) / 16.0f;
      glBegin(GL_QUADS);
      glTexCoord2f(u, 1 - r - 0.001f);
      glVertex2f(0, 16);
      glTexCoord2f(u + 0.0625f, 1 - r - 0.001f);
      glVertex2f(16, 16);
      glTexCoord2f(u + 0.0625f, 1 - r - 0.0625f);
      glVertex2f(16, 0);
      glTexCoord2f(u, 1 - r - 0.0625f);
      glVertex2f(0, 0);
      glEnd();
      glTranslated(14, 0, 0);
    }
    glPopMatrix();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
  }

  static void Backdrop()
  {
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(210, 432);
    glVertex2f(600, 432);
    glVertex2f(600, 288);
    glVertex2f(210, 288);
    glEnd();
  }

  struct Counts
  {
    int dark = 0;
    int bright = 0;
    int red = 0;
  };

  static Counts Count(int x, int y, int w, int h)
  {
    const ScreenImage image = ReadBackBufferImage(x, y, w, h);
    Counts counts;
    for (std::size_t i = 0; i < image.rgb.size(); i += 3)
    {
      const int r = image.rgb[i], g = image.rgb[i + 1], b = image.rgb[i + 2];
      counts.dark += (r + g + b < 150) ? 1 : 0;
      counts.bright += (r > 220 && g > 220 && b > 220) ? 1 : 0;
      counts.red += (r > 150 && g < 80 && b < 80) ? 1 : 0;
    }
    return counts;
  }

  GLuint font = 0;
};

TEST_F(FontViewTest, TitleAndHelpReadOnTheWhiteBackdropAndTheHudOnTheDarkFrame)
{
  Backdrop();
  glColor3f(1.0f, 0.0f, 0.0f);
  Print(100, 500, 0, "It's A Vorn!", 1.5f, 2.0f);
  glColor3f(1.0f, 1.0f, 1.0f);
  int y = 484;
  for (const char* line : helpPageLines)
  {
    Print(170, y, 0, line);
    y -= 16;
  }
  Print(630, 16, 0, "Raketenwerfer");
  Print(630, 0, 0, "Health: ");
  Print(728, 0, 0, "100");
  Print(0, 0, 0, "FPS: ");
  Print(128, 0, 1, "60");
  Print(384, 0, 1, "-3");
  glColor3f(0.0f, 1.0f, 0.0f);
  Print(300, 50, 0, "GEWONNEN!", 1.5f, 2.0f);
  glColor3f(1.0f, 1.0f, 1.0f);

  // Help lines within the backdrop: white ink is lost on white, the outline shows.
  const Counts onWhite = Count(220, 300, 370, 130);
  EXPECT_GT(onWhite.dark, 1500) << "white text on the white backdrop cannot be read";
  // The health label over the dark frame: the ink shows.
  const Counts health = Count(630, 0, 112, 16);
  EXPECT_GT(health.bright, 150);
  EXPECT_GT(Count(100, 500, 250, 32).red, 300) << "the title is not drawn in its colour";
  // The countdown's minus and digit in the number set.
  EXPECT_GT(Count(384, 0, 30, 16).bright, 20);
}
} // namespace
