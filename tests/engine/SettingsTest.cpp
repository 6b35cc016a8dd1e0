/*
 * Tests how CSettingsManager turns text into settings. A line from the command line or the
 * settings file is split into an optional sign, a name and a value, and the value goes to the
 * holder registered under that name. SetUp creates a fresh manager, which registers the three
 * screen holders that CVideoTask also keeps and that write modeWidth, modeHeight and modeBPP; the
 * mode is reset to 800×600×16 around every test and case. File tests run in a scratch work
 * directory and apply the file first, then the arguments in order, so the later line wins.
 */
#include "Settings.h"

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "VideoTask.h"

namespace
{
// The holders write straight into these statics, so each case has to start from the defaults it
// compares against.
void ResetVideoMode()
{
  CVideoTask::modeWidth = 800;
  CVideoTask::modeHeight = 600;
  CVideoTask::modeBPP = 16;
}

void ExpectVideoMode(int width, int height, int bpp)
{
  EXPECT_EQ(CVideoTask::modeWidth, width);
  EXPECT_EQ(CVideoTask::modeHeight, height);
  EXPECT_EQ(CVideoTask::modeBPP, bpp);
}

// A list holder that records what the manager feeds it.
class CRecordingListDator : public BaseDator
{
public:
  std::uint32_t GetObjectSize() override { return sizeof(*this); }
  CRecordingListDator& AssignFromText(const std::string& text) override { return Record("assign " + text); }
  CRecordingListDator& AddFromText(const std::string& text) override { return Record("add " + text); }
  CRecordingListDator& SubtractFromText(const std::string& text) override { return Record("subtract " + text); }
  // The text comparisons give fixed answers; the tests look only at the recorded calls.
  bool EqualsText(const std::string&) override { return false; }
  bool DiffersFromText(const std::string&) override { return true; }
  // Reporting a list makes the manager split the value at each ';' and make one call per piece,
  // which calls records in order.
  bool IsList() override { return true; }
  std::string ToText() override { return std::string(); }

  std::vector<std::string> calls;

private:
  CRecordingListDator& Record(const std::string& call)
  {
    calls.push_back(call);
    return *this;
  }
};

class SettingsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetVideoMode();
    // The manager's constructor fills the CVideoTask screen slots that the tests read.
    new CSettingsManager;
  }

  void TearDown() override
  {
    CSettingsManager::DestroyInstance();
    // Destroying the manager leaves its holders on the dead list; the sweep frees them before the
    // next test.
    IMMObject::SweepDeadObjects();
    ResetVideoMode();
  }

  CSettingsManager& Manager() { return CSettingsManager::Instance(); }
};

using SettingsLineTest = SettingsTest;

TEST_F(SettingsLineTest, EachLineSetsTheVideoModeAsItsFormSays)
{
  struct Case
  {
    const char* what;
    const char* line;
    int width;
    int height;
    int bpp;
  };
  // The sign before a name matters only when no value follows: + gives 1, while - or no sign give
  // 0. With a value, a single holder assigns it either way. The value is read as a decimal int
  // from its first character, with an optional sign, and reading stops at the first non-digit, so
  // 1024x768 gives 1024 and 0x400 gives 0. A value with no leading digit, a leading blank, or
  // outside int changes nothing. Names match exactly, blanks and case included, and only one sign
  // is taken off.
  const Case cases[] = {
      {"name=value assigns", "screenX=1024", 1024, 600, 16},
      {"screenY is bound to the height", "screenY=768", 800, 768, 16},
      {"screenBPP is bound to the depth", "screenBPP=32", 800, 600, 32},
      {"+name assigns 1", "+screenX", 1, 600, 16},
      {"-name assigns 0", "-screenX", 0, 600, 16},
      {"a bare name assigns 0", "screenX", 0, 600, 16},
      {"+ does not add for a single holder", "+screenX=5", 5, 600, 16},
      {"- does not subtract for a single holder", "-screenX=5", 5, 600, 16},
      {"the value runs to the line end past further =", "screenX=1=2", 1, 600, 16},
      {"leading zeros are read as decimal", "screenX=007", 7, 600, 16},
      {"a plus sign in the value", "screenX=+7", 7, 600, 16},
      {"a minus sign in the value", "screenX=-7", -7, 600, 16},
      {"reading stops after the number", "screenX=1024x768", 1024, 600, 16},
      {"only decimal digits are read", "screenX=0x400", 0, 600, 16},
      {"the largest int", "screenX=2147483647", INT_MAX, 600, 16},
      {"the smallest int", "screenX=-2147483648", INT_MIN, 600, 16},
      {"blanks belong to the name", "screenX = 1024", 800, 600, 16},
      {"names are case-sensitive", "Screenx=1024", 800, 600, 16},
      {"only the first sign is taken off", "--screenX", 800, 600, 16},
      {"an empty name", "=5", 800, 600, 16},
      {"an empty line", "", 800, 600, 16},
      {"an empty value does not convert", "screenX=", 800, 600, 16},
      {"a leading blank does not convert", "screenX= 5", 800, 600, 16},
      {"no digit does not convert", "screenX=abc", 800, 600, 16},
      {"a lone sign does not convert", "screenX=-", 800, 600, 16},
      {"above the range of int does not convert", "screenX=2147483648", 800, 600, 16},
      {"below the range of int does not convert", "screenX=-2147483649", 800, 600, 16},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.what) + ": " + c.line);
    // Each case starts from the defaults, so a case that changes nothing can be told apart.
    ResetVideoMode();
    Manager().ParseSettingLine(c.line);
    ExpectVideoMode(c.width, c.height, c.bpp);
  }
}

TEST_F(SettingsLineTest, ListHolderGetsEachPieceThroughTheOperationOfTheSign)
{
  struct Case
  {
    const char* what;
    const char* line;
    std::vector<std::string> calls;
  };
  // For a list, the sign picks add, subtract or assign for every piece. Empty pieces are kept, so
  // "a;;b;" gives four calls, and an empty value gives one empty piece. With no value the piece is
  // "1" for + and "0" otherwise, as for single holders.
  const Case cases[] = {
      {"+ adds each piece", "+list=a;b", {"add a", "add b"}},
      {"- subtracts each piece, a trailing empty one too", "-list=a;", {"subtract a", "subtract "}},
      {"no sign assigns each piece", "list=a;b", {"assign a", "assign b"}},
      {"empty pieces count", "list=a;;b;", {"assign a", "assign ", "assign b", "assign "}},
      {"a value without ; is one piece", "+list=a", {"add a"}},
      {"an empty value is one empty piece", "list=", {"assign "}},
      {"+name adds 1", "+list", {"add 1"}},
      {"-name subtracts 0", "-list", {"subtract 0"}},
      {"a bare name assigns 0", "list", {"assign 0"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.what) + ": " + c.line);
    CRecordingListDator* list = new CRecordingListDator;
    // holder owns the recorder and list is used only to read its calls; registering under "list"
    // in each case replaces the previous case's recorder.
    CMMSmartPtr<BaseDator> holder(list);
    Manager().AddSetting("list", holder);
    Manager().ParseSettingLine(c.line);
    EXPECT_EQ(list->calls, c.calls);
  }
}

using SettingsManagerTest = SettingsTest;

TEST_F(SettingsManagerTest, ScreenHoldersAreSharedByTheVideoTaskAndTheMap)
{
  for (const CMMSmartPtr<Dator<int>>* slot :
       {&CVideoTask::screenWidth, &CVideoTask::screenHeight, &CVideoTask::screenBPP})
  {
    ASSERT_FALSE(slot->IsNull());
    // Two references: the CVideoTask slot and the manager's map.
    EXPECT_EQ((*slot)->GetReferenceCount(), 2);
  }
}

TEST_F(SettingsManagerTest, DestructionClearsTheSlotsAndLeavesTheHoldersToTheSweep)
{
  const Dator<int>* holders[] = {CVideoTask::screenWidth.Get(), CVideoTask::screenHeight.Get(),
                                 CVideoTask::screenBPP.Get()};
  // An earlier test may have left dead objects for the next sweep.
  IMMObject::SweepDeadObjects();
  // Heap bytes are read after that sweep, so the drop below comes only from the three screen
  // holders.
  const std::int32_t heapBytes = IMMObject::GetHeapBytes();

  // Destruction empties the three CVideoTask slots and puts the holders on the dead list instead
  // of freeing them.
  CSettingsManager::DestroyInstance();

  EXPECT_TRUE(CVideoTask::screenWidth.IsNull());
  EXPECT_TRUE(CVideoTask::screenHeight.IsNull());
  EXPECT_TRUE(CVideoTask::screenBPP.IsNull());
  for (const Dator<int>* holder : holders)
    EXPECT_TRUE(holder->IsOnDeadList());
  IMMObject::SweepDeadObjects();
  // Only the sweep frees them, taking exactly three Dator<int> sizes off the heap count.
  EXPECT_EQ(IMMObject::GetHeapBytes(), heapBytes - 3 * static_cast<std::int32_t>(sizeof(Dator<int>)));
}

TEST_F(SettingsManagerTest, AddSettingReplacesTheHolderRegisteredUnderTheName)
{
  int other = 0;
  CMMSmartPtr<BaseDator> replacement(new Dator<int>(&other));
  // Registering under an existing name drops the map's reference to the old holder, so only the
  // CVideoTask slot still holds it.
  Manager().AddSetting("screenX", replacement);

  EXPECT_EQ(CVideoTask::screenWidth->GetReferenceCount(), 1);
  Manager().ParseSettingLine("screenX=5");
  EXPECT_EQ(other, 5);
  EXPECT_EQ(CVideoTask::modeWidth, 800);
}

using SettingsHolderTest = SettingsTest;

TEST_F(SettingsHolderTest, ScreenHolderTextIsThePlainDecimalOfItsVariable)
{
  Dator<int>& width = *CVideoTask::screenWidth;
  EXPECT_FALSE(width.IsList());
  EXPECT_EQ(width.ToText(), "800");
  // EqualsText compares text, not value: "0800" is the same number as 800 but not the same text.
  EXPECT_TRUE(width.EqualsText("800"));
  EXPECT_FALSE(width.DiffersFromText("800"));
  EXPECT_FALSE(width.EqualsText("0800"));
  EXPECT_TRUE(width.DiffersFromText("0800"));

  CVideoTask::modeWidth = -5;
  EXPECT_EQ(width.ToText(), "-5");
}

TEST(SettingsDatorTest, AddAndSubtractChangeTheVariableOnlyWhenTheResultIsAnInt)
{
  struct Case
  {
    const char* what;
    int start;
    bool bSubtract;
    const char* text;
    int expected;
  };
  // The text is read as for a line's value and then added or subtracted. If the text has no
  // number, or the result would leave int, the variable keeps its value, so INT_MAX + 1 and
  // INT_MIN - 1 change nothing.
  const Case cases[] = {
      {"adds", 10, false, "5", 15},
      {"subtracts", 10, true, "5", 5},
      {"adds a negative", 10, false, "-15", -5},
      {"an empty text changes nothing", 10, false, "", 10},
      {"a text without a number changes nothing", 10, true, "x", 10},
      {"a sum above the range changes nothing", INT_MAX, false, "1", INT_MAX},
      {"a difference below the range changes nothing", INT_MIN, true, "1", INT_MIN},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    int value = c.start;
    // The holder writes through the pointer to value, so the local shows the result.
    Dator<int> holder(&value);
    if (c.bSubtract)
      holder.SubtractFromText(c.text);
    else
      holder.AddFromText(c.text);
    EXPECT_EQ(value, c.expected);
  }
}

class SettingsFileTest : public SettingsTest
{
protected:
  static void WriteSettingsFile(const std::string& text) { WriteWholeFile("settings.esf", text); }

  // The start-up order: the file first, then each command-line argument.
  void ApplyStartupSettings(const std::vector<std::string>& arguments)
  {
    Manager().LoadSettingsFile("settings.esf");
    for (const std::string& argument : arguments)
      Manager().ParseSettingLine(argument);
  }

  ScopedWorkDir workDir;
};

TEST_F(SettingsFileTest, FileLinesApplyInOrderUpToTheEndOfTheFile)
{
  // longLineStart is exactly maxLineLength characters: screenBPP=32 followed by x filler. longLine
  // then adds screenX=1024 and pads to 5000 characters. The width setting therefore lies past the
  // cut and is dropped, while the BPP value, read up to its first x, still applies.
  const std::string longLineStart = "screenBPP=32" + std::string(CSettingsManager::maxLineLength - 12, 'x');
  const std::string longLine = longLineStart + "screenX=1024" + std::string(5000 - longLineStart.size() - 12, 'x');
  struct Case
  {
    const char* what;
    std::string text;
    int width;
    int height;
    int bpp;
  };
  // "screenX=" is 8 characters, so 1014 zeros and a 5 make a 1023-character line. One more zero
  // makes 1024 characters, the 5 is cut off and the value reads as 0. After a long line,
  // screenY=768 on the next line still applies.
  const Case cases[] = {
      {"the last line that sets a setting wins", "screenX=1024\nscreenY=768\nscreenX=1280\n", 1280, 768, 16},
      {"a last line without a line end applies", "screenY=768\nscreenX=1024", 1024, 768, 16},
      {"the same with a final line end", "screenY=768\nscreenX=1024\n", 1024, 768, 16},
      {"an empty file changes nothing", "", 800, 600, 16},
      {"a line of 1023 characters is read whole", "screenX=" + std::string(1014, '0') + "5\nscreenY=768\n", 5, 768, 16},
      {"a line of 1024 characters loses its last", "screenX=" + std::string(1015, '0') + "5\nscreenY=768\n", 0, 768,
       16},
      {"the rest of a 5000-character line is dropped", longLine + "\nscreenY=768\n", 800, 768, 32},
      {"a 5000-character last line without a line end", "screenY=768\n" + longLine, 800, 768, 32},
  };
  ASSERT_EQ(longLine.size(), 5000u);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    ResetVideoMode();
    WriteSettingsFile(c.text);
    ApplyStartupSettings({});
    ExpectVideoMode(c.width, c.height, c.bpp);

    ResetVideoMode();
    // The same text through LoadSettingsStream must give the same mode, so reading a file and
    // reading a stream agree.
    std::istringstream inMemory(c.text);
    Manager().LoadSettingsStream(inMemory);
    ExpectVideoMode(c.width, c.height, c.bpp);
  }
}

TEST_F(SettingsFileTest, CommandLineOverridesTheFile)
{
  WriteSettingsFile("screenX=1024\nscreenY=768\n");
  // Arguments apply after the file and in order: 640 replaces 1024, the second screenBPP replaces
  // the first, and screenY keeps the file's 768.
  ApplyStartupSettings({"screenX=640", "screenBPP=24", "screenBPP=32"});
  ExpectVideoMode(640, 768, 32);
}

TEST_F(SettingsFileTest, MissingFileKeepsTheDefaultsAndTheCommandLineStillApplies)
{
  ApplyStartupSettings({});
  ExpectVideoMode(800, 600, 16);
  // The second start-up still finds no file, so only the argument changes the height.
  ApplyStartupSettings({"screenY=768"});
  ExpectVideoMode(800, 768, 16);
}

TEST_F(SettingsFileTest, UnreadableFileIsSkipped)
{
  // A directory under the file's name cannot be read as lines; loading skips it and the argument
  // still applies.
  ASSERT_EQ(mkdir("settings.esf", 0700), 0);
  ApplyStartupSettings({"screenX=640"});
  ExpectVideoMode(640, 600, 16);
}

TEST(SettingsDeathTest, HolderWithoutVariableIsFatal)
{
  EXPECT_DEATH(Dator<int> holder(nullptr), "a setting holder bound to no variable");
}

TEST(SettingsDeathTest, RegisteringANullHolderIsFatal)
{
  // The manager is built inside the death statement, so only the child process runs the fatal
  // AddSetting with an empty pointer.
  EXPECT_DEATH(
      {
        CSettingsManager manager;
        CMMSmartPtr<BaseDator> none;
        manager.AddSetting("screenX", none);
      },
      "AddSetting given a null holder");
}
} // namespace
