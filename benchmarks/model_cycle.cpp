/*
 * Takes a case's model through build, optional erase, save, release, load, mesh and a second
 * release, and charges the processor time of each step to a named phase. RunModelCycle prepares
 * the scratch file, the other open models and the loose faces before its loop, so their cost stays
 * out of the phases. Each iteration has a PhaseClock of its own, whose total becomes the
 * iteration's time and whose phases add up in the counters until they are averaged at the end.
 * GeometryInput gathers geometry for the builders in a fixed order: vertices, then faces that name
 * them by index, then holes that name their face, then the fill.
 */
#include "benchmarks/model_cycle.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

namespace bench {

namespace {

// Counts the processor time of all the process's threads, so work handed to another thread is
// included and time spent waiting for the disk is not.
double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Adds the processor time of each piece of work to its phase.
class PhaseClock {
 public:
  template <typename Work>
  void Time(const char* phase, Work&& work) {
    const double start = ProcessorSeconds();
    work();
    // A phase starts from zero at its first use and adds up after that, which lets "release" be
    // timed twice in one cycle.
    seconds_[phase] += ProcessorSeconds() - start;
  }

  double Total() const {
    double total = 0;
    for (const auto& [phase, seconds] : seconds_) total += seconds;
    return total;
  }

  const std::map<std::string, double>& Seconds() const { return seconds_; }

 private:
  // Holds only phases that ran, so a case without an erase step gets no "erase" counter.
  std::map<std::string, double> seconds_;
};

/// A file in a folder of its own, which is removed at the end.
class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brixelon-benchmark-XXXXXX").string();
    // mkdtemp writes the folder's final name over the six X's, so it needs a string that it may
    // change, and the name is read only afterwards.
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    folder_ = pattern;
    path_ = (folder_ / "model.bxm").string();
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() {
    // With an error code, remove_all reports a failed removal there instead of throwing a
    // filesystem error out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const char* Path() const { return path_.c_str(); }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

void MeshEveryFace(BXModelHandle model) {
  const BXEntitiesHandle entities = EntitiesOf(model);
  uint32_t count = 0;
  Ok(BXEntitiesGetNumFaces(entities, &count));
  // A model that holds only groups or instances at its top level stops here, so its mesh phase
  // costs next to nothing.
  if (count == 0) return;
  std::vector<BXFaceHandle> faces(count);
  Ok(BXEntitiesGetFaces(entities, count, faces.data(), &count));
  uint64_t triangles = 0;
  for (BXFaceHandle face : faces) {
    BXMeshHelperHandle mesh = nullptr;
    Ok(BXMeshHelperCreate(&mesh, face));
    uint32_t face_triangles = 0;
    Ok(BXMeshHelperGetNumTriangles(mesh, &face_triangles));
    triangles += face_triangles;
    Ok(BXMeshHelperRelease(&mesh));
  }
  // Gives the sum a use that the compiler must keep.
  benchmark::DoNotOptimize(triangles);
}

/// A loose face on a layer of the caller's, painted with a material of the caller's.
BXFaceHandle PaintedLooseFace(BXLayerHandle layer, BXMaterialHandle material) {
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  BXFaceHandle face = nullptr;
  Ok(BXFaceCreateSimple(&face, corners, 3));
  Ok(BXDrawingElementSetLayer(BXFaceToDrawingElement(face), layer));
  if (material) Ok(BXDrawingElementSetMaterial(BXFaceToDrawingElement(face), material));
  return face;
}

/// The loose faces of a case, each with a layer and a material of its own, and one more on a layer that a released
/// model left to it, so that every call that frees what was left to its users asks about that layer.
class LooseFaces {
 public:
  explicit LooseFaces(uint32_t count) {
    // With no loose faces asked for, the extra face and its layer are left out too.
    if (count == 0) return;
    for (uint32_t f = 0; f < count; ++f) {
      // The references stay valid through the pass because each vector grows only once in it,
      // before they are used.
      BXLayerHandle& layer = layers_.emplace_back();
      BXMaterialHandle& material = materials_.emplace_back();
      Ok(BXLayerCreate(&layer));
      Ok(BXMaterialCreate(&material));
      faces_.push_back(PaintedLooseFace(layer, material));
    }
    BXModelHandle model = nullptr;
    Ok(BXModelCreate(&model));
    BXLayerHandle left = nullptr;
    Ok(BXLayerCreate(&left));
    faces_.push_back(PaintedLooseFace(left, nullptr));
    // Two faces share this layer: one stays loose and one joins the model. When the model is
    // released, the loose face still uses the layer. Its handle is kept out of layers_, so the
    // destructor does not release it a second time.
    BXFaceHandle joining = PaintedLooseFace(left, nullptr);
    Ok(BXEntitiesAddFaces(EntitiesOf(model), 1, &joining));
    Ok(BXModelRelease(&model));
  }
  LooseFaces(const LooseFaces&) = delete;
  LooseFaces& operator=(const LooseFaces&) = delete;
  /// The layer that the released model left goes with its last face.
  ~LooseFaces() {
    // Faces go first, so none of them still uses a material or layer when that is released.
    for (BXFaceHandle& face : faces_) Ok(BXFaceRelease(&face));
    for (BXMaterialHandle& material : materials_) Ok(BXMaterialRelease(&material));
    for (BXLayerHandle& layer : layers_) Ok(BXLayerRelease(&layer));
  }

 private:
  std::vector<BXFaceHandle> faces_;
  std::vector<BXLayerHandle> layers_;
  std::vector<BXMaterialHandle> materials_;
};

}  // namespace

void Ok(BXResult result, const char* file, int line) {
  if (result == BX_RESULT_SUCCESS) return;
  std::fprintf(stderr, "%s:%d: result %d\n", file, line, static_cast<int>(result));
  std::exit(1);
}

void RunModelCycle(benchmark::State& state, const Case& c, uint32_t size) {
  const ScratchFile file;
  std::vector<BXModelHandle> others(c.other_models);
  for (BXModelHandle& other : others) Ok(BXModelCreate(&other));
  const LooseFaces loose(c.loose_faces);
  int64_t iterations = 0;
  for (auto _ : state) {
    // A fresh clock each time keeps earlier iterations out of this one's total.
    PhaseClock lap;
    BXModelHandle model = nullptr;
    lap.Time("build", [&] {
      // Recording is switched only around the build, and BXInitialize restores the state that main
      // set up before the later phases run. Both calls count towards the build time.
      if (c.recording) BXTerminate();
      Ok(BXModelCreate(&model));
      c.build(model, size);
      if (c.recording) BXInitialize();
    });
    if (c.erase) lap.Time("erase", [&] { c.erase(model, size); });
    lap.Time("save", [&] { Ok(BXModelSaveToFile(model, file.Path())); });
    // The built model goes before the saved file is loaded, and the same handle then takes the
    // loaded one. Both releases count as one phase: 3 ms here and 2 ms after meshing make 5 ms.
    lap.Time("release", [&] { Ok(BXModelRelease(&model)); });
    lap.Time("load", [&] { Ok(BXModelCreateFromFile(&model, file.Path())); });
    lap.Time("mesh", [&] { MeshEveryFace(model); });
    lap.Time("release", [&] { Ok(BXModelRelease(&model)); });
    state.SetIterationTime(lap.Total());
    for (const auto& [phase, seconds] : lap.Seconds()) state.counters[phase].value += seconds;
    ++iterations;
  }
  for (BXModelHandle& other : others) Ok(BXModelRelease(&other));
  // The counters hold sums over all iterations; 0.02 s over 4 iterations becomes 0.005 s, the mean
  // that the reporter reads.
  for (auto& [phase, seconds] : state.counters) seconds.value /= static_cast<double>(iterations);
}

BXEntitiesHandle EntitiesOf(BXModelHandle model) {
  BXEntitiesHandle entities = nullptr;
  Ok(BXModelGetEntities(model, &entities));
  return entities;
}

GeometryInput::GeometryInput() { Ok(BXGeometryInputCreate(&input_)); }

GeometryInput::~GeometryInput() { BXGeometryInputRelease(&input_); }

uint32_t GeometryInput::AddVertex(double x, double y, double z) {
  const BXPoint3d point{x, y, z};
  Ok(BXGeometryInputAddVertex(input_, &point));
  // The add call gives back no index, so this count supplies it: the first vertex is 0, the next
  // 1. It holds only while every vertex is added through this method.
  return vertex_count_++;
}

BXLoopInputHandle GeometryInput::MakeLoop(std::span<const uint32_t> indices, bool soft_and_smooth) {
  BXLoopInputHandle loop = nullptr;
  Ok(BXLoopInputCreate(&loop));
  for (uint32_t index : indices) Ok(BXLoopInputAddVertexIndex(loop, index));
  if (soft_and_smooth) {
    // A closed loop has as many edges as vertices, so four indices give edges 0 to 3. The flags
    // come after the vertices, once those edges exist.
    for (uint32_t edge = 0; edge < indices.size(); ++edge) {
      Ok(BXLoopInputEdgeSetSoft(loop, edge, true));
      Ok(BXLoopInputEdgeSetSmooth(loop, edge, true));
    }
  }
  return loop;
}

uint32_t GeometryInput::AddFace(std::span<const uint32_t> indices, bool soft_and_smooth) {
  BXLoopInputHandle loop = MakeLoop(indices, soft_and_smooth);
  uint32_t face = 0;
  Ok(BXGeometryInputAddFace(input_, &loop, &face));
  return face;
}

// Takes the index that AddFace returned, so the outer loop must be added first. Edges of a hole
// get neither the soft nor the smooth flag.
void GeometryInput::AddHole(uint32_t face, std::span<const uint32_t> indices) {
  BXLoopInputHandle loop = MakeLoop(indices);
  Ok(BXGeometryInputFaceAddInnerLoop(input_, face, &loop));
}

void GeometryInput::FillInto(BXEntitiesHandle entities, bool weld) { Ok(BXEntitiesFill(entities, input_, weld)); }

}  // namespace bench
