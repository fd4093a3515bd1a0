/*
 * Builds contributor lists through a model and its contributor manager, then reads the result back
 * from the attribute dictionary on the root component, from the model's own list and from the
 * manager's queries. The dictionary holds user ids and nicknames as parallel arrays, so an entry
 * is the pair at one index. Other tests follow the change count, which commits raise and undos
 * lower, and the notifications that go with it. An observer created in the middle of a test
 * separates the events of interest from those of the setup.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/document/contributor_manager.h"
#include "model/entity/attribute_named.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/typed_value.h"
#include "tests/support/model/model_test.h"

using testing::ElementsAre;

namespace {

std::vector<std::string> TextsOf(const CTypedValue& array) {
  std::vector<std::string> texts;
  for (const CTypedValue& element : array.GetElements()) texts.push_back(element.GetString().ToUTF8());
  return texts;
}

// Null until something has attached the dictionary, which the tests use to tell "no dictionary"
// from "empty lists".
CAttributeNamed* ContributorsOf(const CEntity* entity) {
  return static_cast<CAttributeNamed*>(
      CEntity::FindAttribute(entity, EntityType::kAttributeNamed, kContributorsDictionary));
}

// A missing dictionary reads as an empty list here, so a test that cares about the difference must
// ask ContributorsOf.
std::vector<std::string> ListOf(const CEntity* entity, const char16_t* key) {
  const CAttributeNamed* dictionary = ContributorsOf(entity);
  return dictionary ? TextsOf(dictionary->GetValue(key)) : std::vector<std::string>{};
}

/// Notes the kinds of the contributor notifications.
class ContributorEvents : public quillo::IObserver {
 public:
  void OnNotification(const char* /*name*/, void* argument) override {
    kinds.push_back(static_cast<ContributorEvent*>(argument)->kind);
  }
  std::vector<ContributorChange> kinds;

 private:
  // Declared after the list, so the list exists before the first notification can arrive. Only
  // what is sent during the observer's lifetime is noted.
  utils::ObserverRegistration registration_{this, kContributorNotification};
};

class Contributors : public ModelTest {
 protected:
  /// One committed operation that changes the model.
  void CommitAChange() {
    StartOperation();
    // Flipping the setting, rather than setting it to a fixed value, makes each call a real change
    // however often it runs.
    model.GetBehavior()->SetSnapTo(!model.GetBehavior()->HasSnapTo());
    CommitOperation();
  }

  CContributorManager& contributors = *model.GetContributorManager();
  CComponent& root = *model.GetRootComponent();
};

TEST_F(Contributors, AddingAUserAlreadyListedMovesItToTheEndWithItsNewNickname) {
  model.SetName(u"With properties");
  ASSERT_TRUE(model.AddContributor(u"ann", u"Ann"));
  ASSERT_TRUE(model.AddContributor(u"bo", u"Bo"));
  ASSERT_TRUE(model.AddContributor(u"cy", u"Cy"));
  // The lists stand at ann, bo, cy. The entry at index 0 is taken out and put back at the end,
  // giving bo, cy, ann, and both arrays must move together.
  ASSERT_TRUE(model.AddContributor(u"ann", u"Annie"));
  EXPECT_THAT(ListOf(&root, kUserIdsKey), ElementsAre("bo", "cy", "ann"));
  EXPECT_THAT(ListOf(&root, kNicknamesKey), ElementsAre("Bo", "Cy", "Annie"));
  EXPECT_THAT(TextsOf(model.GetContributorList()), ElementsAre("Bo", "Cy", "Annie"));
  EXPECT_EQ(ContributorsOf(&root)->GetValue(kContributorsVersionKey).GetInt(), 1000);
  EXPECT_EQ(contributors.GetLastContributorId(), u"ann");
  EXPECT_TRUE(contributors.HasContributor(u"cy"));
  EXPECT_EQ(contributors.GetContributor(1), u"Cy");
  // The lists hold three entries, so 3 is one past the last index and answers with an empty text.
  EXPECT_EQ(contributors.GetContributor(3), u"");
}

TEST_F(Contributors, AddingTheLastUserAgainChangesNoListButResetsTheChanges) {
  ASSERT_TRUE(model.AddContributor(u"ann", u"Ann"));
  contributors.SetLastModifiedBy(u"bo");
  CommitAChange();
  ASSERT_GT(contributors.GetChangeCount(), 0);
  // Created after the commit, so the flip caused by that change is not among the noted kinds.
  ContributorEvents events;
  EXPECT_TRUE(model.AddContributor(u"ann", u"Other"));
  // As ann already stands last, the call leaves the lists alone, and the new nickname is not
  // stored either.
  EXPECT_THAT(ListOf(&root, kNicknamesKey), ElementsAre("Ann"));
  EXPECT_EQ(contributors.GetChangeCount(), 0);
  EXPECT_FALSE(contributors.HasLastModifiedBy());
  EXPECT_THAT(events.kinds, ElementsAre(ContributorChange::kLastModifiedByRemoved));
}

TEST_F(Contributors, ListsOfDifferentLengthsAreRefused) {
  // Put together by hand with two ids and one nickname, because additions keep the two arrays
  // equally long.
  CAttributeNamed* dictionary = new CAttributeNamed(kContributorsDictionary);
  dictionary->SetValue(kUserIdsKey, CTypedValue(std::vector<CTypedValue>{CTypedValue(u"ann"), CTypedValue(u"bo")}));
  dictionary->SetValue(kNicknamesKey, CTypedValue(std::vector<CTypedValue>{CTypedValue(u"Ann")}));
  root.AddAttribute(dictionary);
  EXPECT_FALSE(model.AddContributor(u"cy", u"Cy"));
  EXPECT_THAT(ListOf(&root, kUserIdsKey), ElementsAre("ann", "bo"));
}

TEST_F(Contributors, TheChangedStateFlipsWithCommitsAndUndos) {
  ContributorEvents events;
  CommitAChange();
  CommitAChange();
  Undo();
  EXPECT_EQ(contributors.GetChangeCount(), 1);
  Undo();
  EXPECT_EQ(contributors.GetChangeCount(), 0);
  // The count runs 0, 1, 2, 1, 0. Only the steps between zero and one flip the state, so four
  // operations send two notifications.
  EXPECT_THAT(events.kinds,
              ElementsAre(ContributorChange::kChangedStateFlipped, ContributorChange::kChangedStateFlipped));
}

TEST_F(Contributors, CollectingGivesEachUserOnceModelFirstThenDefinitionsByName) {
  ASSERT_TRUE(model.AddContributor(u"ann", u"Ann"));
  ASSERT_TRUE(model.AddContributor(u"bo", u"Bo"));
  CComponentDefinition* zeta = model.CreateComponentDefinition(u"zeta");
  CComponentDefinition* alpha = model.CreateComponentDefinition(u"Alpha");
  CComponentDefinition* group = model.CreateComponentDefinition(u"group", DefinitionKind::kGroup);
  ASSERT_TRUE(contributors.AddContributorTo(u"zed", u"Zed", *zeta));
  ASSERT_TRUE(contributors.AddContributorTo(u"ann", u"Ann again", *alpha));
  ASSERT_TRUE(contributors.AddContributorTo(u"al", u"Al", *alpha));
  ASSERT_TRUE(contributors.AddContributorTo(u"gus", u"Gus", *group));
  std::vector<quillo_ustring> nicknames;
  contributors.CollectContributors(nicknames, ContributorScope::kAll);
  // Each list is read from its newest entry back. The model gives Bo and Ann; Alpha then gives Al,
  // while its "Ann again" is skipped because the user id ann has been met; zeta gives Zed.
  EXPECT_THAT(nicknames, ElementsAre(u"Bo", u"Ann", u"Al", u"Zed"));
  EXPECT_EQ(contributors.CountDefinitionsWithContributors(), 2) << "groups have no contributors of their own";
  // The vector still holds the former result, which the call replaces. Without the model's list
  // ann is new, so the nickname stored in Alpha appears this time.
  contributors.CollectContributors(nicknames, ContributorScope::kDefinitions);
  EXPECT_THAT(nicknames, ElementsAre(u"Al", u"Ann again", u"Zed"));
}

TEST_F(Contributors, TheModelsOwnListIsCollectedWholeEvenWhenAUserStandsInItTwice) {
  ASSERT_TRUE(model.AddContributor(u"ann", u"Ann"));
  CAttributeNamed* dictionary = ContributorsOf(&root);
  ASSERT_NE(dictionary, nullptr);
  const auto texts = [](std::initializer_list<const char16_t*> items) {
    std::vector<CTypedValue> values;
    for (const char16_t* item : items) values.emplace_back(quillo_ustring(item));
    return CTypedValue(std::move(values));
  };
  // Written directly into the dictionary, since adding ann a second time would move the entry
  // instead of doubling it.
  dictionary->SetValue(kUserIdsKey, texts({u"ann", u"bo", u"ann"}));
  dictionary->SetValue(kNicknamesKey, texts({u"Ann", u"Bo", u"Annie"}));
  std::vector<quillo_ustring> nicknames;
  contributors.CollectContributors(nicknames, ContributorScope::kModel);
  // Newest first again, but with no check for repeated ids inside the model's own list.
  EXPECT_THAT(nicknames, ElementsAre(u"Annie", u"Bo", u"Ann"));
}

TEST_F(Contributors, ClearingRemovesTheListsAndTheirCopy) {
  model.SetName(u"With properties");
  ASSERT_TRUE(model.AddContributor(u"ann", u"Ann"));
  model.ClearContributors();
  // The whole dictionary goes, not just the arrays in it.
  EXPECT_EQ(ContributorsOf(&root), nullptr);
  EXPECT_THAT(TextsOf(model.GetContributorList()), testing::IsEmpty());
  EXPECT_FALSE(contributors.HasContributors());
}

TEST_F(Contributors, ADisabledManagerDoesNothing) {
  contributors.SetEnabled(false);
  EXPECT_FALSE(model.AddContributor(u"ann", u"Ann"));
  EXPECT_EQ(ContributorsOf(&root), nullptr);
  contributors.SetEnabled(true);
}

TEST_F(Contributors, TheLastModifierIsRecordedOnlyAfterChanges) {
  // The change count is still zero, so this call records nobody.
  model.RecordContributor(u"ann");
  EXPECT_FALSE(contributors.HasLastModifiedBy());
  EXPECT_FALSE(contributors.ShouldRecordLastModifiedBy(u"ann"));
  CommitAChange();
  model.RecordContributor(u"ann");
  EXPECT_EQ(contributors.GetLastModifiedBy(), u"ann");
  // Resetting forgets the last modifier together with the count.
  contributors.ResetChangeState();
  EXPECT_FALSE(contributors.HasLastModifiedBy());
}

}  // namespace
