#pragma once

// What the trials of whole call sequences share: reading texts, lists and the contents of a model through the
// interface alone, as a host does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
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

/// A new string, for a getter that fills one.
inline BXStringHandle NewString() {
  BXStringHandle string = nullptr;
  BXStringCreate(&string);
  return string;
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

// ---- Boxes ----

/// A box grown from points as the library grows one: empty, minimum above maximum, until a point is added; it tells
/// whether a coordinate that it took was infinite or no number.
struct Extent {
  double low[3] = {1e30, 1e30, 1e30};
  double high[3] = {-1e30, -1e30, -1e30};
  bool finite = true;

  bool IsEmpty() const { return low[0] > high[0]; }
  void Add(const double point[3]) {
    for (int axis = 0; axis < 3; ++axis) {
      if (!std::isfinite(point[axis])) finite = false;
      low[axis] = std::min(low[axis], point[axis]);
      high[axis] = std::max(high[axis], point[axis]);
    }
  }
  void Add(const BXPoint3d& point) {
    const double coordinates[] = {point.x, point.y, point.z};
    Add(coordinates);
  }
  void Add(const Extent& other) {
    finite = finite && other.finite;
    if (other.IsEmpty()) return;
    Add(other.low);
    Add(other.high);
  }
  void Add(const BXBoundingBox3d& box) {
    Extent other;
    other.Add(box.min_point);
    other.Add(box.max_point);
    if (box.min_point.x <= box.max_point.x) Add(other);
  }
};

/// The box that the list gives, or none when it gives none (a bound infinite or no number).
inline std::optional<Extent> BoxOf(BXEntitiesHandle list) {
  BXBoundingBox3d box{};
  if (BXEntitiesGetBoundingBox(list, &box) != BX_RESULT_SUCCESS) return std::nullopt;
  Extent extent;
  extent.Add(box);
  return extent;
}

/// The box of `box` under the transformation, as the library bounds a placed definition: each term of a coordinate
/// at its own extremes.
inline Extent Transformed(const Extent& box, const BXTransformation& transformation) {
  if (box.IsEmpty()) return box;
  const double* m = transformation.values;
  Extent image;
  image.finite = box.finite;
  double low[3], high[3];
  for (int row = 0; row < 3; ++row) {
    low[row] = high[row] = m[12 + row];
    for (int axis = 0; axis < 3; ++axis) {
      const double from_low = m[4 * axis + row] * box.low[axis];
      const double from_high = m[4 * axis + row] * box.high[axis];
      low[row] += std::min(from_low, from_high);
      high[row] += std::max(from_low, from_high);
    }
    low[row] /= m[15];
    high[row] /= m[15];
  }
  image.Add(low);
  image.Add(high);
  return image;
}

/// The boxes of lists computed afresh from what they hold through the interface: the ends of their edges, guide
/// points, guide lines and polylines, and the boxes of the definitions that their instances and groups place, under
/// the placements, the boxes of images, and the points that section planes add. What the interface cannot measure (the
/// order of several section planes, an instance that always faces the camera, a placement in perspective, or what the
/// caller's `holds_unseen` names) makes a box inexact: the list's own must then contain it.
class FreshBoxes {
 public:
  struct Fresh {
    Extent box;
    bool exact = true;
  };

  explicit FreshBoxes(std::function<bool(BXEntitiesHandle)> holds_unseen = {})
      : holds_unseen_(std::move(holds_unseen)) {}

  const Fresh& Of(BXEntitiesHandle list) { return Of(list, 0); }

 private:
  /// Definitions nest as deep as a file says; deeper than this, a box is left inexact.
  static constexpr int kDeepest = 64;

  const Fresh& Of(BXEntitiesHandle list, int depth) {
    if (const auto found = done_.find(list); found != done_.end()) return found->second;
    Fresh fresh;
    if (depth > kDeepest || !open_.insert(list).second) {
      fresh.exact = false;
      return done_[list] = fresh;
    }
    if (holds_unseen_ && holds_unseen_(list)) fresh.exact = false;
    for (BXEdgeHandle edge : EdgesOf(list)) {
      for (auto end : {BXEdgeGetStartVertex, BXEdgeGetEndVertex}) {
        BXVertexHandle vertex = nullptr;
        BXPoint3d position{};
        if (end(edge, &vertex) == BX_RESULT_SUCCESS && BXVertexGetPosition(vertex, &position) == BX_RESULT_SUCCESS) {
          fresh.box.Add(position);
        }
      }
    }
    for (BXGuidePointHandle point :
         ListOf<BXGuidePointHandle>(list, BXEntitiesGetNumGuidePoints, BXEntitiesGetGuidePoints)) {
      BXPoint3d position{};
      if (BXGuidePointGetPosition(point, &position) == BX_RESULT_SUCCESS) fresh.box.Add(position);
    }
    for (BXGuideLineHandle line :
         ListOf<BXGuideLineHandle>(list, BXEntitiesGetNumGuideLines, BXEntitiesGetGuideLines)) {
      BXPoint3d start{};
      BXVector3d direction{};
      bool infinite = false;
      if (BXGuideLineGetData(line, &start, &direction, &infinite) != BX_RESULT_SUCCESS) continue;
      fresh.box.Add(start);
      if (!infinite) fresh.box.Add(BXPoint3d{start.x + direction.x, start.y + direction.y, start.z + direction.z});
    }
    for (BXPolyline3dHandle polyline :
         ListOf<BXPolyline3dHandle>(list, BXEntitiesGetNumPolyline3ds, BXEntitiesGetPolyline3ds)) {
      for (const BXPoint3d& point : ListOf<BXPoint3d>(polyline, BXPolyline3dGetNumPoints, BXPolyline3dGetPoints)) {
        fresh.box.Add(point);
      }
    }
    for (BXComponentInstanceHandle instance :
         ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances)) {
      AddPlaced(instance, depth, fresh);
    }
    for (BXGroupHandle group : ListOf<BXGroupHandle>(list, BXEntitiesGetNumGroups, BXEntitiesGetGroups)) {
      AddPlaced(BXGroupToComponentInstance(group), depth, fresh);
    }
    for (BXImageHandle image : ListOf<BXImageHandle>(list, BXEntitiesGetNumImages, BXEntitiesGetImages)) {
      // An image's own box: the library's picture of fixed size, under the image's placement.
      BXBoundingBox3d box{};
      if (BXDrawingElementGetBoundingBox(BXImageToDrawingElement(image), &box) == BX_RESULT_SUCCESS) {
        fresh.box.Add(box);
      } else {
        fresh.box.finite = false;
      }
    }
    AddSectionPlanes(list, fresh);
    open_.erase(list);
    return done_[list] = fresh;
  }

  /// Section planes come last: each adds the centre of the box so far, of the origin when it is empty, as it lies on
  /// the plane. Where there are several, the order in which the list gives them may not be the one the box took.
  static void AddSectionPlanes(BXEntitiesHandle list, Fresh& fresh) {
    const std::vector<BXSectionPlaneHandle> planes =
        ListOf<BXSectionPlaneHandle>(list, BXEntitiesGetNumSectionPlanes, BXEntitiesGetSectionPlanes);
    if (planes.empty()) return;
    if (planes.size() > 1) fresh.exact = false;
    if (fresh.box.IsEmpty()) fresh.box.Add(BXPoint3d{0, 0, 0});
    for (BXSectionPlaneHandle plane : planes) {
      BXPlane3d equation{};
      if (BXSectionPlaneGetPlane(plane, &equation) != BX_RESULT_SUCCESS) continue;
      const double normal[] = {equation.a, equation.b, equation.c};
      const double square = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
      double center[3];
      for (int axis = 0; axis < 3; ++axis) center[axis] = (fresh.box.low[axis] + fresh.box.high[axis]) / 2;
      if (square == 0) continue;
      const double distance =
          (normal[0] * center[0] + normal[1] * center[1] + normal[2] * center[2] + equation.d) / square;
      for (int axis = 0; axis < 3; ++axis) center[axis] -= distance * normal[axis];
      fresh.box.Add(center);
    }
  }

  void AddPlaced(BXComponentInstanceHandle instance, int depth, Fresh& fresh) {
    BXComponentDefinitionHandle definition = nullptr;
    BXTransformation transformation{};
    if (BXComponentInstanceGetDefinition(instance, &definition) != BX_RESULT_SUCCESS || !definition ||
        BXComponentInstanceGetTransform(instance, &transformation) != BX_RESULT_SUCCESS) {
      return;
    }
    BXEntitiesHandle entities = nullptr;
    if (BXComponentDefinitionGetEntities(definition, &entities) != BX_RESULT_SUCCESS) return;
    const Fresh placed = Of(entities, depth + 1);
    BXComponentBehavior behavior{};
    const double* m = transformation.values;
    if (!placed.exact || m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] == 0 ||
        (BXComponentDefinitionGetBehavior(definition, &behavior) == BX_RESULT_SUCCESS &&
         behavior.always_faces_camera)) {
      fresh.exact = false;
    }
    fresh.box.Add(Transformed(placed.box, transformation));
  }

  std::function<bool(BXEntitiesHandle)> holds_unseen_;
  std::map<BXEntitiesHandle, Fresh> done_;
  std::set<BXEntitiesHandle> open_;
};

/// Whether two coordinates are the same but for rounding.
inline bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

/// Expects the box that the list gives to be the one computed afresh: the same, or, where the fresh one is inexact,
/// one that contains it. A fresh box that is infinite or no number is not compared.
inline void ExpectTheFreshBox(BXEntitiesHandle list, FreshBoxes& boxes, const std::string& what) {
  const FreshBoxes::Fresh& fresh = boxes.Of(list);
  if (!fresh.box.finite) return;
  const std::optional<Extent> given = BoxOf(list);
  ASSERT_TRUE(given.has_value()) << what << ": no box, where every bound is a number";
  const auto describe = [](const Extent& box) {
    std::string text;
    for (int axis = 0; axis < 3; ++axis) {
      text += (axis ? ", " : "") + std::to_string(box.low[axis]) + ".." + std::to_string(box.high[axis]);
    }
    return box.IsEmpty() ? std::string("empty") : text;
  };
  bool same = given->IsEmpty() == fresh.box.IsEmpty();
  for (int axis = 0; same && !fresh.box.IsEmpty() && axis < 3; ++axis) {
    if (fresh.exact) {
      same = Near(given->low[axis], fresh.box.low[axis]) && Near(given->high[axis], fresh.box.high[axis]);
    } else {
      same = given->low[axis] <= fresh.box.low[axis] + 1e-9 * std::max(1.0, std::fabs(fresh.box.low[axis])) &&
             given->high[axis] >= fresh.box.high[axis] - 1e-9 * std::max(1.0, std::fabs(fresh.box.high[axis]));
    }
  }
  if (!fresh.exact && fresh.box.IsEmpty()) same = true;
  EXPECT_TRUE(same) << what << ": the list gives the box " << describe(*given) << ", its elements make "
                    << describe(fresh.box) << (fresh.exact ? "" : " or less");
}

// ---- Census ----

/// What one list holds, as a host can count it: the root, a definition's list, or a group's.
struct ListCensus {
  /// "root", or the kind and name of the definition.
  std::string name;
  uint32_t faces = 0, edges = 0, loops = 0, holes = 0, instances = 0, groups = 0, images = 0;
  /// The names of the distinct materials that paint the list's elements, either side of a face, in order: names, not
  /// handles, so that lists of two models compare.
  std::vector<std::string> materials;
  /// The names of the distinct layers that the list's elements are on, in order.
  std::vector<std::string> layers;
  /// The list's box, rounded to a millionth, or none when it gives none.
  std::optional<std::vector<double>> box;
  /// Whether the list places, at any depth, an instance of a definition that turns to face the camera, whose box holds
  /// every turn. Not compared: it tells which boxes an older version may change.
  bool turns_to_camera = false;

  auto Tied() const {
    return std::tie(name, faces, edges, loops, holes, instances, groups, images, materials, layers, box);
  }
  bool operator==(const ListCensus& other) const { return Tied() == other.Tied(); }
  bool operator<(const ListCensus& other) const { return Tied() < other.Tied(); }
};

/// Whether the list places, at any depth, an instance of a definition that turns to face the camera.
inline bool TurnsToCamera(BXEntitiesHandle list, std::set<BXComponentDefinitionHandle>& seen) {
  std::vector<BXComponentInstanceHandle> placed =
      ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances);
  for (BXGroupHandle group : ListOf<BXGroupHandle>(list, BXEntitiesGetNumGroups, BXEntitiesGetGroups)) {
    placed.push_back(BXGroupToComponentInstance(group));
  }
  for (BXComponentInstanceHandle instance : placed) {
    BXComponentDefinitionHandle definition = nullptr;
    if (BXComponentInstanceGetDefinition(instance, &definition) != BX_RESULT_SUCCESS || !definition ||
        !seen.insert(definition).second) {
      continue;
    }
    BXComponentBehavior behaviour{};
    if (BXComponentDefinitionGetBehavior(definition, &behaviour) == BX_RESULT_SUCCESS &&
        behaviour.always_faces_camera) {
      return true;
    }
    BXEntitiesHandle inside = nullptr;
    if (BXComponentDefinitionGetEntities(definition, &inside) == BX_RESULT_SUCCESS && TurnsToCamera(inside, seen)) {
      return true;
    }
  }
  return false;
}

/// The name of the material, or of the layer.
inline std::string NameOf(BXMaterialHandle material) {
  BXStringHandle name = NewString();
  BXMaterialGetName(material, &name);
  return TextOf(name);
}

inline std::string NameOf(BXLayerHandle layer) {
  BXStringHandle name = NewString();
  BXLayerGetName(layer, &name);
  return TextOf(name);
}

/// The names of the materials that paint the list's elements and of the layers they are on, each set in order.
inline void CountPaintAndLayers(BXEntitiesHandle list, ListCensus& census) {
  std::set<std::string> materials, layers;
  std::vector<BXDrawingElementHandle> elements;
  for (BXFaceHandle face : FacesOf(list)) {
    BXMaterialHandle material = nullptr;
    if (BXFaceGetBackMaterial(face, &material) == BX_RESULT_SUCCESS && material) materials.insert(NameOf(material));
    elements.push_back(BXFaceToDrawingElement(face));
  }
  for (BXEdgeHandle edge : EdgesOf(list)) elements.push_back(BXEdgeToDrawingElement(edge));
  for (BXComponentInstanceHandle instance :
       ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances)) {
    elements.push_back(BXComponentInstanceToDrawingElement(instance));
  }
  for (BXGroupHandle group : ListOf<BXGroupHandle>(list, BXEntitiesGetNumGroups, BXEntitiesGetGroups)) {
    elements.push_back(BXGroupToDrawingElement(group));
  }
  for (BXImageHandle image : ListOf<BXImageHandle>(list, BXEntitiesGetNumImages, BXEntitiesGetImages)) {
    elements.push_back(BXImageToDrawingElement(image));
  }
  for (BXGuidePointHandle point :
       ListOf<BXGuidePointHandle>(list, BXEntitiesGetNumGuidePoints, BXEntitiesGetGuidePoints)) {
    elements.push_back(BXGuidePointToDrawingElement(point));
  }
  for (BXGuideLineHandle line : ListOf<BXGuideLineHandle>(list, BXEntitiesGetNumGuideLines, BXEntitiesGetGuideLines)) {
    elements.push_back(BXGuideLineToDrawingElement(line));
  }
  for (BXPolyline3dHandle polyline :
       ListOf<BXPolyline3dHandle>(list, BXEntitiesGetNumPolyline3ds, BXEntitiesGetPolyline3ds)) {
    elements.push_back(BXPolyline3dToDrawingElement(polyline));
  }
  for (BXSectionPlaneHandle plane :
       ListOf<BXSectionPlaneHandle>(list, BXEntitiesGetNumSectionPlanes, BXEntitiesGetSectionPlanes)) {
    elements.push_back(BXSectionPlaneToDrawingElement(plane));
  }
  for (BXDrawingElementHandle element : elements) {
    BXMaterialHandle material = nullptr;
    if (BXDrawingElementGetMaterial(element, &material) == BX_RESULT_SUCCESS && material) {
      materials.insert(NameOf(material));
    }
    BXLayerHandle layer = nullptr;
    if (BXDrawingElementGetLayer(element, &layer) == BX_RESULT_SUCCESS && layer) layers.insert(NameOf(layer));
  }
  census.materials.assign(materials.begin(), materials.end());
  census.layers.assign(layers.begin(), layers.end());
}

inline ListCensus ListCensusOf(BXEntitiesHandle list, std::string name) {
  ListCensus census;
  census.name = std::move(name);
  const std::vector<BXFaceHandle> faces = FacesOf(list);
  census.faces = static_cast<uint32_t>(faces.size());
  for (BXFaceHandle face : faces) {
    BXLoopHandle outer = nullptr;
    if (BXFaceGetOuterLoop(face, &outer) == BX_RESULT_SUCCESS && outer) ++census.loops;
    uint32_t holes = 0;
    BXFaceGetNumInnerLoops(face, &holes);
    census.holes += holes;
    census.loops += holes;
  }
  BXEntitiesGetNumEdges(list, false, &census.edges);
  BXEntitiesGetNumInstances(list, &census.instances);
  BXEntitiesGetNumGroups(list, &census.groups);
  BXEntitiesGetNumImages(list, &census.images);
  CountPaintAndLayers(list, census);
  if (const std::optional<Extent> box = BoxOf(list)) {
    std::vector<double> rounded;
    for (const double* bound : {box->low, box->high}) {
      for (int axis = 0; axis < 3; ++axis) {
        const double value = bound[axis];
        rounded.push_back(std::fabs(value) < 1e9 ? std::round(value * 1e6) / 1e6 : value);
      }
    }
    census.box = rounded;
  }
  std::set<BXComponentDefinitionHandle> seen;
  census.turns_to_camera = TurnsToCamera(list, seen);
  return census;
}

/// What a model holds, as a host can see it, in an order that does not depend on the order of the lists.
struct Census {
  BXModelStatistics statistics{};
  std::vector<std::string> materials;
  std::vector<std::string> layers;
  /// Each dictionary of the root with its number of keys.
  std::vector<std::pair<std::string, uint32_t>> dictionaries;
  /// The root and the list of each definition, groups' among them.
  std::vector<ListCensus> lists;

  bool operator==(const Census& other) const {
    const auto& a = statistics;
    const auto& b = other.statistics;
    return std::tie(a.edges, a.faces, a.component_instances, a.groups, a.images, a.component_definitions, a.layers,
                    a.materials, materials, layers, dictionaries, lists) ==
           std::tie(b.edges, b.faces, b.component_instances, b.groups, b.images, b.component_definitions, b.layers,
                    b.materials, other.materials, other.layers, other.dictionaries, other.lists);
  }
};

inline void PrintTo(const ListCensus& list, std::ostream* out) {
  *out << list.name << ": faces " << list.faces << ", edges " << list.edges << ", loops " << list.loops << ", holes "
       << list.holes << ", instances " << list.instances << ", groups " << list.groups << ", images " << list.images
       << ", materials";
  for (const std::string& material : list.materials) *out << " \"" << material << "\"";
  *out << ", layers";
  for (const std::string& layer : list.layers) *out << " \"" << layer << "\"";
  *out << ", box ";
  if (!list.box) {
    *out << "none";
    return;
  }
  for (size_t i = 0; i < list.box->size(); ++i) *out << (i ? (i == 3 ? " to " : " ") : "") << (*list.box)[i];
}

inline void PrintTo(const Census& census, std::ostream* out) {
  const auto& s = census.statistics;
  *out << "edges " << s.edges << ", faces " << s.faces << ", instances " << s.component_instances << ", groups "
       << s.groups << ", definitions " << s.component_definitions << ", layers " << s.layers << ", materials "
       << s.materials << "\n  material names:";
  for (const std::string& name : census.materials) *out << " \"" << name << "\"";
  *out << "\n  layer names:";
  for (const std::string& name : census.layers) *out << " \"" << name << "\"";
  *out << "\n  dictionaries:";
  for (const auto& [name, keys] : census.dictionaries) *out << " \"" << name << "\" of " << keys;
  for (const ListCensus& list : census.lists) {
    *out << "\n  ";
    PrintTo(list, out);
  }
}

/// The name under which a census counts a definition's list: its kind, and the name of a component's definition.
inline std::string ListName(BXComponentDefinitionHandle definition) {
  BXComponentType type = BX_COMPONENT_TYPE_NORMAL;
  if (BXComponentDefinitionGetType(definition, &type) == BX_RESULT_SUCCESS && type == BX_COMPONENT_TYPE_GROUP) {
    return "group";
  }
  BXStringHandle name = NewString();
  BXComponentDefinitionGetName(definition, &name);
  return "definition " + TextOf(name);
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
  census.lists.push_back(ListCensusOf(RootOf(model), "root"));
  for (BXComponentDefinitionHandle definition : DefinitionsOf(model)) {
    census.lists.push_back(ListCensusOf(ListOfDefinition(definition), ListName(definition)));
  }
  std::sort(census.materials.begin(), census.materials.end());
  std::sort(census.layers.begin(), census.layers.end());
  std::sort(census.dictionaries.begin(), census.dictionaries.end());
  std::sort(census.lists.begin(), census.lists.end());
  return census;
}

/// Expects the box of the root and of every definition's list of the model to be the one computed afresh.
inline void ExpectFreshBoxes(BXModelHandle model, const std::function<bool(BXEntitiesHandle)>& holds_unseen = {}) {
  FreshBoxes boxes(holds_unseen);
  ExpectTheFreshBox(RootOf(model), boxes, "the root");
  for (BXComponentDefinitionHandle definition : DefinitionsOf(model)) {
    ExpectTheFreshBox(ListOfDefinition(definition), boxes, "the list of " + ListName(definition));
  }
}

/// Expects the model read back from a save in `version` (a BXModelVersion) to hold what the saved model held, but for
/// what that version cannot hold.
inline void ExpectReloadedAsSaved(const Census& saved, const Census& reloaded, uint32_t version) {
  Census kept = saved;
  Census read = reloaded;
  if (version == BX_MODEL_VERSION_3) {
    // The oldest version has no attribute dictionaries, and no behaviour of turning to face the camera, whose turns
    // the boxes of the lists that place such a definition hold: those lists, and the lists of their names (groups
    // share one), are compared without their boxes.
    kept.dictionaries.clear();
    std::set<std::string> turning;
    for (const ListCensus& list : kept.lists) {
      if (list.turns_to_camera) turning.insert(list.name);
    }
    for (std::vector<ListCensus>* lists : {&kept.lists, &read.lists}) {
      for (ListCensus& list : *lists) {
        if (turning.contains(list.name)) list.box.reset();
      }
      std::sort(lists->begin(), lists->end());
    }
  }
  EXPECT_EQ(read, kept) << "read back from a save in version " << version;
}

/// Loads the file that BXComponentInstanceSaveAs wrote of the definition and expects its root to hold what the
/// definition's list holds right after the save, which baked the placement into it. The root bears no definition's
/// name.
inline void ExpectTheDefinitionsFile(const std::string& path, BXComponentDefinitionHandle definition) {
  const ListCensus saved = ListCensusOf(ListOfDefinition(definition), "the saved definition");
  BXModelHandle file = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&file, path.c_str()), BX_RESULT_SUCCESS) << "the file of a saved definition";
  EXPECT_EQ(ListCensusOf(RootOf(file), saved.name), saved) << "the root of the file of a saved definition";
  EXPECT_EQ(BXModelRelease(&file), BX_RESULT_SUCCESS);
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
