/*
 * Picks a section plane through its padded rectangle, treated as a flat quadrilateral. Pick()
 * computes the rectangle and brings its corners out of the plane's frame, PickQuadAsFace() decides
 * on the hit, and Pick() then tests the sides to choose the hit kind. Outside crossing picks the
 * test runs on one shared face that is reshaped for each call, so its geometry belongs to the
 * current call only and two calls must not overlap.
 */
#include <array>
#include <memory>

#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/entity/undo_recording.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/section_plane.h"
#include "model/topology/section_plane_stack.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/utils/notification_center.h"

namespace {

// The render mode in which a quadrilateral is picked as a face.
constexpr int32_t kQuadPickRenderMode = 2;

// The face that stands for every quadrilateral picked as one: made on first use and kept for the process.
struct QuadFace {
  // Kept beside the face so that the corners can be moved without walking its loop.
  std::array<CVertex*, 4> vertices{};
  CFace* face = nullptr;
};

QuadFace& GetQuadFace() {
  static QuadFace* const quad = [] {
    // These entities serve picking and are not part of the user's model, so making them must not
    // be recorded for undo.
    const CUndoRecordingGuard no_recording;
    auto* made = new QuadFace();
    std::array<CEdge*, 4> edges{};
    // The vertices need no real positions yet, since they are moved before the face is picked.
    for (size_t index = 0; index < 4; ++index) made->vertices[index] = new CVertex(CPoint3d());
    for (size_t index = 0; index < 4; ++index) {
      // The remainder closes the ring: the edges run 0-1, 1-2, 2-3 and 3-0.
      edges[index] = new CEdge(made->vertices[index], made->vertices[(index + 1) % 4], true);
    }
    auto* loop = new CLoop(CVector3d(0, 0, 1), 4, edges.data());
    made->face = new CFace(CPlane3d(0, 0, 1, 0), loop);
    return made;
  }();
  return *quad;
}

bool IsHit(uint32_t answer) { return (answer & kPickHit) != 0; }

}  // namespace

int PickQuadAsFace(IPickHelper& pick, CDrawingElement& element, const std::array<CPoint3d, 4>& quad) {
  CPlane3d plane;
  plane.FitToPoints(quad);
  if (pick.GetMode() == PickMode::kCrossing) {
    const CSectionPlaneStack* stack = pick.GetSectionStack();
    // The corners are offered unclipped when there are no section levels, or when the stack
    // already holds the quadrilateral's own plane.
    if (!stack || stack->GetLevelCount() == 0 || stack->LevelsWithPlane(plane) != 0) {
      for (const CPoint3d& corner : quad) pick.TestPoint(corner);
      return 1;
    }
    for (size_t side = 0; side < 4; ++side) {
      // Adding 3 modulo 4 gives the corner before, so side 0 runs from corner 3 to corner 0.
      CPoint3d start = quad[(side + 3) % 4];
      CPoint3d end = quad[side];
      if (!stack->IsClippingOff()) {
        CLineRange3d range(start, end);
        // A side that is cut away entirely offers nothing; one cut in part offers the ends of what
        // remains.
        if (!stack->ClipRange(range)) continue;
        range.GetStartPoint(start);
        range.GetEndPoint(end);
      }
      pick.TestPoint(start);
      pick.TestPoint(end);
    }
    return 1;
  }

  QuadFace& stand_in = GetQuadFace();
  {
    const CUndoRecordingGuard no_recording;
    for (size_t index = 0; index < 4; ++index) stand_in.vertices[index]->SetPosition(quad[index]);
    stand_in.face->SetPlane(plane);
    // The vertices have moved, so bounds left from the last quadrilateral would no longer fit.
    stand_in.face->InvalidateBounds();
    // With the element's hidden flag and layer, the shared face stands under the same display
    // conditions as the element it replaces.
    stand_in.face->SetHidden(element.IsHiddenFlagSet());
    stand_in.face->SetLayer(element.GetOwnLayer());
  }
  ITavikView* view = pick.GetView();
  CRenderingOptions* options = view ? view->GetRenderingOptions() : nullptr;
  int32_t render_mode = 0;
  if (options) {
    // The options belong to the view, so the mode is changed only for the length of the pick.
    // Notifications are blocked for both changes, so that observers do not react to a passing
    // state.
    const utils::CNotificationBlocker blocked;
    render_mode = options->GetRenderMode();
    options->SetRenderMode(kQuadPickRenderMode);
  }
  const int result = stand_in.face->Pick(pick);
  if (options) {
    const utils::CNotificationBlocker blocked;
    options->SetRenderMode(render_mode);
  }
  return result;
}

int CSectionPlane::Pick(IPickHelper& pick) {
  // A refused plane answers 2, as the section planes' picking always has.
  if (!pick.BeginElement(this)) return 2;
  ComputeBounds();
  const CTransformation frame = GetFrame();
  const CBoundingBox2d rectangle = PadRectangle(frame, bounds_, pick.GetView());
  const std::array<CPoint3d, 4> quad = {
      frame * CPoint3d(rectangle.x.min, rectangle.y.min, 0), frame * CPoint3d(rectangle.x.max, rectangle.y.min, 0),
      frame * CPoint3d(rectangle.x.max, rectangle.y.max, 0), frame * CPoint3d(rectangle.x.min, rectangle.y.max, 0)};
  const int result = PickQuadAsFace(pick, *this, quad);
  // An answer without the hit bit goes back unchanged, and no hit kind is set for it.
  if (!IsHit(static_cast<uint32_t>(result))) return result;
  bool on_side = false;
  for (size_t side = 0; side < 4 && !on_side; ++side) {
    on_side = IsHit(pick.TestSegment(quad[(side + 3) % 4], quad[side]));
  }
  pick.SetHitKind(on_side ? PickHitKind::kBorder : PickHitKind::kInside);
  return 1;
}
