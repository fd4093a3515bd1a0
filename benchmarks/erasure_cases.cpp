// Edges erased one call each and a model of edges released, while other models are open: what an erasure costs must
// not grow with what else the host holds.

#include <vector>

#include "benchmarks/model_cycle.h"

namespace bench {

namespace {

/// Twice as many free edges side by side as the case erases, added in one call.
void FreeEdges(BXModelHandle model, uint32_t erased) {
  std::vector<BXEdgeHandle> edges(2 * size_t{erased});
  for (size_t e = 0; e < edges.size(); ++e) {
    const double x = static_cast<double>(e % 1000), y = static_cast<double>(e / 1000);
    const BXPoint3d start{x, y, 0}, end{x + 0.5, y, 0};
    Ok(BXEdgeCreate(&edges[e], &start, &end));
  }
  Ok(BXEntitiesAddEdges(EntitiesOf(model), static_cast<uint32_t>(edges.size()), edges.data()));
}

/// Every second edge, each by a call of its own; the other half is left to the model's release.
void EraseEveryOtherEdge(BXModelHandle model, uint32_t erased) {
  const BXEntitiesHandle entities = EntitiesOf(model);
  std::vector<BXEdgeHandle> edges(2 * size_t{erased});
  uint32_t count = 0;
  Ok(BXEntitiesGetEdges(entities, true, static_cast<uint32_t>(edges.size()), edges.data(), &count));
  for (uint32_t e = 0; e < count; e += 2) Ok(BXEdgeRelease(&edges[e]));
}

constexpr std::array<Case, 2> kCases =
    WithItsGrowth({.name = "edges-erased-with-1-other-model",
                   .size = 100'000,
                   .build = FreeEdges,
                   .erase = EraseEveryOtherEdge,
                   .other_models = 1},
                  "edges-erased-with-1000-other-models", &Case::other_models, uint32_t{1000});

}  // namespace

std::span<const Case> ErasureCases() { return kCases; }

}  // namespace bench
