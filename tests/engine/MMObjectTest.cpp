/*
 * Tests the counted-object scheme of IMMObject and CMMSmartPtr. An object made with new starts on
 * a dead list; taking a smart-pointer reference moves it to the live list, and dropping the last
 * reference prints "object died" and moves it back. SweepDeadObjects deletes what is on the dead
 * list, including objects that become dead while it runs. Objects not made directly with new, on
 * the stack or inside another object, report IsStatic, are counted but never listed or freed. Also
 * covered: ReportLiveObjects writing one log line per living object, CMMDynamicBlob indexing, and
 * the assertions of CSingleton.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "Log.h"
#include "Singleton.h"
#include "TestSupport.h"
#include "mmanager.h"

namespace
{
// Reset in SetUp only after the first sweep, so leftovers freed there from earlier tests are not
// counted.
int destroyedCount = 0;

class Tracked : public IMMObject
{
public:
  ~Tracked() override { ++destroyedCount; }
  // Reporting its true size keeps the heap-byte arithmetic of the holder test exact.
  std::uint32_t GetObjectSize() override { return sizeof(Tracked); }
};

// Gives up its hold on another object when destroyed, as a game object releases its children.
class Holder : public Tracked
{
public:
  explicit Holder(IMMObject* held) : held(held) {}
  // Its destructor runs inside Holder's destructor during a sweep and drops the held object's
  // count.
  CMMSmartPtr<IMMObject> held;
};

// Claims whatever size it is given; its real size is larger than any claim below.
class Sized : public IMMObject
{
public:
  explicit Sized(std::uint32_t claimed) : claimed(claimed) {}
  std::uint32_t GetObjectSize() override { return claimed; }

  std::uint32_t claimed;
  char padding[64] = {};
};

class ObjectBaseTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Frees anything an earlier test left dead before the count is reset.
    IMMObject::SweepDeadObjects();
    destroyedCount = 0;
  }
  void TearDown() override { IMMObject::SweepDeadObjects(); }
};

TEST_F(ObjectBaseTest, HeapObjectNeverReferencedIsSweptSilently)
{
  testing::internal::CaptureStdout();
  Tracked* object = new Tracked;
  EXPECT_FALSE(object->IsStatic());
  // It stays dead until a reference takes it; the sweep frees it without the "object died" line,
  // which only a released reference prints.
  EXPECT_TRUE(object->IsOnDeadList());
  IMMObject::SweepDeadObjects();
  EXPECT_EQ(destroyedCount, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ObjectBaseTest, SelfAssignmentOfTheOnlyReferenceDiesAndComesBack)
{
  CMMSmartPtr<Tracked> pointer(new Tracked);
  testing::internal::CaptureStdout();
  CMMSmartPtr<Tracked>& alias = pointer;
  // The old reference is released before the new one is taken, so the count reaches zero, the
  // object moves to the dead list and prints, then is taken back with a count of 1.
  pointer = alias;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "object died\n");
  EXPECT_EQ(pointer->GetReferenceCount(), 1);
  EXPECT_TRUE(pointer->IsOnLiveList());
  IMMObject::SweepDeadObjects();
  EXPECT_EQ(destroyedCount, 0);
}

TEST_F(ObjectBaseTest, ReleaseAndRetakeInOnePassKeepsTheObject)
{
  Tracked* object = new Tracked;
  CMMSmartPtr<Tracked> pointer(object);
  testing::internal::CaptureStdout();
  pointer = nullptr;
  // Released but not freed: only a sweep deletes it, so retaking it before the sweep keeps it.
  EXPECT_TRUE(object->IsOnDeadList());
  pointer = object;
  pointer = nullptr;
  pointer = object;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "object died\nobject died\n");
  IMMObject::SweepDeadObjects();
  EXPECT_EQ(destroyedCount, 0);
  EXPECT_TRUE(object->IsOnLiveList());
}

TEST_F(ObjectBaseTest, StackObjectCountsReferencesButIsNeverListedOrFreed)
{
  testing::internal::CaptureStdout();
  {
    // A stack object counts references but prints nothing at zero and is never listed; only
    // leaving the scope destroys it, as the count of 1 afterwards shows.
    Tracked onStack;
    EXPECT_TRUE(onStack.IsStatic());
    {
      CMMSmartPtr<Tracked> first(&onStack);
      CMMSmartPtr<Tracked> second(first);
      EXPECT_EQ(onStack.GetReferenceCount(), 2);
    }
    EXPECT_EQ(onStack.GetReferenceCount(), 0);
    EXPECT_FALSE(onStack.IsOnLiveList());
    EXPECT_FALSE(onStack.IsOnDeadList());
    IMMObject::SweepDeadObjects();
    EXPECT_EQ(destroyedCount, 0);
  }
  EXPECT_EQ(destroyedCount, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ObjectBaseTest, DestructorReleasingTheLastReferenceFreesBothInOneSweep)
{
  Tracked* inner = new Tracked;
  {
    // When outer's pointer goes, the Holder is dead but still holds inner, so inner stays live
    // until the sweep.
    CMMSmartPtr<Holder> outer(new Holder(inner));
  }
  EXPECT_TRUE(inner->IsOnLiveList());
  const std::int32_t bytesBefore = IMMObject::GetHeapBytes();
  // Deleting the Holder releases inner, which turns dead during the sweep and is freed in the same
  // pass: two objects and both sizes leave the heap count.
  IMMObject::SweepDeadObjects();
  EXPECT_EQ(destroyedCount, 2);
  EXPECT_EQ(IMMObject::GetHeapBytes(), bytesBefore - static_cast<std::int32_t>(sizeof(Holder) + sizeof(Tracked)));
}

// A heap object with a counted object inside it, as a game object holds its parts.
class Container : public Tracked
{
public:
  // Built inside a heap object, so it reports IsStatic and its lifetime follows the container.
  Tracked part;
};

TEST_F(ObjectBaseTest, ObjectInsideAHeapObjectIsNeverListedAndDiesWithItsOwner)
{
  Container* outer = new Container;
  CMMSmartPtr<Container> owner(outer);
  EXPECT_FALSE(outer->IsStatic());
  EXPECT_TRUE(outer->part.IsStatic());
  testing::internal::CaptureStdout();
  {
    CMMSmartPtr<Tracked> toPart(&outer->part);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(outer->part.IsOnLiveList());
  EXPECT_FALSE(outer->part.IsOnDeadList());
  IMMObject::SweepDeadObjects();
  EXPECT_EQ(destroyedCount, 0);
  // The container goes dead; the sweep destroys it and its destructor destroys the part, giving
  // two destructor runs.
  owner = nullptr;
  IMMObject::SweepDeadObjects();
  EXPECT_EQ(destroyedCount, 2);
}

// The line's byte string holds at most the object's first ten bytes, fewer for a smaller object,
// and always ends: a copy past the eleven-byte buffer would overrun the stack.
TEST_F(ObjectBaseTest, ReportWritesOneTemplateLinePerObjectWithAtMostItsFirstTenBytes)
{
  ScopedWorkDir workDir;
  new CLog;
  ASSERT_TRUE(CLog::Instance().OpenFiles());
  struct Case
  {
    const char* what;
    std::function<IMMObject*()> make;
    // The size the report must print, as GetObjectSize gives it; a blob reports four more than its
    // element count, as 4 elements give 8 below.
    std::uint32_t size;
  };
  const Case cases[] = {
      {"three bytes", []() { return new Sized(3); }, 3},
      {"nine bytes", []() { return new Sized(9); }, 9},
      {"ten bytes", []() { return new Sized(10); }, 10},
      {"eleven bytes", []() { return new Sized(11); }, 11},
      {"a counted object of its real size", []() { return new Tracked; }, sizeof(Tracked)},
      {"a blob of 20 bytes", []() { return new CMMDynamicBlob<unsigned char>(20); }, 24},
      {"a very large claim", []() { return new Sized(1u << 30); }, 1u << 30},
  };
  std::string allLines;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    CMMSmartPtr<IMMObject> object(c.make());
    // Unreferenced, so on the dead list; the count is reset after making it, so exactly 1 means
    // the report's sweep freed it.
    new Tracked; // dead: the report's sweep frees it before describing the living
    destroyedCount = 0;

    testing::internal::CaptureStdout();
    IMMObject::ReportLiveObjects(true);
    const std::string console = testing::internal::GetCapturedStdout();

    char bytes[11] = {};
    // Built like the report's string: at most ten bytes into a zeroed eleven-byte buffer, so it
    // ends at the first zero byte or after byte 10.
    std::memcpy(bytes, object.Get(), std::min<std::uint32_t>(c.size, 10));
    char expected[1024];
    // The template gets 1, the object's address, the claimed size and the byte string.
    std::snprintf(expected, sizeof(expected), CLog::Instance().GetMessageTemplate(LogMsgLiveObject).c_str(), 1,
                  static_cast<void*>(object.Get()), c.size, bytes);
    // The object's raw bytes may hold a line end, so the log is compared as text, not by lines.
    const std::string log = ReadWholeFile("applog.txt");
    const std::string line = std::string(expected) + "\n";
    ASSERT_GE(log.size(), line.size());
    // Lines add up across the cases, so only the file's tail is this case's line.
    EXPECT_EQ(log.substr(log.size() - line.size()), line);
    allLines += line;
    EXPECT_EQ(console, std::string(expected) + "\n");
    EXPECT_EQ(destroyedCount, 1);
    // Capturing standard output keeps the "object died" line of the release out of the test's
    // output.
    testing::internal::CaptureStdout();
    object = nullptr;
    IMMObject::SweepDeadObjects();
    testing::internal::GetCapturedStdout();
  }
  // The whole file must be exactly the collected lines, so the sweeps and releases logged nothing
  // else.
  EXPECT_EQ(ReadWholeFile("applog.txt"), allLines);
  CLog::DestroyInstance();
}

TEST_F(ObjectBaseTest, ReportWithoutLogOnlySweeps)
{
  CMMSmartPtr<Tracked> alive(new Tracked);
  new Tracked;
  testing::internal::CaptureStdout();
  // With false nothing is written, but the sweep still frees the dead object and keeps the
  // referenced one.
  IMMObject::ReportLiveObjects(false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(destroyedCount, 1);
  EXPECT_TRUE(alive->IsOnLiveList());
}

TEST_F(ObjectBaseTest, BlobIndexesUpToItsLastElement)
{
  CMMSmartPtr<CMMDynamicBlob<unsigned char>> blob(new CMMDynamicBlob<unsigned char>(4));
  (*blob)[3] = 7;
  EXPECT_EQ(blob->GetElements()[3], 7);
  EXPECT_EQ(blob->GetObjectSize(), 8u);
}

using ObjectBaseDeathTest = ObjectBaseTest;

TEST_F(ObjectBaseDeathTest, NullSmartPointerIsFatal)
{
  CMMSmartPtr<Tracked> null;
  // The star is escaped because the expected text is a regular expression.
  EXPECT_DEATH(*null, "Assertion failed: obj!=0: Tried to \\* a NULL smart pointer");
  EXPECT_DEATH(null->GetObjectSize(), "Assertion failed: obj!=0: Tried to -> on a NULL smart pointer");
}

TEST_F(ObjectBaseDeathTest, BlobIndexOutOfRangeIsFatal)
{
  CMMSmartPtr<CMMDynamicBlob<unsigned char>> blob(new CMMDynamicBlob<unsigned char>(4));
  EXPECT_DEATH((*blob)[4], "Assertion failed: index<dataSize: ");
  // -1 trips the same bound assertion as 4.
  EXPECT_DEATH((*blob)[-1], "Assertion failed: index<dataSize: ");
}

class Unique : public CSingleton<Unique>
{
};

TEST(SingletonDeathTest, SecondInstanceAndMissingInstanceAreFatal)
{
  // Instance with no object asserts, a second construction asserts, and DestroyInstance clears the
  // pointer and may be called again once it is null.
  EXPECT_DEATH(Unique::Instance(), "Assertion failed: ms_singleton: ");
  new Unique;
  EXPECT_EQ(&Unique::Instance(), Unique::ms_singleton);
  EXPECT_DEATH(new Unique, "Assertion failed: !ms_singleton: ");
  Unique::DestroyInstance();
  EXPECT_EQ(Unique::ms_singleton, nullptr);
  Unique::DestroyInstance();
}
// A singleton whose singleton base does not start the object.
class Padding
{
public:
  virtual ~Padding() = default;
  double value = 1.0;
};

// The singleton base comes second, after a polymorphic base, so it lies at a nonzero offset in the
// object.
class LateSingleton : public Padding, public CSingleton<LateSingleton>
{
};

TEST(SingletonTest, InstanceIsTheDerivedObjectWhereverTheBaseLies)
{
  LateSingleton* late = new LateSingleton;
  // Instance must give the LateSingleton's own address, not its base part's, and reading a Padding
  // field through it must find 1.0.
  EXPECT_EQ(&LateSingleton::Instance(), late);
  EXPECT_EQ(LateSingleton::Instance().value, 1.0);
  LateSingleton::DestroyInstance();
  EXPECT_EQ(LateSingleton::ms_singleton, nullptr);
}
} // namespace
