/*
 * Follows an entity through its life: numbering, parent chains, erasure, the watchers told of it,
 * and the validity checks with their text report. A probe subclass signals its own destruction
 * through a flag and runs a check supplied by the test. The fixtures switch undo recording off, so
 * that erasing frees at once, and single tests switch it on or hold a keeper to see the entity
 * survive. The id counter and the report outlast a single test, so tests that compare exact ids or
 * text reset them first.
 */
#include "model/entity/entity.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/undo_manager.h"
#include "model/entity/validity_check.h"
#include "quillo/utils/notification_center.h"
#include "tests/support/model/model_test.h"

namespace {

/// Tells of its own destruction, and checks itself as it is told to.
class ProbeEntity : public CEntity {
 public:
  // The flag is written in the destructor, so it must outlive the entity. Null means nobody is
  // told.
  explicit ProbeEntity(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~ProbeEntity() override {
    if (destroyed_) *destroyed_ = true;
  }

  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  // The supplied check runs only if the base class has found nothing, so a negated id, for
  // example, is reported without it.
  void CheckValidity(ValidityCheck& check) override {
    CEntity::CheckValidity(check);
    if (check.IsClean() && own_check) own_check(check);
  }

  std::function<void(ValidityCheck&)> own_check;

 private:
  bool* destroyed_;
};

// constinit makes the compiler reject a record that would need run-time initialization, so it is
// ready before any dynamic initializer runs.
constinit const CRuntimeClass ProbeEntity::kClass = CRuntimeClass::Transient<ProbeEntity, CEntity>("CProbe");

class Entity : public testing::Test {
  ScopedUndoRecording recording_{false};
};

TEST_F(Entity, IdsCountUpAndCopiesHaveNone) {
  CEntity::ResetIdCounter();
  ProbeEntity first;
  CEntity second;
  CEntity::SetParent(&second, &first);
  // Copying takes over neither the id nor the parent. The copy shows 0 and uses up no number.
  const CEntity copy(second);
  EXPECT_EQ(CEntity::Describe(&first), "CProbe (1)");
  EXPECT_EQ(CEntity::Describe(&second), "CEntity (2)");
  EXPECT_EQ(CEntity::Describe(&copy), "CEntity (0)");
  EXPECT_EQ(CEntity::Describe(nullptr), "(NULL}");
  EXPECT_EQ(copy.GetParent(), nullptr);
  EXPECT_EQ(first.GetTypeName(), "Probe");
  {
    const CEntity::SuspendIdAssignment suspended;
    EXPECT_EQ(CEntity().GetId(), 0);
  }
  // Ids 1 and 2 went to first and second. Neither the copy nor the entity made under suspension
  // advanced the counter, so the next id is 3.
  EXPECT_EQ(CEntity().GetId(), 3);
}

using IdsInModels = ModelTest;

TEST_F(IdsInModels, AFailedLoadBesideAnotherModelCountsOn) {
  std::string cut = SaveToBytes(model);
  // Half the bytes make the load fail midway. The first model is still alive, so later ids must go
  // on above those in use, or two entities could share one.
  cut.resize(cut.size() / 2);
  const CEntity before;
  ASSERT_EQ(LoadFromBytes(cut), nullptr);
  const CEntity after;
  EXPECT_GT(after.GetId(), before.GetId());
}

TEST_F(Entity, CommonAncestorIsAStrictAncestorOfTheSecond) {
  CEntity top, left, right, leaf;
  CEntity::SetParent(&left, &top);
  CEntity::SetParent(&right, &top);
  CEntity::SetParent(&leaf, &left);
  EXPECT_EQ(CEntity::GetRoot(&leaf), &top);
  EXPECT_EQ(CEntity::FindCommonAncestor(&leaf, &right), &top);
  // The first argument may itself be the answer, but the second may not. For leaf and leaf the
  // result is therefore its parent, and for top, which has no parent, it is null.
  EXPECT_EQ(CEntity::FindCommonAncestor(&left, &leaf), &left);
  EXPECT_EQ(CEntity::FindCommonAncestor(&leaf, &leaf), &left);
  EXPECT_EQ(CEntity::FindCommonAncestor(&leaf, &top), nullptr);
}

TEST_F(Entity, ErasingAnnouncesTheIntactEntityWithoutItsAttributesThenFreesIt) {
  struct Observer : quillo::IObserver {
    void OnNotification(const char*, void* argument) override {
      const auto* entity = static_cast<CEntity*>(argument);
      deleted.push_back(entity->GetTypeName().ToUTF8());
      EXPECT_EQ(entity->GetAttributeContainer(), nullptr);
    }
    std::vector<std::string> deleted;
    // Declared after the vector, so it is destroyed first and no notification can reach a vector
    // that is already gone.
    utils::ObserverRegistration registration{this, kEntityDeleted};
  } observer;
  bool destroyed = false;
  auto* entity = new ProbeEntity(&destroyed);
  entity->AddAttribute(new CAttributeNamed("notes"));
  entity->Erase();
  // The attribute goes first, then the container that AddAttribute created for it, then the owner.
  // The type name is virtual, so reading it in the handler needs an entity whose destructor has
  // not yet run.
  EXPECT_THAT(observer.deleted, testing::ElementsAre("AttributeNamed", "AttributeContainer", "Probe"));
  EXPECT_TRUE(destroyed);
}

TEST_F(Entity, ErasingWhileRecordingWithoutAnOperationLeavesItAllocated) {
  bool destroyed = false;
  auto* entity = new ProbeEntity(&destroyed);
  {
    const ScopedUndoRecording recording(true);
    // With recording on but no manager there is no operation to take the entity over, so it is
    // only marked erased and stays allocated. Erasing it again with recording off frees it.
    const ScopedUndoManager no_manager(nullptr);
    entity->Erase();
  }
  EXPECT_FALSE(destroyed);
  entity->Erase();
  EXPECT_TRUE(destroyed);
}

TEST_F(Entity, ErasedEntitiesLastUntilTheOutermostKeeperEnds) {
  bool destroyed = false;
  auto* entity = new ProbeEntity(&destroyed);
  {
    const KeepErasedAlive outer;
    {
      const KeepErasedAlive inner;
      entity->Erase();
      // A second Erase on an entity that is waiting to be freed must not queue it again, or it
      // would be freed twice when the outer keeper ends.
      entity->Erase();
    }
    EXPECT_TRUE(entity->IsErased());
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

TEST_F(Entity, WatchersHearOfEveryWayOutWhateverTheSwitchesSay) {
  // Ordinary notifications are blocked here, so the pointers can become null only if watching does
  // not depend on them.
  const utils::CNotificationBlocker no_posting;
  const WatchedPtr<CEntity> erased(new CEntity);
  const WatchedPtr<CEntity> copy = erased;  // NOLINT(performance-unnecessary-copy-initialization): a copy watches too
  const WatchedPtr<CEntity> deleted(new CEntity);
  erased->Erase();
  delete deleted.get();
  EXPECT_FALSE(erased || copy || deleted);

  CUndoManager manager(nullptr);
  const ScopedUndoManager current(&manager);
  const ScopedUndoRecording recording(true);
  manager.StartOperation(OperationCode::kGeneral, "Create");
  // Created inside the operation, so undoing the operation erases it.
  const WatchedPtr<CEntity> undone(new CEntity);
  // The watched pointer becomes null on undo. The raw one can still be read afterwards because
  // keep_for_redo leaves the entity allocated.
  CEntity* entity = undone;
  manager.CommitOperation();
  manager.Undo(/*keep_for_redo=*/true);
  EXPECT_FALSE(undone);
  EXPECT_TRUE(entity->IsErased());
}

TEST_F(Entity, AWatchersHandlerMayEndAnotherWatcher) {
  auto* entity = new CEntity;
  int calls = 0;
  std::unique_ptr<ErasureWatcher> watchers[2];
  for (int index : {0, 1}) {
    watchers[index] = std::make_unique<ErasureWatcher>([&, index](CEntity*) {
      ++calls;
      // Whichever handler runs first destroys the other watcher while the entity is still going
      // through its watchers. That walk must cope with the removal and skip the destroyed one,
      // hence one call and not two.
      watchers[1 - index].reset();
    });
    watchers[index]->Watch(entity);
  }
  entity->Erase();
  EXPECT_EQ(calls, 1);
}

class ValidityFrame : public Entity {
 protected:
  ValidityFrame() {
    // The tests compare the whole report, so text left by an earlier test would break them.
    CheckValidity::ClearReport();
    CEntity::ResetIdCounter();
  }

  CheckValidity::EnableChecks checks;
  ValidityResults results;
};

TEST_F(ValidityFrame, AProblemIsReportedOncePerRunAndRepairedOnlyInRepairMode) {
  ProbeEntity entity;
  bool broken = true;
  entity.own_check = [&](ValidityCheck& check) {
    // Repairs records the problem and returns true only in repair mode, so the entity is left
    // alone while merely checking.
    if (broken && check.Repairs("%s is %d%% broken", &entity, 50)) broken = false;
  };
  EXPECT_EQ(Validate(&entity, CheckMode::kCheck, &results), Validity::kRepairable);
  // The same results object makes this part of the same run: the verdict is repeated but no text
  // is added. The repair run passes no results, so it writes the problem again, now with its
  // outcome.
  EXPECT_EQ(Validate(&entity, CheckMode::kCheck, &results), Validity::kRepairable);
  EXPECT_EQ(Validate(&entity, CheckMode::kRepair), Validity::kValid);
  EXPECT_FALSE(broken);
  EXPECT_EQ(CheckValidity::GetReport(), "CProbe (1) is 50% brokenCProbe (1) is 50% broken - fixed\n");
}

TEST_F(ValidityFrame, NullsWrongClassesAndExceptionsAreFatal) {
  ProbeEntity entity;
  entity.own_check = [](ValidityCheck&) { throw std::runtime_error("any"); };
  EXPECT_EQ(Validate<CEntity>(nullptr), Validity::kFatal);
  // The class test fails before the entity's own check is reached, so the throwing check adds no
  // line here. It runs only in the next call, where the exception is turned into a fatal verdict.
  EXPECT_EQ(ValidityCheck::Run(&entity, &CAttribute::kClass, CheckMode::kCheck, nullptr), Validity::kFatal);
  EXPECT_EQ(Validate(&entity), Validity::kFatal);
  EXPECT_EQ(CheckValidity::GetReport(),
            "NULL pointer to a CEntity\n"
            "Entity CProbe (1) should be a CAttribute but it is not\n"
            "Unknown Error while validating CProbe (1)\n");
}

TEST_F(ValidityFrame, OnlyAPlainEntityIsCheckedWhileChecksAreOff) {
  CEntity plain;
  ProbeEntity derived;
  plain.NegateId();
  derived.NegateId();
  EXPECT_EQ(Validate(&derived), Validity::kInvalid);
  EXPECT_EQ(Validate(&derived, CheckMode::kLenient), Validity::kValid);
  // Overrides the fixture's switch for the rest of the test. The derived entity now passes with
  // its negated id, while an object of exactly CEntity is still checked.
  const CheckValidity::EnableChecks off(false);
  EXPECT_EQ(Validate(&derived), Validity::kValid);
  EXPECT_EQ(Validate(&plain), Validity::kInvalid);
}

TEST_F(ValidityFrame, AValidSharedPartIsCheckedAgainOnlyAfterAFinding) {
  ProbeEntity user, part;
  int checks_of_part = 0;
  part.own_check = [&](ValidityCheck&) { ++checks_of_part; };
  user.own_check = [&](ValidityCheck& check) {
    // The lambda runs only if the part is not already known to be valid, so three runs sharing one
    // results object check it once.
    check.IncludeOnce(part, [&] { return Validate(&part, check.GetMode(), check.GetResults()); });
  };
  for (int run = 0; run < 3; ++run) Validate(&user, CheckMode::kCheck, &results);
  EXPECT_EQ(checks_of_part, 1);
  // This finding has nothing to do with the part and is made without the shared results, yet it is
  // enough to make the part count as unchecked again.
  Validate<CEntity>(nullptr);
  Validate(&user, CheckMode::kCheck, &results);
  EXPECT_EQ(checks_of_part, 2);
}

TEST_F(ValidityFrame, TheHostIsShownTheReportAndMayBeAbsent) {
  struct Host : CheckValidity::UI {
    void Show(const quillo_ustring& title, const quillo_ustring& message) override {
      shown = title + "|" + message;
      // ShowReport must swallow what a host throws, otherwise the test would end here.
      throw std::runtime_error("ignored");
    }
    quillo_ustring shown;
  } host;
  EXPECT_EQ(CheckValidity::Ask(ValidityQuestion::kGoOnWithUnrepairable, 0), ValidityAnswer::kRefuse);
  EXPECT_EQ(CheckValidity::Ask(ValidityQuestion::kRepairProblems, 0), ValidityAnswer::kIgnore);

  // Declared after the host, so it runs first on leaving and the global pointer does not outlive
  // the host it points to.
  const utils::ScopeExit restore([built_in = CheckValidity::GetUI()] { CheckValidity::SetUI(built_in); });
  CheckValidity::SetUI(&host);
  CheckValidity::ShowReport("Head");
  EXPECT_EQ(host.shown, "Validity Check|Head\nNo problems found.\n");
  CheckValidity::AppendReport("%d found", 2);
  CheckValidity::ShowReport("Head");
  EXPECT_EQ(host.shown, "Validity Check|Head\n2 found");

  // Without a host the question is answered with ignore, where the built-in one refused.
  CheckValidity::SetUI(nullptr);
  EXPECT_EQ(CheckValidity::Ask(ValidityQuestion::kGoOnWithUnrepairable, 0), ValidityAnswer::kIgnore);
}

}  // namespace
