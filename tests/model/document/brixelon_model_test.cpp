/*
 * Checks the life of a model and its place as the current one: which notifications a switch, a
 * construction or a destruction posts and in what order, and which undo manager is current
 * afterwards. It also covers reference counting, the change count kept over commits, undos and
 * redos, and the properties stored in a dictionary of the model. The current model and undo
 * manager are shared by the whole program, so the CurrentModel fixture clears the former around
 * each test and scopes the latter.
 */
#include "model/document/brixelon_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/annotations/dimension_style.h"
#include "model/annotations/font_manager.h"
#include "model/annotations/text_style.h"
#include "model/entity/attribute_named.h"
#include "model/entity/undo_manager.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/page_list.h"
#include "model/scenes/watermark_manager.h"
#include "model/schemas/schema_manager.h"
#include "quillo/utils/notification_center.h"
#include "tests/support/model/model_test.h"

using testing::ElementsAre;

namespace {

/// Notes the model notifications in the order of their arrival.
class ModelEvents : public quillo::IObserver {
 public:
  ModelEvents() {
    registration_.Observe(kModelSwitchedNotification);
    registration_.Observe(kDeleteModelNotification);
  }

  void OnNotification(const char* name, void* argument) override {
    // Two notifications are observed, so whatever isn't a switch is a deletion. The argument is
    // read as a ModelSwitch for the switch alone.
    if (std::string(name) == kModelSwitchedNotification) {
      const auto& change = *static_cast<ModelSwitch*>(argument);
      // Keeps bare addresses. They serve for comparison and may belong to a model that has since
      // been destroyed.
      switches.emplace_back(change.former, change.current);
      events.push_back("switch");
    } else {
      events.push_back("delete");
    }
  }

  std::vector<std::pair<CBrixelonModel*, CBrixelonModel*>> switches;
  std::vector<std::string> events;

 private:
  // Stands after the two vectors, so it is destroyed before them and no late notification meets a
  // vector that is gone.
  utils::ObserverRegistration registration_{this};
};

class CurrentModel : public testing::Test {
 protected:
  // Starts and ends without a current model, so that no test sees one left over from another and
  // none outlives its test as the current one.
  CurrentModel() { SetCurrentModel(nullptr); }
  ~CurrentModel() override { SetCurrentModel(nullptr); }

  // As a member it is set up before the constructor's body and undone after the destructor's, so
  // both calls of SetCurrentModel run inside its scope.
  ScopedUndoManager undo_manager_{nullptr};
};

TEST_F(CurrentModel, SwitchingPostsFormerAndNewAndNothingForTheSameModel) {
  const ModelPtr first = NewModel();
  const ModelPtr second = NewModel();
  ModelEvents events;
  EXPECT_EQ(SetCurrentModel(first.get()), nullptr);
  // The call returns the former model, here the same one, and posts nothing: three calls make two
  // switches.
  EXPECT_EQ(SetCurrentModel(first.get()), first.get());
  EXPECT_EQ(SetCurrentModel(second.get()), first.get());
  EXPECT_THAT(events.switches, ElementsAre(std::pair{nullptr, first.get()}, std::pair{first.get(), second.get()}));
  EXPECT_EQ(GetCurrentUndoManager(), second->GetUndoManager());
}

TEST_F(CurrentModel, ConstructionLeavesTheFormerModelCurrent) {
  const ModelPtr other = NewModel();
  SetCurrentModel(other.get());
  ModelEvents events;
  // While it is being built the new model is current for a time, so observers see a switch to it
  // and one back to the former model.
  const ModelPtr built = ModelPtr::Adopt(new CBrixelonModel());
  EXPECT_EQ(GetCurrentModel(), other.get());
  EXPECT_THAT(events.switches, ElementsAre(std::pair{other.get(), built.get()}, std::pair{built.get(), other.get()}));
}

TEST_F(CurrentModel, OnlyTheFirstModelWithUndoBecomesTheCurrentUndoManagerAtConstruction) {
  const ModelPtr without_undo = ModelPtr::Adopt(new CBrixelonModel(/*no_undo=*/true));
  EXPECT_EQ(without_undo->GetUndoManager(), nullptr);
  // A model without undo has no manager to offer, so the place stays free for the next model that
  // has one.
  EXPECT_EQ(GetCurrentUndoManager(), nullptr);
  const ModelPtr first = NewModel();
  const ModelPtr second = NewModel();
  // The second model finds the place taken and leaves it alone at construction; it would take over
  // when made current.
  EXPECT_EQ(GetCurrentUndoManager(), first->GetUndoManager());
  SetCurrentModel(without_undo.get());
  // Switching to a model without undo keeps the manager that was current before, rather than
  // setting none.
  EXPECT_EQ(GetCurrentUndoManager(), first->GetUndoManager());
}

TEST_F(CurrentModel, DestroyingTheCurrentModelPostsTheDeletionFirstAndLeavesNoCurrentModel) {
  ModelPtr model = NewModel();
  // The address is kept for comparison only, as the model is gone by the time it is used.
  CBrixelonModel* const address = model.get();
  SetCurrentModel(address);
  ModelEvents events;
  // Drops the last reference and so destroys the model. Observers hear of the deletion before the
  // current model is set to none.
  model = nullptr;
  EXPECT_EQ(GetCurrentModel(), nullptr);
  ASSERT_FALSE(events.events.empty());
  EXPECT_EQ(events.events.front(), "delete");
  EXPECT_EQ(events.events.back(), "switch");
  EXPECT_EQ(events.switches.back(), (std::pair<CBrixelonModel*, CBrixelonModel*>{address, nullptr}));
}

TEST_F(CurrentModel, TheGuardSwitchesBackOnEveryWayOut) {
  const ModelPtr outer = NewModel();
  const ModelPtr inner = NewModel();
  SetCurrentModel(outer.get());
  try {
    const CurrentModelGuard guard(inner.get());
    EXPECT_EQ(GetCurrentModel(), inner.get());
    // Leaves the block by an exception, so the guard's destructor runs during unwinding and has to
    // restore the outer model.
    throw std::runtime_error("leaving");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(GetCurrentModel(), outer.get());
}

TEST(ModelReferences, TheLastReleaseDestroysTheModel) {
  auto* model = new CBrixelonModel();
  bool deleted = false;
  struct DeletionProbe : quillo::IObserver {
    bool* deleted;
    void OnNotification(const char*, void*) override { *deleted = true; }
  } probe;
  probe.deleted = &deleted;
  // Declared after the probe and so unregistered before the probe goes out of scope.
  const utils::ObserverRegistration registration(&probe, kDeleteModelNotification);
  // A new model already counts one reference, that of its maker, so the first AddRef gives 2. The
  // second Release brings the count to 0 and destroys the model; the pointer is not used after
  // that.
  EXPECT_EQ(model->AddRef(), 2);
  EXPECT_EQ(model->Release(), 1);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(model->Release(), 0);
  EXPECT_TRUE(deleted);
}

TEST(ModelManagers, AreMadeInTheirOrder) {
  const CBrixelonModel model(/*no_undo=*/true);
  // Listed in the order in which the managers are expected to be made; ids grow with each entity,
  // so they show that order.
  const std::vector<int32_t> ids = {model.GetPageList()->GetId(),     model.GetWatermarkManager()->GetId(),
                                    model.GetStyleManager()->GetId(), model.GetSchemaManager()->GetId(),
                                    model.GetFontManager()->GetId(),  model.GetDimensionStyle()->GetId(),
                                    model.GetTextStyle()->GetId()};
  EXPECT_GT(ids.front(), 0);
  // With less_equal as the comparison, equal neighbours count as unsorted too: 4, 5 passes and 4,
  // 4 fails. The ids must grow strictly.
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end(), std::less_equal<>())) << testing::PrintToString(ids);
}

class ModelChanges : public ModelTest {};

TEST_F(ModelChanges, CountCommitsAndRedosLessUndosNeverBelowZero) {
  auto* attribute = new CAttributeNamed(u"Probe");
  // Added outside an operation, so it doesn't enter the change count.
  model.AddAttribute(attribute);
  StartOperation();
  CommitOperation();
  EXPECT_EQ(model.GetChangeCount(), 0) << "an operation that records nothing is discarded";
  for (int round = 0; round < 2; ++round) {
    StartOperation();
    // Gives each round a real change to record, the values 0 and 1, since an operation without one
    // would be dropped as above.
    attribute->SetValue(u"round", CTypedValue(round));
    CommitOperation();
  }
  EXPECT_EQ(model.GetChangeCount(), 2);
  Undo();
  EXPECT_EQ(model.GetChangeCount(), 1);
  Redo();
  EXPECT_EQ(model.GetChangeCount(), 2);
  Undo();
  Undo();
  EXPECT_EQ(model.GetChangeCount(), 0);
  // Nothing is left to undo here, and the count must stay at 0 instead of going to -1.
  Undo();
  EXPECT_EQ(model.GetChangeCount(), 0);
}

TEST_F(ModelChanges, MipmappingPostsOnlyWhenItChanges) {
  int posts = 0;
  struct Counter : quillo::IObserver {
    int* posts;
    void OnNotification(const char*, void*) override { ++*posts; }
  } counter;
  counter.posts = &posts;
  const utils::ObserverRegistration registration(&counter, kModelMipmapChangedNotification);
  // Mipmapping is on to begin with, so this call changes nothing. The next one switches it off and
  // posts, and the last repeats that value in silence: three calls, one post.
  model.SetMipmapping(true);
  model.SetMipmapping(false);
  model.SetMipmapping(false);
  EXPECT_EQ(posts, 1);
  EXPECT_FALSE(model.IsMipmapping());
}

using ModelProperties = ModelTest;

TEST_F(ModelProperties, SettingANameCreatesTheDictionaryAndNullInAnyCaseReadsEmpty) {
  EXPECT_EQ(model.GetAttributeContainer(), nullptr);
  // Reading a name that was never set gives an empty text and needs no dictionary; the first
  // SetName creates it.
  EXPECT_EQ(model.GetName(), u"");
  model.SetName(u"Shed");
  ASSERT_NE(model.GetModelProperties(), nullptr);
  EXPECT_EQ(model.GetModelProperties()->GetName(), u"ModelProperties");
  EXPECT_EQ(model.GetName(), u"Shed");
  for (const char16_t* null_text : {u"NULL", u"null", u"NuLl"}) {
    model.SetTags(null_text);
    EXPECT_EQ(model.GetTags(), u"") << quillo_ustring(null_text).ToUTF8();
  }
  // Stores a number under the key that GetDescription reads; it comes back as empty text and isn't
  // converted to "3".
  model.SetProperty(u"Description", CTypedValue(int32_t{3}));
  EXPECT_EQ(model.GetDescription(), u"") << "a value that is no text";
}

TEST_F(ModelProperties, RemovingTheLastAttributeErasesTheContainer) {
  auto* first = new CAttributeNamed(u"First");
  auto* second = new CAttributeNamed(u"Second");
  model.AddAttribute(first);
  model.AddAttribute(second);
  // Both attributes have this type, and the search returns the one that was added first.
  EXPECT_EQ(model.FindAttributeByType(EntityType::kAttributeNamed), first);
  model.RemoveAttribute(first);
  // One attribute is left, so the container stays; it goes together with the last one.
  EXPECT_NE(model.GetAttributeContainer(), nullptr);
  model.RemoveAttribute(second);
  EXPECT_EQ(model.GetAttributeContainer(), nullptr);
}

}  // namespace
