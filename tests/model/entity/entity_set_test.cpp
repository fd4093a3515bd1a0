/*
 * Exercises two sets of entity pointers, one sorted by creation and one kept in insertion order,
 * plus the vector of edge descriptors. The fixture owns 250 entities in a vector that is not
 * resized, so raw pointers into it stay valid and results can be compared by address. Removal from
 * the insertion-ordered set can leave null slots, so its tests read both the raw slots and the
 * members to see when the gaps are squeezed out.
 */
#include "model/entity/entity_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/entity/edge_descriptors.h"
#include "model/entity/ordered_set.h"

namespace {

using testing::ElementsAre;

class EntitySets : public testing::Test {
 protected:
  std::vector<CEntity*> Members(const OrderedSet<CEntity*>& set) {
    std::vector<CEntity*> members;
    set.CopyMembersTo(members);
    return members;
  }

  ScopedUndoRecording recording{false};
  std::vector<CEntity> entities = std::vector<CEntity>(250);
  CEntity* a = &entities[0];
  CEntity* b = &entities[1];
  CEntity* c = &entities[2];
};

TEST_F(EntitySets, OrderIsThatOfCreationWhateverTheAddressesAndIds) {
  std::optional<CEntity> places[2];
  CEntity* older = &places[1].emplace();
  // The younger entity gets the lower address and, after the reset, the lower id, so sorting by
  // either would wrongly put it before the older one.
  CEntity::ResetIdCounter();
  CEntity* younger = &places[0].emplace();
  CEntitySet set;
  set.InsertVector(std::vector{younger, a, older, younger});
  EXPECT_THAT(set.ToVector(), ElementsAre(a, older, younger));
  EXPECT_EQ(set.GetAt(2), younger);
  EXPECT_EQ(set.GetAt(3), nullptr);
}

TEST_F(EntitySets, AFreedMemberIsNeverRead) {
  CEntitySet set;
  auto freed = std::make_unique<CEntity>();
  set.Insert(freed.get());
  freed.reset();
  // Finding a place for this entity, copying and removing must all work without dereferencing the
  // dangling pointer.
  set.Insert(a);
  CEntitySet copy = set;
  copy.RemoveAll(set);
  EXPECT_TRUE(copy.IsEmpty());
}

TEST_F(EntitySets, AnIteratorResumesAfterItsLastMemberAndEndsWhenTheSizeChanges) {
  CEntitySet set;
  set.InsertVector(std::vector{a, b});
  const std::unique_ptr<IEntityIterator> iterator = set.NewIterator();
  CEntity* entity = nullptr;
  ASSERT_TRUE(iterator->Next(entity));
  set.Remove(b);
  // One out and one in keeps the size at 2, so the walk goes on after a and finds c.
  set.Insert(c);
  EXPECT_TRUE(iterator->Next(entity) && entity == c);
  iterator->Reset();
  // The size is now 3, so the walk ends and the output pointer, which still held c, is set to
  // null.
  set.Insert(b);
  EXPECT_FALSE(iterator->Next(entity) || entity);
}

TEST_F(EntitySets, AnOrderedSetCompactsWhenLessThanHalfOfItsSlotsAreUsed) {
  OrderedSet<CEntity*> set;
  for (CEntity& entity : entities) set.Insert(&entity);
  for (int index = 1; index <= 125; ++index) set.Remove(&entities[index]);
  // 125 members in 250 slots are exactly half, which is not yet too few. GetAt counts members, so
  // it skips the 125 null slots.
  EXPECT_EQ(set.GetSlots().size(), 250u);
  EXPECT_EQ(set.GetAt(1), &entities[126]);
  set.Remove(&entities[126]);
  EXPECT_EQ(set.GetSlots().size(), 124u);
  // Compaction moved the survivors, so this removal works only if their recorded positions moved
  // too.
  EXPECT_TRUE(set.Remove(&entities[127]));
  EXPECT_EQ(set.GetAt(1), &entities[128]);
}

TEST_F(EntitySets, ASetOfAHundredIsNeverCompactedAndItsLastSlotGoesAlone) {
  OrderedSet<CEntity*> set;
  for (int index = 0; index < 201; ++index) set.Insert(&entities[index]);
  for (int index = 1; index <= 101; ++index) set.Remove(&entities[index]);
  // A hundred members in 201 slots.
  EXPECT_EQ(set.GetSlots().size(), 201u);
  // Slot 199 is not the last, so it becomes null. Slot 200 is the last and is dropped, which
  // leaves the null of 199 at the back.
  set.Remove(&entities[199]);
  set.Remove(&entities[200]);
  ASSERT_EQ(set.GetSlots().size(), 200u);
  EXPECT_EQ(set.GetSlots().back(), nullptr);
  EXPECT_EQ(set.GetCount(), 98);
}

TEST_F(EntitySets, AWalkSeesEachSurvivorAndNewcomerOnceAndHoldsBackCompaction) {
  OrderedSet<CEntity*> set;
  for (int index = 0; index < 249; ++index) set.Insert(&entities[index]);
  // This second iterator outlives the loop, so the 110 members stay spread over 250 slots until it
  // is reset.
  auto iterator = set.NewIterator();
  std::vector<CEntity*> visited;
  for (CEntity* entity : set) {
    visited.push_back(entity);
    if (entity != a) continue;
    for (int index = 1; index <= 140; ++index) set.Remove(&entities[index]);
    set.Insert(&entities[249]);
  }
  EXPECT_EQ(visited, Members(set));
  EXPECT_EQ(set.GetSlots().size(), 250u);
  iterator.reset();
  EXPECT_EQ(set.GetSlots(), visited);
}

TEST_F(EntitySets, SwappedOrderedSetsKeepTheirOrders) {
  OrderedSet<CEntity*> first, second;
  first.InsertRange(std::vector{c, b, a});
  first.Remove(b);
  second.Insert(b);
  first.SwapContents(second);
  EXPECT_THAT(Members(first), ElementsAre(b));
  EXPECT_THAT(second.GetSlots(), ElementsAre(c, a));
}

TEST(EdgeDescriptorVector, CopiesAnySequenceAndGivesZeroOutsideIt) {
  EdgeDescriptorVector source(2), copy(5);
  source.SetAt(1, {7, 8, 9});
  // The cast selects assignment from the base interface. The target shrinks from 5 to 2, and its
  // element 0, which was not set in the source, reads as zero.
  copy = static_cast<const EdgeDescriptors&>(source);
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetAt(1), (EdgeDescriptor{7, 8, 9}));
  for (int index : {-1, 0, 2}) EXPECT_EQ(copy.GetAt(index), EdgeDescriptor());
}

}  // namespace
