/*
 * Drives the model's validity checks through loads, saves and direct calls. A probe attribute that
 * can be switched to broken, fatal or stubborn is put into the root component, and a scripted UI
 * answers the questions of the check and records them. Most tests save the damaged model to bytes,
 * load these into a new model with the checks switched on, then compare the probe's state with the
 * questions asked. The probe's static switches and the scripted UI act beyond one model, so each
 * has to be put back before the next test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/annotations/text.h"
#include "model/components/component.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_operation.h"
#include "model/entity/validity_check.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/mem_file.h"
#include "quillo/utils/scoped_value.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

/// An attribute that the check finds broken while it says so, and while problems are to be found at all.
class ProbeAttribute : public CAttribute {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  // The base class checks first, and the probe adds its own problem only while that check is still
  // clean. Stubborn is tested before fatal, so a probe that is both reports kInvalid, not kFatal.
  void CheckValidity(ValidityCheck& check) override {
    CAttribute::CheckValidity(check);
    if (!check.IsClean() || !broken || !problems_found) return;
    if (stubborn) return check.Fail(Validity::kInvalid, "The probe %s stays broken\n", this);
    if (fatal) return check.Fail(Validity::kFatal, "The probe %s cannot be mended\n", this);
    // Repairs gives true only when the mending is to be done now. Under CheckMode::kCheck the
    // probe stays broken, which lets one test raise the same probe from repairable to fatal.
    if (check.Repairs("The probe %s is broken\n", this)) {
      // The change is announced while broken still holds its old value. After a repairing load a
      // test expects a kCheckValidity operation on top of the undo manager.
      NotifyChanged();
      broken = false;
    }
  }

  bool broken = false;
  bool fatal = false;
  /// Saves run while this is off, so that the file says it is valid.
  static inline bool problems_found = true;
  /// Its own check cannot mend it: a repair leaves the problem.
  static inline bool stubborn = false;

 protected:
  // Reads the two flags in the order Store writes them, so a broken probe is broken again after a
  // load. The static switches are not stored and act on saved and loaded probes alike.
  void Load(CArchive& archive) override {
    CAttribute::Load(archive);
    archive >> broken >> fatal;
  }
  void Store(CArchive& archive) const override {
    CAttribute::Store(archive);
    archive << broken << fatal;
  }
};

// constinit makes the compiler reject any initializer that would have to run at start-up, so the
// class record is complete before other static objects are built.
constinit const CRuntimeClass ProbeAttribute::kClass =
    CRuntimeClass::Persistent<ProbeAttribute, CAttribute>("CValidityProbe", ClassSchemas::Always(0));

/// Answers each question as told and notes what was asked.
class ScriptedHost : public CheckValidity::UI {
 public:
  ScriptedHost() : former_(CheckValidity::GetUI()) { CheckValidity::SetUI(this); }
  // An answer of kAlwaysRepair outlasts the question it was given to, so it is reset here along
  // with the UI. Otherwise a later test would repair without being asked.
  ~ScriptedHost() override {
    CheckValidity::SetUI(former_);
    ResetRepairFromNowOn();
  }

  // Only the repair question gets the scripted answer. Others, such as kShowResults, are refused
  // but still noted, so the tests can compare the whole list.
  ValidityAnswer Ask(ValidityQuestion question, int32_t /*context*/) override {
    asked.push_back(question);
    return question == ValidityQuestion::kRepairProblems ? repair_answer : ValidityAnswer::kRefuse;
  }

  ValidityAnswer repair_answer = ValidityAnswer::kIgnore;
  std::vector<ValidityQuestion> asked;

 private:
  CheckValidity::UI* former_;
};

class ModelValidity : public ModelTest {
 protected:
  ProbeAttribute& AddProbe(bool fatal) {
    auto* probe = new ProbeAttribute;
    probe->broken = true;
    probe->fatal = fatal;
    model.GetRootComponent()->AddAttribute(probe);
    return *probe;
  }

  // The cast is unchecked: it relies on the probe being what the search by type finds in the root
  // component, so a test should add no other attribute of that type there.
  static ProbeAttribute* ProbeOf(CBrixelonModel& model) {
    return static_cast<ProbeAttribute*>(CEntity::FindAttributeByType(model.GetRootComponent(), EntityType::kAttribute));
  }

  /// Loads the bytes with the checks switched on.
  static bool LoadChecked(CBrixelonModel& into, const std::string& bytes) {
    const CheckValidity::EnableChecks checks_on;
    // The memory file wants a writable pointer, hence the copy of the const bytes. It is declared
    // before the file and the archive and so outlives both.
    std::string copy = bytes;
    mfc::CMemFile file(reinterpret_cast<uint8_t*>(copy.data()), static_cast<uint32_t>(copy.size()));
    CArchive archive(&file, CArchive::kLoad);
    return into.Load(archive);
  }
};

TEST_F(ModelValidity, AValidModelPassesAndADamagedOneTellsItsSeverity) {
  EXPECT_TRUE(PassesValidityCheck(model));
  EXPECT_TRUE(model.CheckEntities());
  {
    // A text listed as the referrer of a vertex that it does not name.
    auto* vertex = new CVertex({0, 0, 0});
    model.GetRootComponent()->AddElement(new CEdge(vertex, new CVertex({1, 0, 0}), false));
    auto* text = new CText(u"note", 0, 0);
    model.GetRootComponent()->AddElement(text);
    model.GetBackReferenceMap().Add(vertex, text);
    EXPECT_FALSE(model.CheckEntities());
    model.GetBackReferenceMap().Remove(vertex, text);
    EXPECT_TRUE(model.CheckEntities());
  }
  AddProbe(/*fatal=*/false);
  // Only checks, without repair: the probe must still be broken two lines on, where setting its
  // fatal flag turns the result into kFatal.
  EXPECT_EQ(model.CheckManagers(CheckMode::kCheck, true), Validity::kRepairable);
  ProbeOf(model)->fatal = true;
  EXPECT_EQ(model.CheckManagers(CheckMode::kCheck, true), Validity::kFatal);
}

TEST_F(ModelValidity, ARepairableFileLoadsAsItIsUnlessTheModelRepairsWithoutAsking) {
  AddProbe(/*fatal=*/false);
  // No EnableChecks is in force here, so the broken probe goes into the bytes without a question.
  const std::string saved = SaveToBytes(model);
  ScriptedHost host;

  const ModelPtr as_is = NewModel();
  ASSERT_TRUE(LoadChecked(*as_is, saved));
  EXPECT_TRUE(ProbeOf(*as_is)->broken);
  EXPECT_THAT(host.asked, testing::ElementsAre(ValidityQuestion::kRepairProblems));

  host.asked.clear();
  const ModelPtr repaired = NewModel();
  // Has to be set before the load, because the check runs as part of it.
  repaired->SetRepairWithoutAsking(true);
  ASSERT_TRUE(LoadChecked(*repaired, saved));
  EXPECT_FALSE(ProbeOf(*repaired)->broken);
  ASSERT_NE(repaired->GetUndoManager()->GetTopUndoOperation(), nullptr);
  EXPECT_EQ(repaired->GetUndoManager()->GetUndoOperationCode(), OperationCode::kCheckValidity);
  EXPECT_THAT(host.asked, testing::ElementsAre(ValidityQuestion::kShowResults));
}

TEST_F(ModelValidity, AnswerSevenRepairsFromThenOnWithoutAskingAgain) {
  AddProbe(/*fatal=*/false);
  const std::string saved = SaveToBytes(model);
  ScriptedHost host;
  host.repair_answer = ValidityAnswer::kAlwaysRepair;
  // The second round loads the same broken bytes into another model. It is repaired too, yet the
  // list holds one question for both loads.
  for (int round = 0; round < 2; ++round) {
    const ModelPtr loaded = NewModel();
    ASSERT_TRUE(LoadChecked(*loaded, saved));
    EXPECT_FALSE(ProbeOf(*loaded)->broken) << round;
  }
  EXPECT_THAT(host.asked, testing::ElementsAre(ValidityQuestion::kRepairProblems));
}

TEST_F(ModelValidity, AnUnrepairableFileIsRefusedQuietlyAndRecordingStaysAsItWas) {
  AddProbe(/*fatal=*/true);
  const std::string saved = SaveToBytes(model);
  // Both settings are tried, since a refused load that left recording off would go unnoticed if it
  // had been off before.
  for (const bool recording : {false, true}) {
    const ScopedUndoRecording before(recording);
    const ModelPtr loaded = NewModel();
    EXPECT_FALSE(LoadChecked(*loaded, saved));
    EXPECT_EQ(IsUndoRecording(), recording);
    EXPECT_EQ(CheckValidity::GetReport(), u"");
  }
}

// A damaged file can claim to be valid, and no save carries the claim on: the check runs whatever the flag says.
TEST_F(ModelValidity, AFileIsCheckedWhateverItsValidatedFlagSays) {
  AddProbe(/*fatal=*/true);
  // Hides the fatal probe from the check during the save. With it visible a checked save is
  // refused, as the test of SaveToFile shows.
  ProbeAttribute::problems_found = false;
  std::string validated;
  {
    const CheckValidity::EnableChecks checks_on;
    validated = SaveToBytes(model);
  }
  ProbeAttribute::problems_found = true;
  const ModelPtr loaded = NewModel();
  EXPECT_FALSE(LoadChecked(*loaded, validated)) << "a file saved as valid";
  const ModelPtr unchecked_save = NewModel();
  // The argument is evaluated before LoadChecked switches the checks on, so this save runs
  // unchecked even with a fatal probe in the model.
  EXPECT_FALSE(LoadChecked(*unchecked_save, SaveToBytes(model))) << "a file saved unchecked";
}

TEST_F(ModelValidity, AnUnrepairableModelIsNotSaved) {
  AddProbe(/*fatal=*/true);
  // The target exists beforehand, so the test also shows that a refused save leaves the old
  // content in place.
  WriteTestFile(TestFolder() / "kept.bxm", "kept");
  const CheckValidity::EnableChecks checks_on;
  EXPECT_FALSE(model.SaveToFile(quillo_ustring((TestFolder() / "kept.bxm").string())));
  EXPECT_EQ(ReadTestFile(TestFolder() / "kept.bxm"), "kept");
}

TEST_F(ModelValidity, ARepairBeforeSavingThatMendsAllMarksTheFileValid) {
  AddProbe(/*fatal=*/false);
  ScriptedHost host;
  host.repair_answer = ValidityAnswer::kRepair;
  std::string saved;
  {
    const CheckValidity::EnableChecks checks_on;
    saved = SaveToBytes(model);
  }
  // The repair is made in the model itself, not just in the bytes written.
  EXPECT_FALSE(ProbeOf(model)->broken);
  host.asked.clear();
  const ModelPtr loaded = NewModel();
  ASSERT_TRUE(LoadChecked(*loaded, saved));
  EXPECT_THAT(host.asked, testing::IsEmpty()) << "the repaired model is found valid again";
}

TEST_F(ModelValidity, ARepairBeforeSavingThatLeavesProblemsKeepsTheFileUnchecked) {
  AddProbe(/*fatal=*/false);
  // The probe now fails before it reaches its repair branch, so the answer kRepair mends nothing,
  // though the save still yields bytes that load.
  ProbeAttribute::stubborn = true;
  // The switch is static, so it is put back on every way out, including the early return of a
  // failed ASSERT.
  const utils::ScopeExit mendable([] { ProbeAttribute::stubborn = false; });
  ScriptedHost host;
  host.repair_answer = ValidityAnswer::kRepair;
  std::string saved;
  {
    const CheckValidity::EnableChecks checks_on;
    saved = SaveToBytes(model);
  }
  host.asked.clear();
  const ModelPtr loaded = NewModel();
  ASSERT_TRUE(LoadChecked(*loaded, saved));
  EXPECT_THAT(host.asked, testing::ElementsAre(ValidityQuestion::kRepairProblems)) << "the next load checks again";
}

void CallTheHookOnTheWayOut() { std::fputs("fatal hook called", stderr); }

TEST(ModelValidityDeathTest, AFatalErrorCallsTheHookAndEndsTheProcessWithAFailure) {
  SetFatalErrorHook(&CallTheHookOnTheWayOut);
  // The statement runs in a child process, whose exit code and stderr are matched. This process
  // lives on and still has the hook set, so it is cleared afterwards.
  EXPECT_EXIT(ProcessFatalError(), testing::ExitedWithCode(1), "fatal hook called");
  SetFatalErrorHook(nullptr);
}

}  // namespace
