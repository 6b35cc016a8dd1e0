#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <SDL_mixer.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include "AITasks.h"
#include "GameTask.h"
#include "HandleInputTask.h"
#include "Kernel.h"
#include "ModelManager.h"
#include "MovementTask.h"
#include "Projectile.h"
#include "Random.h"
#include "SceneGraph.h"
#include "SoundManager.h"
#include "TestSupport.h"
#include "TimerTask.h"
#include "World.h"
#include "game/InputState.h"

// The game world without drawing, replayed exactly: the kernel runs the timer, game, input-handler,
// AI and movement tasks on level 4 with scripted input, both clocks fixed and stepped, and a fixed
// seed. A driver task ahead of them all sets each pass's input and measures the passes after the
// warm-up: allocations, and, under callgrind, instructions. After the last pass the world's
// objects are dumped as text, which must not change when the game gets faster.

namespace
{
std::uint64_t allocationCount = 0;
} // namespace

void* operator new(std::size_t size)
{
  ++allocationCount;
  if (void* block = std::malloc(size ? size : 1))
    return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
  std::free(block);
}

namespace
{
const std::uint32_t passMs = 20;
// The calendar time moves on a second every this many passes, in step with the ticks.
const int passesPerSecond = 1000 / passMs;
const int scriptPeriod = 200;

struct Options
{
  int warmupPasses = 300;
  int passes = 1000;
  std::string dumpFile;
  std::string compareFile;
};

struct PassInput
{
  std::vector<int> keys;
  int buttons = 0;
  int cursorX = 400;
  int cursorY = 300;
};

// What the player does in pass p: level 4 first, a ring of towers and two more behind, then a
// repeating round of turning, firing, walking and changing weapons.
PassInput ScriptedInput(int p)
{
  PassInput input;
  if (p == 0)
    input.keys.push_back(SDLK_8);
  if (p == 10)
    input.keys.push_back(SDLK_z);
  if (p == 20 || p == 40)
    input.buttons = 1 << 2;
  const int phase = p % scriptPeriod;
  const double angle = 2.0 * 3.14159265358979 * phase / scriptPeriod;
  input.cursorX = 400 + static_cast<int>(std::lround(200.0 * std::cos(angle)));
  input.cursorY = 300 + static_cast<int>(std::lround(200.0 * std::sin(angle)));
  if (p > 5)
    input.keys.push_back(SDLK_SPACE);
  if (phase % 67 == 0 && p > 0)
    input.keys.push_back(SDLK_TAB);
  if (phase >= 50 && phase < 80)
    input.keys.push_back(SDLK_w);
  if (phase >= 130 && phase < 160)
    input.keys.push_back(SDLK_s);
  if (phase >= 90 && phase < 100)
    input.keys.push_back(SDLK_d);
  return input;
}

std::string FormatFloat(float value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
  return text;
}

std::string FormatVec(const Vec3& v)
{
  return FormatFloat(v.x) + " " + FormatFloat(v.y) + " " + FormatFloat(v.z);
}

std::string DumpObject(int index, VOB& object)
{
  std::string line = std::to_string(index) + " " + object.GetName();
  line += " pos " + FormatVec(object.GetPosition());
  line += " next " + FormatVec(object.GetNextPosition());
  line += " facing " + FormatFloat(object.GetFacingX()) + " " + FormatFloat(object.GetFacingY()) + " " +
          FormatFloat(object.GetFacingZ());
  if (auto* moving = dynamic_cast<VMOB*>(&object))
  {
    line += " dir " + FormatVec(moving->GetDirection());
    line += " speed " + FormatFloat(moving->GetSpeed());
    line += " health " + std::to_string(moving->GetHealth());
  }
  if (auto* shot = dynamic_cast<CProjectile*>(&object))
    line += " life " + FormatFloat(shot->GetLifetime()) + " age " + FormatFloat(shot->GetAge());
  const CModel& model = *object.GetModel();
  line += " anim " + std::to_string(model.currentAnimation) + " " + std::to_string(model.previousAnimation) + " " +
          std::to_string(model.requestedAnimation) + " " + std::to_string(model.loopsLeft) + " " +
          std::to_string(model.loopsRequested) + " " + std::to_string(model.currentFrame) + " " +
          FormatFloat(model.elapsed);
  return line + "\n";
}

std::string DumpWorld()
{
  CWorld& world = CWorld::Instance();
  std::string dump = "state " + std::to_string(world.GetGameState()) + " level " + std::to_string(world.GetLevel()) +
                     " enemies " + std::to_string(world.GetEnemyCount()) + "\n";
  int index = 0;
  for (const CMMSmartPtr<VOB>& object : world.GetObjects())
    dump += DumpObject(index++, *object);
  return dump;
}

// How many objects the scene graph hands each moving object's collision test and each tower's
// aim, as the world stands now.
void PrintCandidates()
{
  long collideQueries = 0;
  long collideCandidates = 0;
  for (const CMMSmartPtr<VMOB>& object : CWorld::Instance().GetMovingObjects())
    if (object->GetNode() && !object->IsKind("flag"))
    {
      ++collideQueries;
      collideCandidates += static_cast<long>(object->GetNode()->QueryNear(object.Get(), 4.0f).size());
    }
  long aimQueries = 0;
  long aimCandidates = 0;
  for (const CMMSmartPtr<VOB>& tower : CWorld::Instance().GetTowers())
    if (tower->GetNode())
    {
      ++aimQueries;
      aimCandidates += static_cast<long>(tower->GetNode()->QueryNear(tower.Get(), 1.0f).size());
    }
  std::printf("candidates per collision test: %.1f (%ld tests), per tower aim: %.1f (%ld towers), objects: %zu\n",
              collideQueries ? static_cast<double>(collideCandidates) / collideQueries : 0.0, collideQueries,
              aimQueries ? static_cast<double>(aimCandidates) / aimQueries : 0.0, aimQueries,
              CWorld::Instance().GetObjects().size());
}

// Runs first in every pass: closes the measurement of the pass before, sets this pass's input and
// clocks, and opens the measurement again once the warm-up is over.
class CDriverTask : public ITask
{
public:
  explicit CDriverTask(const Options& optionsIn) : options(optionsIn) { movingBefore.reserve(4096); }
  std::uint32_t GetObjectSize() override { return sizeof(CDriverTask); }
  bool Init() override { return true; }
  void Shutdown() override {}

  void Tick() override
  {
    if (bMeasuring)
      EndMeasurement();
    if (pass == options.warmupPasses + options.passes)
    {
      Finish();
      return;
    }
    Prepare(ScriptedInput(pass));
    ++pass;
    if (pass > options.warmupPasses)
      BeginMeasurement();
  }

  std::string dump;
  std::uint64_t measuredAllocations = 0;
  std::uint64_t quietPasses = 0;
  std::uint64_t quietAllocations = 0;
  std::uint64_t madeObjects = 0;

private:
  void Prepare(const PassInput& input)
  {
    state.Advance(input.keys, input.buttons);
    ScopedInputState::PointAt(input.cursorX, input.cursorY);
    CClock::StepTicks(passMs);
    if (pass % passesPerSecond == 0)
      CClock::StepCalendarSeconds(1);
    const VMOBList& moving = CWorld::Instance().ViewMovingObjects();
    movingBefore.clear();
    for (const CMMSmartPtr<VMOB>& object : moving)
      movingBefore.push_back(object.Get());
  }

  // Moving objects that were not there before the pass: the shots it fired.
  std::uint64_t CountNewObjects() const
  {
    std::uint64_t count = 0;
    for (const CMMSmartPtr<VMOB>& object : CWorld::Instance().ViewMovingObjects())
      if (std::find(movingBefore.begin(), movingBefore.end(), object.Get()) == movingBefore.end())
        ++count;
    return count;
  }

  void BeginMeasurement()
  {
    if (pass == options.warmupPasses + 1)
      CALLGRIND_START_INSTRUMENTATION;
    bMeasuring = true;
    allocationsAtStart = allocationCount;
    CALLGRIND_TOGGLE_COLLECT;
  }

  void EndMeasurement()
  {
    CALLGRIND_TOGGLE_COLLECT;
    bMeasuring = false;
    const std::uint64_t allocations = allocationCount - allocationsAtStart;
    measuredAllocations += allocations;
    // What a pass that made no object allocated is the game's own overhead.
    const std::uint64_t made = CountNewObjects();
    madeObjects += made;
    if (made == 0)
    {
      ++quietPasses;
      quietAllocations += allocations;
    }
  }

  void Finish()
  {
    dump = DumpWorld();
    PrintCandidates();
    CKernel::Instance().KillAllTasks();
  }

  const Options& options;
  ScopedInputState state;
  int pass = 0;
  bool bMeasuring = false;
  std::uint64_t allocationsAtStart = 0;
  std::vector<VMOB*> movingBefore;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
  for (int i = 1; i + 1 < argc; i += 2)
  {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--passes")
      options.passes = std::atoi(value);
    else if (name == "--warmup")
      options.warmupPasses = std::atoi(value);
    else if (name == "--dump")
      options.dumpFile = value;
    else if (name == "--compare")
      options.compareFile = value;
    else
      return false;
  }
  return argc % 2 == 1 && options.passes > 0 && options.warmupPasses >= 0;
}

// The first line where the dump and the golden file differ, or none.
bool SameAsGolden(const std::string& dump, const std::string& goldenFile)
{
  const std::string golden = ReadWholeFile(goldenFile);
  if (golden == dump)
    return true;
  std::size_t start = 0;
  int line = 1;
  while (start < dump.size() && start < golden.size())
  {
    const std::size_t endDump = dump.find('\n', start);
    const std::size_t endGolden = golden.find('\n', start);
    if (endDump != endGolden || dump.compare(start, endDump - start, golden, start, endGolden - start) != 0)
      break;
    start = endDump + 1;
    ++line;
  }
  std::fprintf(stderr, "world dump differs from %s at line %d:\n  got:      %s\n  expected: %s\n", goldenFile.c_str(),
               line, dump.substr(start, dump.find('\n', start) - start).c_str(),
               golden.substr(start, golden.find('\n', start) - start).c_str());
  return false;
}

void Run(CDriverTask& driver)
{
  TestTask gameTask;
  CMMSmartPtr<ITask> tasks[] = {&driver,          new CGlobalTimerTask, &gameTask,        new CHandleInputTask,
                                new CEnemyAITask, new CTowerAITask,     new CMovementTask};
  const int priorities[] = {0, 10, 100, 500, 510, 520, 530};
  for (int i = 0; i < 7; ++i)
  {
    tasks[i]->runPriority = priorities[i];
    CKernel::Instance().InsertTask(tasks[i]);
  }
  // The sounds are loaded as the game loads them, but none plays: a shot finds no free channel,
  // and the audio thread, which callgrind counts apart, has nothing to mix.
  Mix_HaltMusic();
  Mix_AllocateChannels(0);
  SDL_PauseAudio(1);
  CKernel::Instance().RunTaskLoop();
}

// The run works in the run folder; file names given relative to where it was started still mean
// what they meant there.
void MakeAbsolute(std::string& fileName)
{
  if (fileName.empty() || fileName[0] == '/')
    return;
  char* here = getcwd(nullptr, 0);
  fileName = std::string(here) + "/" + fileName;
  std::free(here);
}
} // namespace

int main(int argc, char** argv)
{
  Options options;
  if (!ParseOptions(argc, argv, options))
  {
    std::fprintf(stderr, "usage: %s [--passes N] [--warmup N] [--dump FILE] [--compare GOLDEN]\n", argv[0]);
    return 2;
  }
  MakeAbsolute(options.dumpFile);
  MakeAbsolute(options.compareFile);
  if (chdir(VORN_RUN_DIR) != 0)
    return 2;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ScopedFixedClock clock(100000);
  CRandom::Seed(1);
  new CWorld;
  new CSceneGraph;
  new CModelManager;
  new CSoundManager;
  new CKernel;
  CMMSmartPtr<CDriverTask> driver(new CDriverTask(options));
  Run(*driver);

  std::printf("passes: %d after %d warm-up passes\n", options.passes, options.warmupPasses);
  std::printf("allocations per pass: %.2f, objects made per pass: %.2f; allocations in passes that made no object: "
              "%.2f (%llu passes)\n",
              static_cast<double>(driver->measuredAllocations) / options.passes,
              static_cast<double>(driver->madeObjects) / options.passes,
              driver->quietPasses ? static_cast<double>(driver->quietAllocations) / driver->quietPasses : 0.0,
              static_cast<unsigned long long>(driver->quietPasses));
  const std::string dump = driver->dump;
  if (!options.dumpFile.empty())
    WriteWholeFile(options.dumpFile, dump);
  const bool bSame = options.compareFile.empty() || SameAsGolden(dump, options.compareFile);
  driver = nullptr;
  CWorld::DestroyInstance();
  CSceneGraph::DestroyInstance();
  CKernel::DestroyInstance();
  return bSame ? 0 : 1;
}
