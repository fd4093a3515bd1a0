// Questions about a face with an opening, whose cutting definition holds much more than its outline.

#include <cmath>
#include <vector>

#include "benchmarks/model_cycle.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/components/component_instance.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/topology/face.h"

namespace bench {

namespace {

BXFaceHandle AddRectangle(BXEntitiesHandle entities, double x0, double y0, double x1, double y1) {
  const BXPoint3d corners[] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  BXFaceHandle face = nullptr;
  Ok(BXFaceCreateSimple(&face, corners, 4));
  Ok(BXEntitiesAddFaces(entities, 1, &face));
  return face;
}

/// A window whose outline is a 2 x 3 rectangle, with a frame of `edges` edges that rises from the glue plane, glued to
/// a wall; then a twentieth as many questions of where a point of the wall lies, openings included. The C interface
/// cannot glue, so the relationship is made in the core.
void QuestionsToAWallWithAWindow(BXModelHandle model, uint32_t edges) {
  BXComponentDefinitionHandle window = nullptr;
  Ok(BXComponentDefinitionCreate(&window));
  Ok(BXComponentDefinitionSetName(window, "window"));
  Ok(BXModelAddComponentDefinitions(model, 1, &window));
  BXComponentBehavior behavior{};
  Ok(BXComponentDefinitionGetBehavior(window, &behavior));
  behavior.snap_to = 1;
  behavior.cuts_opening = true;
  Ok(BXComponentDefinitionSetBehavior(window, &behavior));
  BXEntitiesHandle contents = nullptr;
  Ok(BXComponentDefinitionGetEntities(window, &contents));
  AddRectangle(contents, 0, 0, 2, 3);
  std::vector<BXEdgeHandle> frame(edges);
  const auto point = [](uint32_t i) {
    const double angle = i * 0.05;
    return BXPoint3d{1 + std::cos(angle), 1.5 + std::sin(angle), 1 + 0.01 * i};
  };
  for (uint32_t i = 0; i < edges; ++i) {
    const BXPoint3d start = point(i), end = point(i + 1);
    Ok(BXEdgeCreate(&frame[i], &start, &end));
  }
  BXCurveHandle curve = nullptr;
  Ok(BXCurveCreateWithEdges(&curve, frame.data(), edges));
  Ok(BXEntitiesAddCurves(contents, 1, &curve));

  const BXEntitiesHandle root = EntitiesOf(model);
  const BXFaceHandle wall = AddRectangle(root, 0, 0, 100, 100);
  BXComponentInstanceHandle instance = nullptr;
  Ok(BXComponentDefinitionCreateInstance(window, &instance));
  BXTransformation at{};
  at.values[0] = at.values[5] = at.values[10] = at.values[15] = 1;
  at.values[12] = at.values[13] = 40;
  Ok(BXComponentInstanceSetTransform(instance, &at));
  Ok(BXEntitiesAddInstance(root, instance, nullptr));
  CFace* const face = bxapi::Unwrap(wall);
  bxapi::Unwrap(root)->GetRelationshipMap()->AddRelationship(new CRelationship(face, bxapi::Unwrap(instance)));

  int inside = 0;
  for (uint32_t question = 0; question < edges / 20; ++question) {
    const double along = 0.5 + (question % 99);
    inside += face->ClassifyPoint({along, along, 0}, 0.001) == 1;
  }
  benchmark::DoNotOptimize(inside);
}

constexpr Case kCases[] = {
    {"questions-to-a-wall-with-a-window", 20'000, QuestionsToAWallWithAWindow},
};

}  // namespace

std::span<const Case> OpeningCases() { return kCases; }

}  // namespace bench
