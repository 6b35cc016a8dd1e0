/*
 * Checks the flag actor in the fixture's world: its starting state, how FollowCarrier prints the
 * carrier's x and y and moves the flag there at its own height, how that move changes the flag's
 * scene graph leaf, and what happens when a carrier is replaced or killed. Follow wraps one
 * FollowCarrier call in a stdout capture, so each test can compare the exact line printed. The
 * last two tests expect the process to die when an untaken flag follows, or when the world's flag
 * slot holds something that is not a Flag.
 */
#include "Flag.h"

#include <gtest/gtest.h>

#include "Enemy.h"
#include "World.h"
#include "game/ActorFixture.h"
#include "support/ExpectVec3.h"

namespace
{
class FlagTest : public ActorFixture
{
protected:
  // Lets the flag follow once and answers what it printed.
  static std::string Follow(Flag& flag)
  {
    testing::internal::CaptureStdout();
    flag.FollowCarrier();
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(FlagTest, NewFlagStandsStillUntakenWithoutWeapon)
{
  const CMMSmartPtr<Flag> flag = Make<Flag>();

  // output holds what the fixture captured while the flag was made, and it must be exactly one
  // model-load line with the flag's frame count.
  EXPECT_EQ(output, "MD2 Loaded " + std::to_string(flagModelFrames) + "\n");
  EXPECT_EQ(flag->GetName(), "flag");
  ExpectVec3(flag->GetPosition(), 5.0f, 5.0f, 1.0f);
  EXPECT_EQ(flag->GetHealth(), 1000);
  EXPECT_EQ(flag->GetSpeed(), 0.0f);
  EXPECT_EQ(flag->GetRadius(), 0.5f);
  EXPECT_FALSE(flag->IsTaken());
  EXPECT_TRUE(flag->GetCarrier().IsNull());
  EXPECT_EQ(flag->GetWeapon(), nullptr);
}

TEST_F(FlagTest, FollowingSaysWhereTheCarrierIsAndGoesThereKeepingItsOwnHeight)
{
  struct Case
  {
    const char* name;
    float x;
    float y;
    const char* line;
  };
  // The print uses six significant digits and drops a trailing point: 1/3 prints as 0.333333,
  // 63.99999 rounds to 64, and 40.0 prints as 40.
  const Case cases[] = {
      {"halves and quarters", 12.5f, 30.25f, "FLAGCARRIER 12.5 30.25\n"},
      {"whole numbers without a point", 40.0f, 3.0f, "FLAGCARRIER 40 3\n"},
      {"six significant digits", 1.0f / 3.0f, 63.99999f, "FLAGCARRIER 0.333333 64\n"},
  };
  // One flag serves every case, so each case also checks that following overwrites the previous
  // carrier's spot, while z stays at the flag's own 2.
  const CMMSmartPtr<Flag> flag = Place<Flag>(20.0f, 20.0f, 2.0f);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A fresh carrier each round: SetCarrier replaces the one set in the round before.
    const CMMSmartPtr<VMOB> carrier = PlaceVmob("enemy", c.x, c.y);
    flag->SetCarrier(carrier.Get());
    EXPECT_EQ(Follow(*flag), c.line);
    ExpectVec3(flag->GetPosition(), c.x, c.y, 2.0f);
  }
}

TEST_F(FlagTest, FollowingMovesTheFlagInTheSceneGraph)
{
  const CMMSmartPtr<Flag> flag = Place<Flag>(10.0f, 10.0f, 1.0f);
  const CMMSmartPtr<VOB> farAway = PlaceVob("map.wall", 60.0f, 60.0f);
  Root()->Insert(flag.Get());
  Root()->Insert(farAway);
  CSceneGraphNode* const firstLeaf = flag->GetNode();
  // With the far wall inserted as well, the flag is expected in a leaf at depth 2 and not at the
  // root, so a move can change its leaf.
  ASSERT_EQ(firstLeaf->GetDepth(), 2);

  const CMMSmartPtr<VMOB> carrier = PlaceVmob("enemy", 50.0f, 12.0f);
  flag->SetCarrier(carrier.Get());
  Follow(*flag);

  ASSERT_NE(flag->GetNode(), nullptr);
  EXPECT_NE(flag->GetNode(), firstLeaf);
  // The carrier at (50, 12) is far enough away that the flag must end in a different leaf, one
  // whose bounds hold the new spot.
  EXPECT_TRUE(flag->GetNode()->Contains(50.0f, 12.0f));
}

TEST_F(FlagTest, ASecondCarrierReplacesTheFirstAndTheFlagStaysTaken)
{
  const CMMSmartPtr<Flag> flag = Make<Flag>();
  const CMMSmartPtr<VMOB> first = PlaceVmob("enemy", 1.0f, 2.0f);
  const CMMSmartPtr<VMOB> second = PlaceVmob("enemy", 3.0f, 4.0f);
  flag->SetCarrier(first.Get());
  EXPECT_TRUE(flag->IsTaken());
  flag->SetCarrier(second.Get());
  EXPECT_TRUE(flag->IsTaken());
  EXPECT_EQ(flag->GetCarrier().Get(), second.Get());
  EXPECT_EQ(Follow(*flag), "FLAGCARRIER 3 4\n");
}

TEST_F(FlagTest, AKilledCarrierStaysReadableAndTheFlagStaysWhereItFell)
{
  const CMMSmartPtr<Flag> flag = Place<Flag>(20.0f, 20.0f, 1.0f);
  {
    // The inner scope drops this smart pointer, so after the removal the flag's carrier pointer is
    // the only thing still holding the enemy.
    CMMSmartPtr<VMOB> carrier = Make<Enemy>().Get();
    carrier->SetNextPosition(17.0f, 9.0f, 1.0f);
    carrier->CommitMove();
    World().AddEnemy(carrier);
    flag->SetCarrier(carrier.Get());
    // The damage rules take a dead enemy out of the world and kill it.
    World().RemoveEnemy(carrier);
    carrier->Kill();
    // Capture starts before the scope ends, so anything printed while the local pointer is
    // released is caught; the empty text expected below means nothing died then.
    testing::internal::CaptureStdout();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the flag still holds its carrier";
  // Sweeping must leave the carrier alone because the flag still refers to it; the follow below
  // reads its last position, (17, 9).
  IMMObject::SweepDeadObjects();

  EXPECT_EQ(Follow(*flag), "FLAGCARRIER 17 9\n");
  EXPECT_TRUE(flag->IsTaken());
  ExpectVec3(flag->GetPosition(), 17.0f, 9.0f, 1.0f);
}

TEST_F(FlagTest, FollowingWithoutACarrierIsFatal)
{
  const CMMSmartPtr<Flag> flag = Make<Flag>();
  EXPECT_DEATH(flag->FollowCarrier(), "only a taken flag follows its carrier");
}

TEST_F(FlagTest, FromWorldIsTheSlotsFlagOrNullAndFatalForAnythingElse)
{
  // With nothing set, the flag slot is empty and FromWorld returns null instead of dying.
  EXPECT_TRUE(Flag::FromWorld().IsNull());
  const CMMSmartPtr<Flag> flag = Make<Flag>();
  World().SetEntity(flag.Get(), CWorld::flagSlot);
  EXPECT_EQ(Flag::FromWorld().Get(), flag.Get());
  // A plain VOB named flag in the slot is not a Flag, so FromWorld must die.
  World().SetEntity(PlaceVob("flag", 1.0f, 1.0f), CWorld::flagSlot);
  EXPECT_DEATH(Flag::FromWorld(), "slot promises");
}
} // namespace
