// A careless host: random call sequences over two and three models that mix the handles of all of them with loose
// objects (made by a Create export and not handed over yet), and that make on purpose the mistakes such a host makes.
// The library may refuse a mistake with any result code; it must neither crash, nor corrupt memory, nor leak. The
// host itself never uses a handle after its model or its own release ended it: those are the caller's faults, as with
// free, and no library can catch them. Its layers and materials are shared by several holders at once (loose
// elements, groups and instances, definitions of no model, elements of models), under names that the models' layers
// bear, and joined to models by every way there is while the other holders still use them. After every step each
// list's box is the one that its elements make, and what a model's elements use is the model's; every save reads back
// as the model that was saved.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/hardening/host_calls.h"
#include "tests/support/test_folder.h"

namespace {

using host_calls::CensusOf;
using host_calls::DefinitionsOf;
using host_calls::EdgesOf;
using host_calls::FacesOf;
using host_calls::ListOf;
using host_calls::ListOfDefinition;
using host_calls::ListOfGroup;
using host_calls::NameOf;
using host_calls::NewString;
using host_calls::RootOf;
using host_calls::ScenesOf;
using host_calls::TextOf;
using host_calls::Walk;

// Mistakes that the library still takes for calls by the rules. While one is off the host leaves that mistake out;
// each goes on once the library refuses it, and then stays on.

/// A model's release leaves nothing of it in another model's undo history; while off, nothing is recorded.
constexpr bool kReleasedModelsLeaveNoUndoSteps = true;
/// An element of no model refuses another model's material and layer.
constexpr bool kLooseElementsRefuseModelsResources = true;
/// A definition of no model that a fill painted with a model's materials, which it may then join alone, stays whole
/// when that model goes first. While off, a fill of such a definition takes no model's material or layer.
constexpr bool kFilledLooseDefinitionsOutliveTheModel = true;
/// A definition of no model refuses an instance of a model's definition.
constexpr bool kLooseDefinitionsRefuseModelsInstances = true;
/// BXModelSetCamera refuses a camera that a model or a scene holds.
constexpr bool kSetCameraRefusesHeldCameras = true;
/// BXCameraRelease refuses a camera that a model or a scene holds.
constexpr bool kCameraReleaseRefusesHeldCameras = true;
/// BXLayerRelease refuses a layer that an element of no list is on.
constexpr bool kLayerReleaseRefusesLayersInUse = true;
/// An element may be painted with a layer's colour: the layer's release refuses it while it paints, and a file read
/// back gives the colour an owner. While off, no element is painted with a colour.
constexpr bool kLayerColoursPaintSafely = true;
/// A material or layer of no model that elements of two models use, or a loose one and a model's, is kept safe:
/// the model that takes it over refuses it, or the other lets it go. While off, what the host gave to an element or
/// a fill once goes nowhere else.
constexpr bool kSharedLooseResourcesAreSafe = true;
/// A definition that a list of no model holds is refused by every other list, and so is an instance of it.
constexpr bool kDefinitionsHaveOneOwner = true;
/// A model saved and loaded again counts as many definitions as before; while off, the counts of definitions are
/// left out of the comparison.
constexpr bool kSavesKeepTheDefinitionCount = true;
/// The material that an edge made for its colour goes when another material paints the edge.
constexpr bool kReplacedOwnMaterialsGo = true;
/// A file whose face is on a layer of the caller's, which no manager lists, loads with the layer owned.
constexpr bool kStrayLayersAreOwnedOnLoad = true;
/// The release of a definition of no model leaves the caller's materials, which its faces were painted with, to the
/// caller; while off, the host gives up its materials on the faces that it puts into such a definition.
constexpr bool kReleasedDefinitionsLeaveTheCallersMaterials = true;
/// An instance that nobody placed stays the caller's when its definition's model goes.
constexpr bool kUnplacedInstancesStayTheCallers = true;

/// How many sequences each seed range runs: fewer in a sanitized build. BRIXELON_CARELESS_SEQUENCES sets another
/// number, and BRIXELON_CARELESS_SEED runs one sequence alone, telling its actions.
constexpr int kDefaultSequences = host_calls::kSanitized ? 150 : 1000;
constexpr host_calls::SeedVariables kSeedVariables{"BRIXELON_CARELESS_SEED", "BRIXELON_CARELESS_SEQUENCES"};

/// Where a model holds what a host can reach from outside, gathered again whenever it is needed, since any release
/// may end what was gathered before.
struct Reach {
  std::vector<BXEntitiesHandle> lists;
  std::vector<BXComponentDefinitionHandle> definitions;
  std::vector<BXMaterialHandle> materials;
  std::vector<BXLayerHandle> layers;
  std::vector<BXSceneHandle> scenes;
};

template <typename Handle>
bool Holds(const std::vector<Handle>& handles, Handle handle) {
  return std::find(handles.begin(), handles.end(), handle) != handles.end();
}

template <typename Handle>
void Forget(std::vector<Handle>& handles, Handle handle) {
  handles.erase(std::remove(handles.begin(), handles.end(), handle), handles.end());
}

Reach ReachOf(BXModelHandle model) {
  Reach reach;
  BXEntitiesHandle root = nullptr;
  BXModelGetEntities(model, &root);
  reach.lists.push_back(root);
  reach.definitions = DefinitionsOf(model);
  for (BXComponentDefinitionHandle definition : reach.definitions) {
    BXEntitiesHandle entities = nullptr;
    BXComponentDefinitionGetEntities(definition, &entities);
    reach.lists.push_back(entities);
  }
  reach.materials = ListOf<BXMaterialHandle>(model, BXModelGetNumMaterials, BXModelGetMaterials);
  reach.layers = ListOf<BXLayerHandle>(model, BXModelGetNumLayers, BXModelGetLayers);
  reach.scenes = ScenesOf(model);
  return reach;
}

BXFaceHandle NewSquare(double x, double y, double z, double side) {
  const BXPoint3d corners[] = {{x, y, z}, {x + side, y, z}, {x + side, y + side, z}, {x, y + side, z}};
  BXFaceHandle face = nullptr;
  EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  return face;
}

BXTextureHandle NewTexture(uint8_t shade) {
  const uint8_t pixels[] = {shade, 20, 30, 255, 40, shade, 60, 255, 70, 80, shade, 255, 100, 110, 120, 255};
  BXTextureHandle texture = nullptr;
  EXPECT_EQ(BXTextureCreateFromImageData(&texture, 2, 2, 32, pixels), BX_RESULT_SUCCESS);
  return texture;
}

/// Whether a material can paint the element: guide points, guide lines, axes and images carry none.
bool CarriesAMaterial(BXDrawingElementHandle element) {
  switch (BXEntityGetType(BXDrawingElementToEntity(element))) {
    case BX_ENTITY_TYPE_GUIDE_POINT:
    case BX_ENTITY_TYPE_GUIDE_LINE:
    case BX_ENTITY_TYPE_AXES:
    case BX_ENTITY_TYPE_IMAGE:
      return false;
    default:
      return true;
  }
}

/// A mistake that the library may take as a call by the rules, or refuse with BX_RESULT_FAILED.
void ExpectTakenOrRefused(BXResult result) {
  EXPECT_TRUE(result == BX_RESULT_SUCCESS || result == BX_RESULT_FAILED) << "result " << result;
}

/// A getter of something that may not be there.
void ExpectTakenOrMissing(BXResult result) {
  EXPECT_TRUE(result == BX_RESULT_SUCCESS || result == BX_RESULT_NO_VALUE) << "result " << result;
}

/// A mistake that the library refuses with BX_RESULT_FAILED, leaving the model as it was.
template <typename Call>
void ExpectRefused(BXModelHandle model, Call call) {
  const host_calls::Census before = CensusOf(model);
  EXPECT_EQ(call(), BX_RESULT_FAILED);
  EXPECT_EQ(CensusOf(model), before) << "a refusal changed the model";
}

/// Releases a group or image of no list: the instance, then the definition that was its alone.
void ReleaseUnplaced(BXComponentInstanceHandle instance) {
  BXComponentDefinitionHandle definition = nullptr;
  EXPECT_EQ(BXComponentInstanceGetDefinition(instance, &definition), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
  if (definition) {
    EXPECT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);
  }
}

/// The files that the host reads: a small picture for images, and a classification schema of one type.
struct HostFiles {
  std::string picture;
  std::string schema;
};

constexpr const char* kSchemaName = "rooms";
constexpr const char* kSchemaType = "Room";

/// The host. It keeps its models and the loose objects that are still its own; everything else it gathers from a
/// model when it needs it. Each loose object is in one pool only while the host may still release it.
class CarelessHost {
 public:
  CarelessHost(uint32_t seed, const HostFiles& files) : seed_(seed), random_(seed), files_(files) {
    // In a third of the sequences the model made first, whose history is current, goes at once, and no model is
    // current while the others are edited.
    const bool release_the_first = Chance(3);
    const int models = 2 + Pick(2) + (release_the_first ? 1 : 0);
    for (int i = 0; i < models; ++i) models_.push_back(NewFilledModel());
    if (release_the_first) ReleaseTheCurrentModel();
  }

  /// Step `index` of the sequence: an action of the table, chosen by its weight, named in the trace of whatever it
  /// finds.
  void Step(uint32_t index);

  /// After each step, the box of every list of the models and of the host's definitions and groups is the one its
  /// elements make.
  void ExpectFreshBoxes();

  /// Tells each action on the standard output, for a sequence that is run alone to be reduced.
  void TellTheActions() { telling_ = true; }

  /// The end of a sequence: every live model is walked, meshed, saved, loaded again and released, in a random order,
  /// and every loose object left is released.
  void Finish() {
    host_calls::SeedStep(random_, seed_, host_calls::kLastStep);
    ReleaseLooseObjects(false);
    std::shuffle(models_.begin(), models_.end(), random_);
    while (!models_.empty()) {
      Walk(models_.back());
      SaveAndReload(models_.back());
      ReleaseModel(models_.back());
      // What a model held may now be free again; the rest waits for the last model.
      if (Chance(2)) ReleaseLooseObjects(false);
    }
    ReleaseLooseObjects(true);
  }

 private:
  // ---- Choices ----

  uint32_t Pick(size_t count) {
    return std::uniform_int_distribution<uint32_t>(0, static_cast<uint32_t>(count) - 1)(random_);
  }
  bool Chance(uint32_t one_in) { return Pick(one_in) == 0; }
  double Coordinate() { return static_cast<double>(Pick(60)); }

  template <typename Handle>
  Handle AnyOf(const std::vector<Handle>& handles) {
    return handles.empty() ? nullptr : handles[Pick(handles.size())];
  }

  /// Takes a handle out of the pool: the host gives up what it hands over.
  template <typename Handle>
  Handle TakeAnyOf(std::vector<Handle>& pool) {
    if (pool.empty()) return nullptr;
    const size_t index = Pick(pool.size());
    const Handle handle = pool[index];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    return handle;
  }

  BXModelHandle AnyModel() { return models_[Pick(models_.size())]; }

  /// Another model than the one given, when there is one.
  BXModelHandle OtherModel(BXModelHandle model) {
    std::vector<BXModelHandle> others;
    for (BXModelHandle candidate : models_) {
      if (candidate != model) others.push_back(candidate);
    }
    return AnyOf(others);
  }

  /// A list of a model: its root, or the list of one of its definitions.
  BXEntitiesHandle ModelList(BXModelHandle model) {
    const Reach reach = ReachOf(model);
    return Chance(2) ? reach.lists.front() : AnyOf(reach.lists);
  }

  /// The list of a loose definition or group, which the host still holds; null when it holds none.
  BXEntitiesHandle LooseList() {
    if (!definitions_.empty() && (groups_.empty() || Chance(2))) return ListOfDefinition(AnyOf(definitions_));
    if (!groups_.empty()) return ListOfGroup(AnyOf(groups_));
    return nullptr;
  }

  bool IsLooseList(BXEntitiesHandle list) {
    for (BXComponentDefinitionHandle definition : definitions_) {
      if (ListOfDefinition(definition) == list) return true;
    }
    for (BXGroupHandle group : groups_) {
      if (ListOfGroup(group) == list) return true;
    }
    return false;
  }

  /// A face, an edge or an instance of a model, as a drawing element.
  BXDrawingElementHandle ModelElement(BXModelHandle model) {
    const BXEntitiesHandle list = ModelList(model);
    if (Chance(5)) {
      const std::vector<BXComponentInstanceHandle> instances =
          ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances);
      if (!instances.empty()) return BXComponentInstanceToDrawingElement(AnyOf(instances));
    }
    if (Chance(3)) {
      const std::vector<BXEdgeHandle> edges = EdgesOf(list);
      if (!edges.empty()) return BXEdgeToDrawingElement(AnyOf(edges));
    }
    const std::vector<BXFaceHandle> faces = FacesOf(list);
    return faces.empty() ? nullptr : BXFaceToDrawingElement(AnyOf(faces));
  }

  BXDrawingElementHandle LooseElement() {
    if (!edges_.empty() && (faces_.empty() || Chance(3))) return BXEdgeToDrawingElement(AnyOf(edges_));
    return faces_.empty() ? nullptr : BXFaceToDrawingElement(AnyOf(faces_));
  }

  /// A material or layer of the host's for a new use, and the record of the use.
  template <typename Handle>
  Handle LooseForUse(std::vector<Handle>& pool) {
    std::vector<Handle> free;
    for (Handle handle : pool) {
      if (kSharedLooseResourcesAreSafe || !used_.contains(handle)) free.push_back(handle);
    }
    return AnyOf(free);
  }
  template <typename Handle>
  Handle TakeLooseForUse(std::vector<Handle>& pool) {
    const Handle handle = LooseForUse(pool);
    Forget(pool, handle);
    return handle;
  }
  void Used(const void* handle) { used_.insert(handle); }

  /// Whether the element is on a layer that the host still holds.
  bool IsOnLooseLayer(BXDrawingElementHandle element) {
    BXLayerHandle layer = nullptr;
    return BXDrawingElementGetLayer(element, &layer) == BX_RESULT_SUCCESS && Holds(layers_, layer);
  }

  // ---- Whom what a loose object uses belongs to ----

  /// What the host can foresee of an export that takes a loose object into a list or a model: taken, when all that
  /// the object uses is the host's or the target's; refused, when some of it is another model's; else either.
  enum class Foreseen { kTaken, kRefused, kEither };

  /// The materials and layers that a model holds, with the layers' colours.
  static std::set<const void*> ResourcesOf(BXModelHandle model) {
    const Reach reach = ReachOf(model);
    std::set<const void*> resources(reach.materials.begin(), reach.materials.end());
    for (BXLayerHandle layer : reach.layers) {
      resources.insert(layer);
      BXMaterialHandle colour = nullptr;
      if (BXLayerGetMaterial(layer, &colour) == BX_RESULT_SUCCESS) resources.insert(colour);
    }
    return resources;
  }

  /// For objects that use these materials and layers, given to `target` (null for a list of the host's).
  Foreseen Foresee(const std::set<const void*>& used, BXModelHandle target) {
    Foreseen foreseen = Foreseen::kTaken;
    const std::set<const void*> targets = target ? ResourcesOf(target) : std::set<const void*>{};
    for (const void* resource : used) {
      if (!resource || Holds(materials_, static_cast<BXMaterialHandle>(const_cast<void*>(resource))) ||
          Holds(layers_, static_cast<BXLayerHandle>(const_cast<void*>(resource))) || targets.contains(resource)) {
        continue;
      }
      for (BXModelHandle model : models_) {
        if (model != target && ResourcesOf(model).contains(resource)) return Foreseen::kRefused;
      }
      // Left by a released model to its users, an element's own colour, or what a definition of the host's holds.
      foreseen = Foreseen::kEither;
    }
    return foreseen;
  }

  /// The materials and the layer that an element uses itself.
  static void AddUsedBy(BXDrawingElementHandle element, std::set<const void*>& used) {
    BXMaterialHandle material = nullptr;
    if (BXDrawingElementGetMaterial(element, &material) == BX_RESULT_SUCCESS) used.insert(material);
    material = nullptr;
    const BXFaceHandle face = BXFaceFromDrawingElement(element);
    if (face && BXFaceGetBackMaterial(face, &material) == BX_RESULT_SUCCESS) used.insert(material);
    BXLayerHandle layer = nullptr;
    if (BXDrawingElementGetLayer(element, &layer) == BX_RESULT_SUCCESS) used.insert(layer);
  }

  static std::set<const void*> UsedBy(BXDrawingElementHandle element) {
    std::set<const void*> used;
    AddUsedBy(element, used);
    return used;
  }

  /// What the elements of the list use, at any depth of its groups and of the definitions that it places.
  static std::set<const void*> UsedWithin(BXEntitiesHandle list) {
    std::set<const void*> used;
    std::set<BXEntitiesHandle> walked;
    std::vector<BXEntitiesHandle> pending{list};
    while (!pending.empty()) {
      const BXEntitiesHandle next = pending.back();
      pending.pop_back();
      if (!walked.insert(next).second) continue;
      for (BXFaceHandle face : FacesOf(next)) AddUsedBy(BXFaceToDrawingElement(face), used);
      for (BXEdgeHandle edge : EdgesOf(next)) AddUsedBy(BXEdgeToDrawingElement(edge), used);
      for (BXComponentInstanceHandle instance :
           ListOf<BXComponentInstanceHandle>(next, BXEntitiesGetNumInstances, BXEntitiesGetInstances)) {
        AddUsedBy(BXComponentInstanceToDrawingElement(instance), used);
        BXComponentDefinitionHandle definition = nullptr;
        if (BXComponentInstanceGetDefinition(instance, &definition) == BX_RESULT_SUCCESS && definition) {
          pending.push_back(ListOfDefinition(definition));
        }
      }
      for (BXGroupHandle group : ListOf<BXGroupHandle>(next, BXEntitiesGetNumGroups, BXEntitiesGetGroups)) {
        AddUsedBy(BXComponentInstanceToDrawingElement(BXGroupToComponentInstance(group)), used);
        pending.push_back(ListOfGroup(group));
      }
    }
    return used;
  }

  /// What a group of the host's uses itself and within.
  static std::set<const void*> UsedByGroup(BXGroupHandle group) {
    std::set<const void*> used = UsedWithin(ListOfGroup(group));
    AddUsedBy(BXGroupToDrawingElement(group), used);
    return used;
  }

  /// What a refused hand-over leaves as it was: the target model, the target list, and what the object uses.
  struct Unchanged {
    host_calls::Census model;
    std::vector<uint32_t> list;
    std::set<const void*> used;
    bool operator==(const Unchanged& other) const = default;
  };

  static Unchanged StateOf(BXModelHandle target, BXEntitiesHandle list, std::set<const void*> used) {
    Unchanged state{target ? CensusOf(target) : host_calls::Census{}, {}, std::move(used)};
    if (!list) return state;
    for (auto count : {BXEntitiesGetNumFaces, BXEntitiesGetNumInstances, BXEntitiesGetNumGroups}) {
      uint32_t number = 0;
      count(list, &number);
      state.list.push_back(number);
    }
    uint32_t edges = 0;
    BXEntitiesGetNumEdges(list, false, &edges);
    state.list.push_back(edges);
    return state;
  }

  /// Hands an object to `list` (null for a model's own managers) of `target` (null for a list of the host's) with the
  /// call, and checks the result against what the host foresees; a refusal leaves the target and what the object uses
  /// as they were. Gives whether the target took the object.
  template <typename Used, typename Call>
  bool HandOver(BXModelHandle target, BXEntitiesHandle list, Used used, Call call) {
    const Foreseen foreseen = Foresee(used(), target);
    const Unchanged before = StateOf(target, list, used());
    const BXResult result = call();
    if (foreseen == Foreseen::kTaken) {
      EXPECT_EQ(result, BX_RESULT_SUCCESS);
    } else if (foreseen == Foreseen::kRefused) {
      EXPECT_EQ(result, BX_RESULT_FAILED);
    } else {
      ExpectTakenOrRefused(result);
    }
    if (result == BX_RESULT_SUCCESS) return true;
    EXPECT_TRUE(StateOf(target, list, used()) == before) << "a refused hand-over changed something";
    return false;
  }

  /// Hands a loose face or edge to a list of the model or of the host.
  bool HandOverElement(BXDrawingElementHandle element, BXEntitiesHandle list, BXModelHandle model) {
    return HandOver(
        IsLooseList(list) ? nullptr : model, list, [&] { return UsedBy(element); },
        [&] {
          if (BXFaceHandle face = BXFaceFromDrawingElement(element)) return BXEntitiesAddFaces(list, 1, &face);
          BXEdgeHandle edge = BXEdgeFromDrawingElement(element);
          return BXEntitiesAddEdges(list, 1, &edge);
        });
  }

  /// A material of a model: one of its list, one that paints a face, or a layer's colour.
  BXMaterialHandle ModelMaterial(BXModelHandle model) {
    const Reach reach = ReachOf(model);
    BXMaterialHandle material = nullptr;
    if (kLayerColoursPaintSafely && Chance(4) && !reach.layers.empty()) {
      BXLayerGetMaterial(AnyOf(reach.layers), &material);
      return material;
    }
    return AnyOf(reach.materials);
  }

  // ---- Models ----

  /// A model with a little of everything: faces, an edge, an arc, a group, a definition placed twice, a textured
  /// material, a layer in use, scenes, a section plane, guides, an image and dictionaries.
  BXModelHandle NewFilledModel() {
    BXModelHandle model = nullptr;
    EXPECT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    const BXEntitiesHandle root = RootOf(model);
    const double x = Coordinate();
    BXFaceHandle faces[] = {NewSquare(x, 0, 0, 2), NewSquare(x, 5, 1, 3)};
    EXPECT_EQ(BXEntitiesAddFaces(root, 2, faces), BX_RESULT_SUCCESS);
    const BXPoint3d start{x, 0, 9}, end{x + 4, 1, 9};
    BXEdgeHandle edge = nullptr;
    EXPECT_EQ(BXEdgeCreate(&edge, &start, &end), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddEdges(root, 1, &edge), BX_RESULT_SUCCESS);
    AddArc(root);

    BXMaterialHandle material = nullptr;
    EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
    BXMaterialSetName(material, "brick");
    EXPECT_EQ(BXMaterialSetTexture(material, NewTexture(static_cast<uint8_t>(Pick(256)))), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXFaceSetFrontMaterial(faces[0], material), BX_RESULT_SUCCESS);
    BXLayerHandle layer = nullptr;
    EXPECT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
    BXLayerSetName(layer, "walls");
    EXPECT_EQ(BXModelAddLayers(model, 1, &layer), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXDrawingElementSetLayer(BXFaceToDrawingElement(faces[1]), layer), BX_RESULT_SUCCESS);

    BXGroupHandle group = nullptr;
    EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddGroup(root, group), BX_RESULT_SUCCESS);
    BXFaceHandle inside = NewSquare(x, 0, 3, 1);
    EXPECT_EQ(BXEntitiesAddFaces(ListOfGroup(group), 1, &inside), BX_RESULT_SUCCESS);

    BXComponentDefinitionHandle definition = NewDefinition();
    EXPECT_EQ(BXModelAddComponentDefinitions(model, 1, &definition), BX_RESULT_SUCCESS);
    for (int i = 0; i < 2; ++i) {
      BXComponentInstanceHandle instance = nullptr;
      EXPECT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
      EXPECT_EQ(BXEntitiesAddInstance(root, instance, nullptr), BX_RESULT_SUCCESS);
    }

    BXSceneHandle scenes[2] = {};
    for (BXSceneHandle& scene : scenes) {
      EXPECT_EQ(BXSceneCreate(&scene), BX_RESULT_SUCCESS);
    }
    BXSceneSetName(scenes[0], "front");
    BXSceneSetName(scenes[1], "top");
    EXPECT_EQ(BXModelAddScenes(model, 2, scenes), BX_RESULT_SUCCESS);
    BXSceneSetUseHiddenLayers(scenes[1], true);
    EXPECT_EQ(BXSceneAddLayer(scenes[1], layer), BX_RESULT_SUCCESS);

    BXSectionPlaneHandle plane = nullptr;
    EXPECT_EQ(BXSectionPlaneCreate(&plane), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddSectionPlanes(root, 1, &plane), BX_RESULT_SUCCESS);
    BXGuideLineHandle line = nullptr;
    EXPECT_EQ(BXGuideLineCreateFinite(&line, &start, &end), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddGuideLines(root, 1, &line), BX_RESULT_SUCCESS);
    BXGuidePointHandle point = nullptr;
    EXPECT_EQ(BXGuidePointCreate(&point, &end), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddGuidePoints(root, 1, &point), BX_RESULT_SUCCESS);
    BXImageHandle image = NewImage();
    EXPECT_EQ(BXEntitiesAddImage(root, image), BX_RESULT_SUCCESS);

    SetValue(BXFaceToEntity(faces[0]));
    BXAttributeDictionaryHandle dictionary = nullptr;
    EXPECT_EQ(BXModelGetAttributeDictionary(model, "site", &dictionary), BX_RESULT_SUCCESS);
    SetValue(dictionary);
    return Kept(model);
  }

  void AddArc(BXEntitiesHandle list) {
    BXArcCurveHandle arc = NewArc();
    EXPECT_EQ(BXEntitiesAddArcCurves(list, 1, &arc), BX_RESULT_SUCCESS);
  }

  BXArcCurveHandle NewArc() {
    const double x = Coordinate();
    const BXPoint3d center{x, 20, 0}, start{x + 2, 20, 0}, end{x, 22, 0};
    const BXVector3d normal{0, 0, 1};
    BXArcCurveHandle arc = nullptr;
    EXPECT_EQ(BXArcCurveCreate(&arc, &center, &start, &end, &normal, 3 + Pick(6)), BX_RESULT_SUCCESS);
    return arc;
  }

  /// A definition of no model, holding a face.
  BXComponentDefinitionHandle NewDefinition() {
    BXComponentDefinitionHandle definition = nullptr;
    EXPECT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
    BXFaceHandle face = NewSquare(Coordinate(), 0, 0, 1);
    EXPECT_EQ(BXEntitiesAddFaces(ListOfDefinition(definition), 1, &face), BX_RESULT_SUCCESS);
    return definition;
  }

  BXImageHandle NewImage() {
    BXImageHandle image = nullptr;
    EXPECT_EQ(BXImageCreateFromFile(&image, files_.picture.c_str()), BX_RESULT_SUCCESS);
    return image;
  }

  static void SetValue(BXEntityHandle entity) {
    BXAttributeDictionaryHandle dictionary = nullptr;
    if (BXEntityGetAttributeDictionary(entity, "notes", &dictionary) != BX_RESULT_SUCCESS) return;
    SetValue(dictionary);
  }

  static void SetValue(BXAttributeDictionaryHandle dictionary) {
    BXTypedValueHandle value = nullptr;
    BXTypedValueCreate(&value);
    BXTypedValueSetInt32(value, 7);
    EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "height", value), BX_RESULT_SUCCESS);
    BXTypedValueRelease(&value);
  }

  /// Releases a model in the middle of the sequence, whatever of it other models and loose objects still name, and
  /// sometimes makes another.
  void ReleaseAModel() {
    if (models_.size() < 2 && Chance(2)) return;
    ReleaseModel(AnyModel());
    if (models_.empty() || Chance(2)) models_.push_back(NewFilledModel());
  }

  /// Releases the model whose history is current, while another is open, and goes on in the others: no model is
  /// current then until the next one is made or read.
  void ReleaseTheCurrentModel() {
    if (current_ && models_.size() > 1) ReleaseModel(current_);
  }

  void ReleaseModel(BXModelHandle model) {
    ForgetWhatGoesWith(model);
    Forget(models_, model);
    if (model == current_) current_ = nullptr;
    EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  }

  /// A model made or read that stays: it is current when none is.
  BXModelHandle Kept(BXModelHandle model) {
    if (!current_) current_ = model;
    return model;
  }

  /// A model saved, in the newest version or any, released and read back from its file in its place, as a model that
  /// was never made current; it holds what was saved.
  void ReplaceAModelByItsFile() {
    const BXModelHandle model = AnyModel();
    const std::string path = "replaced.bxm";
    uint32_t version = BX_MODEL_VERSION_16;
    if (Chance(2)) {
      ASSERT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
    } else {
      version = Pick(BX_MODEL_VERSION_16 + 1);
      ASSERT_EQ(BXModelSaveToFileWithVersion(model, path.c_str(), version), BX_RESULT_SUCCESS) << "version " << version;
    }
    const Saved saved = SavedOf(model);
    ReleaseModel(model);
    BXModelHandle loaded = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&loaded, path.c_str()), BX_RESULT_SUCCESS) << "version " << version;
    ExpectReadBack(saved, loaded, version);
    if (version == BX_MODEL_VERSION_3) {
      // The oldest version keeps no attribute dictionaries: the host gives the model its site's height again, which
      // it reads later.
      BXAttributeDictionaryHandle dictionary = nullptr;
      EXPECT_EQ(BXModelGetAttributeDictionary(loaded, "site", &dictionary), BX_RESULT_SUCCESS);
      SetValue(dictionary);
    }
    models_.push_back(Kept(loaded));
  }

  /// The host's own objects that the model took over in the calls by the rules, which are now the model's.
  void ForgetWhatModelsTook() {
    for (BXModelHandle model : models_) {
      const Reach reach = ReachOf(model);
      for (BXMaterialHandle material : reach.materials) Forget(materials_, material);
      for (BXLayerHandle layer : reach.layers) {
        Forget(layers_, layer);
        Forget(layers_in_use_, layer);
      }
      for (BXComponentDefinitionHandle definition : reach.definitions) Forget(definitions_, definition);
      for (BXSceneHandle scene : reach.scenes) Forget(scenes_, scene);
    }
  }

  /// Before a model goes: what it took over goes with it, and so, while the library frees them with the model, do
  /// the unplaced instances of its definitions.
  void ForgetWhatGoesWith(BXModelHandle model) {
    ForgetWhatModelsTook();
    std::erase_if(dictionaries_, [&](const auto& kept) { return kept.first == model; });
    if (kUnplacedInstancesStayTheCallers) return;
    const std::vector<BXComponentDefinitionHandle> definitions = DefinitionsOf(model);
    std::vector<BXComponentInstanceHandle> kept;
    for (BXComponentInstanceHandle instance : instances_) {
      BXComponentDefinitionHandle definition = nullptr;
      BXComponentInstanceGetDefinition(instance, &definition);
      if (!Holds(definitions, definition)) kept.push_back(instance);
    }
    instances_ = kept;
  }

  // ---- Loose objects ----

  void MakeLooseObject() {
    switch (Pick(14)) {
      case 0:
        faces_.push_back(NewSquare(Coordinate(), Coordinate(), Coordinate(), 1 + Pick(3)));
        break;
      case 1: {
        const BXPoint3d start{Coordinate(), 0, 4}, end{start.x + 1, 2, 4};
        BXEdgeHandle edge = nullptr;
        EXPECT_EQ(BXEdgeCreate(&edge, &start, &end), BX_RESULT_SUCCESS);
        if (kReplacedOwnMaterialsGo && Chance(2)) {
          // Its own material, made for it.
          const BXColor color{200, 10, 10, 255};
          EXPECT_EQ(BXEdgeSetColor(edge, &color), BX_RESULT_SUCCESS);
        }
        KeepNewEdge(edge);
        break;
      }
      case 2:
        arcs_.push_back(NewArc());
        break;
      case 3: {
        BXMaterialHandle material = nullptr;
        EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
        BXMaterialSetName(material, ("paint " + std::to_string(Pick(5))).c_str());
        if (Chance(2)) {
          EXPECT_EQ(BXMaterialSetTexture(material, NewTexture(9)), BX_RESULT_SUCCESS);
        }
        materials_.push_back(material);
        break;
      }
      case 4:
        textures_.push_back(NewTexture(static_cast<uint8_t>(Pick(256))));
        break;
      case 5: {
        BXLayerHandle layer = nullptr;
        EXPECT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
        BXLayerSetName(layer, ("layer " + std::to_string(Pick(5))).c_str());
        layers_.push_back(layer);
        break;
      }
      case 6:
        definitions_.push_back(NewDefinition());
        break;
      case 7: {
        BXGroupHandle group = nullptr;
        EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
        groups_.push_back(group);
        break;
      }
      case 8:
        images_.push_back(NewImage());
        break;
      case 9: {
        BXSceneHandle scene = nullptr;
        EXPECT_EQ(BXSceneCreate(&scene), BX_RESULT_SUCCESS);
        scenes_.push_back(scene);
        break;
      }
      case 10: {
        BXSectionPlaneHandle plane = nullptr;
        EXPECT_EQ(BXSectionPlaneCreate(&plane), BX_RESULT_SUCCESS);
        planes_.push_back(plane);
        break;
      }
      case 11: {
        const BXPoint3d point{Coordinate(), 1, 2};
        const BXVector3d direction{0, 1, 0};
        BXGuideLineHandle line = nullptr;
        EXPECT_EQ(BXGuideLineCreateInfinite(&line, &point, &direction), BX_RESULT_SUCCESS);
        lines_.push_back(line);
        BXGuidePointHandle guide = nullptr;
        EXPECT_EQ(BXGuidePointCreate(&guide, &point), BX_RESULT_SUCCESS);
        points_.push_back(guide);
        break;
      }
      case 12: {
        BXCameraHandle camera = nullptr;
        EXPECT_EQ(BXCameraCreate(&camera), BX_RESULT_SUCCESS);
        const BXPoint3d eye{Coordinate(), -30, 10}, target{0, 0, 0};
        const BXVector3d up{0, 0, 1};
        BXCameraSetOrientation(camera, &eye, &target, &up);
        cameras_.push_back(camera);
        break;
      }
      case 13:
        MakeAnInstance();
        break;
    }
  }

  /// An instance of a definition of a model or of the host's, which nobody places yet.
  void MakeAnInstance() {
    BXComponentDefinitionHandle definition = AnyOf(definitions_);
    if (!definition || Chance(2)) {
      const std::vector<BXComponentDefinitionHandle> definitions = ReachOf(AnyModel()).definitions;
      if (!definitions.empty()) definition = AnyOf(definitions);
    }
    if (!definition) return;
    BXComponentInstanceHandle instance = nullptr;
    // A group's definition makes none.
    if (BXComponentDefinitionCreateInstance(definition, &instance) != BX_RESULT_SUCCESS) return;
    if (kUnplacedInstancesStayTheCallers || Holds(definitions_, definition)) {
      instances_.push_back(instance);
    } else {
      // While unplaced instances go with their model, this one is placed or released at once.
      if (Chance(2)) {
        EXPECT_EQ(BXEntitiesAddInstance(RootOf(ModelOfDefinition(definition)), instance, nullptr), BX_RESULT_SUCCESS);
      } else {
        EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
      }
    }
  }

  BXModelHandle ModelOfDefinition(BXComponentDefinitionHandle definition) {
    for (BXModelHandle model : models_) {
      if (Holds(DefinitionsOf(model), definition)) return model;
    }
    ADD_FAILURE() << "a definition of no model";
    return models_.front();
  }

  /// Hands a loose object over where it belongs, by the rules; sometimes, at once, hands it over a second time to
  /// another model or list, which is the mistake.
  void HandOverLooseObject() {
    BXModelHandle model = AnyModel();
    BXModelHandle second = OtherModel(model);
    switch (Pick(12)) {
      case 0:
      case 1: {
        BXFaceHandle face = AnyOf(faces_);
        if (!face) return;
        BXEntitiesHandle list = ChooseListFor(BXFaceToDrawingElement(face), model);
        if (!kReleasedDefinitionsLeaveTheCallersMaterials && IsLooseList(list)) {
          for (auto get : {BXFaceGetFrontMaterial, BXFaceGetBackMaterial}) {
            BXMaterialHandle material = nullptr;
            if (get(face, &material) == BX_RESULT_SUCCESS) Forget(materials_, material);
          }
        }
        if (!HandOverElement(BXFaceToDrawingElement(face), list, model)) return;
        Forget(faces_, face);
        if (second && Chance(3)) ExpectRefused(second, [&] { return BXEntitiesAddFaces(ModelList(second), 1, &face); });
        break;
      }
      case 2: {
        BXEdgeHandle edge = AnyOf(edges_);
        if (!edge) return;
        BXEntitiesHandle list = ChooseListFor(BXEdgeToDrawingElement(edge), model);
        if (!HandOverElement(BXEdgeToDrawingElement(edge), list, model)) return;
        Forget(edges_, edge);
        if (second && Chance(3)) ExpectRefused(second, [&] { return BXEntitiesAddEdges(RootOf(second), 1, &edge); });
        break;
      }
      case 3: {
        BXArcCurveHandle arc = TakeAnyOf(arcs_);
        if (!arc) return;
        BXEntitiesHandle list = LooseList();
        EXPECT_EQ(BXEntitiesAddArcCurves(list && Chance(3) ? list : ModelList(model), 1, &arc), BX_RESULT_SUCCESS);
        if (second && Chance(3)) ExpectRefused(second, [&] { return BXEntitiesAddArcCurves(RootOf(second), 1, &arc); });
        break;
      }
      case 4: {
        BXMaterialHandle material = LooseForUse(materials_);
        if (!material || !AddMaterial(model, material)) return;
        if (second && Chance(3)) ExpectRefused(second, [&] { return BXModelAddMaterials(second, 1, &material); });
        break;
      }
      case 5: {
        BXLayerHandle layer = TakeLooseForUse(layers_);
        if (!layer) return;
        Forget(layers_in_use_, layer);
        EXPECT_EQ(BXModelAddLayers(model, 1, &layer), BX_RESULT_SUCCESS);
        if (second && Chance(3)) ExpectRefused(second, [&] { return BXModelAddLayers(second, 1, &layer); });
        break;
      }
      case 6: {
        BXComponentDefinitionHandle definition = AnyOf(definitions_);
        if (!definition) return;
        // What a fill painted it with may be another model's.
        if (!HandOver(
                model, nullptr, [&] { return UsedWithin(ListOfDefinition(definition)); },
                [&] { return BXModelAddComponentDefinitions(model, 1, &definition); })) {
          return;
        }
        Forget(definitions_, definition);
        if (second && Chance(3)) {
          ExpectRefused(second, [&] { return BXModelAddComponentDefinitions(second, 1, &definition); });
        }
        break;
      }
      case 7: {
        BXGroupHandle group = AnyOf(groups_);
        if (!group) return;
        if (Chance(2)) {
          BXFaceHandle face = NewSquare(Coordinate(), 0, 6, 1);
          EXPECT_EQ(BXEntitiesAddFaces(ListOfGroup(group), 1, &face), BX_RESULT_SUCCESS);
        }
        const BXEntitiesHandle list = ModelList(model);
        if (!HandOver(
                model, list, [&] { return UsedByGroup(group); }, [&] { return BXEntitiesAddGroup(list, group); })) {
          return;
        }
        Forget(groups_, group);
        if (second && Chance(3)) ExpectRefused(second, [&] { return BXEntitiesAddGroup(RootOf(second), group); });
        break;
      }
      case 8: {
        BXImageHandle image = TakeAnyOf(images_);
        if (!image) return;
        EXPECT_EQ(BXEntitiesAddImage(ModelList(model), image), BX_RESULT_SUCCESS);
        if (second && Chance(3)) ExpectRefused(second, [&] { return BXEntitiesAddImage(RootOf(second), image); });
        break;
      }
      case 9: {
        BXSceneHandle scene = TakeAnyOf(scenes_);
        if (!scene) return;
        EXPECT_EQ(BXModelAddScenes(model, 1, &scene), BX_RESULT_SUCCESS);
        if (second && Chance(3)) ExpectRefused(second, [&] { return BXModelAddScenes(second, 1, &scene); });
        break;
      }
      case 10: {
        BXSectionPlaneHandle plane = TakeAnyOf(planes_);
        if (!plane) return;
        EXPECT_EQ(BXEntitiesAddSectionPlanes(ModelList(model), 1, &plane), BX_RESULT_SUCCESS);
        if (second && Chance(3)) {
          ExpectRefused(second, [&] { return BXEntitiesAddSectionPlanes(RootOf(second), 1, &plane); });
        }
        break;
      }
      case 11: {
        BXGuideLineHandle line = TakeAnyOf(lines_);
        BXGuidePointHandle point = TakeAnyOf(points_);
        BXEntitiesHandle list = LooseList();
        if (!list || Chance(2)) list = ModelList(model);
        if (line) {
          EXPECT_EQ(BXEntitiesAddGuideLines(list, 1, &line), BX_RESULT_SUCCESS);
        }
        if (point) {
          EXPECT_EQ(BXEntitiesAddGuidePoints(list, 1, &point), BX_RESULT_SUCCESS);
        }
        if (second && Chance(3)) {
          if (line) ExpectRefused(second, [&] { return BXEntitiesAddGuideLines(RootOf(second), 1, &line); });
          if (point) ExpectRefused(second, [&] { return BXEntitiesAddGuidePoints(RootOf(second), 1, &point); });
        }
        break;
      }
    }
  }

  /// A list of the model or of the host for a loose element. An element on a layer that the host holds goes to a
  /// model only: a list of no model would take that layer into a manager of its own, out of the host's sight.
  BXEntitiesHandle ChooseListFor(BXDrawingElementHandle element, BXModelHandle model) {
    BXEntitiesHandle list = LooseList();
    if (list && Chance(3) && !IsOnLooseLayer(element)) return list;
    return ModelList(model);
  }

  /// An instance, a group or an image of one model, or one of its resources, given to another model, or to a loose
  /// object; or a model's own object given where the caller's is wanted. Each is refused, and changes nothing.
  void GiveAnotherModelsObject() {
    BXModelHandle model = AnyModel();
    BXModelHandle other = OtherModel(model);
    if (!other) return;
    const Reach reach = ReachOf(model);
    switch (Pick(9)) {
      case 0: {
        std::vector<BXFaceHandle> faces = FacesOf(AnyOf(reach.lists));
        if (faces.empty()) return;
        ExpectRefused(other, [&] {
          return BXEntitiesAddFaces(ModelList(other), static_cast<uint32_t>(faces.size()), faces.data());
        });
        break;
      }
      case 1: {
        std::vector<BXEdgeHandle> edges = EdgesOf(AnyOf(reach.lists));
        if (edges.empty()) return;
        ExpectRefused(other, [&] {
          return BXEntitiesAddEdges(ModelList(other), static_cast<uint32_t>(edges.size()), edges.data());
        });
        break;
      }
      case 2:
        if (!reach.materials.empty()) {
          ExpectRefused(other, [&] {
            return BXModelAddMaterials(other, static_cast<uint32_t>(reach.materials.size()), reach.materials.data());
          });
        }
        break;
      case 3:
        ExpectRefused(other, [&] {
          return BXModelAddLayers(other, static_cast<uint32_t>(reach.layers.size()), reach.layers.data());
        });
        break;
      case 4:
        if (!reach.definitions.empty()) {
          ExpectRefused(other, [&] {
            return BXModelAddComponentDefinitions(other, static_cast<uint32_t>(reach.definitions.size()),
                                                  reach.definitions.data());
          });
        }
        break;
      case 5:
        if (!reach.scenes.empty()) {
          const std::vector<BXSceneHandle> scenes = ScenesOf(other);
          ExpectRefused(other, [&] {
            return BXModelAddScenes(other, static_cast<uint32_t>(reach.scenes.size()), reach.scenes.data());
          });
          EXPECT_EQ(ScenesOf(other), scenes);
          BXSceneHandle active = nullptr;
          const BXResult had = BXModelGetActiveScene(other, &active);
          EXPECT_EQ(BXModelSetActiveScene(other, AnyOf(reach.scenes)), BX_RESULT_FAILED);
          BXSceneHandle after = nullptr;
          EXPECT_EQ(BXModelGetActiveScene(other, &after), had);
          EXPECT_EQ(after, active);
        }
        break;
      case 6: {
        // Placed instances, groups and images, placed again elsewhere: each belongs to a list already.
        const BXEntitiesHandle list = AnyOf(reach.lists);
        const BXModelHandle target_model = Chance(2) ? other : model;
        const BXEntitiesHandle target = ModelList(target_model);
        for (BXComponentInstanceHandle instance :
             ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances)) {
          ExpectRefused(target_model, [&] { return BXEntitiesAddInstance(target, instance, nullptr); });
        }
        for (BXGroupHandle group : ListOf<BXGroupHandle>(list, BXEntitiesGetNumGroups, BXEntitiesGetGroups)) {
          ExpectRefused(target_model, [&] { return BXEntitiesAddGroup(target, group); });
        }
        for (BXImageHandle image : ListOf<BXImageHandle>(list, BXEntitiesGetNumImages, BXEntitiesGetImages)) {
          ExpectRefused(target_model, [&] { return BXEntitiesAddImage(target, image); });
        }
        break;
      }
      case 7: {
        // Another model's placed instance into a loose definition.
        if (!kLooseDefinitionsRefuseModelsInstances) return;
        const BXEntitiesHandle list = LooseList();
        const std::vector<BXComponentInstanceHandle> instances =
            ListOf<BXComponentInstanceHandle>(AnyOf(reach.lists), BXEntitiesGetNumInstances, BXEntitiesGetInstances);
        if (!list || instances.empty()) return;
        const Unchanged before = StateOf(model, list, {});
        EXPECT_EQ(BXEntitiesAddInstance(list, AnyOf(instances), nullptr), BX_RESULT_FAILED);
        EXPECT_TRUE(StateOf(model, list, {}) == before) << "a refused instance changed something";
        break;
      }
      case 8: {
        // A layer of one model hidden in another's scene.
        const BXSceneHandle scene = AnyOf(ScenesOf(other));
        if (!scene) return;
        uint32_t before = 0, after = 0;
        EXPECT_EQ(BXSceneGetNumLayers(scene, &before), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXSceneAddLayer(scene, AnyOf(reach.layers)), BX_RESULT_FAILED);
        EXPECT_EQ(BXSceneGetNumLayers(scene, &after), BX_RESULT_SUCCESS);
        EXPECT_EQ(after, before);
        break;
      }
    }
  }

  /// Paints elements of models and loose ones with materials and layers of models and loose ones. What a loose
  /// element is given of a model, or a model's element of another model, is refused, and the element stays as it was.
  void PaintSomething() {
    if (Chance(5)) {
      ReleaseALayerInUse();
      return;
    }
    BXModelHandle model = AnyModel();
    BXModelHandle source = Chance(2) ? model : AnyModel();
    const bool loose_element = Chance(3);
    BXDrawingElementHandle element = loose_element ? LooseElement() : ModelElement(model);
    if (!element) return;
    if (Chance(2)) {
      BXMaterialHandle material = nullptr;
      const bool loose_material = Chance(2) && !materials_.empty();
      if (loose_material) {
        material = LooseForUse(materials_);
      } else {
        if (loose_element && !kLooseElementsRefuseModelsResources) return;
        material = ModelMaterial(source);
      }
      if (!material) return;
      const BXFaceHandle face = BXFaceFromDrawingElement(element);
      const std::set<const void*> used = UsedBy(element);
      const BXResult result = face && Chance(2) ? (Chance(2) ? BXFaceSetFrontMaterial(face, material)
                                                             : BXFaceSetBackMaterial(face, material))
                                                : BXDrawingElementSetMaterial(element, material);
      if (loose_material) {
        EXPECT_EQ(result, BX_RESULT_SUCCESS);
        Used(material);
      } else if (loose_element || source != model) {
        EXPECT_EQ(result, BX_RESULT_FAILED) << "another owner's material";
      } else if (Holds(ReachOf(model).materials, material)) {
        EXPECT_EQ(result, BX_RESULT_SUCCESS);
      } else {
        // The colour of one of the model's layers.
        ExpectTakenOrRefused(result);
      }
      if (result != BX_RESULT_SUCCESS) {
        EXPECT_EQ(UsedBy(element), used) << "a refused material changed the element";
      }
      return;
    }
    BXLayerHandle layer = nullptr;
    const bool loose_layer = Chance(2) && !layers_.empty();
    if (loose_layer) {
      layer = LooseForUse(layers_);
      if (!layer || (!loose_element && !kStrayLayersAreOwnedOnLoad)) return;
    } else {
      if (loose_element && !kLooseElementsRefuseModelsResources) return;
      layer = AnyOf(ReachOf(source).layers);
    }
    const std::set<const void*> used = UsedBy(element);
    const BXResult result = BXDrawingElementSetLayer(element, layer);
    if (loose_layer) {
      EXPECT_EQ(result, BX_RESULT_SUCCESS);
      Used(layer);
      if (!Holds(layers_in_use_, layer)) layers_in_use_.push_back(layer);
      return;
    }
    if (loose_element || source != model) {
      EXPECT_EQ(result, BX_RESULT_FAILED) << "another owner's layer";
      EXPECT_EQ(UsedBy(element), used) << "a refused layer changed the element";
    } else {
      EXPECT_EQ(result, BX_RESULT_SUCCESS);
    }
  }

  /// A layer of the host's, or a new one, put on a loose element; its release is refused, and the element stays on
  /// it. Then the colour of another layer of the host's paints an element of no material, which the layer's release
  /// refuses as well; the colour is taken off again, for a loose element that goes into a model with the colour of a
  /// layer of the host's is not one of this trial's mistakes, and the layer goes.
  void ReleaseALayerInUse() {
    BXDrawingElementHandle element = LooseElement();
    if (!element) {
      faces_.push_back(NewSquare(Coordinate(), Coordinate(), Coordinate(), 1));
      element = BXFaceToDrawingElement(faces_.back());
    }
    BXLayerHandle layer = Chance(2) ? LooseForUse(layers_) : nullptr;
    if (!layer) layer = NewLooseLayer();
    EXPECT_EQ(BXDrawingElementSetLayer(element, layer), BX_RESULT_SUCCESS);
    Used(layer);
    if (!Holds(layers_in_use_, layer)) layers_in_use_.push_back(layer);
    const bool default_name = BearsTheDefaultName(layer);
    BXLayerHandle released = layer;
    const BXResult result = BXLayerRelease(&released);
    if (default_name) {
      // A layer that bears the default layer's name counts as the default layer, which an element of no list is on
      // as it is on none: the layer goes, unless its colour paints an element.
      ExpectTakenOrRefused(result);
      if (!released) {
        Forget(layers_, layer);
        Forget(layers_in_use_, layer);
        return;
      }
    } else {
      EXPECT_EQ(result, BX_RESULT_FAILED) << "a layer that a loose element is on";
      EXPECT_EQ(released, layer);
      BXLayerHandle on = nullptr;
      EXPECT_EQ(BXDrawingElementGetLayer(element, &on), BX_RESULT_SUCCESS);
      EXPECT_EQ(on, layer);
    }

    ReleaseALayerWhoseColourPaints(Chance(2) ? element : PaintableLooseElement());
  }

  /// The colour of a new layer of the host's paints a loose element that no material paints, which the layer's
  /// release refuses; the colour is taken off again, and the layer goes. Guides and axes carry no material: they stay
  /// unpainted, and the layer goes at once.
  void ReleaseALayerWhoseColourPaints(BXDrawingElementHandle element) {
    // Only on an element that no material paints, which the colour's removal leaves as it was.
    BXMaterialHandle material = nullptr;
    if (!element || !kLayerColoursPaintSafely || BXDrawingElementGetMaterial(element, &material) == BX_RESULT_SUCCESS) {
      return;
    }
    const BXLayerHandle painting = NewLooseLayer();
    BXMaterialHandle colour = nullptr;
    EXPECT_EQ(BXLayerGetMaterial(painting, &colour), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXDrawingElementSetMaterial(element, colour), BX_RESULT_SUCCESS);
    BXLayerHandle released = painting;
    if (!CarriesAMaterial(element)) {
      EXPECT_EQ(BXDrawingElementGetMaterial(element, &material), BX_RESULT_NO_VALUE) << "a guide or axes, unpainted";
      EXPECT_EQ(BXLayerRelease(&released), BX_RESULT_SUCCESS) << "a layer whose colour paints nothing";
      Forget(layers_, painting);
      return;
    }
    EXPECT_EQ(BXLayerRelease(&released), BX_RESULT_FAILED) << "a layer whose colour paints a loose element";
    if (!released) {
      // Taken all the same: the layer is gone, and the host no longer names it.
      Forget(layers_, painting);
      return;
    }
    EXPECT_EQ(BXDrawingElementGetMaterial(element, &material), BX_RESULT_SUCCESS);
    EXPECT_EQ(material, colour);
    EXPECT_EQ(BXDrawingElementSetMaterial(element, nullptr), BX_RESULT_SUCCESS);
    released = painting;
    EXPECT_EQ(BXLayerRelease(&released), BX_RESULT_SUCCESS) << "a layer whose colour paints nothing";
    Forget(layers_, painting);
  }

  BXLayerHandle NewLooseLayer() {
    BXLayerHandle layer = nullptr;
    EXPECT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
    BXLayerSetName(layer, ("layer " + std::to_string(Pick(5))).c_str());
    layers_.push_back(layer);
    return layer;
  }

  /// Releases what a model, a layer, a material or a scene holds: some of it by the rules (a model's face, edge,
  /// curve, instance, definition, scene, layer, guide), some by mistake (its material, a layer's colour, a texture of
  /// a material, a scene's or the model's camera).
  void ReleaseSomethingHeld() {
    BXModelHandle model = AnyModel();
    const Reach reach = ReachOf(model);
    const BXEntitiesHandle list = AnyOf(reach.lists);
    switch (Pick(11)) {
      case 0: {
        BXFaceHandle face = AnyOf(FacesOf(list));
        if (face) {
          EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
        }
        break;
      }
      case 1: {
        BXEdgeHandle edge = AnyOf(EdgesOf(list));
        if (edge) {
          EXPECT_EQ(BXEdgeRelease(&edge), BX_RESULT_SUCCESS);
        }
        break;
      }
      case 2: {
        BXArcCurveHandle arc = AnyOf(ListOf<BXArcCurveHandle>(list, BXEntitiesGetNumArcCurves, BXEntitiesGetArcCurves));
        if (arc) {
          EXPECT_EQ(BXArcCurveRelease(&arc), BX_RESULT_SUCCESS);
        }
        break;
      }
      case 3: {
        BXComponentInstanceHandle instance =
            AnyOf(ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances));
        if (instance) {
          EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
        }
        break;
      }
      case 4: {
        BXComponentDefinitionHandle definition = AnyOf(ListOf<BXComponentDefinitionHandle>(
            model, BXModelGetNumComponentDefinitions, BXModelGetComponentDefinitions));
        // A definition that the model lists is the model's, and its release may be refused.
        if (definition) ExpectTakenOrRefused(BXComponentDefinitionRelease(&definition));
        break;
      }
      case 5: {
        BXSceneHandle scene = AnyOf(reach.scenes);
        if (scene) {
          EXPECT_EQ(BXSceneRelease(&scene), BX_RESULT_SUCCESS);
        }
        break;
      }
      case 6: {
        // Its elements move to the default layer, which itself stays.
        BXLayerHandle layer = AnyOf(reach.layers);
        if (layer && !NamedByKeptInputs(layer)) BXLayerRelease(&layer);
        break;
      }
      case 7: {
        BXSectionPlaneHandle plane =
            AnyOf(ListOf<BXSectionPlaneHandle>(list, BXEntitiesGetNumSectionPlanes, BXEntitiesGetSectionPlanes));
        if (plane) {
          EXPECT_EQ(BXSectionPlaneRelease(&plane), BX_RESULT_SUCCESS);
        }
        BXGuideLineHandle line =
            AnyOf(ListOf<BXGuideLineHandle>(list, BXEntitiesGetNumGuideLines, BXEntitiesGetGuideLines));
        if (line) {
          EXPECT_EQ(BXGuideLineRelease(&line), BX_RESULT_SUCCESS);
        }
        break;
      }
      case 8: {
        BXMaterialHandle material = ModelMaterial(model);
        if (material) {
          EXPECT_NE(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
        }
        break;
      }
      case 9: {
        BXMaterialHandle material = AnyOf(reach.materials);
        BXTextureHandle texture = nullptr;
        if (material && BXMaterialGetTexture(material, &texture) == BX_RESULT_SUCCESS) {
          EXPECT_NE(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
        }
        break;
      }
      case 10: {
        if (!kCameraReleaseRefusesHeldCameras) return;
        BXCameraHandle camera = HeldCamera(model);
        EXPECT_NE(BXCameraRelease(&camera), BX_RESULT_SUCCESS);
        break;
      }
    }
  }

  /// The model's camera or one of its scenes'.
  BXCameraHandle HeldCamera(BXModelHandle model) {
    BXCameraHandle camera = nullptr;
    const BXSceneHandle scene = AnyOf(ScenesOf(model));
    if (scene && Chance(2)) {
      EXPECT_EQ(BXSceneGetCamera(scene, &camera), BX_RESULT_SUCCESS);
    } else {
      EXPECT_EQ(BXModelGetCamera(model, &camera), BX_RESULT_SUCCESS);
    }
    return camera;
  }

  /// Gives a loose object, then releases it as the caller's, which it may no longer be.
  void GiveThenRelease() {
    BXModelHandle model = AnyModel();
    switch (Pick(6)) {
      case 0: {
        BXMaterialHandle material = LooseForUse(materials_);
        BXDrawingElementHandle element = Chance(2) ? LooseElement() : ModelElement(model);
        if (!material || !element) return;
        EXPECT_EQ(BXDrawingElementSetMaterial(element, material), BX_RESULT_SUCCESS);
        Used(material);
        if (BXMaterialRelease(&material) == BX_RESULT_SUCCESS) {
          ADD_FAILURE() << "a material in use was released";
        }
        break;
      }
      case 1: {
        BXTextureHandle texture = TakeAnyOf(textures_);
        if (!texture) return;
        BXMaterialHandle material = AnyOf(materials_);
        if (!material || Chance(2)) material = AnyOf(ReachOf(model).materials);
        if (!material) {
          textures_.push_back(texture);
          return;
        }
        EXPECT_EQ(BXMaterialSetTexture(material, texture), BX_RESULT_SUCCESS);
        EXPECT_NE(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
        break;
      }
      case 2: {
        BXLayerHandle layer = Chance(2) ? LooseForUse(layers_) : NewLooseLayer();
        BXDrawingElementHandle element = ModelElement(model);
        if (!layer || !element || !kStrayLayersAreOwnedOnLoad || NamedByKeptInputs(layer)) return;
        EXPECT_EQ(BXDrawingElementSetLayer(element, layer), BX_RESULT_SUCCESS);
        Forget(layers_, layer);
        if (Chance(2)) {
          // The layer joined the element's model, and is the model's: its release moves the element to the default
          // layer, unless its colour paints an element, and the layer stays the model's.
          const bool painting = ColourPaints(layer);
          EXPECT_EQ(BXLayerRelease(&layer), painting ? BX_RESULT_FAILED : BX_RESULT_SUCCESS);
          return;
        }
        // Or the element goes, and the layer stays the model's.
        if (BXFaceHandle face = BXFaceFromDrawingElement(element)) {
          EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
        } else if (BXEdgeHandle edge = BXEdgeFromDrawingElement(element)) {
          EXPECT_EQ(BXEdgeRelease(&edge), BX_RESULT_SUCCESS);
        } else if (BXComponentInstanceHandle instance = BXComponentInstanceFromDrawingElement(element)) {
          EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
        }
        BXAttributeDictionaryHandle dictionary = nullptr;
        EXPECT_EQ(BXModelGetAttributeDictionary(model, "after", &dictionary), BX_RESULT_SUCCESS);
        EXPECT_TRUE(Holds(ReachOf(model).layers, layer)) << "a layer that joined the model";
        break;
      }
      case 3: {
        // Handed over by the rules, then released by the rules as the model's.
        BXFaceHandle face = AnyOf(faces_);
        if (!face || IsOnLooseLayer(BXFaceToDrawingElement(face))) return;
        if (!HandOverElement(BXFaceToDrawingElement(face), RootOf(model), model)) return;
        Forget(faces_, face);
        EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
        break;
      }
      case 4: {
        BXMaterialHandle material = LooseForUse(materials_);
        if (!material || !AddMaterial(model, material)) return;
        EXPECT_NE(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
        break;
      }
      case 5: {
        BXSceneHandle scene = TakeAnyOf(scenes_);
        if (!scene) return;
        EXPECT_EQ(BXModelAddScenes(model, 1, &scene), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXSceneRelease(&scene), BX_RESULT_SUCCESS);
        break;
      }
    }
  }

  /// Makes an instance of some definition and places it in some list: of its model, of another, or of a loose
  /// definition or group.
  void PlaceAnInstance() {
    if (const BXComponentInstanceHandle instance = AnyOf(instances_)) {
      PlaceAnInstance(instance);
    } else {
      MakeAnInstance();
    }
  }

  void PlaceAnInstance(BXComponentInstanceHandle instance) {
    BXComponentDefinitionHandle definition = nullptr;
    BXComponentInstanceGetDefinition(instance, &definition);
    const bool loose_definition = definition && Holds(definitions_, definition);
    if (!kDefinitionsHaveOneOwner && nested_.contains(definition)) {
      // A loose definition holds the definition already; while another list would take it too, the host gives up.
      Forget(instances_, instance);
      EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
      return;
    }
    BXEntitiesHandle list = LooseList();
    const bool into_loose = list && Chance(3) && (loose_definition || kLooseDefinitionsRefuseModelsInstances);
    const BXModelHandle target = into_loose ? nullptr : AnyModel();
    if (!into_loose) list = ModelList(target);
    BXResult result = BX_RESULT_FAILED;
    const auto place = [&] { return result = BXEntitiesAddInstance(list, instance, nullptr); };
    if (loose_definition && target) {
      // The definition joins the model, unless what a fill painted it with is another model's.
      HandOver(
          target, list,
          [&] {
            std::set<const void*> used = UsedWithin(ListOfDefinition(definition));
            AddUsedBy(BXComponentInstanceToDrawingElement(instance), used);
            return used;
          },
          place);
    } else {
      place();
    }
    const bool placed =
        Holds(ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances), instance);
    if (placed) Forget(instances_, instance);
    BXLayerHandle layer = nullptr;
    if (placed && into_loose &&
        BXDrawingElementGetLayer(BXComponentInstanceToDrawingElement(instance), &layer) == BX_RESULT_SUCCESS) {
      // A layer of the host's that the instance is on joins the list's definition with it.
      ForgetLayerIfTaken(layer);
    }
    if (loose_definition && result == BX_RESULT_SUCCESS && ListOfDefinition(definition) != list) {
      // The definition went with the instance into the list's model or the list itself.
      Forget(definitions_, definition);
      if (into_loose) nested_.insert(definition);
    }
    if (placed) {
      EXPECT_EQ(result, BX_RESULT_SUCCESS);
    }
    if (placed && (kDefinitionsHaveOneOwner || !into_loose) && Chance(3)) {
      // Placed twice.
      BXEntitiesAddInstance(ModelList(AnyModel()), instance, nullptr);
    }
  }

  /// A geometry input, the caller's, and what it names.
  struct Input {
    BXGeometryInputHandle input = nullptr;
    BXMaterialHandle material = nullptr;
    BXLayerHandle layer = nullptr;
    /// Whether a list of the host's may take it: it names no layer of the host's.
    bool for_loose_list = false;
  };

  /// The four corners of a unit square at a random place, and the next square along x.
  std::vector<BXPoint3d> SquareCorners(uint32_t squares) {
    const double x = Coordinate(), y = Coordinate(), z = Coordinate();
    std::vector<BXPoint3d> corners;
    for (uint32_t i = 0; i <= squares; ++i) {
      corners.push_back({x + i, y, z});
      corners.push_back({x + i, y + 1, z});
    }
    return corners;
  }

  /// The loop of square `square` over the corners of SquareCorners.
  static BXLoopInputHandle SquareLoop(uint32_t square) {
    BXLoopInputHandle loop = nullptr;
    EXPECT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
    for (const uint32_t corner : {0u, 2u, 3u, 1u}) {
      EXPECT_EQ(BXLoopInputAddVertexIndex(loop, 2 * square + corner), BX_RESULT_SUCCESS);
    }
    return loop;
  }

  /// A geometry input of one square, or of two side by side that share an edge, whose first face is painted with a
  /// material and put on a layer from anywhere: the host's, or any model's. A layer of the host's is given only to an
  /// input for a model's list.
  Input NewInput(bool for_loose_list, uint32_t squares) {
    Input made{nullptr, nullptr, nullptr, for_loose_list};
    EXPECT_EQ(BXGeometryInputCreate(&made.input), BX_RESULT_SUCCESS);
    const std::vector<BXPoint3d> corners = SquareCorners(squares);
    EXPECT_EQ(BXGeometryInputSetVertices(made.input, static_cast<uint32_t>(corners.size()), corners.data()),
              BX_RESULT_SUCCESS);
    for (uint32_t square = 0; square < squares; ++square) {
      // The first square's loop may be one that the host kept.
      BXLoopInputHandle loop = square == 0 && Chance(3) && !loops_.empty() ? TakeAnyOf(loops_) : SquareLoop(square);
      EXPECT_EQ(BXGeometryInputAddFace(made.input, &loop, nullptr), BX_RESULT_SUCCESS);
      EXPECT_EQ(loop, nullptr) << "a loop input taken by a face";
    }
    // While a definition of the host's cannot outlive a model's material, an input for it names none.
    const bool model_resources = !for_loose_list || kFilledLooseDefinitionsOutliveTheModel;
    BXMaterialInput paint{};
    if (Chance(2) && !materials_.empty()) {
      paint.material = LooseForUse(materials_);
    } else if (model_resources) {
      paint.material = ModelMaterial(AnyModel());
    }
    if (paint.material) {
      EXPECT_EQ(BXGeometryInputFaceSetFrontMaterial(made.input, 0, &paint), BX_RESULT_SUCCESS);
    }
    made.material = paint.material;
    if (!for_loose_list && Chance(2) && !layers_.empty()) {
      made.layer = LooseForUse(layers_);
    } else if (model_resources && Chance(2)) {
      made.layer = AnyOf(ReachOf(AnyModel()).layers);
    }
    if (made.layer) {
      EXPECT_EQ(BXGeometryInputFaceSetLayer(made.input, 0, made.layer), BX_RESULT_SUCCESS);
    }
    Used(made.material);
    Used(made.layer);
    return made;
  }

  /// A list for the input: of a model, or of the host's when the input may go there.
  std::pair<BXEntitiesHandle, bool> ListForInput(const Input& input) {
    const BXEntitiesHandle loose = input.for_loose_list ? LooseList() : nullptr;
    if (loose && Chance(3)) return {loose, true};
    return {ModelList(AnyModel()), false};
  }

  /// Builds the input into the list; the input stays the caller's. Another model's material or layer is refused,
  /// and so may be what a released model left; a refusal leaves the list as it was.
  void FillWith(const Input& input, BXEntitiesHandle list, bool into_loose) {
    const size_t faces_before = FacesOf(list).size();
    const BXResult result = BXEntitiesFill(list, input.input, Chance(2));
    ExpectTakenOrRefused(result);
    if (result != BX_RESULT_SUCCESS) {
      EXPECT_EQ(FacesOf(list).size(), faces_before);
      return;
    }
    int32_t type = BX_MATERIAL_TYPE_TEXTURED;
    if (into_loose && Holds(materials_, input.material) && BXMaterialGetType(input.material, &type) == 0 &&
        type == BX_MATERIAL_TYPE_COLORED) {
      // A definition of no model holds a plain-colour material that a fill paints it with, until a model takes the
      // definition in; it goes with the definition.
      Forget(materials_, input.material);
    }
  }

  /// Whether an input that the host keeps names the material or layer, which the host then does not release.
  bool NamedByKeptInputs(const void* resource) const {
    return std::any_of(inputs_.begin(), inputs_.end(),
                       [&](const Input& input) { return input.material == resource || input.layer == resource; });
  }

  /// Fills a list of a model or of the host, with materials and layers from anywhere, and releases the input.
  void Fill() {
    Input input = NewInput(Chance(3), 1 + Pick(2));
    const auto [list, into_loose] = ListForInput(input);
    FillWith(input, list, into_loose);
    EXPECT_EQ(BXGeometryInputRelease(&input.input), BX_RESULT_SUCCESS);
    if (input.material && Holds(materials_, input.material) && !NamedByKeptInputs(input.material) && Chance(2)) {
      // Given in the input, then released as the caller's.
      BXMaterialHandle material = input.material;
      if (BXMaterialRelease(&material) == BX_RESULT_SUCCESS) Forget(materials_, input.material);
    }
  }

  void Cameras() {
    BXModelHandle model = AnyModel();
    switch (Pick(3)) {
      case 0: {
        // By the rules: the model copies the camera and releases it.
        BXCameraHandle camera = TakeAnyOf(cameras_);
        if (!camera) return;
        EXPECT_EQ(BXModelSetCamera(model, &camera), BX_RESULT_SUCCESS);
        EXPECT_EQ(camera, nullptr);
        break;
      }
      case 1: {
        if (!kSetCameraRefusesHeldCameras) return;
        BXCameraHandle camera = HeldCamera(Chance(2) ? model : AnyModel());
        BXCameraHandle own = nullptr;
        EXPECT_EQ(BXModelGetCamera(model, &own), BX_RESULT_SUCCESS);
        // The model's own camera is left as it is; any other held camera is refused.
        const BXResult expected = camera == own ? BX_RESULT_SUCCESS : BX_RESULT_FAILED;
        EXPECT_EQ(BXModelSetCamera(model, &camera), expected);
        break;
      }
      case 2: {
        // A scene copies any camera: the host's, its model's, another model's or scene's.
        const BXSceneHandle scene = Chance(2) ? AnyOf(scenes_) : AnyOf(ScenesOf(model));
        BXCameraHandle camera = Chance(2) ? AnyOf(cameras_) : HeldCamera(AnyModel());
        if (scene && camera) {
          EXPECT_EQ(BXSceneSetCamera(scene, camera), BX_RESULT_SUCCESS);
        }
        break;
      }
    }
  }

  void Scenes() {
    BXModelHandle model = AnyModel();
    const Reach reach = ReachOf(model);
    BXSceneHandle scene = Chance(3) ? AnyOf(scenes_) : AnyOf(reach.scenes);
    if (!scene) return;
    switch (Pick(4)) {
      case 0:
        BXSceneSetUseHiddenLayers(scene, true);
        // A layer of the host's, of the scene's model or of another.
        BXSceneAddLayer(scene, Chance(3) && !layers_.empty() ? AnyOf(layers_) : AnyOf(ReachOf(AnyModel()).layers));
        break;
      case 1:
        BXModelSetActiveScene(AnyModel(), scene);
        break;
      case 2:
        BXSceneSetUseRenderingOptions(scene, true);
        BXSceneSetUseShadowInfo(scene, true);
        break;
      case 3: {
        BXLayerHandle layer = AnyOf(reach.layers);
        if (layer) BXSceneRemoveLayer(scene, layer);
        BXSceneClearLayers(scene);
        break;
      }
    }
  }

  /// An attribute on something of a model or of the host.
  void SetAttribute() {
    BXModelHandle model = AnyModel();
    BXEntityHandle entity = nullptr;
    switch (Pick(7)) {
      case 0:
        entity = BXDrawingElementToEntity(Chance(2) ? LooseElement() : ModelElement(model));
        break;
      case 6: {
        // The texture of a model's material, which the material may erase later.
        BXTextureHandle texture = nullptr;
        const BXMaterialHandle material = AnyOf(ReachOf(model).materials);
        if (material && BXMaterialGetTexture(material, &texture) == BX_RESULT_SUCCESS) {
          entity = BXTextureToEntity(texture);
        }
        break;
      }
      case 1:
        entity = BXMaterialToEntity(Chance(2) ? AnyOf(materials_) : ModelMaterial(model));
        break;
      case 2:
        entity = BXLayerToEntity(Chance(2) ? AnyOf(layers_) : AnyOf(ReachOf(model).layers));
        break;
      case 3:
        entity = BXComponentDefinitionToEntity(Chance(2) ? AnyOf(definitions_) : AnyOf(ReachOf(model).definitions));
        break;
      case 4:
        entity = BXSceneToEntity(Chance(2) ? AnyOf(scenes_) : AnyOf(ReachOf(model).scenes));
        break;
      case 5: {
        BXAttributeDictionaryHandle dictionary = nullptr;
        if (BXModelGetAttributeDictionary(model, "site", &dictionary) == BX_RESULT_SUCCESS) SetValue(dictionary);
        return;
      }
    }
    if (entity) SetValue(entity);
  }

  /// A texture of one model's material given to a material of another model or of the host, which refuses it, or to
  /// another material of the same model, which takes it from the first.
  void MoveATexture() {
    BXModelHandle model = AnyModel();
    const std::vector<BXMaterialHandle> materials = ReachOf(model).materials;
    BXMaterialHandle from = AnyOf(materials);
    BXTextureHandle texture = nullptr;
    if (!from || BXMaterialGetTexture(from, &texture) != BX_RESULT_SUCCESS) return;
    BXMaterialHandle to = Chance(2) ? AnyOf(materials_) : AnyOf(ReachOf(AnyModel()).materials);
    if (to) {
      BXTextureHandle had = nullptr;
      const BXResult had_one = BXMaterialGetTexture(to, &had);
      const BXResult result = BXMaterialSetTexture(to, texture);
      if (to == from) {
        ExpectTakenOrRefused(result);
      } else if (Holds(materials, to)) {
        EXPECT_EQ(result, BX_RESULT_SUCCESS);
      } else {
        EXPECT_EQ(result, BX_RESULT_FAILED) << "another owner's texture";
      }
      if (result != BX_RESULT_SUCCESS) {
        // Both materials keep what they held.
        BXTextureHandle held = nullptr;
        EXPECT_EQ(BXMaterialGetTexture(from, &held), BX_RESULT_SUCCESS);
        EXPECT_EQ(held, texture);
        held = nullptr;
        EXPECT_EQ(BXMaterialGetTexture(to, &held), had_one);
        EXPECT_EQ(held, had);
      }
    }
    if (Chance(3)) {
      // Which erases the texture, at times with undo recording switched just before.
      if (Chance(2)) SwitchUndoRecording();
      EXPECT_EQ(BXMaterialSetType(from, BX_MATERIAL_TYPE_COLORED), BX_RESULT_SUCCESS);
    }
  }

  /// Saves a definition as an instance places it: a placed instance of a model writes its file; an instance that
  /// nobody placed and whose definition's model is gone has no definition, and is refused. When the host holds no such
  /// instance, it sometimes makes one, of a model that goes at once.
  void SaveAnInstance() {
    const std::string path = "instance.bxm";
    std::vector<BXComponentInstanceHandle> orphans;
    for (BXComponentInstanceHandle instance : instances_) {
      BXComponentDefinitionHandle definition = nullptr;
      if (BXComponentInstanceGetDefinition(instance, &definition) == BX_RESULT_SUCCESS && !definition) {
        orphans.push_back(instance);
      }
    }
    if (orphans.empty() && Chance(2)) {
      BXModelHandle gone = nullptr;
      EXPECT_EQ(BXModelCreate(&gone), BX_RESULT_SUCCESS);
      BXComponentDefinitionHandle definition = NewDefinition();
      EXPECT_EQ(BXModelAddComponentDefinitions(gone, 1, &definition), BX_RESULT_SUCCESS);
      BXComponentInstanceHandle instance = nullptr;
      EXPECT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
      EXPECT_EQ(BXModelRelease(&gone), BX_RESULT_SUCCESS);
      instances_.push_back(instance);
      orphans.push_back(instance);
    }
    if (!orphans.empty() && Chance(2)) {
      EXPECT_EQ(BXComponentInstanceSaveAs(AnyOf(orphans), path.c_str()), BX_RESULT_FAILED) << "an instance of no model";
      return;
    }
    const BXComponentInstanceHandle placed = AnyOf(
        ListOf<BXComponentInstanceHandle>(ModelList(AnyModel()), BXEntitiesGetNumInstances, BXEntitiesGetInstances));
    BXComponentDefinitionHandle definition = nullptr;
    if (!placed || BXComponentInstanceGetDefinition(placed, &definition) != BX_RESULT_SUCCESS) return;
    // One whose definition was released under it has none either.
    const BXResult result = BXComponentInstanceSaveAs(placed, path.c_str());
    EXPECT_EQ(result, definition ? BX_RESULT_SUCCESS : BX_RESULT_FAILED);
    if (result == BX_RESULT_SUCCESS) host_calls::ExpectTheDefinitionsFile(path, definition);
  }

  // ---- What the host keeps across a model's release ----

  /// A mesh of a face and what it gave when it was made: it never refers to the face again.
  struct KeptMesh {
    BXMeshHelperHandle mesh = nullptr;
    std::vector<BXPoint3d> points;
    std::vector<uint32_t> indices;
  };

  static std::vector<BXPoint3d> MeshPoints(BXMeshHelperHandle mesh) {
    return ListOf<BXPoint3d>(mesh, BXMeshHelperGetNumVertices, BXMeshHelperGetVertices);
  }

  static bool SamePoints(const std::vector<BXPoint3d>& a, const std::vector<BXPoint3d>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const BXPoint3d& p, const BXPoint3d& q) { return p.x == q.x && p.y == q.y && p.z == q.z; });
  }

  static std::vector<uint32_t> MeshIndices(BXMeshHelperHandle mesh) {
    uint32_t triangles = 0;
    EXPECT_EQ(BXMeshHelperGetNumTriangles(mesh, &triangles), BX_RESULT_SUCCESS);
    std::vector<uint32_t> indices(size_t{triangles} * 3);
    uint32_t count = 0;
    EXPECT_EQ(BXMeshHelperGetVertexIndices(mesh, static_cast<uint32_t>(indices.size()), indices.data(), &count),
              BX_RESULT_SUCCESS);
    indices.resize(count);
    return indices;
  }

  /// Any face of the model, in any of its lists; null when it has none.
  BXFaceHandle ModelFace(BXModelHandle model) { return AnyOf(FacesOf(ModelList(model))); }

  static bool IsTextured(BXFaceHandle face) {
    for (auto get : {BXFaceGetFrontMaterial, BXFaceGetBackMaterial}) {
      BXMaterialHandle material = nullptr;
      BXTextureHandle texture = nullptr;
      if (get(face, &material) == BX_RESULT_SUCCESS && BXMaterialGetTexture(material, &texture) == BX_RESULT_SUCCESS) {
        return true;
      }
    }
    return false;
  }

  /// Loads into the writer the textures of the model's faces, which give 6 when neither side has one, and of its
  /// instances, groups, images and layers.
  static void LoadTextures(BXTextureWriterHandle writer, BXModelHandle model) {
    const Reach reach = ReachOf(model);
    for (BXEntitiesHandle list : reach.lists) {
      for (BXFaceHandle face : FacesOf(list)) {
        int32_t front = 0, back = 0;
        EXPECT_EQ(BXTextureWriterLoadFace(writer, face, &front, &back),
                  IsTextured(face) ? BX_RESULT_SUCCESS : BX_RESULT_FAILED);
      }
      std::vector<BXEntityHandle> entities;
      for (BXComponentInstanceHandle instance :
           ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances)) {
        entities.push_back(BXComponentInstanceToEntity(instance));
      }
      for (BXImageHandle image : ListOf<BXImageHandle>(list, BXEntitiesGetNumImages, BXEntitiesGetImages)) {
        entities.push_back(BXImageToEntity(image));
      }
      for (BXEntityHandle entity : entities) {
        int32_t id = 0;
        ExpectTakenOrRefused(BXTextureWriterLoadEntity(writer, entity, &id));
      }
    }
    for (BXLayerHandle layer : reach.layers) {
      int32_t id = 0;
      ExpectTakenOrRefused(BXTextureWriterLoadEntity(writer, BXLayerToEntity(layer), &id));
    }
  }

  static uint32_t TexturesOf(BXTextureWriterHandle writer) {
    uint32_t count = 0;
    EXPECT_EQ(BXTextureWriterGetNumTextures(writer, &count), BX_RESULT_SUCCESS);
    return count;
  }

  /// Writes every id of the writer, each to a file of its own, and gives the results.
  static std::vector<BXResult> WriteTextures(BXTextureWriterHandle writer) {
    std::vector<BXResult> results;
    for (uint32_t id = 1; id <= TexturesOf(writer); ++id) {
      const std::string path = "texture" + std::to_string(id % 4) + ".png";
      results.push_back(BXTextureWriterWriteTexture(writer, static_cast<int32_t>(id), path.c_str(), id % 2 == 0));
    }
    return results;
  }

  /// A writer that loaded the textures of a model made for it alone, which then goes: its ids stay given out, and
  /// each of them writes no file.
  BXTextureWriterHandle WriterOfAModelGone() {
    BXTextureWriterHandle writer = nullptr;
    EXPECT_EQ(BXTextureWriterCreate(&writer), BX_RESULT_SUCCESS);
    models_.push_back(NewFilledModel());
    const BXModelHandle alone = models_.back();
    LoadTextures(writer, alone);
    const uint32_t loaded = TexturesOf(writer);
    EXPECT_GT(loaded, 0u) << "the model's textured material";
    ReleaseModel(alone);
    EXPECT_EQ(TexturesOf(writer), loaded);
    for (const BXResult result : WriteTextures(writer)) EXPECT_EQ(result, BX_RESULT_FILE_ERROR) << "a freed texture";
    return writer;
  }

  /// Makes a helper of the host's from a model's objects and keeps it: a geometry input that names a model's
  /// material and layer, a loop input, a texture writer that loaded a model's textures, a UV helper and a mesh of a
  /// model's face, a typed value read from a model, a dictionary of a model.
  void KeepAHelper() {
    const BXModelHandle model = AnyModel();
    switch (Pick(7)) {
      case 0:
        inputs_.push_back(NewInput(Chance(2), 1 + Pick(2)));
        break;
      case 1:
        loops_.push_back(SquareLoop(0));
        break;
      case 2: {
        if (Chance(2)) {
          writers_.push_back(WriterOfAModelGone());
          break;
        }
        BXTextureWriterHandle writer = nullptr;
        EXPECT_EQ(BXTextureWriterCreate(&writer), BX_RESULT_SUCCESS);
        LoadTextures(writer, model);
        writers_.push_back(writer);
        break;
      }
      case 3: {
        const BXFaceHandle face = ModelFace(model);
        if (!face) return;
        BXUVHelperHandle helper = nullptr;
        EXPECT_EQ(BXFaceGetUVHelper(face, Chance(2), true, Chance(2) ? AnyOf(writers_) : nullptr, &helper),
                  BX_RESULT_SUCCESS);
        uv_helpers_.push_back(helper);
        break;
      }
      case 4: {
        const BXFaceHandle face = ModelFace(model);
        KeptMesh kept;
        if (!face || BXMeshHelperCreate(&kept.mesh, face) != BX_RESULT_SUCCESS) return;
        kept.points = MeshPoints(kept.mesh);
        kept.indices = MeshIndices(kept.mesh);
        meshes_.push_back(std::move(kept));
        break;
      }
      case 5: {
        BXAttributeDictionaryHandle dictionary = nullptr;
        ASSERT_EQ(BXModelGetAttributeDictionary(model, "site", &dictionary), BX_RESULT_SUCCESS);
        BXTypedValueHandle value = nullptr;
        EXPECT_EQ(BXTypedValueCreate(&value), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXAttributeDictionaryGetValue(dictionary, "height", &value), BX_RESULT_SUCCESS);
        values_.push_back(value);
        break;
      }
      case 6: {
        BXAttributeDictionaryHandle dictionary = nullptr;
        ASSERT_EQ(BXModelGetAttributeDictionary(model, "kept", &dictionary), BX_RESULT_SUCCESS);
        dictionaries_.emplace_back(model, dictionary);
        break;
      }
    }
  }

  /// Uses what the host kept, whatever went since; each answers as its header says.
  void UseAHelper() {
    switch (Pick(7)) {
      case 0: {
        // What a released model left in the input is forgotten, or the fill is refused.
        if (inputs_.empty()) return;
        const size_t index = Pick(inputs_.size());
        const auto [list, into_loose] = ListForInput(inputs_[index]);
        FillWith(inputs_[index], list, into_loose);
        if (Chance(2)) {
          EXPECT_EQ(BXGeometryInputRelease(&inputs_[index].input), BX_RESULT_SUCCESS);
          inputs_.erase(inputs_.begin() + static_cast<std::ptrdiff_t>(index));
        }
        break;
      }
      case 1: {
        BXLoopInputHandle loop = TakeAnyOf(loops_);
        if (!loop) return;
        const std::vector<BXPoint3d> corners = SquareCorners(1);
        BXFaceHandle face = nullptr;
        EXPECT_EQ(BXFaceCreate(&face, corners.data(), &loop), BX_RESULT_SUCCESS);
        EXPECT_EQ(loop, nullptr) << "a loop input taken by a face";
        faces_.push_back(face);
        break;
      }
      case 2: {
        const BXTextureWriterHandle writer = AnyOf(writers_);
        if (!writer) return;
        const uint32_t before = TexturesOf(writer);
        for (const BXResult result : WriteTextures(writer)) {
          EXPECT_TRUE(result == BX_RESULT_SUCCESS || result == BX_RESULT_FILE_ERROR) << "result " << result;
        }
        LoadTextures(writer, AnyModel());
        EXPECT_GE(TexturesOf(writer), before) << "ids stay given out";
        const BXFaceHandle face = ModelFace(AnyModel());
        BXMeshHelperHandle mesh = nullptr;
        if (face && BXMeshHelperCreateWithTextureWriter(&mesh, face, writer) == BX_RESULT_SUCCESS) {
          EXPECT_EQ(BXMeshHelperRelease(&mesh), BX_RESULT_SUCCESS);
        }
        break;
      }
      case 3: {
        const BXUVHelperHandle helper = AnyOf(uv_helpers_);
        if (!helper) return;
        const BXPoint3d point{Coordinate(), Coordinate(), 0};
        BXPoint3d uvq{};
        ExpectTakenOrRefused(BXUVHelperGetFrontUVQ(helper, &point, &uvq));
        ExpectTakenOrRefused(BXUVHelperGetBackUVQ(helper, &point, &uvq));
        const BXFaceHandle face = ModelFace(AnyModel());
        BXMeshHelperHandle mesh = nullptr;
        if (face && BXMeshHelperCreateWithUVHelper(&mesh, face, helper) == BX_RESULT_SUCCESS) {
          EXPECT_EQ(BXMeshHelperRelease(&mesh), BX_RESULT_SUCCESS);
        }
        break;
      }
      case 4: {
        if (meshes_.empty()) return;
        const KeptMesh& kept = meshes_[Pick(meshes_.size())];
        EXPECT_TRUE(SamePoints(MeshPoints(kept.mesh), kept.points)) << "a mesh changed after it was made";
        EXPECT_EQ(MeshIndices(kept.mesh), kept.indices) << "a mesh changed after it was made";
        break;
      }
      case 5: {
        const BXTypedValueHandle value = AnyOf(values_);
        if (!value) return;
        BXTypedValueType type = BX_TYPED_VALUE_TYPE_EMPTY;
        EXPECT_EQ(BXTypedValueGetType(value, &type), BX_RESULT_SUCCESS);
        BXAttributeDictionaryHandle dictionary = nullptr;
        ASSERT_EQ(BXModelGetAttributeDictionary(AnyModel(), "copied", &dictionary), BX_RESULT_SUCCESS);
        const std::string key = "value " + std::to_string(Pick(4));
        EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, key.c_str(), value), BX_RESULT_SUCCESS);
        BXTypedValueHandle read = nullptr;
        EXPECT_EQ(BXTypedValueCreate(&read), BX_RESULT_SUCCESS);
        // An empty value reads as missing.
        EXPECT_EQ(BXAttributeDictionaryGetValue(dictionary, key.c_str(), &read),
                  type == BX_TYPED_VALUE_TYPE_EMPTY ? BX_RESULT_NO_VALUE : BX_RESULT_SUCCESS);
        BXTypedValueType read_type = BX_TYPED_VALUE_TYPE_EMPTY;
        EXPECT_EQ(BXTypedValueGetType(read, &read_type), BX_RESULT_SUCCESS);
        EXPECT_EQ(read_type, type);
        EXPECT_EQ(BXTypedValueRelease(&read), BX_RESULT_SUCCESS);
        break;
      }
      case 6: {
        if (dictionaries_.empty()) return;
        const BXAttributeDictionaryHandle dictionary = dictionaries_[Pick(dictionaries_.size())].second;
        SetValue(dictionary);
        std::vector<BXStringHandle> keys(2);
        for (BXStringHandle& key : keys) key = NewString();
        uint32_t count = 0;
        EXPECT_EQ(BXAttributeDictionaryGetKeys(dictionary, 2, keys.data(), &count), BX_RESULT_SUCCESS);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(TextOf(keys[0]), "height");
        BXStringRelease(&keys[1]);
        break;
      }
    }
  }

  // ---- Settings ----

  /// A key of the rendering options, with the type of its values.
  struct Key {
    const char* name;
    BXTypedValueType type;
  };
  static constexpr Key kRenderingKeys[] = {
      {"RenderMode", BX_TYPED_VALUE_TYPE_INT32},         {"EdgeDisplayMode", BX_TYPED_VALUE_TYPE_INT32},
      {"SectionCutWidth", BX_TYPED_VALUE_TYPE_INT32},    {"FogStartDist", BX_TYPED_VALUE_TYPE_DOUBLE},
      {"InstanceFade", BX_TYPED_VALUE_TYPE_DOUBLE},      {"BackgroundColor", BX_TYPED_VALUE_TYPE_COLOR},
      {"SectionActiveColor", BX_TYPED_VALUE_TYPE_COLOR}, {"DrawHorizon", BX_TYPED_VALUE_TYPE_BOOL},
      {"DisplayFog", BX_TYPED_VALUE_TYPE_BOOL},          {"DisplaySectionCuts", BX_TYPED_VALUE_TYPE_BOOL}};
  /// The shadow keys in byte order, and those of them that are read only.
  static constexpr const char* kShadowKeys[] = {"City",
                                                "Country",
                                                "Dark",
                                                "DayOfYear",
                                                "DaylightSavings",
                                                "DisplayNorth",
                                                "DisplayOnAllFaces",
                                                "DisplayOnGroundPlane",
                                                "DisplayShadows",
                                                "EdgesCastShadows",
                                                "Latitude",
                                                "Light",
                                                "Longitude",
                                                "NorthAngle",
                                                "ShadowTime",
                                                "ShadowTime_time_t",
                                                "SunDirection",
                                                "SunRise",
                                                "SunRise_time_t",
                                                "SunSet",
                                                "SunSet_time_t",
                                                "TZOffset",
                                                "UseSunForAllShading"};
  static constexpr const char* kReadOnlyShadowKeys[] = {"DayOfYear",      "SunDirection", "SunRise",
                                                        "SunRise_time_t", "SunSet",       "SunSet_time_t"};

  static BXTypedValueHandle NewValue() {
    BXTypedValueHandle value = nullptr;
    EXPECT_EQ(BXTypedValueCreate(&value), BX_RESULT_SUCCESS);
    return value;
  }

  /// A value of the type, made up.
  BXTypedValueHandle ValueOfType(BXTypedValueType type) {
    const BXTypedValueHandle value = NewValue();
    switch (type) {
      case BX_TYPED_VALUE_TYPE_INT32:
        BXTypedValueSetInt32(value, static_cast<int32_t>(Pick(3)));
        break;
      case BX_TYPED_VALUE_TYPE_DOUBLE:
        BXTypedValueSetDouble(value, 0.25 * Pick(4));
        break;
      case BX_TYPED_VALUE_TYPE_COLOR: {
        const BXColor color{static_cast<uint8_t>(Pick(256)), 40, 80, 255};
        BXTypedValueSetColor(value, &color);
        break;
      }
      default:
        BXTypedValueSetBool(value, Chance(2));
        break;
    }
    return value;
  }

  static BXTypedValueType TypeOf(BXTypedValueHandle value) {
    BXTypedValueType type = BX_TYPED_VALUE_TYPE_EMPTY;
    EXPECT_EQ(BXTypedValueGetType(value, &type), BX_RESULT_SUCCESS);
    return type;
  }

  /// Rendering options of a model or of a scene: a key set with a value of its type reads back with that type; an
  /// unknown key is refused with 9, and so is a text for a number.
  void RenderingOptions(BXRenderingOptionsHandle options) {
    const Key& key = kRenderingKeys[Pick(std::size(kRenderingKeys))];
    BXTypedValueHandle value = ValueOfType(key.type);
    EXPECT_EQ(BXRenderingOptionsSetValue(options, key.name, value), BX_RESULT_SUCCESS) << key.name;
    BXTypedValueHandle read = NewValue();
    EXPECT_EQ(BXRenderingOptionsGetValue(options, key.name, &read), BX_RESULT_SUCCESS) << key.name;
    EXPECT_EQ(TypeOf(read), key.type) << key.name;
    if (key.type == BX_TYPED_VALUE_TYPE_BOOL) {
      bool set = false, got = true;
      BXTypedValueGetBool(value, &set);
      BXTypedValueGetBool(read, &got);
      EXPECT_EQ(got, set) << key.name;
    }
    EXPECT_EQ(BXRenderingOptionsGetValue(options, "NoSuchOption", &read), BX_RESULT_NO_VALUE);
    EXPECT_EQ(TypeOf(read), BX_TYPED_VALUE_TYPE_EMPTY) << "an unknown key leaves the value empty";
    EXPECT_EQ(BXRenderingOptionsSetValue(options, "NoSuchOption", value), BX_RESULT_NO_VALUE);
    BXTypedValueSetString(value, "not a number");
    EXPECT_EQ(BXRenderingOptionsSetValue(options, "RenderMode", value), BX_RESULT_NO_VALUE);
    BXTypedValueRelease(&read);
    BXTypedValueRelease(&value);
  }

  /// Shadow settings of a model or of a scene: the 23 keys in byte order, read-only keys refused with 9, a switch set
  /// and read back.
  void ShadowInfo(BXShadowInfoHandle shadow) {
    uint32_t count = 0;
    EXPECT_EQ(BXShadowInfoGetNumKeys(shadow, &count), BX_RESULT_SUCCESS);
    EXPECT_EQ(count, std::size(kShadowKeys));
    std::vector<BXStringHandle> keys(std::size(kShadowKeys));
    for (BXStringHandle& key : keys) key = NewString();
    EXPECT_EQ(BXShadowInfoGetKeys(shadow, static_cast<uint32_t>(keys.size()), keys.data(), &count), BX_RESULT_SUCCESS);
    std::vector<std::string> names;
    for (BXStringHandle& key : keys) names.push_back(TextOf(key));
    EXPECT_EQ(names, std::vector<std::string>(std::begin(kShadowKeys), std::end(kShadowKeys)));
    BXTypedValueHandle value = NewValue();
    const char* const read_only = kReadOnlyShadowKeys[Pick(std::size(kReadOnlyShadowKeys))];
    EXPECT_EQ(BXShadowInfoGetValue(shadow, read_only, &value), BX_RESULT_SUCCESS) << read_only;
    EXPECT_EQ(BXShadowInfoSetValue(shadow, read_only, value), BX_RESULT_NO_VALUE) << read_only;
    const bool shown = Chance(2);
    BXTypedValueSetBool(value, shown);
    EXPECT_EQ(BXShadowInfoSetValue(shadow, "DisplayShadows", value), BX_RESULT_SUCCESS);
    bool read = !shown;
    EXPECT_EQ(BXShadowInfoGetValue(shadow, "DisplayShadows", &value), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXTypedValueGetBool(value, &read), BX_RESULT_SUCCESS);
    EXPECT_EQ(read, shown);
    EXPECT_EQ(BXShadowInfoSetValue(shadow, "NoSuchKey", value), BX_RESULT_NO_VALUE);
    BXTypedValueRelease(&value);
  }

  /// The model's place on the earth: a place in range is taken and read back, one outside, or no number, is refused
  /// with 2 and changes nothing.
  void Location(BXModelHandle model) {
    BXLocationHandle location = nullptr;
    ASSERT_EQ(BXModelGetLocation(model, &location), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelGetLocation(model, &location), BX_RESULT_OUTPUT_ALREADY_SET);
    const double latitude = static_cast<double>(Pick(181)) - 90, longitude = static_cast<double>(Pick(361)) - 180;
    EXPECT_EQ(BXLocationSetLatLong(location, latitude, longitude), BX_RESULT_SUCCESS);
    const double wrong = Chance(2) ? std::nan("") : 200.0;
    const bool wrong_latitude = Chance(2);
    EXPECT_EQ(BXLocationSetLatLong(location, wrong_latitude ? wrong : latitude, wrong_latitude ? longitude : wrong),
              BX_RESULT_INVALID_OBJECT);
    double read_latitude = 0, read_longitude = 0;
    EXPECT_EQ(BXLocationGetLatLong(location, &read_latitude, &read_longitude), BX_RESULT_SUCCESS);
    EXPECT_DOUBLE_EQ(read_latitude, latitude);
    EXPECT_DOUBLE_EQ(read_longitude, longitude);
    EXPECT_EQ(BXLocationSetNorthAngle(location, 361), BX_RESULT_INVALID_OBJECT);
    EXPECT_EQ(BXLocationSetNorthAngle(location, static_cast<double>(Pick(361))), BX_RESULT_SUCCESS);
  }

  /// The model's option providers: each named one is found by its name, its values read and given back; an unknown
  /// provider or key gives 9.
  void OptionsProviders(BXModelHandle model) {
    BXOptionsManagerHandle manager = nullptr;
    ASSERT_EQ(BXModelGetOptionsManager(model, &manager), BX_RESULT_SUCCESS);
    BXOptionsProviderHandle provider = nullptr;
    EXPECT_EQ(BXOptionsManagerGetOptionsProviderByName(manager, "NoSuchOptions", &provider), BX_RESULT_NO_VALUE);
    uint32_t count = 0;
    EXPECT_EQ(BXOptionsManagerGetNumOptionsProviders(manager, &count), BX_RESULT_SUCCESS);
    if (count == 0) return;
    std::vector<BXStringHandle> names(count);
    for (BXStringHandle& name : names) name = NewString();
    EXPECT_EQ(BXOptionsManagerGetOptionsProviderNames(manager, count, names.data(), &count), BX_RESULT_SUCCESS);
    std::vector<std::string> texts;
    for (BXStringHandle& name : names) texts.push_back(TextOf(name));
    const std::string& chosen = texts[Pick(texts.size())];
    ASSERT_EQ(BXOptionsManagerGetOptionsProviderByName(manager, chosen.c_str(), &provider), BX_RESULT_SUCCESS);
    BXStringHandle name = NewString();
    EXPECT_EQ(BXOptionsProviderGetName(provider, &name), BX_RESULT_SUCCESS);
    EXPECT_EQ(TextOf(name), chosen);
    uint32_t keys = 0;
    EXPECT_EQ(BXOptionsProviderGetNumKeys(provider, &keys), BX_RESULT_SUCCESS);
    BXTypedValueHandle value = NewValue();
    EXPECT_EQ(BXOptionsProviderGetValue(provider, "NoSuchKey", &value), BX_RESULT_NO_VALUE);
    if (keys > 0) {
      BXStringHandle key = NewString();
      EXPECT_EQ(BXOptionsProviderGetKeys(provider, 1, &key, &count), BX_RESULT_SUCCESS);
      const std::string text = TextOf(key);
      EXPECT_EQ(BXOptionsProviderGetValue(provider, text.c_str(), &value), BX_RESULT_SUCCESS) << text;
      const BXResult given_back = BXOptionsProviderSetValue(provider, text.c_str(), value);
      EXPECT_TRUE(given_back == BX_RESULT_SUCCESS || given_back == BX_RESULT_NO_VALUE) << text << ": " << given_back;
    }
    BXTypedValueRelease(&value);
  }

  /// The settings of a model or of one of its scenes or the host's.
  void Settings() {
    const BXModelHandle model = AnyModel();
    const BXSceneHandle scene = Chance(3) ? AnyOf(scenes_) : AnyOf(ScenesOf(model));
    switch (Pick(4)) {
      case 0: {
        // A scene's own, which it has only once it uses them; else the model's.
        BXRenderingOptionsHandle options = nullptr;
        if (scene && Chance(2)) {
          if (Chance(2)) BXSceneSetUseRenderingOptions(scene, true);
          bool own = false;
          EXPECT_EQ(BXSceneGetUseRenderingOptions(scene, &own), BX_RESULT_SUCCESS);
          EXPECT_EQ(BXSceneGetRenderingOptions(scene, &options), own ? BX_RESULT_SUCCESS : BX_RESULT_NO_VALUE);
        }
        if (!options) {
          ASSERT_EQ(BXModelGetRenderingOptions(model, &options), BX_RESULT_SUCCESS);
        }
        RenderingOptions(options);
        break;
      }
      case 1: {
        // A scene's, which it has once it used them; else the model's.
        BXShadowInfoHandle shadow = nullptr;
        if (scene && Chance(2)) {
          if (Chance(2)) BXSceneSetUseShadowInfo(scene, true);
          EXPECT_EQ(BXSceneGetShadowInfo(scene, &shadow), BX_RESULT_SUCCESS);
        }
        if (!shadow) {
          ASSERT_EQ(BXModelGetShadowInfo(model, &shadow), BX_RESULT_SUCCESS);
        }
        ShadowInfo(shadow);
        break;
      }
      case 2:
        Location(model);
        break;
      case 3:
        OptionsProviders(model);
        break;
    }
  }

  // ---- Typed values ----

  /// An array value of the items' copies.
  static BXTypedValueHandle ArrayOf(const std::vector<BXTypedValueHandle>& items) {
    const BXTypedValueHandle array = NewValue();
    EXPECT_EQ(BXTypedValueSetArrayItems(array, static_cast<uint32_t>(items.size()), items.data()), BX_RESULT_SUCCESS);
    return array;
  }

  static std::vector<BXTypedValueHandle> ItemsOf(BXTypedValueHandle array) {
    return ListOf<BXTypedValueHandle>(array, BXTypedValueGetNumArrayItems, BXTypedValueGetArrayItems);
  }

  /// An array of three numbers made to hold itself through its own item handles, twice: the library takes copies, or
  /// refuses a value that would nest too deep; no value becomes a cycle.
  static BXTypedValueHandle ArrayThatHoldsItself() {
    BXTypedValueHandle five = NewValue();
    BXTypedValueSetInt32(five, 5);
    const BXTypedValueHandle array = ArrayOf({five, five, five});
    BXTypedValueRelease(&five);
    std::vector<BXTypedValueHandle> items = ItemsOf(array);
    EXPECT_EQ(BXTypedValueSetArrayItems(array, 3, std::vector{items[0], items[1], array}.data()), BX_RESULT_SUCCESS);
    items = ItemsOf(array);
    EXPECT_EQ(items.size(), 3u);
    const BXResult nested = BXTypedValueSetArrayItems(items[2], 2, std::vector{array, items[0]}.data());
    EXPECT_TRUE(nested == BX_RESULT_SUCCESS || nested == BX_RESULT_OUT_OF_RANGE) << "result " << nested;
    return array;
  }

  /// Arrays in arrays, each around the last, until the library refuses one: that is the 257th level.
  static BXTypedValueHandle DeepestArray() {
    BXTypedValueHandle value = NewValue();
    BXTypedValueSetInt32(value, 1);
    uint32_t levels = 0;
    for (;; ++levels) {
      BXTypedValueHandle around = NewValue();
      if (BXTypedValueSetArrayItems(around, 1, &value) != BX_RESULT_SUCCESS) {
        BXTypedValueRelease(&around);
        break;
      }
      BXTypedValueRelease(&value);
      value = around;
      if (levels > 300) break;
    }
    EXPECT_EQ(levels, 256u) << "arrays nest 256 deep";
    return value;
  }

  /// Values of every kind that a dictionary of a model or of the host's objects takes, and gives back; some are
  /// kept.
  void TypedValues() {
    BXTypedValueHandle value = nullptr;
    switch (Pick(6)) {
      case 0:
        value = Chance(8) ? DeepestArray() : ArrayThatHoldsItself();
        break;
      case 1: {
        value = NewValue();
        EXPECT_EQ(BXTypedValueSetString(value, Chance(2) ? "a text" : "\xff\xfe"), BX_RESULT_SUCCESS);
        break;
      }
      case 2: {
        value = NewValue();
        const BXVector3d vector{Coordinate(), 1, 2};
        EXPECT_EQ(BXTypedValueSetVector3d(value, &vector), BX_RESULT_SUCCESS);
        break;
      }
      case 3: {
        value = NewValue();
        EXPECT_EQ(BXTypedValueSetTime(value, static_cast<BXTime>(Pick(1u << 30))), BX_RESULT_SUCCESS);
        break;
      }
      default: {
        constexpr BXTypedValueType kPlainTypes[] = {BX_TYPED_VALUE_TYPE_INT32, BX_TYPED_VALUE_TYPE_DOUBLE,
                                                    BX_TYPED_VALUE_TYPE_COLOR, BX_TYPED_VALUE_TYPE_BOOL};
        value = ValueOfType(kPlainTypes[Pick(std::size(kPlainTypes))]);
        break;
      }
    }
    // A getter of another type gives 9.
    int16_t small = 0;
    EXPECT_EQ(BXTypedValueGetInt16(value, &small), BX_RESULT_NO_VALUE);
    BXAttributeDictionaryHandle dictionary = nullptr;
    const BXEntityHandle entity = Chance(3) ? BXDrawingElementToEntity(LooseElement()) : nullptr;
    if (entity) {
      EXPECT_EQ(BXEntityGetAttributeDictionary(entity, "values", &dictionary), BX_RESULT_SUCCESS);
    } else {
      EXPECT_EQ(BXModelGetAttributeDictionary(AnyModel(), "values", &dictionary), BX_RESULT_SUCCESS);
    }
    EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "value", value), BX_RESULT_SUCCESS);
    BXTypedValueHandle read = NewValue();
    EXPECT_EQ(BXAttributeDictionaryGetValue(dictionary, "value", &read), BX_RESULT_SUCCESS);
    EXPECT_EQ(TypeOf(read), TypeOf(value));
    BXTypedValueRelease(&read);
    if (Chance(2)) {
      values_.push_back(value);
    } else {
      BXTypedValueRelease(&value);
    }
  }

  // ---- Axes, guides and polylines ----

  BXAxesHandle NewAxes() {
    BXAxesHandle axes = nullptr;
    if (Chance(2)) {
      EXPECT_EQ(BXAxesCreate(&axes), BX_RESULT_SUCCESS);
      return axes;
    }
    const BXPoint3d origin{Coordinate(), 0, 0};
    const BXVector3d x{0, 1, 0}, y{-1, 0, 0}, z{0, 0, 1}, skew{1, 1, 0};
    EXPECT_EQ(BXAxesCreateCustom(&axes, &origin, &x, &skew, &z), BX_RESULT_FAILED) << "axes not perpendicular";
    EXPECT_EQ(axes, nullptr);
    EXPECT_EQ(BXAxesCreateCustom(&axes, &origin, &x, &y, &z), BX_RESULT_SUCCESS);
    return axes;
  }

  BXPolyline3dHandle NewPolyline() {
    BXPolyline3dHandle polyline = nullptr;
    EXPECT_EQ(BXPolyline3dCreate(&polyline), BX_RESULT_SUCCESS);
    const BXPoint3d points[] = {{Coordinate(), 0, 0}, {1, Coordinate(), 0}, {2, 2, Coordinate()}};
    EXPECT_EQ(BXPolyline3dAddPoints(polyline, 3, points), BX_RESULT_SUCCESS);
    return polyline;
  }

  /// Axes of the host's, of a model and of a scene, guides and polylines: what the host made it releases, what a
  /// model or a scene holds refuses its release, and the colour of a layer of the host's that paints a loose guide,
  /// axes or polyline keeps the layer until the element goes or is painted otherwise.
  void AxesGuidesAndPolylines() {
    switch (Pick(5)) {
      case 0:
        axes_.push_back(NewAxes());
        if (Chance(2)) polylines_.push_back(NewPolyline());
        break;
      case 1: {
        const BXModelHandle model = AnyModel();
        const BXSceneHandle scene = AnyOf(ScenesOf(model));
        // A scene's, when it has axes of its own, or the model's.
        BXAxesHandle axes = nullptr;
        if (scene && Chance(2)) ExpectTakenOrMissing(BXSceneGetAxes(scene, &axes));
        if (!axes) {
          ASSERT_EQ(BXModelGetAxes(model, &axes), BX_RESULT_SUCCESS);
        }
        const BXAxesHandle held = axes;
        EXPECT_EQ(BXAxesRelease(&axes), BX_RESULT_FAILED) << "axes that a model or a scene keeps";
        EXPECT_EQ(axes, held);
        const BXPoint3d origin{Coordinate(), 1, 0};
        EXPECT_EQ(BXAxesSetOrigin(axes, &origin), BX_RESULT_SUCCESS);
        BXPoint3d read{};
        EXPECT_EQ(BXAxesGetOrigin(axes, &read), BX_RESULT_SUCCESS);
        EXPECT_EQ(read.x, origin.x);
        break;
      }
      case 2: {
        BXComponentDefinitionHandle definition = AnyOf(ReachOf(AnyModel()).definitions);
        BXAxesHandle axes = NewAxes();
        if (definition) {
          EXPECT_EQ(BXComponentDefinitionSetAxes(definition, axes), BX_RESULT_SUCCESS);
        }
        EXPECT_EQ(BXAxesRelease(&axes), BX_RESULT_SUCCESS);
        break;
      }
      case 3:
        ReleaseALayerWhoseColourPaints(PaintableLooseElement());
        break;
      case 4: {
        // A polyline painted with the colour of a layer of the host's, then released, leaves the layer free.
        BXPolyline3dHandle polyline = NewPolyline();
        const BXLayerHandle layer = NewLooseLayer();
        BXMaterialHandle colour = nullptr;
        EXPECT_EQ(BXLayerGetMaterial(layer, &colour), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXDrawingElementSetMaterial(BXPolyline3dToDrawingElement(polyline), colour), BX_RESULT_SUCCESS);
        if (Chance(2)) {
          EXPECT_EQ(BXDrawingElementSetLayer(BXPolyline3dToDrawingElement(polyline), layer), BX_RESULT_SUCCESS);
        }
        EXPECT_EQ(BXPolyline3dRelease(&polyline), BX_RESULT_SUCCESS);
        BXLayerHandle released = layer;
        EXPECT_EQ(BXLayerRelease(&released), BX_RESULT_SUCCESS) << "a layer that nothing uses any more";
        if (!released) Forget(layers_, layer);
        break;
      }
    }
  }

  /// A loose element of any kind that a material is given to: a face, an edge, a guide, axes or a polyline; null
  /// when the host holds none.
  BXDrawingElementHandle PaintableLooseElement() {
    std::vector<BXDrawingElementHandle> elements;
    if (BXDrawingElementHandle element = LooseElement()) elements.push_back(element);
    for (BXGuidePointHandle point : points_) elements.push_back(BXGuidePointToDrawingElement(point));
    for (BXGuideLineHandle line : lines_) elements.push_back(BXGuideLineToDrawingElement(line));
    for (BXAxesHandle axes : axes_) elements.push_back(BXAxesToDrawingElement(axes));
    for (BXPolyline3dHandle polyline : polylines_) elements.push_back(BXPolyline3dToDrawingElement(polyline));
    return AnyOf(elements);
  }

  // ---- Classifications ----

  /// A schema that the host loads into a model, and a type of it, applied to a definition: one of the model's takes
  /// it, one of another model or of no model is refused.
  void Classify() {
    const BXModelHandle model = AnyModel();
    BXClassificationsHandle classifications = nullptr;
    ASSERT_EQ(BXModelGetClassifications(model, &classifications), BX_RESULT_SUCCESS);
    BXSchemaHandle schema = nullptr;
    if (BXClassificationsGetSchema(classifications, kSchemaName, &schema) != BX_RESULT_SUCCESS) {
      ASSERT_EQ(BXClassificationsLoadSchema(classifications, files_.schema.c_str()), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXClassificationsGetSchema(classifications, kSchemaName, &schema), BX_RESULT_SUCCESS);
    } else if (Chance(3)) {
      EXPECT_EQ(BXClassificationsLoadSchema(classifications, files_.schema.c_str()), BX_RESULT_FAILED)
          << "a schema that the model holds";
    }
    BXSchemaTypeHandle type = nullptr;
    ASSERT_EQ(BXSchemaGetSchemaType(schema, kSchemaType, &type), BX_RESULT_SUCCESS);
    const auto components = [](BXModelHandle owner) {
      return ListOf<BXComponentDefinitionHandle>(owner, BXModelGetNumComponentDefinitions,
                                                 BXModelGetComponentDefinitions);
    };
    const BXModelHandle other = OtherModel(model);
    const BXComponentDefinitionHandle own = AnyOf(components(model));
    const BXComponentDefinitionHandle foreign = other && Chance(2) ? AnyOf(components(other)) : AnyOf(definitions_);
    if (own) {
      EXPECT_EQ(BXComponentDefinitionApplySchemaType(own, schema, type), BX_RESULT_SUCCESS);
    }
    if (foreign) {
      EXPECT_EQ(BXComponentDefinitionApplySchemaType(foreign, schema, type), BX_RESULT_FAILED)
          << "a schema of another model";
    }
  }

  // ---- Faces merged ----

  /// Merges the coplanar faces of a model, after two squares side by side are filled into it; sometimes every face
  /// of its root is released first, or between two merges.
  void MergeCoplanarFaces() {
    const BXModelHandle model = AnyModel();
    Input input = NewInput(false, 2);
    FillWith(input, RootOf(model), false);
    EXPECT_EQ(BXGeometryInputRelease(&input.input), BX_RESULT_SUCCESS);
    const auto release_the_roots_faces = [&] {
      for (BXFaceHandle face : FacesOf(RootOf(model))) EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
    };
    if (Chance(4)) release_the_roots_faces();
    EXPECT_EQ(BXModelMergeCoplanarFaces(model), BX_RESULT_SUCCESS);
    if (Chance(3)) {
      release_the_roots_faces();
      EXPECT_EQ(BXModelMergeCoplanarFaces(model), BX_RESULT_SUCCESS);
    }
  }

  // ---- A layer or material of the host's shared ----

  /// What the host's holders share: a layer of the host's, and the material that paints them (the host's, the
  /// layer's colour, or the colour that a loose edge made for itself).
  struct Shared {
    BXLayerHandle layer = nullptr;
    BXMaterialHandle material = nullptr;
  };

  /// Whether the layer's name is the default layer's, ignoring case.
  static bool BearsTheDefaultName(BXLayerHandle layer) {
    std::string name = NameOf(layer);
    for (char& letter : name) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return name == "layer0";
  }

  /// A name for a layer of the host's that a model's layer may bear: the default layer's, another of a model's, in
  /// its own case or another, or one of its own.
  std::string SharedLayerName() {
    std::string name = "shared " + std::to_string(Pick(3));
    if (Chance(2)) {
      name = "Layer0";
    } else if (const BXLayerHandle layer = AnyOf(ReachOf(AnyModel()).layers); layer && Chance(2)) {
      name = NameOf(layer);
    }
    if (Chance(3)) {
      for (char& letter : name) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    }
    return name;
  }

  /// A layer or material of the host's to share, old or new: a layer named like a model's at times, whose colour
  /// may paint the holders; a material with a texture or without, named like a model's at times; or the colour of a
  /// new loose edge.
  Shared NewShared() {
    Shared shared;
    switch (Pick(4)) {
      case 0:
      case 1:
        shared.layer = Chance(3) ? LooseForUse(layers_) : nullptr;
        if (!shared.layer) shared.layer = NewLooseLayer();
        if (Chance(2)) ExpectTakenOrRefused(BXLayerSetName(shared.layer, SharedLayerName().c_str()));
        if (Chance(2)) {
          EXPECT_EQ(BXLayerGetMaterial(shared.layer, &shared.material), BX_RESULT_SUCCESS);
        }
        break;
      case 2:
        shared.material = Chance(3) ? LooseForUse(materials_) : nullptr;
        if (!shared.material) {
          EXPECT_EQ(BXMaterialCreate(&shared.material), BX_RESULT_SUCCESS);
          BXMaterialSetName(shared.material, Chance(2) ? "brick" : "shared");
          if (Chance(2)) {
            EXPECT_EQ(BXMaterialSetTexture(shared.material, NewTexture(static_cast<uint8_t>(Pick(256)))),
                      BX_RESULT_SUCCESS);
          }
          materials_.push_back(shared.material);
        }
        if (Chance(3)) shared.layer = LooseForUse(layers_);
        break;
      case 3: {
        const BXPoint3d start{Coordinate(), 3, 4}, end{start.x + 2, 3, 5};
        BXEdgeHandle edge = nullptr;
        EXPECT_EQ(BXEdgeCreate(&edge, &start, &end), BX_RESULT_SUCCESS);
        const BXColor color{10, static_cast<uint8_t>(Pick(256)), 200, 255};
        EXPECT_EQ(BXEdgeSetColor(edge, &color), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXDrawingElementGetMaterial(BXEdgeToDrawingElement(edge), &shared.material), BX_RESULT_SUCCESS);
        KeepNewEdge(edge);
        own_colours_[shared.material] = edge;
        break;
      }
    }
    if (shared.layer) Used(shared.layer);
    if (shared.material) Used(shared.material);
    return shared;
  }

  /// Holds a new edge of the host's. One at the address of an edge freed before has made no colour of its own yet, so
  /// a colour noted for that edge is no longer its.
  void KeepNewEdge(BXEdgeHandle edge) {
    std::erase_if(own_colours_, [&](const auto& entry) { return entry.second == edge; });
    edges_.push_back(edge);
  }

  /// Whether the material is the colour of a layer of the host's or of a loose edge of the host's, which goes with
  /// its holder.
  bool IsHeldColour(BXMaterialHandle material) {
    for (BXLayerHandle layer : layers_) {
      BXMaterialHandle colour = nullptr;
      if (BXLayerGetMaterial(layer, &colour) == BX_RESULT_SUCCESS && colour == material) return true;
    }
    const auto own = own_colours_.find(material);
    if (own == own_colours_.end() || !Holds(edges_, own->second)) return false;
    // While the edge that made it still holds it.
    BXMaterialHandle held = nullptr;
    return BXDrawingElementGetMaterial(BXEdgeToDrawingElement(own->second), &held) == BX_RESULT_SUCCESS &&
           held == material;
  }

  /// Puts the element on the shared layer and paints it with the shared material. An element of no list takes what
  /// is the host's; an element of a list takes the host's layer and material, and refuses a colour that a holder of
  /// the host's keeps; what is no longer the host's it may take or refuse. A layer that joins a list of no model is
  /// that list's.
  void GiveShared(BXDrawingElementHandle element, const Shared& shared, bool in_a_list, bool in_a_loose_list) {
    if (shared.layer) {
      const bool hosts = Holds(layers_, shared.layer);
      const BXResult result = BXDrawingElementSetLayer(element, shared.layer);
      if (hosts) {
        EXPECT_EQ(result, BX_RESULT_SUCCESS) << "a layer of the host's";
      } else {
        ExpectTakenOrRefused(result);
      }
      if (hosts && result == BX_RESULT_SUCCESS) {
        if (in_a_loose_list) {
          ForgetLayerIfTaken(shared.layer);
        } else if (!in_a_list && !Holds(layers_in_use_, shared.layer)) {
          layers_in_use_.push_back(shared.layer);
        }
      }
    }
    if (!shared.material || !CarriesAMaterial(element)) return;
    // A layer that joined a model is the model's, with its colour.
    ForgetWhatModelsTook();
    const bool hosts = Holds(materials_, shared.material);
    const bool held_colour = IsHeldColour(shared.material);
    const BXResult result = BXDrawingElementSetMaterial(element, shared.material);
    if (hosts || (held_colour && !in_a_list)) {
      EXPECT_EQ(result, BX_RESULT_SUCCESS) << "a material of the host's";
    } else if (held_colour) {
      EXPECT_EQ(result, BX_RESULT_FAILED)
          << "a colour that a holder of the host's keeps, given to an element of a list";
    } else {
      ExpectTakenOrRefused(result);
    }
  }

  /// A layer of the host's that a list of no model took is that list's: the host forgets it. Whether the list took it
  /// or gave the element the list's layer of that name, a loose element tells: it takes a layer of the host's and
  /// refuses one of another owner.
  void ForgetLayerIfTaken(BXLayerHandle layer) {
    if (!Holds(layers_, layer)) return;
    BXFaceHandle probe = NewSquare(Coordinate(), Coordinate(), 0, 1);
    const BXResult result = BXDrawingElementSetLayer(BXFaceToDrawingElement(probe), layer);
    ExpectTakenOrRefused(result);
    EXPECT_EQ(BXFaceRelease(&probe), BX_RESULT_SUCCESS);
    if (result == BX_RESULT_SUCCESS) return;
    Forget(layers_, layer);
    Forget(layers_in_use_, layer);
  }

  /// A new face of the host's, on the shared layer and painted with the shared material.
  BXFaceHandle NewSharingFace(const Shared& shared) {
    BXFaceHandle face = NewSquare(Coordinate(), Coordinate(), Coordinate(), 1);
    GiveShared(BXFaceToDrawingElement(face), shared, false, false);
    return face;
  }

  /// Fills the list with a square on the shared layer and painted with the shared material, by a geometry input that
  /// then goes; gives whether the fill took it.
  bool FillShared(BXEntitiesHandle list, const Shared& shared, bool into_loose) {
    Input input{nullptr, shared.material, shared.layer, into_loose};
    EXPECT_EQ(BXGeometryInputCreate(&input.input), BX_RESULT_SUCCESS);
    const std::vector<BXPoint3d> corners = SquareCorners(1);
    EXPECT_EQ(BXGeometryInputSetVertices(input.input, static_cast<uint32_t>(corners.size()), corners.data()),
              BX_RESULT_SUCCESS);
    BXLoopInputHandle loop = SquareLoop(0);
    EXPECT_EQ(BXGeometryInputAddFace(input.input, &loop, nullptr), BX_RESULT_SUCCESS);
    if (shared.material) {
      BXMaterialInput paint{};
      paint.material = shared.material;
      ExpectTakenOrRefused(BXGeometryInputFaceSetFrontMaterial(input.input, 0, &paint));
    }
    if (shared.layer) ExpectTakenOrRefused(BXGeometryInputFaceSetLayer(input.input, 0, shared.layer));
    const size_t faces = FacesOf(list).size();
    FillWith(input, list, into_loose);
    const bool filled = FacesOf(list).size() > faces;
    if (filled && into_loose) ForgetLayerIfTaken(shared.layer);
    EXPECT_EQ(BXGeometryInputRelease(&input.input), BX_RESULT_SUCCESS);
    return filled;
  }

  /// Gives a layer or material of the host's to several holders at once: loose faces, edges, groups and instances,
  /// definitions of no model (by a face that joins them or by a fill), and elements of models; then some of the
  /// holders join a model by each way there is, which the other holders must outlive.
  void ShareALayerOrMaterial() {
    const Shared made = NewShared();
    std::vector<BXGroupHandle> groups;
    std::vector<BXComponentInstanceHandle> instances;
    std::vector<BXComponentDefinitionHandle> definitions;
    const uint32_t holders = 2 + Pick(4);
    if (telling_) {
      std::cout << "  shares " << (made.layer ? "the layer \"" + NameOf(made.layer) + "\"" : "no layer")
                << (!made.material                     ? ", no material"
                    : Holds(materials_, made.material) ? ", a material of the host's"
                                                       : ", a colour")
                << std::endl;
    }
    for (uint32_t holder = 0; holder < holders; ++holder) {
      const Shared shared = StillThere(made);
      const uint32_t kind = Pick(8);
      if (telling_) std::cout << "  holder " << kind << std::endl;
      switch (kind) {
        case 0:
          faces_.push_back(NewSharingFace(shared));
          break;
        case 1: {
          const BXPoint3d start{Coordinate(), 1, 1}, end{start.x + 1, 2, 1};
          BXEdgeHandle edge = nullptr;
          EXPECT_EQ(BXEdgeCreate(&edge, &start, &end), BX_RESULT_SUCCESS);
          GiveShared(BXEdgeToDrawingElement(edge), shared, false, false);
          KeepNewEdge(edge);
          break;
        }
        case 2: {
          BXGroupHandle group = nullptr;
          EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
          if (Chance(2)) {
            BXFaceHandle face = NewSquare(Coordinate(), 0, 7, 1);
            EXPECT_EQ(BXEntitiesAddFaces(ListOfGroup(group), 1, &face), BX_RESULT_SUCCESS);
          }
          GiveShared(BXGroupToDrawingElement(group), shared, false, false);
          groups_.push_back(group);
          groups.push_back(group);
          break;
        }
        case 3: {
          BXComponentDefinitionHandle definition = NewDefinition();
          BXComponentInstanceHandle instance = nullptr;
          EXPECT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
          GiveShared(BXComponentInstanceToDrawingElement(instance), shared, false, false);
          definitions_.push_back(definition);
          instances_.push_back(instance);
          instances.push_back(instance);
          break;
        }
        case 4: {
          // A face that joins a definition of no model, or a group's list, with what it shares.
          BXComponentDefinitionHandle definition = Chance(2) ? AnyOf(definitions) : nullptr;
          if (!definition) {
            definition = NewDefinition();
            definitions_.push_back(definition);
            definitions.push_back(definition);
          }
          const BXGroupHandle group = AnyOf(groups);
          const BXEntitiesHandle list = group && Chance(2) ? ListOfGroup(group) : ListOfDefinition(definition);
          BXFaceHandle face = NewSharingFace(shared);
          faces_.push_back(face);
          if (!HandOverElement(BXFaceToDrawingElement(face), list, nullptr)) break;
          Forget(faces_, face);
          ForgetLayerIfTaken(shared.layer);
          break;
        }
        case 5: {
          BXComponentDefinitionHandle definition = NewDefinition();
          definitions_.push_back(definition);
          definitions.push_back(definition);
          FillShared(ListOfDefinition(definition), shared, true);
          break;
        }
        case 6: {
          // An element of a model, of one model or of two.
          const BXDrawingElementHandle element = ModelElement(AnyModel());
          if (element) GiveShared(element, shared, true, false);
          break;
        }
        case 7: {
          // An element in the list of a definition or group of the host's.
          const BXEntitiesHandle list = LooseList();
          const std::vector<BXFaceHandle> faces = list ? FacesOf(list) : std::vector<BXFaceHandle>{};
          if (!faces.empty()) GiveShared(BXFaceToDrawingElement(AnyOf(faces)), shared, true, true);
          break;
        }
      }
      // What joined a model is the model's.
      ForgetWhatModelsTook();
    }
    if (Chance(3)) return;
    JoinSharingHolders(made, groups, instances, definitions);
  }

  /// What of the shared layer and material is surely there still: what the host or a model holds, and the colours
  /// that a holder of the host's keeps. What a definition of no model took may have gone with it, or with its join.
  Shared StillThere(const Shared& made) {
    std::set<const void*> held;
    for (BXModelHandle model : models_) held.merge(ResourcesOf(model));
    Shared there;
    if (Holds(layers_, made.layer) || held.contains(made.layer)) there.layer = made.layer;
    if (made.material &&
        (Holds(materials_, made.material) || IsHeldColour(made.material) || held.contains(made.material))) {
      there.material = made.material;
    }
    return there;
  }

  /// Some holders of what the host shares join a model, each by its own way: the layer or material by the model's
  /// lists, a group, an instance with its definition, a definition alone, a fill.
  void JoinSharingHolders(const Shared& made, const std::vector<BXGroupHandle>& groups,
                          const std::vector<BXComponentInstanceHandle>& instances,
                          const std::vector<BXComponentDefinitionHandle>& definitions) {
    const BXModelHandle model = AnyModel();
    const uint32_t joins = 1 + Pick(3);
    for (uint32_t join = 0; join < joins; ++join) {
      const Shared shared = StillThere(made);
      const uint32_t way = Pick(6);
      if (telling_) std::cout << "  join " << way << std::endl;
      switch (way) {
        case 0: {
          BXLayerHandle layer = shared.layer;
          if (!Holds(layers_, layer)) break;
          EXPECT_EQ(BXModelAddLayers(model, 1, &layer), BX_RESULT_SUCCESS);
          Forget(layers_, layer);
          Forget(layers_in_use_, layer);
          break;
        }
        case 1:
          if (Holds(materials_, shared.material)) AddMaterial(model, shared.material);
          break;
        case 2: {
          const BXGroupHandle group = AnyOf(groups);
          if (!group || !Holds(groups_, group)) break;
          const BXEntitiesHandle list = ModelList(model);
          if (HandOver(
                  model, list, [&] { return UsedByGroup(group); }, [&] { return BXEntitiesAddGroup(list, group); })) {
            Forget(groups_, group);
          }
          break;
        }
        case 3: {
          const BXComponentInstanceHandle instance = AnyOf(instances);
          if (instance && Holds(instances_, instance)) PlaceAnInstance(instance);
          break;
        }
        case 4: {
          BXComponentDefinitionHandle definition = AnyOf(definitions);
          if (!definition || !Holds(definitions_, definition)) break;
          if (HandOver(
                  model, nullptr, [&] { return UsedWithin(ListOfDefinition(definition)); },
                  [&] { return BXModelAddComponentDefinitions(model, 1, &definition); })) {
            Forget(definitions_, definition);
          }
          break;
        }
        case 5:
          FillShared(ModelList(model), shared, false);
          break;
      }
      ForgetWhatModelsTook();
    }
  }

  /// Whether an element of the host's, or of a list of the host's, is painted with the material.
  bool PaintsTheHostsElements(BXMaterialHandle material) {
    std::set<const void*> used;
    for (BXFaceHandle face : faces_) AddUsedBy(BXFaceToDrawingElement(face), used);
    for (BXEdgeHandle edge : edges_) AddUsedBy(BXEdgeToDrawingElement(edge), used);
    for (BXComponentInstanceHandle instance : instances_) {
      AddUsedBy(BXComponentInstanceToDrawingElement(instance), used);
    }
    for (BXGroupHandle group : groups_) used.merge(UsedByGroup(group));
    for (BXComponentDefinitionHandle definition : definitions_) used.merge(UsedWithin(ListOfDefinition(definition)));
    return used.contains(material);
  }

  /// Whether the layer's colour paints an element of the host's, of a list of the host's or of a model.
  bool ColourPaints(BXLayerHandle layer) {
    BXMaterialHandle colour = nullptr;
    if (BXLayerGetMaterial(layer, &colour) != BX_RESULT_SUCCESS) return false;
    if (PaintsTheHostsElements(colour)) return true;
    for (BXModelHandle model : models_) {
      for (BXEntitiesHandle list : ReachOf(model).lists) {
        if (UsedWithin(list).contains(colour)) return true;
      }
    }
    return false;
  }

  /// Gives a material of the host's to the model's list, which refuses one that paints an element of the host's or
  /// of a list of the host's; gives whether the model took it.
  bool AddMaterial(BXModelHandle model, BXMaterialHandle material) {
    const bool painting = PaintsTheHostsElements(material);
    const BXResult result = BXModelAddMaterials(model, 1, &material);
    EXPECT_EQ(result, painting ? BX_RESULT_FAILED : BX_RESULT_SUCCESS)
        << (painting ? "a material that an element of the host's is painted with" : "a material of the host's");
    if (result != BX_RESULT_SUCCESS) return false;
    Forget(materials_, material);
    return true;
  }

  /// Takes one of the loose objects out of the host's list, if it holds any, and releases it.
  template <typename Handle>
  void ReleaseAnyOf(std::vector<Handle>& handles, BXResult (*release)(Handle*)) {
    if (Handle handle = TakeAnyOf(handles)) {
      EXPECT_EQ(release(&handle), BX_RESULT_SUCCESS);
    }
  }

  /// Releases a loose object of the host's in the middle of the sequence, a holder of what is shared or what it
  /// shares: a face, an edge, a group, an instance, a definition, a layer or a material. A layer or material that
  /// something uses is refused, and stays.
  void ReleaseALooseObject() {
    switch (Pick(7)) {
      case 0:
        ReleaseAnyOf(faces_, BXFaceRelease);
        break;
      case 1:
        ReleaseAnyOf(edges_, BXEdgeRelease);
        break;
      case 2:
        if (BXGroupHandle group = TakeAnyOf(groups_)) ReleaseUnplaced(BXGroupToComponentInstance(group));
        break;
      case 3:
        ReleaseAnyOf(instances_, BXComponentInstanceRelease);
        break;
      case 4:
        ReleaseAnyOf(definitions_, BXComponentDefinitionRelease);
        break;
      case 5: {
        const BXLayerHandle layer = AnyOf(layers_);
        if (!layer || NamedByKeptInputs(layer)) break;
        BXLayerHandle released = layer;
        ExpectTakenOrRefused(BXLayerRelease(&released));
        if (!released) {
          Forget(layers_, layer);
          Forget(layers_in_use_, layer);
        }
        break;
      }
      case 6: {
        const BXMaterialHandle material = AnyOf(materials_);
        if (!material || NamedByKeptInputs(material)) break;
        BXMaterialHandle released = material;
        const BXResult result = BXMaterialRelease(&released);
        EXPECT_EQ(result, PaintsTheHostsElements(material) ? BX_RESULT_FAILED : BX_RESULT_SUCCESS)
            << "a material of the host's";
        if (!released) Forget(materials_, material);
        break;
      }
    }
  }

  /// What the elements of a model use is the model's: no layer or material of the host's, nor a colour that a holder
  /// of the host's keeps. What every holder of the host's is painted with and on is readable.
  void ExpectWhatModelsUseIsTheirs() {
    for (BXModelHandle model : models_) {
      for (BXEntitiesHandle list : ReachOf(model).lists) {
        for (const void* used : UsedWithin(list)) {
          const auto layer = static_cast<BXLayerHandle>(const_cast<void*>(used));
          const auto material = static_cast<BXMaterialHandle>(const_cast<void*>(used));
          EXPECT_FALSE(Holds(layers_, layer)) << "an element of a model on a layer of the host's";
          EXPECT_FALSE(Holds(materials_, material)) << "an element of a model painted with a material of the host's";
        }
      }
    }
    for (BXFaceHandle face : faces_) host_calls::ReadLayerOf(BXFaceToDrawingElement(face));
    for (BXEdgeHandle edge : edges_) host_calls::ReadLayerOf(BXEdgeToDrawingElement(edge));
    for (BXGroupHandle group : groups_) host_calls::ReadLayerOf(BXGroupToDrawingElement(group));
    for (BXComponentInstanceHandle instance : instances_) {
      host_calls::ReadLayerOf(BXComponentInstanceToDrawingElement(instance));
    }
    std::set<BXEntitiesHandle> walked;
    for (BXComponentDefinitionHandle definition : definitions_)
      host_calls::WalkList(ListOfDefinition(definition), walked);
    for (BXGroupHandle group : groups_) host_calls::WalkList(ListOfGroup(group), walked);
    std::set<const void*> used;
    for (BXFaceHandle face : faces_) AddUsedBy(BXFaceToDrawingElement(face), used);
    for (BXEdgeHandle edge : edges_) AddUsedBy(BXEdgeToDrawingElement(edge), used);
    for (BXGroupHandle group : groups_) AddUsedBy(BXGroupToDrawingElement(group), used);
    for (BXComponentInstanceHandle instance : instances_) {
      AddUsedBy(BXComponentInstanceToDrawingElement(instance), used);
    }
    for (const void* material : used) {
      if (BXMaterialHandle handle = BXMaterialFromEntity(static_cast<BXEntityHandle>(const_cast<void*>(material)))) {
        host_calls::ReadMaterial(handle);
      }
    }
  }

  // ---- Undo recording ----

  /// The host switches undo recording on or off between two calls.
  void SwitchUndoRecording() { Chance(2) ? BXInitialize() : BXTerminate(); }

  /// Saves a model in the newest version and reads it back, now and then.
  void SaveAndReloadNowAndThen() {
    if (Chance(4)) SaveAndReload(AnyModel());
  }

  void ReleaseAModelNowAndThen() {
    if (Chance(3)) ReleaseAModel();
  }

  void PlaceOrSaveAnInstance() { Chance(5) ? SaveAnInstance() : PlaceAnInstance(); }

  // ---- The end ----

  /// Releases every object of the pool, each of which is the host's alone.
  template <typename Handle>
  static void ReleaseAll(std::vector<Handle>& pool, BXResult (*release)(Handle*)) {
    for (Handle handle : pool) EXPECT_EQ(release(&handle), BX_RESULT_SUCCESS);
    pool.clear();
  }

  /// Releases the helpers that the host kept, before the materials and layers that they name.
  void ReleaseHelpers() {
    for (Input& input : inputs_) EXPECT_EQ(BXGeometryInputRelease(&input.input), BX_RESULT_SUCCESS);
    inputs_.clear();
    ReleaseAll(loops_, BXLoopInputRelease);
    ReleaseAll(writers_, BXTextureWriterRelease);
    ReleaseAll(uv_helpers_, BXUVHelperRelease);
    for (KeptMesh& kept : meshes_) EXPECT_EQ(BXMeshHelperRelease(&kept.mesh), BX_RESULT_SUCCESS);
    meshes_.clear();
    ReleaseAll(values_, BXTypedValueRelease);
    dictionaries_.clear();
  }

  /// Releases the loose objects that the host still holds, containers first. A layer that an element of a model is
  /// on waits for the last model while the library cannot refuse its release; so does, at first, what still paints
  /// or is placed.
  void ReleaseLooseObjects(bool last) {
    ReleaseHelpers();
    ReleaseAll(instances_, BXComponentInstanceRelease);
    for (BXGroupHandle group : groups_) ReleaseUnplaced(BXGroupToComponentInstance(group));
    groups_.clear();
    for (BXImageHandle image : images_) ReleaseUnplaced(reinterpret_cast<BXComponentInstanceHandle>(image));
    images_.clear();
    ReleaseAll(definitions_, BXComponentDefinitionRelease);
    ReleaseAll(faces_, BXFaceRelease);
    ReleaseAll(edges_, BXEdgeRelease);
    ReleaseAll(arcs_, BXArcCurveRelease);
    ReleaseAll(planes_, BXSectionPlaneRelease);
    ReleaseAll(lines_, BXGuideLineRelease);
    ReleaseAll(points_, BXGuidePointRelease);
    ReleaseAll(axes_, BXAxesRelease);
    ReleaseAll(polylines_, BXPolyline3dRelease);
    ReleaseAll(scenes_, BXSceneRelease);
    ReleaseAll(cameras_, BXCameraRelease);
    std::vector<BXLayerHandle> layers_left;
    for (BXLayerHandle layer : layers_) {
      if (!last && !kLayerReleaseRefusesLayersInUse && Holds(layers_in_use_, layer)) {
        layers_left.push_back(layer);
        continue;
      }
      BXLayerHandle released = layer;
      const BXResult result = BXLayerRelease(&released);
      if (result != BX_RESULT_SUCCESS) layers_left.push_back(layer);
      if (last) {
        EXPECT_EQ(result, BX_RESULT_SUCCESS) << "a layer of no model";
      }
    }
    layers_ = layers_left;
    if (last) layers_in_use_.clear();
    std::vector<BXMaterialHandle> materials_left;
    for (BXMaterialHandle material : materials_) {
      BXMaterialHandle released = material;
      const BXResult result = BXMaterialRelease(&released);
      if (result != BX_RESULT_SUCCESS) materials_left.push_back(material);
      if (last) {
        EXPECT_EQ(result, BX_RESULT_SUCCESS) << "a material of no model";
      }
    }
    materials_ = materials_left;
    for (BXTextureHandle texture : textures_) {
      EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
    }
    textures_.clear();
  }

  /// Saves the model, in a random version at the end, and loads it again; the file holds what the model holds.
  /// What a save of the model must bring back: its census, with the count of the component definitions that its own
  /// lists place, and the count of those it lists.
  struct Saved {
    host_calls::Census census;
    uint32_t components = 0;
  };

  static Saved SavedOf(BXModelHandle model) {
    Saved saved{CensusOf(model), ComponentDefinitionCount(model)};
    if (kSavesKeepTheDefinitionCount) {
      // Every definition is written; one that only the host's unplaced instances name counts as used before and
      // not after, for those instances are not the model's and stay out of the file.
      saved.census.statistics.component_definitions = static_cast<int32_t>(PlacedDefinitionsOf(model));
    }
    return saved;
  }

  /// Expects the model read back from a save in the version to hold what was saved, but for what the version cannot
  /// hold, and each of its lists the box that its elements make.
  static void ExpectReadBack(const Saved& saved, BXModelHandle reloaded, uint32_t version) {
    host_calls::Census after = CensusOf(reloaded);
    if (kSavesKeepTheDefinitionCount) {
      EXPECT_EQ(ComponentDefinitionCount(reloaded), saved.components) << "version " << version;
    } else {
      after.statistics.component_definitions = saved.census.statistics.component_definitions;
    }
    host_calls::ExpectReloadedAsSaved(saved.census, after, version);
    host_calls::ExpectFreshBoxes(reloaded);
  }

  /// Saves the model in a random version and reads it back, as a model apart, which holds what was saved; the model
  /// goes on.
  void SaveAndReload(BXModelHandle model) {
    const std::string path = "model" + std::to_string(saves_++ % 3) + ".bxm";
    const uint32_t version = Pick(BX_MODEL_VERSION_16 + 1);
    ASSERT_EQ(BXModelSaveToFileWithVersion(model, path.c_str(), version), BX_RESULT_SUCCESS) << "version " << version;
    BXModelHandle reloaded = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&reloaded, path.c_str()), BX_RESULT_SUCCESS) << "version " << version;
    ExpectReadBack(SavedOf(model), reloaded, version);
    Walk(reloaded);
    BXModelRelease(&reloaded);
  }

  static uint32_t ComponentDefinitionCount(BXModelHandle model) {
    uint32_t count = 0;
    EXPECT_EQ(BXModelGetNumComponentDefinitions(model, &count), BX_RESULT_SUCCESS);
    return count;
  }

  /// How many of the model's component definitions have an instance in the model's own lists.
  static size_t PlacedDefinitionsOf(BXModelHandle model) {
    const std::vector<BXComponentDefinitionHandle> components =
        ListOf<BXComponentDefinitionHandle>(model, BXModelGetNumComponentDefinitions, BXModelGetComponentDefinitions);
    std::vector<BXEntitiesHandle> lists{RootOf(model)};
    for (BXComponentDefinitionHandle definition : DefinitionsOf(model)) lists.push_back(ListOfDefinition(definition));
    std::set<BXComponentDefinitionHandle> placed;
    for (BXEntitiesHandle list : lists) {
      for (BXComponentInstanceHandle instance :
           ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances)) {
        BXComponentDefinitionHandle definition = nullptr;
        if (BXComponentInstanceGetDefinition(instance, &definition) != BX_RESULT_SUCCESS) continue;
        if (std::find(components.begin(), components.end(), definition) != components.end()) {
          placed.insert(definition);
        }
      }
    }
    return placed.size();
  }

  const uint32_t seed_;
  std::mt19937 random_;
  const HostFiles& files_;
  std::vector<BXModelHandle> models_;
  /// The model whose history the library takes for the current one: the first made or read while none was, until
  /// its release; null while none is.
  BXModelHandle current_ = nullptr;
  bool telling_ = false;
  int saves_ = 0;

  // The loose objects that are still the host's.
  std::vector<BXFaceHandle> faces_;
  std::vector<BXEdgeHandle> edges_;
  std::vector<BXArcCurveHandle> arcs_;
  std::vector<BXMaterialHandle> materials_;
  std::vector<BXTextureHandle> textures_;
  std::vector<BXLayerHandle> layers_;
  /// Those of layers_ that an element is on.
  std::vector<BXLayerHandle> layers_in_use_;
  /// The materials and layers of the host's that it gave to an element or a fill.
  std::set<const void*> used_;
  /// The colours that loose edges of the host's made for themselves, shared with other holders, and their edges.
  std::map<BXMaterialHandle, BXEdgeHandle> own_colours_;
  /// The definitions of the host's that went into a loose definition or group with an instance.
  std::set<BXComponentDefinitionHandle> nested_;
  std::vector<BXComponentDefinitionHandle> definitions_;
  std::vector<BXComponentInstanceHandle> instances_;
  std::vector<BXGroupHandle> groups_;
  std::vector<BXImageHandle> images_;
  std::vector<BXSceneHandle> scenes_;
  std::vector<BXSectionPlaneHandle> planes_;
  std::vector<BXGuideLineHandle> lines_;
  std::vector<BXGuidePointHandle> points_;
  std::vector<BXCameraHandle> cameras_;
  std::vector<BXAxesHandle> axes_;
  std::vector<BXPolyline3dHandle> polylines_;

  // What the host keeps that names a model's objects, or was made from them.
  std::vector<Input> inputs_;
  std::vector<BXLoopInputHandle> loops_;
  std::vector<BXTextureWriterHandle> writers_;
  std::vector<BXUVHelperHandle> uv_helpers_;
  std::vector<KeptMesh> meshes_;
  std::vector<BXTypedValueHandle> values_;
  /// Dictionaries of a model's root, forgotten with their model.
  std::vector<std::pair<BXModelHandle, BXAttributeDictionaryHandle>> dictionaries_;

  static const host_calls::Action<CarelessHost> kActions[];
};

const host_calls::Action<CarelessHost> CarelessHost::kActions[] = {
    {"make a loose object", 4, &CarelessHost::MakeLooseObject},
    {"hand over a loose object", 4, &CarelessHost::HandOverLooseObject},
    {"give another model's object", 2, &CarelessHost::GiveAnotherModelsObject},
    {"paint something", 2, &CarelessHost::PaintSomething},
    {"release something held", 2, &CarelessHost::ReleaseSomethingHeld},
    {"give, then release", 2, &CarelessHost::GiveThenRelease},
    {"place or save an instance", 2, &CarelessHost::PlaceOrSaveAnInstance},
    {"fill", 2, &CarelessHost::Fill},
    {"cameras", 2, &CarelessHost::Cameras},
    {"scenes", 2, &CarelessHost::Scenes},
    {"set an attribute", 2, &CarelessHost::SetAttribute},
    {"move a texture", 2, &CarelessHost::MoveATexture},
    {"release a model now and then", 2, &CarelessHost::ReleaseAModelNowAndThen},
    {"release the current model", 1, &CarelessHost::ReleaseTheCurrentModel},
    {"replace a model by its file", 1, &CarelessHost::ReplaceAModelByItsFile},
    {"save and reload now and then", 1, &CarelessHost::SaveAndReloadNowAndThen},
    {"switch undo recording", 1, &CarelessHost::SwitchUndoRecording},
    {"keep a helper", 3, &CarelessHost::KeepAHelper},
    {"use a kept helper", 3, &CarelessHost::UseAHelper},
    {"settings", 2, &CarelessHost::Settings},
    {"typed values", 2, &CarelessHost::TypedValues},
    {"axes, guides and polylines", 2, &CarelessHost::AxesGuidesAndPolylines},
    {"classify", 1, &CarelessHost::Classify},
    {"merge coplanar faces", 1, &CarelessHost::MergeCoplanarFaces},
    {"share a layer or material", 4, &CarelessHost::ShareALayerOrMaterial},
    {"release a loose object", 2, &CarelessHost::ReleaseALooseObject},
};

void CarelessHost::Step(uint32_t index) {
  host_calls::SeedStep(random_, seed_, index);
  const host_calls::Action<CarelessHost>& action = host_calls::ChooseAction(kActions, random_);
  SCOPED_TRACE(action.name);
  if (telling_) std::cout << index << ": " << action.name << std::endl;
  (this->*action.run)();
  ForgetWhatModelsTook();
  ExpectWhatModelsUseIsTheirs();
  ExpectFreshBoxes();
}

void CarelessHost::ExpectFreshBoxes() {
  for (BXModelHandle model : models_) host_calls::ExpectFreshBoxes(model);
  host_calls::FreshBoxes boxes;
  for (BXComponentDefinitionHandle definition : definitions_) {
    host_calls::ExpectTheFreshBox(ListOfDefinition(definition), boxes, "the list of a definition of the host's");
  }
  for (BXGroupHandle group : groups_) {
    host_calls::ExpectTheFreshBox(ListOfGroup(group), boxes, "the list of a group of the host's");
  }
}

/// A classification schema of one type, named kSchemaName.
std::string WriteSchema() {
  const std::string path = (TestFolder() / (std::string(kSchemaName) + ".xsd")).string();
  WriteTestFile(path, R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:rooms">
  <xs:complexType name="Room"><xs:attribute name="Area" type="xs:double"/></xs:complexType>
</xs:schema>
)");
  return path;
}

/// A small picture for images, written through the interface itself.
std::string WritePicture() {
  BXTextureHandle texture = NewTexture(50);
  const std::string path = (TestFolder() / "picture.png").string();
  EXPECT_EQ(BXTextureWriteToFile(texture, path.c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
  return path;
}

class CarelessHostTrial : public host_calls::SeedRangeTrial {};

INSTANTIATE_TEST_SUITE_P(SeedRanges, CarelessHostTrial, testing::Range(0u, CarelessHostTrial::kRanges),
                         CarelessHostTrial::RangeName);

TEST_P(CarelessHostTrial, NeitherCrashesNorLeaksNorCorruptsWhateverTheHostGetsWrong) {
  bool alone = false;
  const std::vector<uint32_t> seeds = host_calls::SeedsOfRange(GetParam(), kSeedVariables, kDefaultSequences, &alone);
  if (seeds.empty()) return;
  const HostFiles files{WritePicture(), WriteSchema()};
  // A sequence run alone leaves out the steps that BRIXELON_CARELESS_SKIP lists, as "3,5", while it is reduced.
  const std::set<uint32_t> skipped = host_calls::StepsListed("BRIXELON_CARELESS_SKIP");
  const auto start = std::chrono::steady_clock::now();
  for (const uint32_t seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Undo recording on or off for the whole sequence, or switched between steps.
    if (kReleasedModelsLeaveNoUndoSteps && seed % 2) {
      BXTerminate();
    } else {
      BXInitialize();
    }
    CarelessHost host(seed, files);
    if (alone) host.TellTheActions();
    const uint32_t steps = 20 + seed % 25;
    for (uint32_t step = 0; step < steps && !HasFatalFailure(); ++step) {
      if (alone && skipped.contains(step)) continue;
      SCOPED_TRACE("step " + std::to_string(step));
      host.Step(step);
    }
    host.Finish();
    if (HasFailure()) return;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::cout << seeds.size() << " sequences in " << took.count() << " s\n";
}

}  // namespace

namespace {

BXModelHandle NewModel() {
  BXModelHandle model = nullptr;
  EXPECT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  return model;
}

TEST(CarelessHostFindings, ADefinitionReleasedUnderItsInstancesLeavesAModelThatSavesAndLoads) {
  BXInitialize();
  BXModelHandle model = NewModel();
  BXComponentDefinitionHandle definition = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
  BXEntitiesHandle inside = nullptr;
  BXComponentDefinitionGetEntities(definition, &inside);
  BXFaceHandle face = NewSquare(0, 0, 0, 1);
  ASSERT_EQ(BXEntitiesAddFaces(inside, 1, &face), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &definition), BX_RESULT_SUCCESS);
  for (int i = 0; i < 2; ++i) {
    BXComponentInstanceHandle instance = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEntitiesAddInstance(RootOf(model), instance, nullptr), BX_RESULT_SUCCESS);
  }
  ASSERT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);

  ASSERT_EQ(BXModelSaveToFile(model, "left.bxm"), BX_RESULT_SUCCESS);
  BXModelHandle reloaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&reloaded, "left.bxm"), BX_RESULT_SUCCESS);
  // The instances stay as they were, without a definition.
  uint32_t count = 0;
  EXPECT_EQ(BXEntitiesGetNumInstances(RootOf(reloaded), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  BXModelRelease(&reloaded);
  BXModelRelease(&model);
}

TEST(CarelessHostFindings, ALayersColourStaysOutOfTheModelsMaterials) {
  BXInitialize();
  BXModelHandle model = NewModel();
  BXLayerHandle layer = nullptr;
  ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddLayers(model, 1, &layer), BX_RESULT_SUCCESS);
  BXMaterialHandle colour = nullptr;
  ASSERT_EQ(BXLayerGetMaterial(layer, &colour), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelAddMaterials(model, 1, &colour), BX_RESULT_SUCCESS);
  uint32_t count = 0;
  EXPECT_EQ(BXModelGetNumMaterials(model, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  // The layer takes its colour with it, and the model's materials name nothing freed.
  ASSERT_EQ(BXLayerRelease(&layer), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelGetNumMaterials(model, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(BXModelSaveToFile(model, "colours.bxm"), BX_RESULT_SUCCESS);
  BXModelRelease(&model);
}

}  // namespace
