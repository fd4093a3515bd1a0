#pragma once

// What the trials of whole call sequences share: reading texts, lists and the contents of a model through the
// interface alone, as a host does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "brixelon/brixelon.h"

namespace host_calls {

// ---- Seeded trials ----

/// Whether the build checks addresses, whose calls take several times longer.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

/// The environment variables of a trial of seeded sequences.
struct SeedVariables {
  /// Runs that one seed alone, to reproduce a finding; every range but its own then runs nothing.
  const char* seed;
  /// Sets how many sequences each range runs.
  const char* count;
};

/// The seeds that range `range` runs: range r holds the seeds from r * 100000 on. `alone` tells whether one seed was
/// asked for.
inline std::vector<uint32_t> SeedsOfRange(uint32_t range, const SeedVariables& variables, int default_count,
                                          bool* alone) {
  constexpr uint32_t kRangeSize = 100000;
  if (const char* const text = std::getenv(variables.seed)) {
    *alone = true;
    const auto seed = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
    if (seed / kRangeSize != range) return {};
    return {seed};
  }
  *alone = false;
  const char* const text = std::getenv(variables.count);
  const int asked = text ? std::atoi(text) : 0;
  std::vector<uint32_t> seeds;
  for (int i = 0; i < (asked > 0 ? asked : default_count); ++i) seeds.push_back(range * kRangeSize + uint32_t(i));
  return seeds;
}

/// A trial of seeded sequences, one test case for each of eight seed ranges, which ctest runs side by side. Each case
/// leaves undo recording off, as BXInitialize sets it, whatever its sequences switched.
class SeedRangeTrial : public testing::TestWithParam<uint32_t> {
 protected:
  ~SeedRangeTrial() override { BXInitialize(); }

 public:
  static constexpr uint32_t kRanges = 8;
  static std::string RangeName(const testing::TestParamInfo<uint32_t>& info) {
    return "Range" + std::to_string(info.param);
  }
};

/// An action of a trial's table: its name for the trace, how often it comes among the others, and the step.
template <typename Host>
struct Action {
  const char* name;
  uint32_t weight;
  void (Host::*run)();
};

/// Step `index` of sequence `seed` draws from a stream of its own, so that a sequence run without some of its steps
/// makes the others as before, as far as what the others find lets it.
inline void SeedStep(std::mt19937& random, uint32_t seed, uint32_t index) {
  std::seed_seq stream{seed, index + 1};
  random.seed(stream);
}

/// The index of the stream of a sequence's end, after its steps.
inline constexpr uint32_t kLastStep = UINT32_MAX - 1;

/// An action of the table, drawn by its weight.
template <typename Host, size_t kCount>
const Action<Host>& ChooseAction(const Action<Host> (&actions)[kCount], std::mt19937& random) {
  uint32_t total = 0;
  for (const Action<Host>& action : actions) total += action.weight;
  uint32_t pick = std::uniform_int_distribution<uint32_t>(0, total - 1)(random);
  const Action<Host>* chosen = actions;
  while (pick >= chosen->weight) pick -= (chosen++)->weight;
  return *chosen;
}

/// The steps that the environment variable lists, as "3,5": a sequence run alone leaves them out while it is
/// reduced.
inline std::set<uint32_t> StepsListed(const char* variable) {
  std::set<uint32_t> steps;
  const char* text = std::getenv(variable);
  while (text && *text) {
    char* end = nullptr;
    const unsigned long step = std::strtoul(text, &end, 10);
    if (end == text) break;
    steps.insert(static_cast<uint32_t>(step));
    text = *end ? end + 1 : end;
  }
  return steps;
}

// ---- Reading a model ----

/// The root entity list of the model.
inline BXEntitiesHandle RootOf(BXModelHandle model) {
  BXEntitiesHandle entities = nullptr;
  EXPECT_EQ(BXModelGetEntities(model, &entities), BX_RESULT_SUCCESS);
  return entities;
}

/// The string's text; the string is released.
inline std::string TextOf(BXStringHandle& string) {
  uint32_t length = 0;
  BXStringGetUTF8Length(string, &length);
  std::string text(length + 1, '\0');
  uint32_t count = 0;
  BXStringGetUTF8(string, length + 1, text.data(), &count);
  text.resize(length);
  BXStringRelease(&string);
  return text;
}

/// Everything that a counter and a getter of the same owner give, the getter called with the counter's count.
template <typename Handle, typename Owner, typename GetCount, typename GetList>
std::vector<Handle> ListOf(Owner owner, GetCount get_count, GetList get_list) {
  uint32_t count = 0;
  get_count(owner, &count);
  std::vector<Handle> handles(count);
  if (count > 0) get_list(owner, count, handles.data(), &count);
  handles.resize(count);
  return handles;
}

inline std::vector<BXFaceHandle> FacesOf(BXEntitiesHandle entities) {
  return ListOf<BXFaceHandle>(entities, BXEntitiesGetNumFaces, BXEntitiesGetFaces);
}

inline std::vector<BXEdgeHandle> EdgesOf(BXEntitiesHandle entities, bool standalone_only = false) {
  uint32_t count = 0;
  BXEntitiesGetNumEdges(entities, standalone_only, &count);
  std::vector<BXEdgeHandle> edges(count);
  if (count > 0) BXEntitiesGetEdges(entities, standalone_only, count, edges.data(), &count);
  edges.resize(count);
  return edges;
}

/// The definitions a model lists, of components and of groups.
inline std::vector<BXComponentDefinitionHandle> DefinitionsOf(BXModelHandle model) {
  auto definitions =
      ListOf<BXComponentDefinitionHandle>(model, BXModelGetNumComponentDefinitions, BXModelGetComponentDefinitions);
  for (BXComponentDefinitionHandle definition :
       ListOf<BXComponentDefinitionHandle>(model, BXModelGetNumGroupDefinitions, BXModelGetGroupDefinitions)) {
    definitions.push_back(definition);
  }
  return definitions;
}

inline std::vector<BXSceneHandle> ScenesOf(BXModelHandle model) {
  uint32_t count = 0;
  BXModelGetNumScenes(model, &count);
  std::vector<BXSceneHandle> scenes(count, nullptr);
  if (count > 0) BXModelGetScenes(model, count, scenes.data(), &count);
  scenes.resize(count);
  return scenes;
}

inline BXEntitiesHandle ListOfDefinition(BXComponentDefinitionHandle definition) {
  BXEntitiesHandle entities = nullptr;
  EXPECT_EQ(BXComponentDefinitionGetEntities(definition, &entities), BX_RESULT_SUCCESS);
  return entities;
}

inline BXEntitiesHandle ListOfGroup(BXGroupHandle group) {
  BXEntitiesHandle entities = nullptr;
  EXPECT_EQ(BXGroupGetEntities(group, &entities), BX_RESULT_SUCCESS);
  return entities;
}

/// What a model holds, as a host can see it, in an order that does not depend on the order of the lists.
struct Census {
  BXModelStatistics statistics{};
  std::vector<std::string> materials;
  std::vector<std::string> layers;
  /// Each dictionary of the root with its number of keys.
  std::vector<std::pair<std::string, uint32_t>> dictionaries;

  bool operator==(const Census& other) const {
    const auto& a = statistics;
    const auto& b = other.statistics;
    return std::tie(a.edges, a.faces, a.component_instances, a.groups, a.images, a.component_definitions, a.layers,
                    a.materials, materials, layers, dictionaries) ==
           std::tie(b.edges, b.faces, b.component_instances, b.groups, b.images, b.component_definitions, b.layers,
                    b.materials, other.materials, other.layers, other.dictionaries);
  }
};

inline void PrintTo(const Census& census, std::ostream* out) {
  const auto& s = census.statistics;
  *out << "edges " << s.edges << ", faces " << s.faces << ", instances " << s.component_instances << ", groups "
       << s.groups << ", definitions " << s.component_definitions << ", layers " << s.layers << ", materials "
       << s.materials << ", " << census.materials.size() << " material names, " << census.layers.size()
       << " layer names, " << census.dictionaries.size() << " dictionaries";
}

/// A new string, for a getter that fills one.
inline BXStringHandle NewString() {
  BXStringHandle string = nullptr;
  BXStringCreate(&string);
  return string;
}

inline Census CensusOf(BXModelHandle model) {
  Census census;
  EXPECT_EQ(BXModelGetStatistics(model, &census.statistics), BX_RESULT_SUCCESS);
  for (BXMaterialHandle material : ListOf<BXMaterialHandle>(model, BXModelGetNumMaterials, BXModelGetMaterials)) {
    BXStringHandle name = NewString();
    BXMaterialGetName(material, &name);
    census.materials.push_back(TextOf(name));
  }
  for (BXLayerHandle layer : ListOf<BXLayerHandle>(model, BXModelGetNumLayers, BXModelGetLayers)) {
    BXStringHandle name = NewString();
    BXLayerGetName(layer, &name);
    census.layers.push_back(TextOf(name));
  }
  for (BXAttributeDictionaryHandle dictionary : ListOf<BXAttributeDictionaryHandle>(
           model, BXModelGetNumAttributeDictionaries, BXModelGetAttributeDictionaries)) {
    BXStringHandle name = NewString();
    BXAttributeDictionaryGetName(dictionary, &name);
    uint32_t keys = 0;
    BXAttributeDictionaryGetNumKeys(dictionary, &keys);
    census.dictionaries.emplace_back(TextOf(name), keys);
  }
  std::sort(census.materials.begin(), census.materials.end());
  std::sort(census.layers.begin(), census.layers.end());
  std::sort(census.dictionaries.begin(), census.dictionaries.end());
  return census;
}

// ---- Walking a model ----

inline void ReadMaterial(BXMaterialHandle material) {
  BXStringHandle name = NewString();
  BXMaterialGetName(material, &name);
  TextOf(name);
  BXTextureHandle texture = nullptr;
  if (BXMaterialGetTexture(material, &texture) == BX_RESULT_SUCCESS) {
    uint32_t width = 0, height = 0;
    double s = 0, t = 0;
    BXTextureGetDimensions(texture, &width, &height, &s, &t);
  }
}

inline void ReadLayer(BXLayerHandle layer) {
  BXStringHandle name = NewString();
  BXLayerGetName(layer, &name);
  TextOf(name);
  BXMaterialHandle material = nullptr;
  if (BXLayerGetMaterial(layer, &material) == BX_RESULT_SUCCESS) ReadMaterial(material);
}

inline void ReadLayerOf(BXDrawingElementHandle element) {
  BXLayerHandle layer = nullptr;
  if (BXDrawingElementGetLayer(element, &layer) == BX_RESULT_SUCCESS) ReadLayer(layer);
}

/// The box of a list: numbers, when it is given at all.
inline void ReadBounds(BXEntitiesHandle list) {
  BXBoundingBox3d box{};
  if (BXEntitiesGetBoundingBox(list, &box) != BX_RESULT_SUCCESS) return;
  for (const double coordinate :
       {box.min_point.x, box.min_point.y, box.min_point.z, box.max_point.x, box.max_point.y, box.max_point.z}) {
    EXPECT_FALSE(std::isnan(coordinate)) << "a box that is no number";
  }
}

/// Walks a list as a host that draws it would, meshing every face, and the lists that it places.
inline void WalkList(BXEntitiesHandle list, std::set<BXEntitiesHandle>& walked) {
  if (!walked.insert(list).second) return;
  ReadBounds(list);
  for (BXFaceHandle face : FacesOf(list)) {
    BXMeshHelperHandle mesh = nullptr;
    if (BXMeshHelperCreate(&mesh, face) == BX_RESULT_SUCCESS) {
      uint32_t triangles = 0;
      BXMeshHelperGetNumTriangles(mesh, &triangles);
      BXMeshHelperRelease(&mesh);
    }
    BXMaterialHandle material = nullptr;
    if (BXFaceGetFrontMaterial(face, &material) == BX_RESULT_SUCCESS) ReadMaterial(material);
    material = nullptr;
    if (BXFaceGetBackMaterial(face, &material) == BX_RESULT_SUCCESS) ReadMaterial(material);
    ReadLayerOf(BXFaceToDrawingElement(face));
  }
  for (BXEdgeHandle edge : EdgesOf(list)) {
    BXMaterialHandle material = nullptr;
    if (BXDrawingElementGetMaterial(BXEdgeToDrawingElement(edge), &material) == BX_RESULT_SUCCESS) {
      ReadMaterial(material);
    }
    ReadLayerOf(BXEdgeToDrawingElement(edge));
  }
  for (BXComponentInstanceHandle instance :
       ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances)) {
    ReadLayerOf(BXComponentInstanceToDrawingElement(instance));
    BXComponentDefinitionHandle definition = nullptr;
    if (BXComponentInstanceGetDefinition(instance, &definition) == BX_RESULT_SUCCESS && definition) {
      WalkList(ListOfDefinition(definition), walked);
    }
  }
  for (BXGroupHandle group : ListOf<BXGroupHandle>(list, BXEntitiesGetNumGroups, BXEntitiesGetGroups)) {
    WalkList(ListOfGroup(group), walked);
  }
  for (BXImageHandle image : ListOf<BXImageHandle>(list, BXEntitiesGetNumImages, BXEntitiesGetImages)) {
    uint32_t width = 0, height = 0;
    BXImageGetPixelDimensions(image, &width, &height);
  }
}

/// Walks the whole model as a host that draws it would: its lists, meshing every face, its materials, layers and
/// scenes.
inline void Walk(BXModelHandle model) {
  std::set<BXEntitiesHandle> walked;
  WalkList(RootOf(model), walked);
  for (BXComponentDefinitionHandle definition : DefinitionsOf(model)) {
    WalkList(ListOfDefinition(definition), walked);
    BXStringHandle name = NewString();
    BXComponentDefinitionGetName(definition, &name);
    TextOf(name);
  }
  for (BXMaterialHandle material : ListOf<BXMaterialHandle>(model, BXModelGetNumMaterials, BXModelGetMaterials)) {
    ReadMaterial(material);
  }
  for (BXLayerHandle layer : ListOf<BXLayerHandle>(model, BXModelGetNumLayers, BXModelGetLayers)) ReadLayer(layer);
  for (BXSceneHandle scene : ScenesOf(model)) {
    BXCameraHandle camera = nullptr;
    BXSceneGetCamera(scene, &camera);
    BXPoint3d eye, target;
    BXVector3d up;
    BXCameraGetOrientation(camera, &eye, &target, &up);
    uint32_t count = 0;
    BXSceneGetNumLayers(scene, &count);
    std::vector<BXLayerHandle> layers(count, nullptr);
    if (count > 0) BXSceneGetLayers(scene, count, layers.data(), &count);
    for (BXLayerHandle layer : layers) {
      if (layer) ReadLayer(layer);
    }
  }
  CensusOf(model);
}

}  // namespace host_calls
