// What the model, library and classifications families do that their public results cannot show: the undo steps they
// leave, the process-wide switches, and what the model holds behind their backs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "brixelon/classifications.h"
#include "brixelon/component_definition.h"
#include "brixelon/library.h"
#include "brixelon/model.h"
#include "bxapi/adoption.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "model/entity/validity_report.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/schemas/schema.h"
#include "model/schemas/schema_manager.h"
#include "model/schemas/schema_type.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"
#include "tests/support/test_folder.h"

namespace {

/// Undoes every step to count them, then redoes them, so that the model holds again what the steps added.
int UndoSteps(CUndoManager& manager) {
  int steps = 0;
  while (manager.HasUndo()) {
    manager.Undo(false);
    ++steps;
  }
  while (manager.HasRedo()) manager.Redo();
  return steps;
}

/// A model made through the interface, with the undo manager of its own current.
class ApiModel {
 public:
  ApiModel() {
    EXPECT_EQ(BXModelCreate(&handle_), BX_RESULT_SUCCESS);
    current_.emplace(undo());
  }
  ApiModel(const ApiModel&) = delete;
  ~ApiModel() {
    current_.reset();
    BXModelRelease(&handle_);
  }
  operator BXModelHandle() const { return handle_; }
  CBrixelonModel& model() const { return *bxapi::Unwrap(handle_); }
  CUndoManager* undo() const { return model().GetUndoManager(); }

 private:
  BXModelHandle handle_ = nullptr;
  std::optional<ScopedUndoManager> current_;
};

void CreateDictionary(BXModelHandle model, const char* name) {
  BXAttributeDictionaryHandle dictionary = nullptr;
  ASSERT_EQ(BXModelGetAttributeDictionary(model, name, &dictionary), BX_RESULT_SUCCESS);
}

void AddNewMaterial(BXModelHandle model) {
  BXMaterialHandle material = bxapi::Wrap<BXMaterialHandle>(new CMaterial);
  ASSERT_EQ(BXModelAddMaterials(model, 1, &material), BX_RESULT_SUCCESS);
}

TEST(LibraryState, InitialisingSwitchesRecordingOffUntilOneTermination) {
  const ScopedUndoRecording restored(true);
  BXTerminate();
  EXPECT_TRUE(IsUndoRecording()) << "terminating without initialising changes nothing";
  BXInitialize();
  BXInitialize();
  EXPECT_FALSE(IsUndoRecording());
  BXTerminate();
  EXPECT_TRUE(IsUndoRecording());
}

TEST(LibraryState, ConsecutiveCallsOfOneCodeFormOneUndoStepUnlessInitialised) {
  const ScopedUndoRecording restored(true);
  {
    ApiModel model;
    CreateDictionary(model, "a");
    CreateDictionary(model, "b");
    EXPECT_EQ(UndoSteps(*model.undo()), 1);
  }
  {
    ApiModel model;
    CreateDictionary(model, "a");
    ASSERT_EQ(BXModelMergeCoplanarFaces(model), BX_RESULT_SUCCESS);
    CreateDictionary(model, "b");
    EXPECT_EQ(UndoSteps(*model.undo()), 3) << "another code between them makes a step of its own, empty or not";
  }
  BXInitialize();
  {
    ApiModel model;
    CreateDictionary(model, "a");
    AddNewMaterial(model);
    EXPECT_FALSE(model.undo()->HasUndo());
    EXPECT_FALSE(IsUndoRecording()) << "the guards leave recording as they found it";
  }
  BXTerminate();
}

TEST(LibraryState, MergingCoplanarFacesIsOneUndoStepEvenWhileTheInterfaceRecordsNothing) {
  const ScopedUndoRecording restored(true);
  BXInitialize();
  {
    ApiModel model;
    ASSERT_EQ(BXModelMergeCoplanarFaces(model), BX_RESULT_SUCCESS);
    EXPECT_FALSE(IsUndoRecording());
    EXPECT_EQ(UndoSteps(*model.undo()), 1);
  }
  BXTerminate();
}

TEST(ModelMaterials, InternalMaterialsTakeNoPlaceInTheList) {
  ApiModel model;
  CMaterialManager& manager = *model.model().GetMaterialManager();
  auto* internal = new CMaterial;
  internal->SetName(u"texture");
  internal->SetInternal(true);
  manager.AddMaterial(internal);
  BXMaterialHandle visible = bxapi::Wrap<BXMaterialHandle>(new CMaterial);
  ASSERT_EQ(BXModelAddMaterials(model, 1, &visible), BX_RESULT_SUCCESS);

  uint32_t count = 7;
  ASSERT_EQ(BXModelGetNumMaterials(model, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  BXMaterialHandle slots[2] = {};
  ASSERT_EQ(BXModelGetMaterials(model, 2, slots, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_THAT(slots, testing::ElementsAre(visible, nullptr));
}

TEST(Adoption, ADefinitionIsNotAdoptedIntoOneThatItHolds) {
  ApiModel model;
  BXComponentDefinitionHandle outer = nullptr, inner = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&outer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentDefinitionCreate(&inner), BX_RESULT_SUCCESS);
  const BXComponentDefinitionHandle both[] = {outer, inner};
  ASSERT_EQ(BXModelAddComponentDefinitions(model, 2, both), BX_RESULT_SUCCESS);
  BXComponentInstanceHandle placed = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(inner, &placed), BX_RESULT_SUCCESS);
  bxapi::Unwrap(outer)->AddElement(bxapi::Unwrap(placed));

  CComponentDefinition& outer_definition = *bxapi::Unwrap(outer);
  CComponentDefinition& inner_definition = *bxapi::Unwrap(inner);
  quillo_ustring name = u"untouched";
  EXPECT_FALSE(bxapi::AdoptComponentDefinition(&outer_definition, &inner_definition, &name));
  EXPECT_FALSE(bxapi::AdoptComponentDefinition(&inner_definition, &inner_definition, &name));
  EXPECT_EQ(name, u"untouched");
  EXPECT_TRUE(bxapi::AdoptComponentDefinition(&inner_definition, &outer_definition, &name));
  EXPECT_EQ(name, inner_definition.GetName()) << "a listed definition only reports its name";
  EXPECT_FALSE(model.model().GetDefinitionList()->HasSelfNesting());
}

// Loading

/// An attribute that the validity check finds broken until it is repaired, or for good when it is fatal.
class LoadProbe : public CAttribute {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  void CheckValidity(ValidityCheck& check) override {
    CAttribute::CheckValidity(check);
    if (!check.IsClean() || !broken) return;
    if (fatal) return check.Fail(Validity::kFatal, "The probe %s cannot be mended\n", this);
    if (check.Repairs("The probe %s is broken\n", this)) {
      NotifyChanged();
      broken = false;
    }
  }

  bool broken = true;
  bool fatal = false;

 protected:
  void Load(CArchive& archive) override {
    CAttribute::Load(archive);
    archive >> broken >> fatal;
  }
  void Store(CArchive& archive) const override {
    CAttribute::Store(archive);
    archive << broken << fatal;
  }
};

constinit const CRuntimeClass LoadProbe::kClass =
    CRuntimeClass::Persistent<LoadProbe, CAttribute>("CApiLoadProbe", ClassSchemas::Always(0));

/// What the host below throws: no standard exception, so that nothing on the way catches it.
struct HostFailure {};

/// A host that fails when it is shown the results of a repair.
class ThrowingHost : public CheckValidity::UI {
 public:
  ThrowingHost() : former_(CheckValidity::GetUI()) { CheckValidity::SetUI(this); }
  ~ThrowingHost() override { CheckValidity::SetUI(former_); }
  ValidityAnswer Ask(ValidityQuestion question, int32_t /*argument*/) override {
    if (question == ValidityQuestion::kShowResults) throw HostFailure{};
    return ValidityAnswer::kRefuse;
  }

 private:
  CheckValidity::UI* former_;
};

/// Saves a model that holds a probe, and gives the file's path.
std::string SaveWithProbe(const char* path, bool fatal) {
  BXModelHandle model = nullptr;
  EXPECT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  auto* probe = new LoadProbe;
  probe->fatal = fatal;
  bxapi::Unwrap(model)->GetRootComponent()->AddAttribute(probe);
  EXPECT_EQ(BXModelSaveToFile(model, path), BX_RESULT_SUCCESS);
  BXModelRelease(&model);
  return path;
}

LoadProbe* ProbeOf(BXModelHandle model) {
  return static_cast<LoadProbe*>(
      CEntity::FindAttributeByType(bxapi::Unwrap(model)->GetRootComponent(), EntityType::kAttribute));
}

TEST(ModelLoading, RepairableProblemsAreRepairedAndFatalOnesRefused) {
  const std::string repairable = SaveWithProbe("repairable.bxm", /*fatal=*/false);
  const std::string fatal = SaveWithProbe("fatal.bxm", /*fatal=*/true);

  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, repairable.c_str()), BX_RESULT_SUCCESS);
  ASSERT_NE(ProbeOf(loaded), nullptr);
  EXPECT_FALSE(ProbeOf(loaded)->broken);
  EXPECT_FALSE(bxapi::Unwrap(loaded)->IsRepairingWithoutAsking());
  BXModelRelease(&loaded);

  EXPECT_EQ(BXModelCreateFromFile(&loaded, fatal.c_str()), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(loaded, nullptr);
  EXPECT_TRUE(CheckValidity::IsValidityCheckSkipped()) << "the checks are off again";
}

TEST(ModelLoading, TheChecksAreOffAfterALoadWhateverTheyWereBefore) {
  const std::string path = SaveWithProbe("checked.bxm", /*fatal=*/false);
  const CheckValidity::EnableChecks on;
  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, path.c_str()), BX_RESULT_SUCCESS);
  EXPECT_TRUE(CheckValidity::IsValidityCheckSkipped());
  BXModelRelease(&loaded);
}

TEST(ModelLoading, AnExceptionDuringTheLoadLeavesNoModelBehind) {
  const std::string repairable = SaveWithProbe("repairable.bxm", /*fatal=*/false);
  const ScopedUndoManager none(nullptr);
  const ThrowingHost host;
  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, repairable.c_str()), BX_RESULT_EXCEPTION);
  EXPECT_EQ(loaded, nullptr);
  // The half-read model's undo manager became current when none was; destroying the model left none current.
  EXPECT_EQ(GetCurrentUndoManager(), nullptr);
  EXPECT_EQ(GetCurrentModel(), nullptr);
  EXPECT_TRUE(CheckValidity::IsValidityCheckSkipped());
  EXPECT_TRUE(IsUndoRecording());
}

TEST(ModelSaving, TheSaveVersionIsTheNewestAgainAfterAFailedSave) {
  ApiModel model;
  EXPECT_EQ(BXModelSaveToFileWithVersion(model, "no-such-folder/old.bxm", BX_MODEL_VERSION_6), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(mfc::GetSaveVersion(), mfc::kNewestSaveVersion);
  ASSERT_EQ(BXModelSaveToFileWithVersion(model, "old.bxm", BX_MODEL_VERSION_6), BX_RESULT_SUCCESS);
  EXPECT_EQ(mfc::GetSaveVersion(), mfc::kNewestSaveVersion);
  EXPECT_FALSE(model.undo()->HasUndo()) << "saving records nothing";
}

// Classifications

TEST(Classifications, ASchemaIsFoundByItsExactNameAndItsTypesThroughItsImports) {
  ApiModel model;
  BXClassificationsHandle classifications = nullptr;
  ASSERT_EQ(BXModelGetClassifications(model, &classifications), BX_RESULT_SUCCESS);
  CSchemaManager& manager = *bxapi::Unwrap(classifications);
  ASSERT_EQ(&manager, model.model().GetSchemaManager());

  auto* top = new CSchema;
  top->SetTitle(u"Building");
  top->SetTargetNamespace(u"urn:building");
  top->SetTargetNamespacePrefix(u"b");
  auto* imported = new CSchema;
  imported->SetTitle(u"Parts");
  imported->SetTargetNamespace(u"urn:parts");
  imported->SetTargetNamespacePrefix(u"p");
  auto* door = new CSchemaType(imported->QualifyName(u"Door"));
  ASSERT_TRUE(imported->AddType(door));
  imported->SetRoot(top->GetRoot());
  top->RegisterInTree(imported);
  top->AddImportedSchema(imported);
  ASSERT_EQ(manager.AddSchema(top), 0);

  BXSchemaHandle schema = nullptr;
  EXPECT_EQ(BXClassificationsGetSchema(classifications, "building", &schema), BX_RESULT_INVALID_OBJECT);
  ASSERT_EQ(BXClassificationsGetSchema(classifications, "Building", &schema), BX_RESULT_SUCCESS);
  EXPECT_EQ(bxapi::Unwrap(schema), top);
  EXPECT_EQ(BXClassificationsGetSchema(classifications, "Building", &schema), BX_RESULT_OUTPUT_ALREADY_SET);

  BXSchemaTypeHandle type = nullptr;
  ASSERT_EQ(BXSchemaGetSchemaType(schema, "p:Door", &type), BX_RESULT_SUCCESS);
  EXPECT_EQ(reinterpret_cast<CSchemaType*>(type), door);
  EXPECT_EQ(BXSchemaGetSchemaType(schema, "p:Window", &type), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(reinterpret_cast<CSchemaType*>(type), door) << "a failed lookup leaves the output";
}

}  // namespace
