// A model file as a host meets it: loaded, walked, meshed, counted, saved and released through the interface.

#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "fuzz/entries.h"

namespace fuzzing {
namespace {

/// What the interface promises for a model file that it cannot use: a result code, never an exception.
bool IsLoadResult(BXResult result) {
  // Success and the three refusal codes are the accepted answers to a load. Any other code, the
  // exception code included, makes RunModelFile report a fault before anything is walked.
  return result == BX_RESULT_SUCCESS || result == BX_RESULT_FILE_ERROR || result == BX_RESULT_NOT_A_MODEL_FILE ||
         result == BX_RESULT_VERSION_NOT_SUPPORTED;
}

/// Gathers the first fault; every call of the walk goes through it.
class Outcome {
 public:
  // Only the exception code counts as a fault here. Other failures pass silently, because a loaded
  // model may well lack what a getter asks for; callers that need the value look at the result or
  // at the out value themselves.
  void Check(BXResult result, const char* call) {
    if (result != BX_RESULT_EXCEPTION || !fault_.empty()) return;
    // The text comes from BX_CHECKED or from a list's name, so a fault reads like "edge faces gave
    // 11".
    fault_.assign(call);
    fault_.append(" gave 11");
  }
  // Records a fault that is not tied to a result code. The first fault wins here too, so a later
  // consequence cannot hide the call where things began to go wrong.
  void Fail(std::string fault) {
    if (fault_.empty()) fault_ = std::move(fault);
  }
  // Empty as long as nothing went wrong; RunModelFile uses that as its test.
  const std::string& Fault() const { return fault_; }

 private:
  std::string fault_;
};

// The call is evaluated once, as the first argument; the second is its source text, arguments
// included. A fault therefore reads "BXModelGetEntities(model, &root) gave 11".
#define BX_CHECKED(outcome, call) (outcome).Check(call, #call)

/// A list getter's items: the count, then the list. A failed getter gives none.
template <typename Handle, typename CountGetter, typename ListGetter>
std::vector<Handle> ListOf(Outcome& outcome, const char* name, CountGetter count_of, ListGetter list_of) {
  // Both getters take their out pointers from here, so callers pass lambdas that bind the owner.
  // Many callers drop the returned items: the calls and the checks on them are what they want.
  uint32_t count = 0;
  const BXResult counted = count_of(&count);
  outcome.Check(counted, name);
  if (counted != BX_RESULT_SUCCESS) return {};
  // The elements are value-initialised, so a handle that the getter leaves unwritten is null and
  // not garbage.
  std::vector<Handle> items(count);
  uint32_t written = 0;
  // With a count of 0 the list getter is still called, with capacity 0 and a data pointer that may
  // be null.
  const BXResult listed = list_of(count, items.data(), &written);
  outcome.Check(listed, name);
  if (listed != BX_RESULT_SUCCESS) return {};
  // This compares the reported number with the capacity, and does not inspect memory. With a count
  // of 3, a reported 5 is a fault, and the list is then kept at 3 items; a reported 2 is accepted
  // and shortens the list to 2.
  if (written > count) outcome.Fail(std::string(name).append(" wrote beyond its capacity"));
  items.resize(std::min(written, count));
  return items;
}

// Walks one model, once: the pending lists and the definitions already seen are kept for the life
// of the object. It holds only handles and releases none but the mesh helpers that it creates
// itself, so the model must stay loaded during the walk.
class ModelWalk {
 public:
  explicit ModelWalk(Outcome& outcome) : outcome_(outcome) {}

  // Queues the root entities and those of each listed definition, then drains the queue, which
  // grows as instances and groups lead to further definitions. The model's own parts come last.
  void Walk(BXModelHandle model) {
    BXEntitiesHandle root = nullptr;
    BX_CHECKED(outcome_, BXModelGetEntities(model, &root));
    // The root list belongs to no definition, so it is queued directly, without passing through
    // the set of seen definitions.
    if (root) pending_.push_back(root);
    // Starting from the model's own lists reaches definitions that no instance places, which the
    // root entities alone would not lead to.
    for (BXComponentDefinitionHandle definition : ListOf<BXComponentDefinitionHandle>(
             outcome_, "component definitions", [&](uint32_t*n) { return BXModelGetNumComponentDefinitions(model, n); },
             [&](uint32_t n, BXComponentDefinitionHandle*d, uint32_t*w) {
               return BXModelGetComponentDefinitions(model, n, d, w);
             })) {
      Visit(definition);
    }
    for (BXComponentDefinitionHandle definition : ListOf<BXComponentDefinitionHandle>(
             outcome_, "group definitions", [&](uint32_t*n) { return BXModelGetNumGroupDefinitions(model, n); },
             [&](uint32_t n, BXComponentDefinitionHandle*d, uint32_t*w) {
               return BXModelGetGroupDefinitions(model, n, d, w);
             })) {
      Visit(definition);
    }
    // The lists of a model can nest as deep as the file says: the walk keeps its own stack.
    while (!pending_.empty()) {
      // The handle is copied and popped before the walk, because WalkEntities pushes onto the same
      // vector. Popping afterwards would remove a newly queued list instead of this one.
      const BXEntitiesHandle entities = pending_.back();
      pending_.pop_back();
      WalkEntities(entities);
    }
    WalkModelParts(model);
  }

 private:
  void Visit(BXComponentDefinitionHandle definition) {
    // A definition is entered at its first sighting only. One placed a thousand times is walked
    // once, and one that contains itself, directly or through others, cannot keep the loop in Walk
    // running for ever. Null comes from a getter that gave no definition.
    if (!definition || !seen_definitions_.insert(definition).second) return;
    BXEntitiesHandle entities = nullptr;
    BX_CHECKED(outcome_, BXComponentDefinitionGetEntities(definition, &entities));
    // The entities are queued and not walked here, so the depth of nesting costs heap space in the
    // vector and no call stack.
    if (entities) pending_.push_back(entities);
    BXPoint3d insert{};
    BX_CHECKED(outcome_, BXComponentDefinitionGetInsertPoint(definition, &insert));
    uint32_t openings = 0;
    BX_CHECKED(outcome_, BXComponentDefinitionGetNumOpenings(definition, &openings));
  }

  // Goes through one list of entities without descending: nested content is only queued, by way of
  // Visit.
  void WalkEntities(BXEntitiesHandle entities) {
    BXBoundingBox3d box{};
    BX_CHECKED(outcome_, BXEntitiesGetBoundingBox(entities, &box));
    for (BXFaceHandle face : ListOf<BXFaceHandle>(
             outcome_, "faces", [&](uint32_t*n) { return BXEntitiesGetNumFaces(entities, n); },
             [&](uint32_t n, BXFaceHandle*f, uint32_t*w) { return BXEntitiesGetFaces(entities, n, f, w); })) {
      WalkFace(face);
    }
    for (BXEdgeHandle edge : ListOf<BXEdgeHandle>(
             outcome_, "edges", [&](uint32_t*n) { return BXEntitiesGetNumEdges(entities, false, n); },
             [&](uint32_t n, BXEdgeHandle*e, uint32_t*w) { return BXEntitiesGetEdges(entities, false, n, e, w); })) {
      WalkEdge(edge);
    }
    for (BXCurveHandle curve : ListOf<BXCurveHandle>(
             outcome_, "curves", [&](uint32_t*n) { return BXEntitiesGetNumCurves(entities, n); },
             [&](uint32_t n, BXCurveHandle*c, uint32_t*w) { return BXEntitiesGetCurves(entities, n, c, w); })) {
      // The edges themselves are dropped, since they are of interest here only as the answer to
      // the curve's own getters.
      ListOf<BXEdgeHandle>(
          outcome_, "curve edges", [&](uint32_t* n) { return BXCurveGetNumEdges(curve, n); },
          [&](uint32_t n, BXEdgeHandle* e, uint32_t* w) { return BXCurveGetEdges(curve, n, e, w); });
    }
    for (BXArcCurveHandle arc : ListOf<BXArcCurveHandle>(
             outcome_, "arcs", [&](uint32_t*n) { return BXEntitiesGetNumArcCurves(entities, n); },
             [&](uint32_t n, BXArcCurveHandle*a, uint32_t*w) { return BXEntitiesGetArcCurves(entities, n, a, w); })) {
      double radius = 0;
      BXPoint3d start{};
      BX_CHECKED(outcome_, BXArcCurveGetRadius(arc, &radius));
      BX_CHECKED(outcome_, BXArcCurveGetStartPoint(arc, &start));
    }
    for (BXPolyline3dHandle line : ListOf<BXPolyline3dHandle>(
             outcome_, "polylines", [&](uint32_t*n) { return BXEntitiesGetNumPolyline3ds(entities, n); },
             [&](uint32_t n, BXPolyline3dHandle*p, uint32_t*w) {
               return BXEntitiesGetPolyline3ds(entities, n, p, w);
             })) {
      ListOf<BXPoint3d>(
          outcome_, "polyline points", [&](uint32_t* n) { return BXPolyline3dGetNumPoints(line, n); },
          [&](uint32_t n, BXPoint3d* p, uint32_t* w) { return BXPolyline3dGetPoints(line, n, p, w); });
    }
    for (BXComponentInstanceHandle instance : ListOf<BXComponentInstanceHandle>(
             outcome_, "instances", [&](uint32_t*n) { return BXEntitiesGetNumInstances(entities, n); },
             [&](uint32_t n, BXComponentInstanceHandle*i, uint32_t*w) {
               return BXEntitiesGetInstances(entities, n, i, w);
             })) {
      // Stays null when the getter fails, and Visit then ignores it.
      BXComponentDefinitionHandle definition = nullptr;
      BX_CHECKED(outcome_, BXComponentInstanceGetDefinition(instance, &definition));
      BXTransformation transformation{};
      BX_CHECKED(outcome_, BXComponentInstanceGetTransform(instance, &transformation));
      Visit(definition);
    }
    for (BXGroupHandle group : ListOf<BXGroupHandle>(
             outcome_, "groups", [&](uint32_t*n) { return BXEntitiesGetNumGroups(entities, n); },
             [&](uint32_t n, BXGroupHandle*g, uint32_t*w) { return BXEntitiesGetGroups(entities, n, g, w); })) {
      BXComponentDefinitionHandle definition = nullptr;
      BX_CHECKED(outcome_, BXGroupGetDefinition(group, &definition));
      // Group definitions share the set with component definitions, so one already queued from the
      // model's list is not walked again.
      Visit(definition);
    }
    for (BXImageHandle image : ListOf<BXImageHandle>(
             outcome_, "images", [&](uint32_t*n) { return BXEntitiesGetNumImages(entities, n); },
             [&](uint32_t n, BXImageHandle*i, uint32_t*w) { return BXEntitiesGetImages(entities, n, i, w); })) {
      WalkImage(image);
    }
    ListOf<BXGuidePointHandle>(
        outcome_, "guide points", [&](uint32_t* n) { return BXEntitiesGetNumGuidePoints(entities, n); },
        [&](uint32_t n, BXGuidePointHandle* p, uint32_t* w) { return BXEntitiesGetGuidePoints(entities, n, p, w); });
    ListOf<BXGuideLineHandle>(
        outcome_, "guide lines", [&](uint32_t* n) { return BXEntitiesGetNumGuideLines(entities, n); },
        [&](uint32_t n, BXGuideLineHandle* l, uint32_t* w) { return BXEntitiesGetGuideLines(entities, n, l, w); });
    ListOf<BXSectionPlaneHandle>(
        outcome_, "section planes", [&](uint32_t* n) { return BXEntitiesGetNumSectionPlanes(entities, n); },
        [&](uint32_t n, BXSectionPlaneHandle* p, uint32_t* w) {
          return BXEntitiesGetSectionPlanes(entities, n, p, w);
        });
  }

  void WalkFace(BXFaceHandle face) {
    double area = 0;
    BXVector3d normal{};
    BX_CHECKED(outcome_, BXFaceGetArea(face, &area));
    BX_CHECKED(outcome_, BXFaceGetNormal(face, &normal));
    BXLoopHandle outer = nullptr;
    BX_CHECKED(outcome_, BXFaceGetOuterLoop(face, &outer));
    std::vector<BXLoopHandle> loops = ListOf<BXLoopHandle>(
        outcome_, "inner loops", [&](uint32_t* n) { return BXFaceGetNumInnerLoops(face, n); },
        [&](uint32_t n, BXLoopHandle* l, uint32_t* w) { return BXFaceGetInnerLoops(face, n, l, w); });
    // The outer loop joins the inner ones so that all get the same calls. It is left out when
    // null, as after a failed getter.
    if (outer) loops.push_back(outer);
    for (BXLoopHandle loop : loops) {
      ListOf<BXVertexHandle>(
          outcome_, "loop vertices", [&](uint32_t* n) { return BXLoopGetNumVertices(loop, n); },
          [&](uint32_t n, BXVertexHandle* v, uint32_t* w) { return BXLoopGetVertices(loop, n, v, w); });
      bool convex = false;
      BX_CHECKED(outcome_, BXLoopIsConvex(loop, &convex));
    }
    ListOf<BXEdgeUseHandle>(
        outcome_, "face edge uses", [&](uint32_t* n) { return BXFaceGetNumEdgeUses(face, n); },
        [&](uint32_t n, BXEdgeUseHandle* u, uint32_t* w) { return BXFaceGetEdgeUses(face, n, u, w); });
    BXMaterialHandle material = nullptr;
    BX_CHECKED(outcome_, BXFaceGetFrontMaterial(face, &material));
    Mesh(face);
  }

  // The helper made here is owned here. After a successful creation there is no early return, so
  // every path reaches the release at the end; keep it so when adding checks.
  void Mesh(BXFaceHandle face) {
    BXMeshHelperHandle mesh = nullptr;
    const BXResult made = BXMeshHelperCreate(&mesh, face);
    outcome_.Check(made, "BXMeshHelperCreate");
    if (made != BX_RESULT_SUCCESS) return;
    // Stays 0 if the getter fails, which makes the index buffer below empty.
    uint32_t triangles = 0;
    BX_CHECKED(outcome_, BXMeshHelperGetNumTriangles(mesh, &triangles));
    const std::vector<BXPoint3d> points = ListOf<BXPoint3d>(
        outcome_, "mesh points", [&](uint32_t* n) { return BXMeshHelperGetNumVertices(mesh, n); },
        [&](uint32_t n, BXPoint3d* p, uint32_t* w) { return BXMeshHelperGetVertices(mesh, n, p, w); });
    // Three indices for each triangle: 2 triangles need room for 6. The count is widened before
    // the multiplication, so the product is not limited to 32 bits where size_t is wider.
    std::vector<uint32_t> indices(size_t{triangles} * 3);
    uint32_t written = 0;
    BX_CHECKED(outcome_,
               BXMeshHelperGetVertexIndices(mesh, static_cast<uint32_t>(indices.size()), indices.data(), &written));
    // The smaller of the two bounds keeps the read inside the buffer whatever number was reported
    // as written.
    for (uint32_t i = 0; i < std::min<size_t>(written, indices.size()); ++i) {
      // Indices count from 0, so with 4 points 3 is the last good one and 4 is a fault. If the
      // points could not be read, the list is empty and any index at all is a fault.
      if (indices[i] >= points.size()) outcome_.Fail("a mesh index names no point");
    }
    // One normal, and below one texture coordinate, for each point, so both buffers take their
    // size from the points and not from the indices.
    std::vector<BXVector3d> normals(points.size());
    BX_CHECKED(outcome_, BXMeshHelperGetNormals(mesh, static_cast<uint32_t>(normals.size()), normals.data(), &written));
    std::vector<BXPoint3d> coords(points.size());
    BX_CHECKED(outcome_,
               BXMeshHelperGetFrontSTQCoords(mesh, static_cast<uint32_t>(coords.size()), coords.data(), &written));
    BX_CHECKED(outcome_, BXMeshHelperRelease(&mesh));
  }

  void WalkEdge(BXEdgeHandle edge) {
    BXVertexHandle start = nullptr;
    BX_CHECKED(outcome_, BXEdgeGetStartVertex(edge, &start));
    // The position is asked for only when there is a vertex, so a failed getter does not lead to a
    // call on null.
    if (start) {
      BXPoint3d position{};
      BX_CHECKED(outcome_, BXVertexGetPosition(start, &position));
    }
    BXCurveHandle curve = nullptr;
    BX_CHECKED(outcome_, BXEdgeGetCurve(edge, &curve));
    ListOf<BXFaceHandle>(
        outcome_, "edge faces", [&](uint32_t* n) { return BXEdgeGetNumFaces(edge, n); },
        [&](uint32_t n, BXFaceHandle* f, uint32_t* w) { return BXEdgeGetFaces(edge, n, f, w); });
  }

  void WalkImage(BXImageHandle image) {
    double width = 0;
    double height = 0;
    BX_CHECKED(outcome_, BXImageGetDimensions(image, &width, &height));
    uint32_t size = 0;
    uint32_t bits = 0;
    if (BXImageGetDataSize(image, &size, &bits) != BX_RESULT_SUCCESS) return;
    // The buffer has exactly the size that the image reported, and the same number is passed as
    // its capacity. Changing one without the other would let the getter write past the end.
    std::vector<uint8_t> pixels(size);
    BX_CHECKED(outcome_, BXImageGetData(image, size, pixels.data()));
  }

  void WalkModelParts(BXModelHandle model) {
    BXModelStatistics statistics{};
    BX_CHECKED(outcome_, BXModelGetStatistics(model, &statistics));
    ListOf<BXLayerHandle>(
        outcome_, "layers", [&](uint32_t* n) { return BXModelGetNumLayers(model, n); },
        [&](uint32_t n, BXLayerHandle* l, uint32_t* w) { return BXModelGetLayers(model, n, l, w); });
    ListOf<BXMaterialHandle>(
        outcome_, "materials", [&](uint32_t* n) { return BXModelGetNumMaterials(model, n); },
        [&](uint32_t n, BXMaterialHandle* m, uint32_t* w) { return BXModelGetMaterials(model, n, m, w); });
    uint32_t scenes = 0;
    BX_CHECKED(outcome_, BXModelGetNumScenes(model, &scenes));
    std::vector<BXSceneHandle> scene_list(scenes, nullptr);
    // The count is passed by value as the capacity and by address as the out for the number
    // written. The vector was sized before that, so the overwritten count does not affect it.
    BX_CHECKED(outcome_, BXModelGetScenes(model, scenes, scene_list.data(), &scenes));
    BXCameraHandle camera = nullptr;
    BX_CHECKED(outcome_, BXModelGetCamera(model, &camera));
    BXModelUnits units{};
    BX_CHECKED(outcome_, BXModelGetUnits(model, &units));
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
    BX_CHECKED(outcome_, BXModelGetVersion(model, &major, &minor, &build));
  }

  // Held by reference, so it must outlive the walk; RunModelFile declares it before making the
  // walker.
  Outcome& outcome_;
  // Used as a stack: the list queued last is walked first.
  std::vector<BXEntitiesHandle> pending_;
  std::set<BXComponentDefinitionHandle> seen_definitions_;
};

}  // namespace

// Returns an empty string when all went well, else the first fault. A file that is refused with an
// accepted code is a good outcome and ends the run early.
std::string RunModelFile(std::span<const uint8_t> input) {
  const std::string path = WriteScratchFile("input.bxm", input);
  BXModelHandle model = nullptr;
  const BXResult loaded = BXModelCreateFromFile(&model, path.c_str());
  if (!IsLoadResult(loaded)) return "the load gave " + std::to_string(loaded);
  // A refused load must leave the handle null, since a host would have no reason to release
  // anything after a failure.
  if (loaded != BX_RESULT_SUCCESS) return model ? "a refused file left a model" : "";
  Outcome outcome;
  ModelWalk(outcome).Walk(model);
  const std::string saved = ScratchFolder() + "/saved.bxm";
  // A failed save is noted without returning, so that the model is still released. A fault found
  // earlier by the walk takes precedence over it.
  if (const BXResult result = BXModelSaveToFile(model, saved.c_str()); result != BX_RESULT_SUCCESS) {
    outcome.Fail("a loaded model did not save: " + std::to_string(result));
  }
  // The release comes before the fault is looked at, so it happens on both paths and an exception
  // from it is reported as well.
  BX_CHECKED(outcome, BXModelRelease(&model));
  // A failed save ends here too, so the reload below only ever reads a file that this run has
  // saved.
  if (!outcome.Fault().empty()) return outcome.Fault();
  // A save that gave 0 wrote a file that loads.
  BXModelHandle again = nullptr;
  const BXResult reloaded = BXModelCreateFromFile(&again, saved.c_str());
  if (reloaded != BX_RESULT_SUCCESS) {
    // A failed reload may still have set the handle, which is then released before the fault is
    // returned.
    if (again) BXModelRelease(&again);
    return "the saved model loaded with " + std::to_string(reloaded);
  }
  if (again) BXModelRelease(&again);
  return "";
}

}  // namespace fuzzing
