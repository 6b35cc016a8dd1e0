#ifndef VORN_RENDERTASK_H
#define VORN_RENDERTASK_H

#include <cstdint>
#include <string>
#include <vector>

#include "Kernel.h"
#include "Matrix.h"
#include "RenderVariant.h"
#include "RenderTGAReader.h"
#include "Vector.h"
#include "WorldObject.h"

class CSceneGraphNode;

// One quad of the terrain mesh: its corners counter-clockwise seen from above, and its normal.
struct TerrainQuad
{
  Vec3 corners[4];
  Vec3 normal;
};

// Reads up to length bytes of "Resources/Maps/" + name into buffer; a shorter file leaves the rest of
// the buffer as it was. False, with a console line, when the file cannot be opened or read.
bool ReadHeightmapFile(unsigned char* buffer, int length, const std::string& name);

// Draws one whole frame per kernel pass with OpenGL 1.x, counts the frames per second and runs the
// level's countdown, which can lose the game.
class CRenderTask : public ITask
{
public:
  // The variant this executable was built as.
  CRenderTask();
  explicit CRenderTask(RenderVariant variant);

  // Sets up GL once the window is open. False only in the strict variant without the shadow
  // extensions. Without a GL context the other variants go on and only count time.
  bool Init() override;
  void Tick() override;
  void Shutdown() override {}
  std::uint32_t GetObjectSize() override { return sizeof(CRenderTask); }

  // Reads the eighteen texture files into their records, then uploads them all; false, with nothing
  // uploaded, at the first file that cannot be read. Needs the GL context to be current.
  bool LoadTextures();

  // Every object of the world once, each by its kind name; the ground only when drawGround is set.
  void DrawObjects(bool drawGround);
  // The outlines of the scene graph's leaves under node, flat at height 0.
  void DrawNodeOutlines(CSceneGraphNode* node);

  // The ground height under the world position, from the sample at or below it. A coordinate that is
  // negative, not a number or too large for a sample index reads sample 0 on its axis.
  float GetTerrainHeight(float x, float y) const;
  // Starts fetching the sample that GetTerrainHeight(x, y) will read: the table is far larger than
  // the caches, and the drawing reads one sample an object.
  void PrefetchTerrainHeight(float x, float y) const;
  // The height table from heightmapSize squared bytes, each divided by divisor.
  void CopyHeights(const unsigned char* bytes, float divisor);
  // Builds the heights, the mesh and the console lines for the world's current level, unless that
  // level is built already; a level change is noticed here.
  void BuildTerrain();
  // The mesh through its display list, built first when the level has changed.
  void DrawTerrain();
  // The terrain with lighting on, which it leaves on.
  void DrawTerrainLit();

  // The water over width x height world units from the origin, at height 0.5. Afterwards unit 1
  // textures, unit 0 does not and is the active unit.
  void DrawWater(int width, int height);
  // Places and colours GL_LIGHT1, dimmed or at full strength, and marks it with a wire cube;
  // enabling the light is the caller's job.
  void SetupLight(bool bDimmed);
  // The sky faces around the origin, turned towards the player's eye. No pass draws it.
  void DrawSkybox();
  // Turns the font's 16 x 16 glyph grid into the glyph display lists.
  void BuildGlyphLists(TextureData* font);
  // The head-up display over the finished picture.
  void DrawHeadUpDisplay();

  // Hooks at a frame's start, end and reset that nothing calls; none has work to do.
  void PrepareFrame();
  void FinishFrame();
  void ResetFrame();
  // Swaps rows and columns of the 16 values.
  static void TransposeMatrix(float matrix[16]);
  // Fills a table of points that nothing reads: a grid from -4.5 in steps of 0.2, its height a sine
  // wave along x.
  static void FillWavePoints();
  // A 4 x 4 quad with the wall texture, flat at height 0.5 around (27, 15); texturing on unit 0
  // ends off.
  void DrawWallQuad();

  // Seconds left from the level's start to the clock's reading of this frame; the whole time counts
  // double while the flag is taken. The game in play is lost when none are left.
  void UpdateCountdown(bool bFlagTaken);

  std::vector<std::vector<TerrainQuad>> terrain;
  std::int32_t heightmapSize = 1024;
  std::int32_t heightmapStep = 16;
  float heightScale = 16.0f;
  float worldSize = 64.0f;

  TextureData waterTextures[4];
  TextureData floorTexture;
  TextureData wallTexture;
  TextureData flakTexture;
  TextureData waterTexture;
  TextureData enemyTexture;
  TextureData particleTexture;
  TextureData turretTexture;
  // West, south, east, north, up, down.
  TextureData skyboxTextures[6];
  // Nothing loads or reads it.
  TextureData spareTexture;
  TextureData fontTexture;

  std::int32_t secondsLeft = 0;
  // Since the last frames-per-second update.
  std::int32_t frames = 0;
  // Read once per frame.
  std::uint32_t currentTicks = 0;
  std::uint32_t lastFpsTicks = 0;
  std::int32_t fps = 0;
  // Decimal texts of the head-up display: at most seven characters each.
  char healthText[8] = {};
  char fpsText[8] = {};
  char timeText[8] = {};

  // The light's depth image of the last shadow pass, shadowMapSize squared; zero until a shadow pass
  // fills it, and never filled in the shadowless variant.
  std::vector<float> depthReadback;
  // The objects of one drawing pass, empty between passes; kept for its room.
  std::vector<CMMSmartPtr<VOB>> drawnObjects;
  const RenderVariant variant;
  // False while no window with a GL context is open: the task then draws nothing.
  bool bHasGLContext = false;

  static CMatrix4 cameraProjection;
  static CMatrix4 lightProjection;
  static CMatrix4 lightView;
  // Above the middle of the field; also GL_LIGHT1's position.
  static float lightPosition[4];
  static constexpr std::int32_t shadowMapSize = 512;
  // Stays 0 in the shadowless variant.
  static GLuint shadowTexture;
  // 0 until the first tower is drawn through a display list.
  static GLuint towerDisplayList;
  // The mesh of the built level; 0 until the next draw compiles it.
  static GLuint terrainDisplayList;
  // 0 until the water is first drawn with display lists on.
  static GLuint waterDisplayList;

  // First of the 256 glyph display lists, one per cell of the font's grid.
  static GLuint glyphListBase;

  // Puts every static of the renderer back as the program starts with them: no terrain built, a flat
  // height table, no GL object and the three matrices the identity. The game starts one renderer per
  // run; a process that starts another, in a new GL context, calls this first.
  static void ResetStatics();

private:
  // The terrain's part of ResetStatics.
  static void ResetTerrain();
  // The height table's sample under the world position.
  const float& TerrainSample(float x, float y) const;
  // Checks the two shadow extensions; prints the line when either is missing.
  bool HasShadowExtensions();
  void SetFixedState();
  void CreateShadowTexture();
  void ComputeMatrices(double lightNear, double lightFar);

  void DrawFrame(const CMMSmartPtr<VOB>& player);
  void DrawShadowMap();
  void SetupCamera(const CMMSmartPtr<VOB>& player);
  void MaskWater();
  void DrawDimmed();
  void ProjectShadow();
  void DrawReflection();
  void DrawTranslucentWater();
  void EndLitPass();
  void DrawShadowMapView();
  void CountFrame();
  void FormatTexts();

  // Where the camera looks from: above the player by its camera offset.
  Vec3 GetPlayerEye(const CMMSmartPtr<VOB>& player);
  // Whether an enemy carries the flag.
  bool IsFlagTaken(const CMMSmartPtr<VOB>& flag);
};

#endif
