// What the model, library and classifications families do that their public results cannot show: the undo steps they
// leave, the process-wide switches, and what the model holds behind their backs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "brixelon/classifications.h"
#include "brixelon/component_definition.h"
#include "brixelon/component_instance.h"
#include "brixelon/entities.h"
#include "brixelon/face.h"
#include "brixelon/group.h"
#include "brixelon/image.h"
#include "brixelon/library.h"
#include "brixelon/model.h"
#include "bxapi/adoption.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/group.h"
#include "model/components/image.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute.h"
#include "model/entity/erasure_signal.h"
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
#include "tests/bxapi/texture_fixtures.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

/// Undoes every step to count them, then redoes them, so that the model holds again what the steps added.
int UndoSteps(CUndoManager& manager) {
  // One call of Undo takes back one whole step, so calls that were joined count once.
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
  // The undo manager belongs to the model, so it can be made current only after the model has been
  // created. That is why the scope is an optional filled in here and not a plain member.
  ApiModel() {
    EXPECT_EQ(BXModelCreate(&handle_), BX_RESULT_SUCCESS);
    current_.emplace(undo());
  }
  // A copy would release the same model a second time.
  ApiModel(const ApiModel&) = delete;
  ~ApiModel() {
    // The scope refers to the model's undo manager and must end while the model still exists. Left
    // to the member's own destruction, it would end after the release below.
    current_.reset();
    BXModelRelease(&handle_);
  }
  // Lets an ApiModel be passed straight to the exported functions.
  operator BXModelHandle() const { return handle_; }
  CBrixelonModel& model() const { return *bxapi::Unwrap(handle_); }
  CUndoManager* undo() const { return model().GetUndoManager(); }

 private:
  BXModelHandle handle_ = nullptr;
  std::optional<ScopedUndoManager> current_;
};

// Asking for a dictionary that does not exist makes it, so this getter changes the model and can
// leave an undo step. Each call in a test needs a new name to make a change. The function returns
// void because ASSERT_EQ requires it; a failure leaves only this helper and the test goes on.
void CreateDictionary(BXModelHandle model, const char* name) {
  BXAttributeDictionaryHandle dictionary = nullptr;
  ASSERT_EQ(BXModelGetAttributeDictionary(model, name, &dictionary), BX_RESULT_SUCCESS);
}

// The material is made with new and wrapped, so the adding is the single interface call made here.
void AddNewMaterial(BXModelHandle model) {
  BXMaterialHandle material = bxapi::Wrap<BXMaterialHandle>(new CMaterial);
  ASSERT_EQ(BXModelAddMaterials(model, 1, &material), BX_RESULT_SUCCESS);
}

TEST(LibraryState, InitialisingSwitchesRecordingOffUntilOneTermination) {
  // The switch belongs to the whole process. The guard turns it on for the test and puts the
  // former state back afterwards, even when a check fails.
  const ScopedUndoRecording restored(true);
  BXTerminate();
  EXPECT_TRUE(IsUndoRecording()) << "terminating without initialising changes nothing";
  BXInitialize();
  BXInitialize();
  EXPECT_FALSE(IsUndoRecording());
  // Two initialisations are ended by one termination, so the state is a flag and not a count.
  BXTerminate();
  EXPECT_TRUE(IsUndoRecording());
}

TEST(LibraryState, ConsecutiveCallsOfOneCodeFormOneUndoStepUnlessInitialised) {
  const ScopedUndoRecording restored(true);
  {
    // The inner block releases the model before the next part starts with a history of its own.
    ApiModel model;
    CreateDictionary(model, "a");
    CreateDictionary(model, "b");
    EXPECT_EQ(UndoSteps(*model.undo()), 1);
  }
  {
    ApiModel model;
    CreateDictionary(model, "a");
    // The model has no faces to merge, yet the call still comes between the two dictionaries and
    // keeps them from being joined: one step for a, one for the merge and one for b.
    ASSERT_EQ(BXModelMergeCoplanarFaces(model), BX_RESULT_SUCCESS);
    CreateDictionary(model, "b");
    EXPECT_EQ(UndoSteps(*model.undo()), 3) << "another code between them makes a step of its own, empty or not";
  }
  // From here on recording is off, so neither the dictionary nor the material below leaves
  // anything to undo.
  BXInitialize();
  {
    ApiModel model;
    CreateDictionary(model, "a");
    AddNewMaterial(model);
    EXPECT_FALSE(model.undo()->HasUndo());
    EXPECT_FALSE(IsUndoRecording()) << "the guards leave recording as they found it";
  }
  // Comes after the block, so the model is released while the library is still initialised, and
  // later tests find the switch as it was.
  BXTerminate();
}

TEST(LibraryState, MergingCoplanarFacesIsOneUndoStepEvenWhileTheInterfaceRecordsNothing) {
  const ScopedUndoRecording restored(true);
  BXInitialize();
  {
    ApiModel model;
    // Merging records its step in spite of the switch, and the next check shows that the switch is
    // off again once the call is over.
    ASSERT_EQ(BXModelMergeCoplanarFaces(model), BX_RESULT_SUCCESS);
    EXPECT_FALSE(IsUndoRecording());
    EXPECT_EQ(UndoSteps(*model.undo()), 1);
  }
  BXTerminate();
}

TEST(ModelMaterials, InternalMaterialsTakeNoPlaceInTheList) {
  ApiModel model;
  CMaterialManager& manager = *model.model().GetMaterialManager();
  // The internal material is added directly to the manager and ahead of the visible one. If it
  // took a place in the list, it would fill the first slot below.
  auto* internal = new CMaterial;
  internal->SetName(u"texture");
  internal->SetInternal(true);
  manager.AddMaterial(internal);
  BXMaterialHandle visible = bxapi::Wrap<BXMaterialHandle>(new CMaterial);
  ASSERT_EQ(BXModelAddMaterials(model, 1, &visible), BX_RESULT_SUCCESS);

  uint32_t count = 7;
  ASSERT_EQ(BXModelGetNumMaterials(model, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  // Two slots are offered for the one visible material. The second stays null, so the internal one
  // does not turn up at the end either.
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
  // Puts an instance of inner directly into outer, so that outer now holds inner. The opposite
  // nesting would close a circle.
  bxapi::Unwrap(outer)->AddElement(bxapi::Unwrap(placed));

  CComponentDefinition& outer_definition = *bxapi::Unwrap(outer);
  CComponentDefinition& inner_definition = *bxapi::Unwrap(inner);
  quillo_ustring name = u"untouched";
  // The first argument is the definition to adopt and the second the one to receive it. Outer
  // already holds inner, so placing it inside inner would make it contain itself.
  EXPECT_FALSE(bxapi::AdoptComponentDefinition(&outer_definition, &inner_definition, &name));
  // A definition that receives itself is the shortest such circle and is refused as well.
  EXPECT_FALSE(bxapi::AdoptComponentDefinition(&inner_definition, &inner_definition, &name));
  // Neither refusal writes to the name.
  EXPECT_EQ(name, u"untouched");
  // The other direction follows the nesting that exists, and inner is already listed in the model,
  // so there is nothing to move.
  EXPECT_TRUE(bxapi::AdoptComponentDefinition(&inner_definition, &outer_definition, &name));
  EXPECT_EQ(name, inner_definition.GetName()) << "a listed definition only reports its name";
  EXPECT_FALSE(model.model().GetDefinitionList()->HasSelfNesting());
}

/// The caller's definitions of a nest, each placed in the one above it before it was filled: Outer places Inner, which
/// places Leaf, a group and an image; Leaf holds a face and a group of its own.
struct CallersNest {
  CallersNest() {
    // The loop goes over the addresses of the members, so each creation writes its handle straight
    // into the struct.
    for (BXComponentDefinitionHandle* made : {&outer, &inner, &leaf}) {
      EXPECT_EQ(BXComponentDefinitionCreate(made), BX_RESULT_SUCCESS);
    }
    // Placing an instance also moves the placed definition into the definition list of its holder,
    // which is what ListedByTheCaller describes. Going from the outside inwards means that each
    // definition is still empty when it is placed.
    PlaceInstance(outer, inner);
    PlaceInstance(inner, leaf);
    // A group and an image each bring a definition of their own, so the three definitions made
    // above grow to six.
    const BXGroupHandle inner_group = PlaceGroup(inner);
    BXImageHandle image = nullptr;
    EXPECT_EQ(BXImageCreateFromFile(&image, ImageFile("nest/picture.png", 3).string().c_str()), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddImage(EntitiesOf(inner), image), BX_RESULT_SUCCESS);
    const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    BXFaceHandle face = nullptr;
    EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddFaces(EntitiesOf(leaf), 1, &face), BX_RESULT_SUCCESS);
    const BXGroupHandle leaf_group = PlaceGroup(leaf);
    // The order matters: ListedByTheCaller gives its answers by these positions, and Holders
    // follows them.
    definitions = {bxapi::Unwrap(outer),
                   bxapi::Unwrap(inner),
                   bxapi::Unwrap(leaf),
                   bxapi::Unwrap(inner_group)->GetDefinition(),
                   bxapi::Unwrap(image)->GetDefinition(),
                   bxapi::Unwrap(leaf_group)->GetDefinition()};
  }

  // Static, because the census below also uses it for definitions that belong to no nest.
  static BXEntitiesHandle EntitiesOf(BXComponentDefinitionHandle definition) {
    BXEntitiesHandle entities = nullptr;
    EXPECT_EQ(BXComponentDefinitionGetEntities(definition, &entities), BX_RESULT_SUCCESS);
    return entities;
  }
  static void PlaceInstance(BXComponentDefinitionHandle holder, BXComponentDefinitionHandle placed) {
    BXComponentInstanceHandle instance = nullptr;
    EXPECT_EQ(BXComponentDefinitionCreateInstance(placed, &instance), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddInstance(EntitiesOf(holder), instance, nullptr), BX_RESULT_SUCCESS);
  }
  // The group is placed before it is returned, so its definition is already listed under the
  // holder when the constructor reads it.
  static BXGroupHandle PlaceGroup(BXComponentDefinitionHandle holder) {
    BXGroupHandle group = nullptr;
    EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddGroup(EntitiesOf(holder), group), BX_RESULT_SUCCESS);
    return group;
  }

  /// For each definition, the component whose definition list holds it, as both the list and the definition's parent
  /// say; null for one that no list holds, and for one whose list and parent disagree.
  std::vector<const CEntity*> Holders() const {
    // One entry for each definition in the same order, so that two states can be compared as whole
    // vectors.
    std::vector<const CEntity*> holders;
    for (const CComponentDefinition* definition : definitions) {
      const auto* list = DynamicDownCast<CDefinitionList>(definition->GetParent());
      holders.push_back(list && list->Contains(definition) ? list->GetParent() : nullptr);
    }
    return holders;
  }
  /// Where the definitions are listed before the join: each in the list of the one that places it, Outer in none.
  std::vector<const CEntity*> ListedByTheCaller() const {
    // Inner is listed under Outer; Leaf, the group of Inner and the image are listed under Inner;
    // the group of Leaf is listed under Leaf.
    const CEntity* const placing_outer = definitions[0];
    const CEntity* const placing_inner = definitions[1];
    const CEntity* const placing_leaf = definitions[2];
    return {nullptr, placing_outer, placing_inner, placing_inner, placing_inner, placing_leaf};
  }

  // The test releases only this one of the three. Inner and Leaf go with it, as they are held
  // below it.
  BXComponentDefinitionHandle outer = nullptr;
  BXComponentDefinitionHandle inner = nullptr;
  BXComponentDefinitionHandle leaf = nullptr;
  /// Made and placed in the model's root by one of the joins; the caller's while it is not placed.
  BXComponentInstanceHandle outer_instance = nullptr;
  // Plain pointers that own nothing. After the release of Outer they may serve as addresses to
  // compare but must not be followed.
  std::vector<CComponentDefinition*> definitions;
};

/// What a model's file holds: component and group definitions, the faces of every list, and what every list places.
struct Census {
  // Image definitions enter neither this count nor that of the groups; an image shows only among
  // the placed.
  uint32_t components = 0;
  uint32_t groups = 0;
  uint32_t faces = 0;
  uint32_t placed = 0;
  // Compares all four counts, so a default Census stands for a model with nothing in it.
  bool operator==(const Census&) const = default;
};

// Adds to the census instead of setting it, so that it can be called for one list after another.
// The three counting functions share a signature and can therefore be looped over; instances,
// groups and images are summed as placed.
void CountList(BXEntitiesHandle entities, Census& census) {
  for (auto count : {BXEntitiesGetNumInstances, BXEntitiesGetNumGroups, BXEntitiesGetNumImages}) {
    uint32_t placed = 0;
    EXPECT_EQ(count(entities, &placed), BX_RESULT_SUCCESS);
    census.placed += placed;
  }
  uint32_t faces = 0;
  EXPECT_EQ(BXEntitiesGetNumFaces(entities, &faces), BX_RESULT_SUCCESS);
  census.faces += faces;
}

// Saves the model, loads the file into a second model and counts there, so the numbers tell what
// reached the file and not what the first model holds in memory.
Census CensusOfSaved(BXModelHandle model, const char* path) {
  Census census;
  EXPECT_EQ(BXModelSaveToFile(model, path), BX_RESULT_SUCCESS);
  BXModelHandle loaded = nullptr;
  EXPECT_EQ(BXModelCreateFromFile(&loaded, path), BX_RESULT_SUCCESS);
  // Without a model there is nothing to count. The zero census returned could equal an expected
  // empty one, but the failed load has already been reported above.
  if (!loaded) return census;
  BXEntitiesHandle root = nullptr;
  EXPECT_EQ(BXModelGetEntities(loaded, &root), BX_RESULT_SUCCESS);
  CountList(root, census);
  EXPECT_EQ(BXModelGetNumComponentDefinitions(loaded, &census.components), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelGetNumGroupDefinitions(loaded, &census.groups), BX_RESULT_SUCCESS);
  // One slot more than listed, so that neither getter is given a null array.
  std::vector<BXComponentDefinitionHandle> definitions(census.components + census.groups + 1);
  // The component definitions fill the front of the array, and the group definitions are written
  // right behind them, from position count on.
  uint32_t count = 0;
  EXPECT_EQ(BXModelGetComponentDefinitions(loaded, census.components, definitions.data(), &count), BX_RESULT_SUCCESS);
  uint32_t groups = 0;
  EXPECT_EQ(BXModelGetGroupDefinitions(loaded, census.groups, definitions.data() + count, &groups), BX_RESULT_SUCCESS);
  // Drops the spare slot, whose null handle must not reach the loop below.
  definitions.resize(count + groups);
  // The root has been counted already; this adds the contents of each definition once, however
  // often it is placed.
  for (BXComponentDefinitionHandle definition : definitions) CountList(CallersNest::EntitiesOf(definition), census);
  EXPECT_EQ(BXModelRelease(&loaded), BX_RESULT_SUCCESS);
  return census;
}

// Undoing the join of a caller's definition puts every definition that it reached back where it was listed, however
// deep, so that the caller may release them as before, whether before or after the model; redoing it joins them again.
TEST(Adoption, UndoingAJoinListsEachNestedDefinitionWhereItWasAndRedoingItJoinsThemAgain) {
  // The join can be undone only if it is recorded.
  const ScopedUndoRecording recording(true);
  const struct {
    const char* name;
    std::function<BXResult(BXModelHandle, CallersNest&)> join;
    // Outer, Inner and Leaf are 3 components, the groups in Inner and Leaf are 2, and Leaf has the
    // 1 face. Outer places 1 entity, Inner 3 and Leaf 1, which makes 5; an instance of Outer in
    // the root makes it 6.
    Census joined;
  } joins[] = {
      {"the model's definition",
       [](BXModelHandle model, CallersNest& nest) { return BXModelAddComponentDefinitions(model, 1, &nest.outer); },
       {3, 2, 1, 5}},
      {"an instance in the root",
       [](BXModelHandle model, CallersNest& nest) {
         BXEntitiesHandle root = nullptr;
         EXPECT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
         // The instance is kept in the nest because undoing the join takes it out of the model
         // again, and the test must then release it.
         EXPECT_EQ(BXComponentDefinitionCreateInstance(nest.outer, &nest.outer_instance), BX_RESULT_SUCCESS);
         return BXEntitiesAddInstance(root, nest.outer_instance, nullptr);
       },
       {3, 2, 1, 6}},
  };
  // Two joins and two orders of release make four runs, each with a new model and a new nest.
  for (const auto& join : joins) {
    for (const bool model_first : {true, false}) {
      SCOPED_TRACE(std::string(join.name) + (model_first ? ", the model released first" : ", the model released last"));
      BXModelHandle model = nullptr;
      ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
      CUndoManager& history = *bxapi::Unwrap(model)->GetUndoManager();
      CallersNest nest;
      ASSERT_EQ(join.join(model, nest), BX_RESULT_SUCCESS);
      const CEntity* const root = bxapi::Unwrap(model)->GetRootComponent();
      // After the join the lists are flat: all six definitions are listed under the root
      // component, however deep they were nested.
      EXPECT_EQ(nest.Holders(), std::vector<const CEntity*>(nest.definitions.size(), root));

      history.UndoCommand();
      EXPECT_EQ(nest.Holders(), nest.ListedByTheCaller());
      // Saving between the undo and the redo also shows that the file takes nothing from the
      // undone step. The redo below still works after it.
      EXPECT_EQ(CensusOfSaved(model, "undone.bxm"), Census{});
      history.RedoGroup();
      EXPECT_EQ(nest.Holders(), std::vector<const CEntity*>(nest.definitions.size(), root));
      EXPECT_TRUE(PassesValidityCheck(*bxapi::Unwrap(model)));
      EXPECT_EQ(CensusOfSaved(model, "redone.bxm"), join.joined);
      // The nest must be the caller's again before the releases below, so the join is undone a
      // second time. Nothing is left to undo after that, so making the nest added no step to this
      // history.
      history.UndoCommand();
      EXPECT_FALSE(history.HasUndo()) << "the join is one step";
      EXPECT_EQ(nest.Holders(), nest.ListedByTheCaller());

      // The caller's release of Outer frees all that it holds, whichever of the two goes first.
      std::set<const CEntity*> freed;
      // The watching has to begin before the first release, or an erasure could be missed.
      ErasureWatcher watcher([&](CEntity* entity) { freed.insert(entity); });
      for (const CComponentDefinition* definition : nest.definitions) watcher.Watch(definition);
      if (model_first) {
        EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
      }
      // Only the join through an instance sets this handle. After the undo the instance is no
      // longer in the model, so it is released here, ahead of the definition that it shows.
      if (nest.outer_instance) {
        EXPECT_EQ(BXComponentInstanceRelease(&nest.outer_instance), BX_RESULT_SUCCESS);
      }
      EXPECT_EQ(BXComponentDefinitionRelease(&nest.outer), BX_RESULT_SUCCESS);
      if (!model_first) {
        EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
      }
      // Compares addresses only, since the entities are gone. Equal sets mean that none of the six
      // outlived the releases, in whichever order they came.
      EXPECT_EQ(freed, std::set<const CEntity*>(nest.definitions.begin(), nest.definitions.end()));
    }
  }
}

// Loading

/// An attribute that the validity check finds broken until it is repaired, or for good when it is fatal.
class LoadProbe : public CAttribute {
 public:
  // The class object by which an archive writes the probe and makes it again on loading, so that
  // the file gives back a LoadProbe with its own check.
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  // The base class checks first. If it has already found something, or the probe has been mended,
  // there is nothing to add.
  void CheckValidity(ValidityCheck& check) override {
    CAttribute::CheckValidity(check);
    if (!check.IsClean() || !broken) return;
    // Must come before the offer to repair, or a fatal probe would be mended like the other kind.
    if (fatal) return check.Fail(Validity::kFatal, "The probe %s cannot be mended\n", this);
    // The flag is cleared only when the check agrees to repair; otherwise the probe stays broken
    // and will be found again.
    if (check.Repairs("The probe %s is broken\n", this)) {
      NotifyChanged();
      broken = false;
    }
  }

  // A new probe is broken from the start, and since the flag is stored, it is still broken when
  // the file is read.
  bool broken = true;
  bool fatal = false;

 protected:
  void Load(CArchive& archive) override {
    CAttribute::Load(archive);
    // The values are read in the order in which Store writes them, after those of the base class.
    // A change to one of the two functions needs the same change in the other.
    archive >> broken >> fatal;
  }
  void Store(CArchive& archive) const override {
    CAttribute::Store(archive);
    archive << broken << fatal;
  }
};

// Being constant-initialised, the class object is ready before any dynamic initialisation runs and
// does not depend on the order of the source files.
constinit const CRuntimeClass LoadProbe::kClass =
    CRuntimeClass::Persistent<LoadProbe, CAttribute>("CApiLoadProbe", ClassSchemas::Always(0));

/// What the host below throws: no standard exception, so that nothing on the way catches it.
struct HostFailure {};

/// A host that fails when it is shown the results of a repair.
class ThrowingHost : public CheckValidity::UI {
 public:
  // The former host is read before this one replaces it, and the destructor puts it back, so a
  // test leaves the process-wide setting as it was.
  ThrowingHost() : former_(CheckValidity::GetUI()) { CheckValidity::SetUI(this); }
  ~ThrowingHost() override { CheckValidity::SetUI(former_); }
  ValidityAnswer Ask(ValidityQuestion question, int32_t /*argument*/) override {
    // Throws only when results are shown, which comes after the repair. The load has therefore got
    // far enough to have a model that must be cleaned up.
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
  // Must be set before the save, because the flag travels in the file.
  probe->fatal = fatal;
  // ProbeOf looks for the probe in the same place, on the root component.
  bxapi::Unwrap(model)->GetRootComponent()->AddAttribute(probe);
  EXPECT_EQ(BXModelSaveToFile(model, path), BX_RESULT_SUCCESS);
  BXModelRelease(&model);
  return path;
}

// The cast is not checked. It holds as long as the probe is the only attribute of this type on the
// root component.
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
  // The probe was stored as broken, so the repair took place during the load.
  EXPECT_FALSE(ProbeOf(loaded)->broken);
  // Repairing without asking is meant for the load alone; later checks of this model ask again.
  EXPECT_FALSE(bxapi::Unwrap(loaded)->IsRepairingWithoutAsking());
  BXModelRelease(&loaded);

  // The variable is used again, and its null afterwards shows that the refused model was not
  // handed out.
  EXPECT_EQ(BXModelCreateFromFile(&loaded, fatal.c_str()), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(loaded, nullptr);
  EXPECT_TRUE(CheckValidity::IsValidityCheckSkipped()) << "the checks are off again";
}

TEST(ModelLoading, TheChecksAreOffAfterALoadWhateverTheyWereBefore) {
  const std::string path = SaveWithProbe("checked.bxm", /*fatal=*/false);
  // The guard turns the checks on and is still in scope at the end. The load switches them off all
  // the same and does not return to the state it found.
  const CheckValidity::EnableChecks on;
  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, path.c_str()), BX_RESULT_SUCCESS);
  EXPECT_TRUE(CheckValidity::IsValidityCheckSkipped());
  BXModelRelease(&loaded);
}

TEST(ModelLoading, AnExceptionDuringTheLoadLeavesNoModelBehind) {
  const std::string repairable = SaveWithProbe("repairable.bxm", /*fatal=*/false);
  // With no manager current beforehand, one that is left over from the failed load would show up
  // below.
  const ScopedUndoManager none(nullptr);
  const ThrowingHost host;
  BXModelHandle loaded = nullptr;
  // HostFailure is not derived from std::exception, so the call must catch exceptions of any type
  // to turn it into this result.
  ASSERT_EQ(BXModelCreateFromFile(&loaded, repairable.c_str()), BX_RESULT_EXCEPTION);
  EXPECT_EQ(loaded, nullptr);
  // The half-read model's undo manager became current when none was; destroying the model left none current.
  EXPECT_EQ(GetCurrentUndoManager(), nullptr);
  // The half-read model has to disappear as the current model as well as in its undo manager, or
  // later calls would reach a destroyed object.
  EXPECT_EQ(GetCurrentModel(), nullptr);
  EXPECT_TRUE(CheckValidity::IsValidityCheckSkipped());
  EXPECT_TRUE(IsUndoRecording());
}

TEST(ModelSaving, TheSaveVersionIsTheNewestAgainAfterAFailedSave) {
  ApiModel model;
  // The folder does not exist, so the save fails although an older version was asked for. The
  // version is a process-wide setting, and one left at the older value would affect later saves.
  EXPECT_EQ(BXModelSaveToFileWithVersion(model, "no-such-folder/old.bxm", BX_MODEL_VERSION_6), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(mfc::GetSaveVersion(), mfc::kNewestSaveVersion);
  // The same has to hold on the path that succeeds.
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
  // The handle stands for the model's own schema manager, so schemas added to it directly below
  // are seen by the exported calls.
  ASSERT_EQ(&manager, model.model().GetSchemaManager());

  // Two schemas are built by hand: Building, which has no types of its own here, and Parts, which
  // it imports.
  auto* top = new CSchema;
  top->SetTitle(u"Building");
  top->SetTargetNamespace(u"urn:building");
  top->SetTargetNamespacePrefix(u"b");
  auto* imported = new CSchema;
  imported->SetTitle(u"Parts");
  imported->SetTargetNamespace(u"urn:parts");
  imported->SetTargetNamespacePrefix(u"p");
  // The name is qualified by the imported schema, so its namespace and prefix must be set before
  // this line.
  auto* door = new CSchemaType(imported->QualifyName(u"Door"));
  ASSERT_TRUE(imported->AddType(door));
  // Parts takes the root of Building and is registered in that tree before it is added as an
  // import, so that both belong to one tree.
  imported->SetRoot(top->GetRoot());
  top->RegisterInTree(imported);
  top->AddImportedSchema(imported);
  // Only Building is added to the manager; Parts is reached through it.
  ASSERT_EQ(manager.AddSchema(top), 0);

  BXSchemaHandle schema = nullptr;
  // The lower-case first letter is enough to miss, so the search respects case. The output stays
  // null and can be used for the next call.
  EXPECT_EQ(BXClassificationsGetSchema(classifications, "building", &schema), BX_RESULT_INVALID_OBJECT);
  ASSERT_EQ(BXClassificationsGetSchema(classifications, "Building", &schema), BX_RESULT_SUCCESS);
  EXPECT_EQ(bxapi::Unwrap(schema), top);
  // The output must be null on entry. The name is still right, but the handle set by the call
  // before it makes this one refuse.
  EXPECT_EQ(BXClassificationsGetSchema(classifications, "Building", &schema), BX_RESULT_OUTPUT_ALREADY_SET);

  BXSchemaTypeHandle type = nullptr;
  // Door was added to Parts alone, so finding it from Building proves that the search follows the
  // import. The prefix p belongs to Parts.
  ASSERT_EQ(BXSchemaGetSchemaType(schema, "p:Door", &type), BX_RESULT_SUCCESS);
  EXPECT_EQ(reinterpret_cast<CSchemaType*>(type), door);
  // Although the output is already set, the result names the failed search and not the set output.
  EXPECT_EQ(BXSchemaGetSchemaType(schema, "p:Window", &type), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(reinterpret_cast<CSchemaType*>(type), door) << "a failed lookup leaves the output";
}

}  // namespace
