#ifndef VORN_TESTS_GAME_ACTORFIXTURE_H
#define VORN_TESTS_GAME_ACTORFIXTURE_H

#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ModelManager.h"
#include "TestSupport.h"
#include "game/MD2Builder.h"
#include "game/WorldFixture.h"

// Frame counts of the models that the fixture writes; each frame is an animation of its own.
const int playerModelFrames = 9;
const int enemyModelFrames = 2;
const int flagModelFrames = 3;
const int towerModelFrames = 4;

// A model file whose frames each start an animation of their own: "a01", "b01", ...
inline void WriteAnimatedModel(const std::string& name, int frameCount)
{
  MD2FileLayout layout;
  layout.texCoords = {{{0, 0}}};
  layout.triangles = {{{0, 1, 2, 0, 0, 0}}};
  for (int i = 0; i < frameCount; ++i)
  {
    MD2FrameLayout frame;
    frame.name = std::string(1, static_cast<char>('a' + i)) + "01";
    frame.vertices = {{{0, 0, 0}}, {{20, 0, 0}}, {{0, 20, 20}}};
    layout.frames.push_back(frame);
  }
  const std::vector<unsigned char> bytes = BuildMD2(layout);
  mkdir("Resources", 0755);
  mkdir("Resources/Models", 0755);
  WriteWholeFile("Resources/Models/" + name, std::string(bytes.begin(), bytes.end()));
}

// A world, a scene graph and a model manager in a folder of the test's own that holds the models
// of the player, the enemy, the flag and the tower.
class ActorFixture : public WorldFixture
{
protected:
  void SetUp() override
  {
    WorldFixture::SetUp();
    WriteAnimatedModel("male.md2", playerModelFrames);
    WriteAnimatedModel("hobgoblin.md2", enemyModelFrames);
    WriteAnimatedModel("flag.md2", flagModelFrames);
    WriteAnimatedModel("turret.md2", towerModelFrames);
    new CModelManager;
  }

  void TearDown() override
  {
    WorldFixture::TearDown();
    CModelManager::DestroyInstance();
  }

  // Makes T(args...) with its console lines kept in output.
  template <typename T, typename... Args>
  CMMSmartPtr<T> Make(Args... args)
  {
    testing::internal::CaptureStdout();
    CMMSmartPtr<T> made(new T(args...));
    output = testing::internal::GetCapturedStdout();
    return made;
  }

  ScopedWorkDir workDir;
  std::string output;
};

#endif
