#include "RenderHeadUpDisplay.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "Assert.h"
#include "Player.h"
#include "RenderTask.h"
#include "World.h"

GLuint CRenderTask::glyphListBase = 0;

namespace
{
const int glyphCount = 256;
const int glyphsPerSet = 128;
const int firstCode = 32;
const GLdouble glyphAdvance = 14.0;
const int lineHeight = 16;
// Room for 1023 characters and the terminator.
const int overlayTextSize = 1024;

const char* const weaponNames[] = {"Raketenwerfer", "LaserMG", "Pumpgun"};
const char* const helpLines[] = {"F1: Hilfe",
                                 "F2: Scenegraph ein/aus",
                                 "F3: FPS ein/aus",
                                 "F4: Reflexionen ein/aus",
                                 "F5: Skybox ein/aus (tot :( )",
                                 "F6: Bounding Boxes ein/aus",
                                 "F7: Wireframe ein/aus",
                                 "F8: Displaylists ein/aus",
                                 "z:  Shadowmap ein/aus",
                                 "p:  Gegnerpfade ein/aus",
                                 "m:  Musik/FX ein/aus"};

int GlyphOf(int set, unsigned char code)
{
  return code - firstCode + glyphsPerSet * set;
}

// Lists past the glyphs belong to whatever was compiled after them (the terrain, the water), and
// those before them to nobody: a code that lands there must not be called.
bool IsGlyph(int set, unsigned char code)
{
  const int glyph = GlyphOf(set, code);
  return glyph >= 0 && glyph < glyphCount;
}

void PushOverlayMatrices()
{
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, 800.0, 0.0, 600.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

void PopOverlayMatrices()
{
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// Calls the glyph lists in runs, stepping over the codes that have no glyph in this set.
void CallGlyphLists(int set, const char* text, int length)
{
  glListBase(CRenderTask::glyphListBase + set * glyphsPerSet - firstCode);
  int runStart = 0;
  for (int i = 0; i <= length; ++i)
  {
    if (i < length && IsGlyph(set, static_cast<unsigned char>(text[i])))
      continue;
    if (i > runStart)
      glCallLists(i - runStart, GL_UNSIGNED_BYTE, text + runStart);
    if (i < length)
      glTranslated(glyphAdvance, 0.0, 0.0);
    runStart = i + 1;
  }
}

struct Scale
{
  bool bScaled;
  float x;
  float y;
};

void PrintFormatted(int x, int y, int set, Scale scale, const char* format, std::va_list arguments)
{
  if (!format)
    return;
  char overlayText[overlayTextSize];
  if (std::vsnprintf(overlayText, sizeof overlayText, format, arguments) < 0)
    overlayText[0] = '\0';
  if (set > 2)
    set = 1;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  PushOverlayMatrices();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glTranslated(x, y, 0.0);
  if (scale.bScaled)
    glScalef(scale.x, scale.y, 1.0f);
  CallGlyphLists(set, overlayText, static_cast<int>(std::strlen(overlayText)));
  glDisable(GL_BLEND);
  PopOverlayMatrices();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
}

void PrintText(int x, int y, int set, const char* text)
{
  PrintOverlayText(x, y, set, "%s", text);
}

void PrintTextLarge(int x, int y, const char* text)
{
  PrintOverlayTextScaled(x, y, 0, 1.5f, 2.0f, "%s", text);
}

void BeginText(GLuint font)
{
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, font);
}

// The plain quad under the title and the help page, in the current colour. Its corners run
// clockwise on the screen and culling stays on, so none of it shows: the help page stands over the
// scene. Shown, it would hide the player, who stands in the middle of the selection map's view.
void DrawBackdrop()
{
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  PushOverlayMatrices();
  glBegin(GL_QUADS);
  glVertex2i(210, 432);
  glVertex2i(600, 432);
  glVertex2i(600, 288);
  glVertex2i(210, 288);
  glEnd();
  PopOverlayMatrices();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
}

void DrawTitle(GLuint font)
{
  DrawBackdrop();
  glColor3f(1.0f, 0.0f, 0.0f);
  BeginText(font);
  PrintTextLarge(100, 500, "It's A Vorn!");
  glDisable(GL_TEXTURE_2D);
  glColor3f(1.0f, 1.0f, 1.0f);
}

// The glyphs' texture coordinates feed unit 0 alone. Unit 1 still holds the shadow texture and its
// coordinate generation from the lit pass: at overlay positions, far outside the light's view, its
// comparison reads the shadow map's corner and would hide the whole display whenever anything
// stands there, so it is off while the display draws. True when it was on.
bool SelectFontUnit()
{
  glActiveTexture(GL_TEXTURE1);
  const bool bShadowUnitOn = glIsEnabled(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  return bShadowUnitOn;
}

void RestoreShadowUnit(bool bShadowUnitOn)
{
  if (!bShadowUnitOn)
    return;
  glActiveTexture(GL_TEXTURE1);
  glEnable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
}

// True when the game is won or lost and the box was drawn.
bool DrawOutcome(int gameState, GLuint font)
{
  BeginText(font);
  const bool bOver = gameState == GameState::Won || gameState == GameState::Lost;
  if (gameState == GameState::Won)
  {
    glColor3f(0.0f, 1.0f, 0.0f);
    PrintTextLarge(300, 50, "GEWONNEN!");
  }
  else if (gameState == GameState::Lost)
  {
    glColor3f(1.0f, 0.0f, 0.0f);
    PrintTextLarge(300, 50, "VERLOREN!");
  }
  glDisable(GL_TEXTURE_2D);
  glColor3f(1.0f, 1.0f, 1.0f);
  return bOver;
}

// White lines; the glyphs' dark outline keeps them readable on a white backdrop as on the scene.
void DrawHelp(GLuint font, int y)
{
  DrawBackdrop();
  BeginText(font);
  for (const char* line : helpLines)
  {
    PrintText(170, y, 0, line);
    y -= lineHeight;
  }
  glDisable(GL_TEXTURE_2D);
}

// The weapon's name above the health; "Health: " is eight glyphs wide, so the value covers its
// trailing space.
void DrawPlayerLines(Player& player, char (&healthText)[8])
{
  const int weapon = player.GetWeaponIndex();
  if (weapon >= 0 && weapon < static_cast<int>(std::size(weaponNames)))
    PrintText(630, 16, 0, weaponNames[weapon]);
  std::snprintf(healthText, sizeof healthText, "%d", player.GetHealth());
  PrintText(630, 0, 0, "Health: ");
  PrintText(728, 0, 0, healthText);
}

// Toggle 0 never gets a notice; the others are listed downwards without gaps.
void DrawNotices(CWorld& world)
{
  int y = 580;
  for (int toggle = 1; toggle < CWorld::toggleCount; ++toggle)
  {
    if (!world.IsNoticeActive(toggle))
      continue;
    PrintText(0, y, 0, CWorld::GetToggleNoticeName(toggle));
    PrintText(164, y, 0, world.IsToggleOn(toggle) ? ": ON" : ": OFF");
    y -= lineHeight;
  }
}
} // namespace

void PrintOverlayText(int x, int y, int set, const char* format, ...)
{
  std::va_list arguments;
  va_start(arguments, format);
  PrintFormatted(x, y, set, {false, 1.0f, 1.0f}, format, arguments);
  va_end(arguments);
}

void PrintOverlayTextScaled(int x, int y, int set, float scaleX, float scaleY, const char* format, ...)
{
  std::va_list arguments;
  va_start(arguments, format);
  PrintFormatted(x, y, set, {true, scaleX, scaleY}, format, arguments);
  va_end(arguments);
}

void FreeGlyphLists()
{
}

// Glyph g is cell (g mod 16, g div 16) of the grid, row 0 at the top of the texture. The top row of
// texels is inset a little, the bottom one is not.
void CRenderTask::BuildGlyphLists(TextureData* font)
{
  VORN_ASSERT(font, "the glyph lists need the font's record");
  glyphListBase = glGenLists(glyphCount);
  glBindTexture(GL_TEXTURE_2D, font->glTexture);
  for (int glyph = 0; glyph < glyphCount; ++glyph)
  {
    const float u = static_cast<float>(glyph % 16) / 16.0f;
    const float r = static_cast<float>(glyph / 16) / 16.0f;
    glNewList(glyphListBase + glyph, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(u, 1.0f - r - 0.001f);
    glVertex2i(0, 16);
    glTexCoord2f(u + 0.0625f, 1.0f - r - 0.001f);
    glVertex2i(16, 16);
    glTexCoord2f(u + 0.0625f, 1.0f - r - 0.0625f);
    glVertex2i(16, 0);
    glTexCoord2f(u, 1.0f - r - 0.0625f);
    glVertex2i(0, 0);
    glEnd();
    glTranslated(glyphAdvance, 0.0, 0.0);
    glEndList();
  }
}

void CRenderTask::DrawHeadUpDisplay()
{
  CWorld& world = CWorld::Instance();
  const GLuint font = fontTexture.glTexture;
  const bool bShadowUnitOn = SelectFontUnit();
  int y = 500;
  glEnable(GL_COLOR_MATERIAL);
  if (world.GetLevel() == 0)
  {
    DrawTitle(font);
    y -= lineHeight;
  }
  if (DrawOutcome(world.GetGameState(), font))
    y -= lineHeight;
  if (world.IsToggleOn(DisplayToggle::Help))
    DrawHelp(font, y);

  BeginText(font);
  const CMMSmartPtr<Player> player = Player::FromWorld();
  if (!player.IsNull())
    DrawPlayerLines(*player, healthText);
  if (world.IsToggleOn(DisplayToggle::Fps))
  {
    PrintText(0, 0, 0, "FPS: ");
    PrintText(128, 0, 1, fpsText);
  }
  PrintText(384, 0, 1, timeText);
  DrawNotices(world);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_COLOR_MATERIAL);
  RestoreShadowUnit(bShadowUnitOn);
}
