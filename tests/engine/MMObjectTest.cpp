#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Log.h"
#include "Singleton.h"
#include "TestSupport.h"
#include "mmanager.h"

namespace
{
int destroyedCount = 0;

class Tracked : public IMMObject
{
public:
  ~Tracked() override { ++destroyedCount; }
  std::uint32_t GetObjectSize() override { return sizeof(Tracked); }
};

// Gives up its hold on another object when destroyed, as a game object releases its children.
class Holder : public Tracked
{
public:
  explicit Holder(IMMObject* held) : held(held) {}
  CMMSmartPtr<IMMObject> held;
};

// Claims a size below ten bytes, so its report line carries only that many of its bytes.
class Tiny : public IMMObject
{
public:
  std::uint32_t GetObjectSize() override { return 3; }
};

class ObjectBaseTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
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
    CMMSmartPtr<Holder> outer(new Holder(inner));
  }
  EXPECT_TRUE(inner->IsOnLiveList());
  const std::int32_t bytesBefore = IMMObject::GetHeapBytes();
  IMMObject::SweepDeadObjects();
  EXPECT_EQ(destroyedCount, 2);
  EXPECT_EQ(IMMObject::GetHeapBytes(), bytesBefore - static_cast<std::int32_t>(sizeof(Holder) + sizeof(Tracked)));
}

// A heap object with a counted object inside it, as a game object holds its parts.
class Container : public Tracked
{
public:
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
  owner = nullptr;
  IMMObject::SweepDeadObjects();
  EXPECT_EQ(destroyedCount, 2);
}

TEST_F(ObjectBaseTest, ReportWritesOneTemplateLineWithOnlyTheBytesOfASmallObject)
{
  ScopedWorkDir workDir;
  new CLog;
  ASSERT_TRUE(CLog::Instance().OpenFiles());
  CMMSmartPtr<Tiny> tiny(new Tiny);
  new Tracked; // dead: the report's sweep frees it before describing the living

  testing::internal::CaptureStdout();
  IMMObject::ReportLiveObjects(true);
  const std::string console = testing::internal::GetCapturedStdout();

  char bytes[11] = {};
  std::memcpy(bytes, tiny.Get(), 3);
  char expected[1024];
  std::snprintf(expected, sizeof(expected), CLog::Instance().GetMessageTemplate(LogMsgLiveObject).c_str(), 1,
                static_cast<void*>(tiny.Get()), 3u, bytes);
  ASSERT_EQ(ReadLines("applog.txt"), std::vector<std::string>{expected});
  EXPECT_EQ(console, std::string(expected) + "\n");
  EXPECT_EQ(destroyedCount, 1);
  tiny = nullptr;
  CLog::DestroyInstance();
}

TEST_F(ObjectBaseTest, ReportWithoutLogOnlySweeps)
{
  CMMSmartPtr<Tracked> alive(new Tracked);
  new Tracked;
  testing::internal::CaptureStdout();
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
  EXPECT_DEATH(*null, "Assertion failed: obj!=0: Tried to \\* a NULL smart pointer");
  EXPECT_DEATH(null->GetObjectSize(), "Assertion failed: obj!=0: Tried to -> on a NULL smart pointer");
}

TEST_F(ObjectBaseDeathTest, BlobIndexOutOfRangeIsFatal)
{
  CMMSmartPtr<CMMDynamicBlob<unsigned char>> blob(new CMMDynamicBlob<unsigned char>(4));
  EXPECT_DEATH((*blob)[4], "Assertion failed: index<dataSize: ");
  EXPECT_DEATH((*blob)[-1], "Assertion failed: index<dataSize: ");
}

class Unique : public CSingleton<Unique>
{
};

TEST(SingletonDeathTest, SecondInstanceAndMissingInstanceAreFatal)
{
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

class LateSingleton : public Padding, public CSingleton<LateSingleton>
{
};

TEST(SingletonTest, InstanceIsTheDerivedObjectWhereverTheBaseLies)
{
  LateSingleton* late = new LateSingleton;
  EXPECT_EQ(&LateSingleton::Instance(), late);
  EXPECT_EQ(LateSingleton::Instance().value, 1.0);
  LateSingleton::DestroyInstance();
  EXPECT_EQ(LateSingleton::ms_singleton, nullptr);
}
} // namespace
