#include <string>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "support/GLWindow.h"
#include "support/GlyphMatcher.h"
#include "support/HelpPageLines.h"
#include "support/ScreenImage.h"
#include "RenderHeadUpDisplay.h"
#include "RenderTask.h"

// The generated font drawn through the game's own glyph lists and printers, as the head-up display
// draws text. The help page puts white text on a white backdrop, which only the glyphs' dark
// outline keeps readable.
namespace
{
class FontViewTest : public GLWindowSuite<>
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(window->IsOpen()) << "no GL window: " << window->Error();
    renderer.fontTexture.glTexture = UploadTexture(std::string(VORN_RUN_DIR) + "/Resources/Textures/font.tga");
    ASSERT_NE(renderer.fontTexture.glTexture, 0u);
    renderer.BuildGlyphLists(&renderer.fontTexture);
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
    if (renderer.fontTexture.glTexture != 0)
      glDeleteTextures(1, &renderer.fontTexture.glTexture);
    if (window->IsOpen())
      ShowAndKeep();
  }

  // The title, the help page and the display's lines, each in its colour, as the game prints them.
  static std::vector<OverlayText> DisplayTexts()
  {
    std::vector<OverlayText> texts{LargeText("It's A Vorn!", 100, 500, 1.0f, 0.0f, 0.0f)};
    int y = 484;
    for (const char* line : helpPageLines)
    {
      texts.push_back(PlainText(line, 170, y));
      y -= 16;
    }
    texts.insert(texts.end(), {PlainText("Raketenwerfer", 630, 16), PlainText("Health: ", 630, 0),
                               PlainText("100", 728, 0), PlainText("FPS: ", 0, 0), PlainText("60", 128, 0, 1),
                               PlainText("-3", 384, 0, 1), LargeText("GEWONNEN!", 300, 50, 0.0f, 1.0f, 0.0f)});
    return texts;
  }

  // Through the printer the display uses for the text: the scaled one for the large texts.
  static void Print(const OverlayText& text)
  {
    glColor3f(text.red, text.green, text.blue);
    if (text.scaleX == 1.0f && text.scaleY == 1.0f)
      PrintOverlayText(text.x, text.y, text.set, "%s", text.text.c_str());
    else
      PrintOverlayTextScaled(text.x, text.y, text.set, text.scaleX, text.scaleY, "%s", text.text.c_str());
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

  // Never started: only its glyph lists are built, over the font uploaded here.
  CRenderTask renderer{RenderVariant::Tolerant};
};

TEST_F(FontViewTest, TitleAndHelpReadOnTheWhiteBackdropAndTheHudOnTheDarkFrame)
{
  Backdrop();
  // The printers leave the font and texturing to their caller.
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, renderer.fontTexture.glTexture);
  const std::vector<OverlayText> texts = DisplayTexts();
  for (const OverlayText& text : texts)
    Print(text);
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

  // Each glyph from its own cell of the grid, 14 units on from the one before.
  const ScreenImage frame = ReadBackBufferImage();
  for (const OverlayText& text : texts)
  {
    const TextMatch match = ProjectFont().Match(frame, text);
    EXPECT_TRUE(match.Matches()) << "\"" << text.text << "\":\n" << match.Describe();
  }
}
} // namespace
