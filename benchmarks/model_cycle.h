#pragma once

// The life of one benchmark model, timed phase by phase in processor time, and the calls that its cases share.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"

namespace bench {

/// Ends the program with the call's place when an export fails: a benchmark of a failing call measures nothing.
void Ok(BXResult result, const char* file = __builtin_FILE(), int line = __builtin_LINE());

/// What a case builds into a new model, of a size that its work grows with.
using BuildModel = void (*)(BXModelHandle model, uint32_t size);

/// One case: its name, its full size (the growth is judged between a tenth of it and all of it), and its builder.
struct Case {
  const char* name;
  uint32_t size;
  BuildModel build;
  /// Whether undo recording is on while the model is built; the library's hosts usually switch it off.
  bool recording = false;
  /// Erases some of what was built, timed as a phase of its own before the save; none when null.
  BuildModel erase = nullptr;
  /// Empty models that stay open beside the case's own while it runs.
  uint32_t other_models = 0;
  /// Loose faces that the host holds while the case runs, each on a layer and painted with a material of its own, and
  /// one more on a layer that a released model left to it.
  uint32_t loose_faces = 0;
  /// A case of the same work under easier conditions, which this one may cost at most twice as much as, at full size.
  const char* baseline = nullptr;
};

/// The case, and a copy of it named `grown_name` with more of what it must not grow with (`field` set to `grown`),
/// judged against the case as its baseline.
template <typename Field>
constexpr std::array<Case, 2> WithItsGrowth(Case c, const char* grown_name, Field Case::*field, Field grown) {
  Case more = c;
  more.name = grown_name;
  more.*field = grown;
  more.baseline = c.name;
  return {c, more};
}

/// The phases of a model's life, in the order that they run.
inline constexpr const char* kPhases[] = {"build", "erase", "save", "load", "mesh", "release"};

/// Builds, erases what the case erases, saves, releases, loads (with the validity check), meshes every face of the
/// loaded model's own list and releases it again, once per iteration, with the case's other models and loose faces.
/// Each phase's processor seconds become a counter named for it, and their sum the iteration's time.
void RunModelCycle(benchmark::State& state, const Case& c, uint32_t size);

/// The cases of each file.
std::span<const Case> GeometryCases();
std::span<const Case> ComponentCases();
std::span<const Case> ResourceCases();
std::span<const Case> OpeningCases();
std::span<const Case> ErasureCases();
std::span<const Case> ValueCases();
std::span<const Case> LooseElementCases();

// Shared builders

BXEntitiesHandle EntitiesOf(BXModelHandle model);

/// A geometry input that is released with its scope.
class GeometryInput {
 public:
  GeometryInput();
  GeometryInput(const GeometryInput&) = delete;
  GeometryInput& operator=(const GeometryInput&) = delete;
  ~GeometryInput();

  /// The index of the new vertex.
  uint32_t AddVertex(double x, double y, double z);
  /// A loop through the vertices of the indices, with the soft and smooth flags on every edge when asked.
  static BXLoopInputHandle MakeLoop(std::span<const uint32_t> indices, bool soft_and_smooth = false);
  /// The index of the new face.
  uint32_t AddFace(std::span<const uint32_t> indices, bool soft_and_smooth = false);
  void AddHole(uint32_t face, std::span<const uint32_t> indices);
  void FillInto(BXEntitiesHandle entities, bool weld);

 private:
  BXGeometryInputHandle input_ = nullptr;
  uint32_t vertex_count_ = 0;
};

}  // namespace bench
