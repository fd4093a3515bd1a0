// Files loaded, then edited as a host edits them. The valid files of every version are made by the library itself; the
// damaged ones are the inputs that once found a fault in the model-file fuzz target, and copies of the valid files
// with a few bytes changed. Each sequence loads one, edits it by the calls a host makes, saving now and then, saves it
// in a random version, reads it back, walks and meshes it. A refused load leaves no model; every call answers as its
// header says; every save of a model that loaded gives 0, and what it wrote loads with 0 and holds what was saved;
// after every edit, each list's box is the one that its elements make.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brixelon/brixelon.h"
#include "bxapi/handles.h"
#include "fuzz/entries.h"
#include "fuzz/every_class_model.h"
#include "model/components/component.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/drawing_element.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/ref_ptr.h"
#include "tests/hardening/host_calls.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;

using host_calls::DefinitionsOf;
using host_calls::EdgesOf;
using host_calls::FacesOf;
using host_calls::ListOf;
using host_calls::ListOfDefinition;
using host_calls::ListOfGroup;
using host_calls::NameOf;
using host_calls::NewString;
using host_calls::RootOf;
using host_calls::TextOf;

/// How many sequences each seed range runs. BRIXELON_EDIT_SEQUENCES sets another number, and BRIXELON_EDIT_SEED runs
/// one sequence alone, telling its file and its edits.
constexpr int kDefaultSequences = host_calls::kSanitized ? 250 : 1000;
constexpr host_calls::SeedVariables kSeedVariables{"BRIXELON_EDIT_SEED", "BRIXELON_EDIT_SEQUENCES"};

/// The flag that files store from this version on.
constexpr int32_t kFirstVersionWithTheFlag = 6000;

/// A file that a sequence may start from.
struct StartingFile {
  std::string name;
  std::string bytes;
};

/// The file of a model that holds every class, in each version, with the validated flag clear and, where the version
/// stores it, set.
std::vector<StartingFile> ValidFiles() {
  const auto model = utils::RefPtr<CBrixelonModel>::Adopt(new CBrixelonModel());
  const CurrentModelGuard current(model.get());
  fuzzing::FillWithEveryClass(*model, TestFolder().string());
  std::vector<StartingFile> files;
  for (const int32_t version : mfc::kSaveVersions) {
    files.push_back({"every class " + std::to_string(version), fuzzing::SaveModelToBytes(*model, version, false)});
    if (version < kFirstVersionWithTheFlag) continue;
    files.push_back(
        {"every class " + std::to_string(version) + " validated", fuzzing::SaveModelToBytes(*model, version, true)});
  }
  return files;
}

/// The inputs that once found a fault in the model-file fuzz target, in the order of their names.
std::vector<StartingFile> RegressionFiles() {
  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(BRIXELON_FUZZ_REGRESSIONS) / "model_file")) {
    paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<StartingFile> files;
  for (const fs::path& path : paths) files.push_back({path.filename().string(), ReadTestFile(path)});
  return files;
}

/// What the interface promises for a model file that it cannot use: a result code, never an exception.
bool IsLoadResult(BXResult result) {
  return result == BX_RESULT_SUCCESS || result == BX_RESULT_FILE_ERROR || result == BX_RESULT_NOT_A_MODEL_FILE ||
         result == BX_RESULT_VERSION_NOT_SUPPORTED;
}

/// Whether the list holds an element that the interface neither lists nor measures, as texts and dimensions, which a
/// list's box takes in.
bool HoldsWhatTheInterfaceCannotList(BXEntitiesHandle list) {
  std::vector<CDrawingElement*> elements;
  bxapi::Unwrap(list)->GetElements(elements);
  return std::any_of(elements.begin(), elements.end(), [](const CDrawingElement* element) {
    switch (element->GetType()) {
      case EntityType::kFace:
      case EntityType::kEdge:
      case EntityType::kComponentInstance:
      case EntityType::kGroup:
      case EntityType::kImage:
      case EntityType::kConstructionPoint:
      case EntityType::kConstructionLine:
      case EntityType::kPolyline3d:
      case EntityType::kSectionPlane:
        return false;
      default:
        return true;
    }
  });
}

/// A host that loads a file and edits it. It names nothing across an edit that may have erased it: every handle is
/// gathered again from the model when it is needed.
class EditingHost {
 public:
  EditingHost(uint32_t seed, const std::vector<StartingFile>& valid, const std::vector<StartingFile>& regressions)
      : seed_(seed), random_(seed), valid_(valid), regressions_(regressions) {}
  EditingHost(const EditingHost&) = delete;
  EditingHost& operator=(const EditingHost&) = delete;
  /// A sequence that a fatal failure ended still lets go of its model.
  ~EditingHost() {
    if (model_) BXModelRelease(&model_);
  }

  /// Tells the file and each edit on the standard output, for a sequence that is run alone to be reduced.
  void TellTheEdits() { telling_ = true; }

  /// Loads the starting file; gives whether it loaded.
  bool Load() {
    const StartingFile file = ChooseFile();
    if (telling_) std::cout << file.name << "\n";
    SCOPED_TRACE(file.name);
    const std::string path = (TestFolder() / "start.bxm").string();
    WriteTestFile(path, file.bytes);
    const BXResult result = BXModelCreateFromFile(&model_, path.c_str());
    EXPECT_TRUE(IsLoadResult(result)) << "the load gave " << result;
    if (result != BX_RESULT_SUCCESS) {
      EXPECT_EQ(model_, nullptr) << "a refused file left a model";
      return false;
    }
    host_calls::ExpectFreshBoxes(model_, HoldsWhatTheInterfaceCannotList);
    return true;
  }

  /// Edit `index` of the sequence: one of the table, chosen by its weight. After it, each list's box is the one that
  /// its elements make.
  void Edit(uint32_t index);

  /// The end: the model is walked, saved in a random version, read back, walked and released.
  void Finish() {
    host_calls::SeedStep(random_, seed_, host_calls::kLastStep);
    host_calls::Walk(model_);
    SaveAndReload(Pick(BX_MODEL_VERSION_16 + 1), false);
    EXPECT_EQ(BXModelRelease(&model_), BX_RESULT_SUCCESS);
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

  /// A valid file, an input of the regressions, or a valid file with one to four bytes changed.
  StartingFile ChooseFile() {
    switch (Pick(4)) {
      case 0:
        return regressions_[Pick(regressions_.size())];
      case 1: {
        StartingFile file = valid_[Pick(valid_.size())];
        const uint32_t changes = 1 + Pick(4);
        for (uint32_t i = 0; i < changes; ++i) {
          const uint32_t at = Pick(file.bytes.size());
          file.bytes[at] = static_cast<char>(file.bytes[at] ^ (1 + Pick(255)));
          file.name += ", byte " + std::to_string(at) + " changed";
        }
        return file;
      }
      default:
        return valid_[Pick(valid_.size())];
    }
  }

  /// The root and the lists of every definition.
  std::vector<BXEntitiesHandle> Lists() {
    std::vector<BXEntitiesHandle> lists{RootOf(model_)};
    for (BXComponentDefinitionHandle definition : DefinitionsOf(model_)) lists.push_back(ListOfDefinition(definition));
    return lists;
  }

  BXEntitiesHandle AnyList() { return Chance(2) ? RootOf(model_) : AnyOf(Lists()); }

  std::vector<BXComponentDefinitionHandle> Components() {
    return ListOf<BXComponentDefinitionHandle>(model_, BXModelGetNumComponentDefinitions,
                                               BXModelGetComponentDefinitions);
  }

  std::vector<BXLayerHandle> Layers() { return ListOf<BXLayerHandle>(model_, BXModelGetNumLayers, BXModelGetLayers); }

  BXFaceHandle NewSquare() {
    const double x = Coordinate(), y = Coordinate(), z = Coordinate();
    const BXPoint3d corners[] = {{x, y, z}, {x + 1, y, z}, {x + 1, y + 1, z}, {x, y + 1, z}};
    BXFaceHandle face = nullptr;
    EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
    return face;
  }

  // ---- Edits ----

  /// Erases a face, an edge with the faces it bounds, or a curve with its edges, of any list.
  void EraseGeometry() {
    const BXEntitiesHandle list = AnyList();
    switch (Pick(3)) {
      case 0:
        if (BXFaceHandle face = AnyOf(FacesOf(list))) {
          EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
        }
        break;
      case 1:
        if (BXEdgeHandle edge = AnyOf(EdgesOf(list))) {
          EXPECT_EQ(BXEdgeRelease(&edge), BX_RESULT_SUCCESS);
        }
        break;
      case 2: {
        if (BXArcCurveHandle arc =
                AnyOf(ListOf<BXArcCurveHandle>(list, BXEntitiesGetNumArcCurves, BXEntitiesGetArcCurves))) {
          EXPECT_EQ(BXArcCurveRelease(&arc), BX_RESULT_SUCCESS);
        } else if (BXCurveHandle curve =
                       AnyOf(ListOf<BXCurveHandle>(list, BXEntitiesGetNumCurves, BXEntitiesGetCurves))) {
          EXPECT_EQ(BXCurveRelease(&curve), BX_RESULT_SUCCESS);
        }
        break;
      }
    }
  }

  /// Releases every face of the root.
  void EraseTheRootsFaces() {
    for (BXFaceHandle face : FacesOf(RootOf(model_))) EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
  }

  /// Releases an instance, a group or an image of any list.
  void EraseAnInstance() {
    const BXEntitiesHandle list = AnyList();
    std::vector<BXComponentInstanceHandle> instances =
        ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances);
    for (BXGroupHandle group : ListOf<BXGroupHandle>(list, BXEntitiesGetNumGroups, BXEntitiesGetGroups)) {
      instances.push_back(BXGroupToComponentInstance(group));
    }
    if (BXComponentInstanceHandle instance = AnyOf(instances)) {
      EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
    }
  }

  /// Adds a square to a list, or fills two squares side by side into it.
  void AddFaces() {
    const BXEntitiesHandle list = AnyList();
    if (Chance(2)) {
      BXFaceHandle face = NewSquare();
      EXPECT_EQ(BXEntitiesAddFaces(list, 1, &face), BX_RESULT_SUCCESS);
      return;
    }
    const double x = Coordinate(), y = Coordinate();
    const BXPoint3d corners[] = {{x, y, 0},     {x + 1, y, 0},     {x + 2, y, 0},
                                 {x, y + 1, 0}, {x + 1, y + 1, 0}, {x + 2, y + 1, 0}};
    BXGeometryInputHandle input = nullptr;
    EXPECT_EQ(BXGeometryInputCreate(&input), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXGeometryInputSetVertices(input, 6, corners), BX_RESULT_SUCCESS);
    for (const auto& square : {std::vector<uint32_t>{0, 1, 4, 3}, std::vector<uint32_t>{1, 2, 5, 4}}) {
      BXLoopInputHandle loop = nullptr;
      EXPECT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
      for (const uint32_t index : square) EXPECT_EQ(BXLoopInputAddVertexIndex(loop, index), BX_RESULT_SUCCESS);
      EXPECT_EQ(BXGeometryInputAddFace(input, &loop, nullptr), BX_RESULT_SUCCESS);
    }
    EXPECT_EQ(BXEntitiesFill(list, input, true), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXGeometryInputRelease(&input), BX_RESULT_SUCCESS);
  }

  /// A new group with one face, in the root or in each definition.
  void AddGroups() {
    std::vector<BXEntitiesHandle> lists = Lists();
    if (Chance(2)) lists = {AnyOf(lists)};
    for (BXEntitiesHandle list : lists) {
      BXGroupHandle group = nullptr;
      EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
      BXFaceHandle face = NewSquare();
      EXPECT_EQ(BXEntitiesAddFaces(ListOfGroup(group), 1, &face), BX_RESULT_SUCCESS);
      EXPECT_EQ(BXEntitiesAddGroup(list, group), BX_RESULT_SUCCESS);
    }
  }

  /// Paints a face or an edge with a material of the model or a new one, or puts it on a layer of the model.
  void Paint() {
    const BXEntitiesHandle list = AnyList();
    const BXFaceHandle face = AnyOf(FacesOf(list));
    const BXEdgeHandle edge = AnyOf(EdgesOf(list));
    const BXDrawingElementHandle element =
        face && (Chance(2) || !edge) ? BXFaceToDrawingElement(face) : BXEdgeToDrawingElement(edge);
    if (!element) return;
    if (Chance(3)) {
      EXPECT_EQ(BXDrawingElementSetLayer(element, AnyOf(Layers())), BX_RESULT_SUCCESS);
      return;
    }
    BXMaterialHandle material = AnyOf(ListOf<BXMaterialHandle>(model_, BXModelGetNumMaterials, BXModelGetMaterials));
    const bool callers = !material || Chance(3);
    if (callers) {
      // A material of the caller's, which joins the model.
      material = nullptr;
      EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
      const BXColor color{static_cast<uint8_t>(Pick(256)), 90, 30, 255};
      EXPECT_EQ(BXMaterialSetColor(material, &color), BX_RESULT_SUCCESS);
    }
    const auto sides = [&] {
      std::pair<BXMaterialHandle, BXMaterialHandle> painted{};
      BXDrawingElementGetMaterial(element, &painted.first);
      if (const BXFaceHandle painted_face = BXFaceFromDrawingElement(element)) {
        BXFaceGetBackMaterial(painted_face, &painted.second);
      }
      return painted;
    };
    const auto before = sides();
    BXResult result = BX_RESULT_SUCCESS;
    if (face && Chance(2)) {
      result = Chance(2) ? BXFaceSetFrontMaterial(face, material) : BXFaceSetBackMaterial(face, material);
    } else {
      result = BXDrawingElementSetMaterial(element, material);
    }
    // A material of a damaged file that its load's check finds unsound is refused.
    if (callers) {
      EXPECT_EQ(result, BX_RESULT_SUCCESS) << "a new material of the caller's";
    } else {
      EXPECT_TRUE(result == BX_RESULT_SUCCESS || result == BX_RESULT_FAILED) << "result " << result;
    }
    if (result != BX_RESULT_SUCCESS) {
      EXPECT_EQ(sides(), before) << "a refused material changed the element";
    }
  }

  /// Paints the back of a face with a material of the model, the image's own among them, or with a new one whose
  /// name is emptied once the model holds it; a refusal changes nothing, and what is taken the saves keep.
  void PaintTheBack() {
    const BXFaceHandle face = AnyOf(FacesOf(AnyList()));
    if (!face) return;
    BXMaterialHandle material = AnyOf(ListOf<BXMaterialHandle>(model_, BXModelGetNumMaterials, BXModelGetMaterials));
    if (!material || Chance(3)) {
      material = nullptr;
      EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
      EXPECT_EQ(BXModelAddMaterials(model_, 1, &material), BX_RESULT_SUCCESS);
      const BXResult renamed = BXMaterialSetName(material, "");
      EXPECT_TRUE(renamed == BX_RESULT_SUCCESS || renamed == BX_RESULT_FAILED) << "result " << renamed;
    }
    BXMaterialHandle before = nullptr;
    const BXResult had = BXFaceGetBackMaterial(face, &before);
    const BXResult result = BXFaceSetBackMaterial(face, material);
    if (result == BX_RESULT_SUCCESS) return;
    BXMaterialHandle after = nullptr;
    EXPECT_EQ(BXFaceGetBackMaterial(face, &after), had);
    EXPECT_EQ(after, before) << "a refused material changed the face";
  }

  /// Cuts a hole into a convex face that has none: its outer loop shrunk about its centre, at times with the first
  /// point again at the end. The hole may be refused; what is taken the saves keep.
  void AddAHole() {
    const BXFaceHandle face = AnyOf(FacesOf(AnyList()));
    BXLoopHandle outer = nullptr;
    uint32_t holes = 0;
    bool convex = false;
    if (!face || BXFaceGetOuterLoop(face, &outer) != BX_RESULT_SUCCESS ||
        BXFaceGetNumInnerLoops(face, &holes) != BX_RESULT_SUCCESS || holes > 0 ||
        BXLoopIsConvex(outer, &convex) != BX_RESULT_SUCCESS || !convex) {
      return;
    }
    std::vector<BXPoint3d> points;
    for (BXVertexHandle vertex : ListOf<BXVertexHandle>(outer, BXLoopGetNumVertices, BXLoopGetVertices)) {
      BXPoint3d position{};
      if (BXVertexGetPosition(vertex, &position) == BX_RESULT_SUCCESS) points.push_back(position);
    }
    if (points.size() < 3) return;
    BXPoint3d center{0, 0, 0};
    for (const BXPoint3d& point : points) {
      center.x += point.x / static_cast<double>(points.size());
      center.y += point.y / static_cast<double>(points.size());
      center.z += point.z / static_cast<double>(points.size());
    }
    for (BXPoint3d& point : points) {
      point = {center.x + (point.x - center.x) / 8, center.y + (point.y - center.y) / 8,
               center.z + (point.z - center.z) / 8};
    }
    if (Chance(3)) points.push_back(points.front());
    BXLoopInputHandle loop = nullptr;
    EXPECT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
    for (uint32_t index = 0; index < points.size(); ++index) {
      EXPECT_EQ(BXLoopInputAddVertexIndex(loop, index), BX_RESULT_SUCCESS);
    }
    const BXResult result = BXFaceAddInnerLoop(face, points.data(), &loop);
    if (result != BX_RESULT_SUCCESS) {
      EXPECT_EQ(BXLoopInputRelease(&loop), BX_RESULT_SUCCESS);
    }
  }

  /// Places an instance or a group of any list anew: turned and moved, scaled, or by a transformation that holds no
  /// number or squeezes it flat. A refusal leaves the placement as it was; what is taken the saves keep.
  void PlaceOddly() {
    const BXEntitiesHandle list = AnyList();
    std::vector<BXComponentInstanceHandle> instances =
        ListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances);
    for (BXGroupHandle group : ListOf<BXGroupHandle>(list, BXEntitiesGetNumGroups, BXEntitiesGetGroups)) {
      instances.push_back(BXGroupToComponentInstance(group));
    }
    const BXComponentInstanceHandle instance = AnyOf(instances);
    if (!instance) return;
    BXTransformation placement{{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, Coordinate(), Coordinate(), 0, 1}};
    switch (Pick(4)) {
      case 0:
        break;
      case 1:
        for (const int index : {0, 5, 10}) placement.values[index] = 2;
        placement.values[1] = placement.values[4] = 0;
        break;
      case 2:
        placement.values[Pick(16)] = Chance(2) ? std::nan("") : HUGE_VAL;
        break;
      case 3:
        for (const int index : {4, 5, 6, 8, 9, 10}) placement.values[index] = 0;
        break;
    }
    BXTransformation before{};
    EXPECT_EQ(BXComponentInstanceGetTransform(instance, &before), BX_RESULT_SUCCESS);
    if (BXComponentInstanceSetTransform(instance, &placement) == BX_RESULT_SUCCESS) return;
    BXTransformation after{};
    EXPECT_EQ(BXComponentInstanceGetTransform(instance, &after), BX_RESULT_SUCCESS);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "a refused placement changed the instance";
  }

  void MergeCoplanarFaces() { EXPECT_EQ(BXModelMergeCoplanarFaces(model_), BX_RESULT_SUCCESS); }

  /// Places an instance of a component definition of the model in the root, or in another definition, which refuses
  /// a definition that holds it.
  void PlaceAnInstance() {
    const BXComponentDefinitionHandle definition = AnyOf(Components());
    if (!definition) return;
    BXComponentInstanceHandle instance = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
    const BXEntitiesHandle list = AnyList();
    const BXResult placed = BXEntitiesAddInstance(list, instance, nullptr);
    if (list == RootOf(model_)) {
      EXPECT_EQ(placed, BX_RESULT_SUCCESS);
    } else {
      EXPECT_TRUE(placed == BX_RESULT_SUCCESS || placed == BX_RESULT_FAILED) << "result " << placed;
    }
    if (placed != BX_RESULT_SUCCESS) {
      EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
    }
  }

  /// Saves the definition of an instance of the root as a file of its own, which loads again with the definition's
  /// contents in its root. One without a definition
  /// is refused, and so may be one whose placement cannot be baked into the definition; a refusal changes neither the
  /// placement nor the model.
  void SaveAnInstance() {
    const BXComponentInstanceHandle instance =
        AnyOf(ListOf<BXComponentInstanceHandle>(RootOf(model_), BXEntitiesGetNumInstances, BXEntitiesGetInstances));
    if (!instance) return;
    BXComponentDefinitionHandle definition = nullptr;
    ASSERT_EQ(BXComponentInstanceGetDefinition(instance, &definition), BX_RESULT_SUCCESS);
    BXTransformation placement{};
    EXPECT_EQ(BXComponentInstanceGetTransform(instance, &placement), BX_RESULT_SUCCESS);
    const host_calls::Census before = host_calls::CensusOf(model_);
    const std::string path = (TestFolder() / "instance.bxm").string();
    const BXResult saved = BXComponentInstanceSaveAs(instance, path.c_str());
    if (!definition) {
      EXPECT_EQ(saved, BX_RESULT_FAILED) << "an instance without a definition";
    } else {
      EXPECT_TRUE(saved == BX_RESULT_SUCCESS || saved == BX_RESULT_FAILED) << "result " << saved;
    }
    if (saved == BX_RESULT_SUCCESS) {
      host_calls::ExpectTheDefinitionsFile(path, definition);
      ExpectLoadsWalksAndMeshes(path);
      return;
    }
    BXTransformation after{};
    EXPECT_EQ(BXComponentInstanceGetTransform(instance, &after), BX_RESULT_SUCCESS);
    EXPECT_EQ(std::memcmp(&placement, &after, sizeof after), 0) << "a refused save moved the instance";
    EXPECT_EQ(host_calls::CensusOf(model_), before) << "a refused save changed the model";
  }

  /// Renames a layer to a name that another layer may bear already; the default layer refuses another name, by which
  /// no file would know it. Sometimes a new layer of that name joins the model.
  void RenameLayers() {
    BXLayerHandle default_layer = nullptr;
    EXPECT_EQ(BXModelGetDefaultLayer(model_, &default_layer), BX_RESULT_SUCCESS);
    const BXLayerHandle layer = Chance(2) ? default_layer : AnyOf(Layers());
    const std::string name = "layer " + std::to_string(Pick(3));
    if (layer) {
      std::string folded = NameOf(layer);
      for (char& letter : folded) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
      const bool bears_the_default_name = folded == "layer0";
      const BXResult renamed = BXLayerSetName(layer, name.c_str());
      if (layer == default_layer) {
        EXPECT_EQ(renamed, BX_RESULT_FAILED) << "the default layer keeps its name";
      } else if (bears_the_default_name) {
        EXPECT_TRUE(renamed == BX_RESULT_SUCCESS || renamed == BX_RESULT_FAILED) << "result " << renamed;
      } else {
        EXPECT_EQ(renamed, BX_RESULT_SUCCESS);
      }
    }
    if (!Chance(2)) return;
    BXLayerHandle added = nullptr;
    EXPECT_EQ(BXLayerCreate(&added), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXLayerSetName(added, name.c_str()), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddLayers(model_, 1, &added), BX_RESULT_SUCCESS);
  }

  /// Releases a layer of the model: any but the default layer goes; the default layer stays.
  void ReleaseALayer() {
    BXLayerHandle layer = AnyOf(Layers());
    if (!layer) return;
    BXLayerHandle default_layer = nullptr;
    EXPECT_EQ(BXModelGetDefaultLayer(model_, &default_layer), BX_RESULT_SUCCESS);
    const bool is_default = layer == default_layer;
    EXPECT_EQ(BXLayerRelease(&layer), is_default ? BX_RESULT_FAILED : BX_RESULT_SUCCESS);
  }

  /// A dictionary of the model or of one of its elements given a value.
  void SetAnAttribute() {
    BXAttributeDictionaryHandle dictionary = nullptr;
    const BXFaceHandle face = AnyOf(FacesOf(AnyList()));
    if (face && Chance(2)) {
      ASSERT_EQ(BXEntityGetAttributeDictionary(BXFaceToEntity(face), "edited", &dictionary), BX_RESULT_SUCCESS);
    } else {
      ASSERT_EQ(BXModelGetAttributeDictionary(model_, "edited", &dictionary), BX_RESULT_SUCCESS);
    }
    BXTypedValueHandle value = nullptr;
    EXPECT_EQ(BXTypedValueCreate(&value), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXTypedValueSetDouble(value, Coordinate()), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "step", value), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXTypedValueRelease(&value), BX_RESULT_SUCCESS);
  }

  /// The bounds of every list: numbers, when given.
  void ReadBounds() {
    for (BXEntitiesHandle list : Lists()) host_calls::ReadBounds(list);
  }

  void SwitchUndoRecording() { Chance(2) ? BXInitialize() : BXTerminate(); }

  /// Saves in between, in a random version; the host goes on with the model or with what it read back.
  void SaveInBetween() { SaveAndReload(Pick(BX_MODEL_VERSION_16 + 1), Chance(2)); }

  // ---- Saves ----

  /// Loads the file, which must load, walks and meshes it through the model-file fuzz target's walk, and releases it.
  static void ExpectLoadsWalksAndMeshes(const std::string& path) {
    BXModelHandle loaded = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&loaded, path.c_str()), BX_RESULT_SUCCESS) << "a file that a save gave 0 for";
    host_calls::Walk(loaded);
    EXPECT_EQ(BXModelRelease(&loaded), BX_RESULT_SUCCESS);
    const std::string bytes = ReadTestFile(path);
    EXPECT_EQ(fuzzing::RunModelFile({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}), "");
  }

  /// Saves the model in the version; the file loads, walks and meshes, and holds what the model holds. With
  /// `go_on_with_the_file`, the model read back takes the place of the one saved.
  void SaveAndReload(uint32_t version, bool go_on_with_the_file) {
    SCOPED_TRACE("saved in version " + std::to_string(version));
    const std::string path = (TestFolder() / ("saved" + std::to_string(saves_++ % 2) + ".bxm")).string();
    ASSERT_EQ(BXModelSaveToFileWithVersion(model_, path.c_str(), version), BX_RESULT_SUCCESS)
        << "a model that loaded and was edited by the rules";
    ExpectLoadsWalksAndMeshes(path);
    BXModelHandle reloaded = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&reloaded, path.c_str()), BX_RESULT_SUCCESS);
    host_calls::ExpectReloadedAsSaved(host_calls::CensusOf(model_), host_calls::CensusOf(reloaded), version);
    host_calls::ExpectFreshBoxes(reloaded, HoldsWhatTheInterfaceCannotList);
    if (!go_on_with_the_file) {
      EXPECT_EQ(BXModelRelease(&reloaded), BX_RESULT_SUCCESS);
      return;
    }
    EXPECT_EQ(BXModelRelease(&model_), BX_RESULT_SUCCESS);
    model_ = reloaded;
  }

  const uint32_t seed_;
  std::mt19937 random_;
  const std::vector<StartingFile>& valid_;
  const std::vector<StartingFile>& regressions_;
  BXModelHandle model_ = nullptr;
  int saves_ = 0;
  bool telling_ = false;

  static const host_calls::Action<EditingHost> kActions[];
};

const host_calls::Action<EditingHost> EditingHost::kActions[] = {
    {"erase geometry", 4, &EditingHost::EraseGeometry},
    {"erase the root's faces", 1, &EditingHost::EraseTheRootsFaces},
    {"erase an instance", 2, &EditingHost::EraseAnInstance},
    {"add faces", 3, &EditingHost::AddFaces},
    {"add groups", 2, &EditingHost::AddGroups},
    {"paint", 3, &EditingHost::Paint},
    {"merge coplanar faces", 2, &EditingHost::MergeCoplanarFaces},
    {"place an instance", 2, &EditingHost::PlaceAnInstance},
    {"save an instance", 2, &EditingHost::SaveAnInstance},
    {"rename layers", 2, &EditingHost::RenameLayers},
    {"release a layer", 2, &EditingHost::ReleaseALayer},
    {"set an attribute", 1, &EditingHost::SetAnAttribute},
    {"read the bounds", 2, &EditingHost::ReadBounds},
    {"switch undo recording", 1, &EditingHost::SwitchUndoRecording},
    {"save in between", 1, &EditingHost::SaveInBetween},
    {"paint the back", 1, &EditingHost::PaintTheBack},
    {"add a hole", 1, &EditingHost::AddAHole},
    {"place oddly", 1, &EditingHost::PlaceOddly},
};

void EditingHost::Edit(uint32_t index) {
  host_calls::SeedStep(random_, seed_, index);
  const host_calls::Action<EditingHost>& action = host_calls::ChooseAction(kActions, random_);
  SCOPED_TRACE(action.name);
  if (telling_) std::cout << index << ": " << action.name << "\n";
  (this->*action.run)();
  host_calls::ExpectFreshBoxes(model_, HoldsWhatTheInterfaceCannotList);
}

class EditAfterLoadTrial : public host_calls::SeedRangeTrial {};

INSTANTIATE_TEST_SUITE_P(SeedRanges, EditAfterLoadTrial, testing::Range(0u, EditAfterLoadTrial::kRanges),
                         EditAfterLoadTrial::RangeName);

TEST_P(EditAfterLoadTrial, AFileLoadedAndEditedSavesInEveryVersionAndLoadsAgain) {
  bool alone = false;
  const std::vector<uint32_t> seeds = host_calls::SeedsOfRange(GetParam(), kSeedVariables, kDefaultSequences, &alone);
  if (seeds.empty()) return;
  BXInitialize();
  const std::vector<StartingFile> valid = ValidFiles();
  const std::vector<StartingFile> regressions = RegressionFiles();
  ASSERT_FALSE(regressions.empty());
  // A sequence run alone leaves out the edits that BRIXELON_EDIT_SKIP lists, as "3,5", while it is reduced.
  const std::set<uint32_t> skipped = host_calls::StepsListed("BRIXELON_EDIT_SKIP");
  const auto start = std::chrono::steady_clock::now();
  int loaded = 0;
  for (const uint32_t seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Undo recording on or off for the whole sequence, or switched between edits.
    seed % 2 ? BXTerminate() : BXInitialize();
    EditingHost host(seed, valid, regressions);
    if (alone) host.TellTheEdits();
    if (!host.Load()) continue;
    ++loaded;
    const uint32_t edits = 5 + seed % 20;
    for (uint32_t edit = 0; edit < edits && !HasFatalFailure(); ++edit) {
      if (alone && skipped.contains(edit)) continue;
      SCOPED_TRACE("edit " + std::to_string(edit));
      host.Edit(edit);
    }
    host.Finish();
    if (HasFailure()) return;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::cout << seeds.size() << " sequences, " << loaded << " files loaded, in " << took.count() << " s\n";
}

}  // namespace
