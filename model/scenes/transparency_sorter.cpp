/*
 * Draws transparent elements back to front so that nearer ones blend over farther ones.
 * CTransparencySorter hands faces and instances to one of two strategies: one orders them by the
 * depth of their box centres, the other by window depth and then corrects pairs with geometric
 * tests. Both gather items up to a capacity, sort the farthest to the end and draw from there. The
 * camera is read when a strategy is made, so it must be chosen with the view set up and before
 * elements are added. Pair tests answer 1 when the present order holds, 0 when undecided and -1
 * when it must change.
 */
#include "model/scenes/transparency_sorter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/image.h"
#include "model/components/tavik_view.h"
#include "model/operations/plane_loop_clipper.h"
#include "model/scenes/camera.h"
#include "model/scenes/view_definition.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/geometry/proximity.h"
#include "quillo/geometry/tolerance.h"

namespace {

using geometry::Tolerance;

// The edges of a box as pairs of corners; a corner's bits are 1 maximum x, 2 maximum y, 4 maximum z.
constexpr std::array<std::array<int, 2>, 12> kBoxEdges = {
    {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};

bool IsFaceType(EntityType type) { return type == EntityType::kFace; }
bool IsImageType(EntityType type) { return type == EntityType::kImage; }
// Images count as instances too, so code that treats them apart has to ask IsImageType first.
bool IsInstanceType(EntityType type) {
  return type == EntityType::kComponentInstance || type == EntityType::kGroup || type == EntityType::kImage;
}

// The cast is unchecked: callers must have established with IsInstanceType that the element is an
// instance.
const CComponentInstance& AsInstance(const CDrawingElement* element) {
  return *static_cast<const CComponentInstance*>(element);
}

// An instance without a definition yields an empty box, which callers test for before they use its
// corners.
CBoundingBox3d DefinitionBox(const CComponentInstance& instance) {
  const CComponentDefinition* definition = instance.GetDefinition();
  return definition ? definition->GetBounds() : CBoundingBox3d();
}

// The plane of an image: through its transformation's origin, across its z axis.
CPlane3d ImagePlane(const CComponentInstance& image) {
  const CTransformation& transformation = image.GetTransformation();
  return {transformation.GetOrigin(), CVector3d(transformation.GetZAxis())};
}

// The visitors below walk the corners of a face's outer loop.

// Grows a screen box by the projection of each corner.
class CFaceBounds : public CPointProc {
 public:
  CFaceBounds(ITavikView& view, CBoundingBox3d& box) : view_(view), box_(box) {}
  bool Visit(const CPoint3d& point) override {
    CPoint3d screen;
    // A corner that does not project is left out and the walk goes on, so the box covers just the
    // corners that did.
    if (view_.ProjectToScreen(point, screen)) box_.Add(screen);
    return true;
  }

 private:
  ITavikView& view_;
  CBoundingBox3d& box_;
};

// Projects each corner, carried by the face's transformation, to a window polygon.
class CFaceProjector : public CPointProc {
 public:
  CFaceProjector(ITavikView& view, const CTransformation& transformation, std::vector<CPoint2d>& polygon)
      : view_(view), transformation_(transformation), polygon_(polygon) {}
  bool Visit(const CPoint3d& point) override {
    CPoint3d screen;
    if (view_.ProjectToScreen(transformation_ * point, screen)) polygon_.emplace_back(screen.x, screen.y);
    return true;
  }

 private:
  ITavikView& view_;
  const CTransformation& transformation_;
  std::vector<CPoint2d>& polygon_;
};

// +1 when every corner off the plane lies on its positive side, -1 on its negative side, 0 when they lie on both or
// none is off it.
class CIsLoopAbovePlane : public CPointProc {
 public:
  CIsLoopAbovePlane(const CPlane3d& plane, const CTransformation& transformation)
      : plane_(plane), transformation_(transformation) {}
  bool Visit(const CPoint3d& point) override {
    const double value = plane_.Evaluate(transformation_ * point);
    // Corners on the plane have no vote, so a face that touches the plane along an edge still
    // counts as lying on one side.
    if (std::abs(value) < Tolerance) return true;
    const int here = value > 0 ? 1 : -1;
    if (side_ == 0) {
      side_ = here;
    } else if (side_ != here) {
      mixed_ = true;
      // Returning false ends the walk; once corners are found on both sides, no later one can
      // change the answer.
      return false;
    }
    return true;
  }
  int GetSide() const { return mixed_ ? 0 : side_; }

 private:
  const CPlane3d& plane_;
  const CTransformation& transformation_;
  int side_ = 0;
  bool mixed_ = false;
};

// Whether a corner, carried into a box's frame, lies inside the box.
class CFaceInsideBbox : public CPointProc {
 public:
  CFaceInsideBbox(const CTransformation& to_box, const CBoundingBox3d& box, int fallback)
      : to_box_(to_box), box_(box), fallback_(fallback) {}
  bool Visit(const CPoint3d& point) override {
    // Code 0 means inside by more than the tolerance on the three axes, except that a flat axis
    // takes its bits from the fallback.
    inside_ = transparency_outcodes::Outcode(to_box_ * point, box_, fallback_) == 0;
    return !inside_;
  }
  bool IsInside() const { return inside_; }

 private:
  const CTransformation& to_box_;
  const CBoundingBox3d& box_;
  int fallback_;
  bool inside_ = false;
};

// Whether a corner, carried into a box's frame, lies where the face would hide the box from the eye (the face in
// front) or the box would hide the face (the face behind); stops at the first that does.
class CFaceBboxTest : public CPointProc {
 public:
  CFaceBboxTest(const CTransformation& to_box, const CBoundingBox3d& box, int fallback, int eye_code,
                bool face_in_front, bool perspective)
      : to_box_(to_box),
        box_(box),
        fallback_(fallback),
        eye_code_(eye_code),
        face_in_front_(face_in_front),
        perspective_(perspective) {}
  bool Visit(const CPoint3d& point) override {
    using transparency_outcodes::Match;
    using transparency_outcodes::Mirror;
    const int code = transparency_outcodes::Outcode(to_box_ * point, box_, fallback_);
    if (face_in_front_) {
      // The face hides the box if a corner lies on the side of the box where the eye is. With the
      // eye inside the box, only a corner that is inside as well matches.
      hit_ = Match(eye_code_, code);
    } else if (eye_code_ != 0) {
      // In perspective a corner is harmless when it shares a side of the box with the eye; in a
      // parallel view it is harmless unless it lies on the side opposite the eye.
      const bool passes = perspective_ ? (code & eye_code_) != 0 && code != 0 : !Match(Mirror(eye_code_), code);
      hit_ = !passes;
    } else {
      // With the eye inside the box, whatever lies outside is seen through the box's walls, so it
      // counts as hidden.
      hit_ = code != 0;
    }
    return !hit_;
  }
  bool IsHit() const { return hit_; }

 private:
  const CTransformation& to_box_;
  const CBoundingBox3d& box_;
  int fallback_;
  int eye_code_;
  bool face_in_front_;
  bool perspective_;
  bool hit_ = false;
};

int IsLoopAbovePlane(const CFace& face, const CTransformation& transformation, const CPlane3d& plane) {
  const CLoop* outer = face.GetOuterLoop();
  if (!outer) return 0;
  CIsLoopAbovePlane visitor(plane, transformation);
  outer->ForEachVertexPosition(visitor);
  return visitor.GetSide();
}

template <typename Visitor>
void VisitOuterLoop(const CFace& face, Visitor& visitor) {
  if (const CLoop* outer = face.GetOuterLoop()) outer->ForEachVertexPosition(visitor);
}

CVector3d Unit2d(const CPoint2d& from, const CPoint2d& to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  // Coinciding points give a zero vector, whose cross products are 0 and stay below the tolerance,
  // so a repeated corner never counts as entering a polygon.
  return length > 0 ? CVector3d(dx / length, dy / length, 0) : CVector3d();
}

// Positive when b points to the left of a, taking y upward.
double Cross2d(const CVector3d& a, const CVector3d& b) { return a.x * b.y - a.y * b.x; }

bool SamePoint2d(const CPoint2d& a, const CPoint2d& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::abs(dx) < Tolerance && std::abs(dy) < Tolerance && dx * dx + dy * dy < geometry::SquaredTolerance;
}

// Whether a corner of `inner` lies inside `outer`, or on its boundary and entering it.
bool HasVertexInside(const std::vector<CPoint2d>& outer, bool outer_flag, const std::vector<CPoint2d>& inner) {
  const size_t n = outer.size();
  const size_t m = inner.size();
  if (n < 3 || m < 2) return false;
  const auto directions_cross = [&](const CVector3d& along, const CVector3d& in, const CVector3d& out) {
    // One neighbour to the left of the edge is enough: that side of the inner polygon then leaves
    // v toward the interior of the outer one.
    return Cross2d(along, in) >= Tolerance || Cross2d(along, out) >= Tolerance;
  };
  for (size_t k = 0; k < m; ++k) {
    const CPoint2d& v = inner[k];
    const geometry::PolygonPlace place = geometry::ClassifyPointInPolygon2d(v, outer);
    if (place == geometry::kInsidePolygon) return true;
    // A corner outside the outer polygon tells nothing; only one on the boundary needs the
    // direction tests below.
    if (place != geometry::kOnPolygonEdge && place != geometry::kOnPolygonVertex) continue;
    const CVector3d back = Unit2d(v, inner[(k + m - 1) % m]);
    const CVector3d ahead = Unit2d(v, inner[(k + 1) % m]);
    bool at_vertex = false;
    for (size_t i = 0; i < n && !at_vertex; ++i) {
      if (!SamePoint2d(outer[i], v)) continue;
      at_vertex = true;
      CVector3d incoming = Unit2d(outer[(i + n - 1) % n], outer[i]);
      CVector3d outgoing = Unit2d(outer[i], outer[(i + 1) % n]);
      // The tests expect the interior on the left of the outer polygon's edges. The flag tells
      // whether its points run that way; if not, both edges are reversed.
      if (!outer_flag) {
        incoming = -incoming;
        outgoing = -outgoing;
      }
      const auto crosses_both = [&](const CVector3d& b) {
        return Cross2d(incoming, b) >= Tolerance && Cross2d(outgoing, b) >= Tolerance;
      };
      // A neighbour must lie left of both edges that meet at this corner; left of just one, it
      // could still run outside past the corner.
      if (crosses_both(back) || crosses_both(ahead)) return true;
    }
    if (at_vertex) continue;
    // The edge that v lies on, strictly between its ends; an edge past which v merely projects is not it.
    for (size_t i = 0; i < n; ++i) {
      const CPoint2d& a = outer[i];
      const CPoint2d& b = outer[(i + 1) % n];
      double t = 0;
      // The ends of the edge are excluded because a corner that coincides with a corner of the
      // outer polygon has been judged above.
      if (!geometry::IsPointOnSegment2d(a, b, v, &t) || t <= 0 || t >= 1) continue;
      CVector3d along = Unit2d(a, b);
      if (!outer_flag) along = -along;
      if (directions_cross(along, back, ahead)) return true;
      break;
    }
  }
  return false;
}

bool EdgesCross(const std::vector<CPoint2d>& a, const std::vector<CPoint2d>& b) {
  if (a.size() < 2 || b.size() < 2) return false;
  double min_x = b[0].x, max_x = b[0].x, min_y = b[0].y, max_y = b[0].y;
  for (const CPoint2d& point : b) {
    min_x = std::min(min_x, point.x);
    max_x = std::max(max_x, point.x);
    min_y = std::min(min_y, point.y);
    max_y = std::max(max_y, point.y);
  }
  for (size_t i = 0; i < a.size(); ++i) {
    const CPoint2d& p0 = a[i];
    const CPoint2d& p1 = a[(i + 1) % a.size()];
    // An edge of `a` wholly to one side of the rectangle around `b` cannot meet it, which spares
    // the inner loop.
    if ((p0.x < min_x && p1.x < min_x) || (p0.x > max_x && p1.x > max_x) || (p0.y < min_y && p1.y < min_y) ||
        (p0.y > max_y && p1.y > max_y)) {
      continue;
    }
    for (size_t j = 0; j < b.size(); ++j) {
      const CPoint2d& q0 = b[j];
      const CPoint2d& q1 = b[(j + 1) % b.size()];
      const double rx = p1.x - p0.x, ry = p1.y - p0.y, sx = q1.x - q0.x, sy = q1.y - q0.y;
      const double denominator = rx * sy - ry * sx;
      // Parallel edges are passed over, since the division below would be by nearly zero; edges
      // that overlap along a line are noticed through their neighbours, which meet them at an
      // angle.
      if (std::abs(denominator) < 1e-10) continue;
      const double qx = q0.x - p0.x, qy = q0.y - p0.y;
      // t and s are the fractions along the two edges at which their lines meet. For (0,0)-(10,0)
      // and (5,-5)-(5,5) the denominator is 100 and both are 0.5.
      const double t = (qx * sy - qy * sx) / denominator;
      const double s = (qx * ry - qy * rx) / denominator;
      const CPoint2d at(p0.x + rx * t, p0.y + ry * t);
      // The extra distance checks admit a meeting point that rounding puts just past an end, so
      // edges that only touch count as crossing.
      const bool on_a = (t >= 0 && t <= 1) || SamePoint2d(at, p0) || SamePoint2d(at, p1);
      const bool on_b = (s >= 0 && s <= 1) || SamePoint2d(at, q0) || SamePoint2d(at, q1);
      if (on_a && on_b) return true;
    }
  }
  return false;
}

/// Where a placed box lies against a plane, within the tolerance.
enum class BoxSide { kOnPlane, kInFront, kBehind, kStraddles };

// In front means the positive side of the plane. For planes from GetItemPlane that side faces away
// from the eye, so a box "in front" is farther than the face. Corners within the tolerance do not
// vote.
BoxSide SideOfPlane(const CPlane3d& plane, const CTransformation& transformation, const CBoundingBox3d& box) {
  bool positive = false;
  bool negative = false;
  for (int corner = 0; corner < CBoundingBox3d::kCornerCount; ++corner) {
    const double value = plane.Evaluate(transformation * box.GetCorner(corner));
    if (value >= Tolerance) positive = true;
    if (value <= -Tolerance) negative = true;
  }
  if (positive && negative) return BoxSide::kStraddles;
  return positive ? BoxSide::kInFront : negative ? BoxSide::kBehind : BoxSide::kOnPlane;
}

/// Whether a face that its instance's box straddles meets the box: its outer loop enters the box, or a corner of
/// the box, dropped onto the face's plane, falls on the face.
bool FaceMeetsBox(const CFace& face, const CTransformation& to_box, const CTransformation& transformation,
                  const CBoundingBox3d& box, int center_code) {
  CFaceInsideBbox inside(to_box, box, center_code);
  VisitOuterLoop(face, inside);
  if (inside.IsInside()) return true;
  const CLoop* outer = face.GetOuterLoop();
  for (int corner = 0; corner < CBoundingBox3d::kCornerCount && outer; ++corner) {
    // This second test catches a face so large that it passes through the box with none of its own
    // corners inside.
    const CPoint3d on_plane = face.GetPlane().ProjectPoint(transformation * box.GetCorner(corner));
    const int code = outer->ClassifyPoint(on_plane, Tolerance, face.GetDominantAxis(), nullptr);
    if (code == 1 || code == 2 || code == 4) return true;
  }
  return false;
}

}  // namespace

namespace transparency_outcodes {

// Uses two bits per axis, x lowest: 0 between the limits, 1 at or below the minimum, 2 at or above
// the maximum. With a box from 0 to 10 on each axis, the point (5, 12, -1) gives 0 + (2 << 2) + (1
// << 4) = 24. Points on a wall count as outside.
int Outcode(const CPoint3d& point, const CBoundingBox3d& box, int fallback) {
  int code = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const double low = box[axis].min;
    const double high = box[axis].max;
    const double value = point[axis];
    int axis_code = 0;
    if (std::abs(low - high) < Tolerance && std::abs(low - value) < Tolerance) {
      // Along an axis on which the box has no thickness, a point in its plane is at both limits at
      // once; the caller's fallback, such as the code of a centre, decides the side.
      axis_code = (fallback >> (2 * axis)) & 3;
    } else if (value - low < Tolerance) {
      axis_code = 1;
    } else if (value - high > -Tolerance) {
      axis_code = 2;
    }
    code |= axis_code << (2 * axis);
  }
  return code;
}

// Swaps minimum and maximum on each axis, giving the region diagonally across the box; 24 (y
// above, z below) becomes 36 (y below, z above).
int Mirror(int code) {
  int mirrored = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const int axis_code = (code >> (2 * axis)) & 3;
    const int flipped = axis_code == 1 ? 2 : axis_code == 2 ? 1 : axis_code;
    mirrored |= flipped << (2 * axis);
  }
  return mirrored;
}

// Tells whether region b belongs to region a, and is not symmetric: a = 5 (low x, low y) matches
// 5, 1 and 4, but a = 1 does not match 5.
bool Match(int a, int b) {
  if (a == 0) return b == 0;
  if (a == b) return true;
  if ((a & b) == 0) return false;
  const int ax = a & 3, ay = (a >> 2) & 3, az = (a >> 4) & 3;
  const int bx = b & 3, by = (b >> 2) & 3, bz = (b >> 4) & 3;
  const int axes = (ax != 0) + (ay != 0) + (az != 0);
  // A region beside a single wall matches only itself, and equality has been dealt with above.
  if (axes == 1) return false;
  // A region at a corner of the box accepts any code that shares a side with it and is opposed to
  // it on no axis: 21 matches 1, but not 6, whose x is on the other side.
  if (axes == 3) return (b & Mirror(a)) == 0;
  // What remains has two sides, a region along an edge of the box. It accepts either of these
  // sides alone and refuses a code that uses the third axis.
  if (ax != 0 || bx != 0) {
    if (ay != 0 || by != 0) {
      if (az != 0 || bz != 0) return false;
      if (ax == bx && by == 0) return true;
      return ay == by && bx == 0;
    }
    if (ax == bx && bz == 0) return true;
    return az == bz && bx == 0;
  }
  if (ay == by && bz == 0) return true;
  return az == bz && by == 0;
}

}  // namespace transparency_outcodes

using transparency_outcodes::Match;
using transparency_outcodes::Mirror;
using transparency_outcodes::Outcode;

// ---------------------------------------------------------------------------------------------------------------------

CTransSortImpl::CTransSortImpl(ITavikView& view) {
  if (const CViewDefinition* definition = view.GetCamera()) {
    const CCamera& camera = definition->GetCamera();
    eye_ = camera.GetEye();
    direction_ = camera.GetDirection();
    perspective_ = camera.IsPerspective();
  }
  // The plane must be built before the eye and direction are converted below, because it is
  // converted itself; built afterwards, it would be transformed twice.
  view_plane_ = CPlane3d(eye_, direction_);
  if (view.HasTransformation()) {
    // Into the coordinates being drawn, where the elements' geometry lies.
    const CTransformation to_local = view.GetInverseTransformation();
    eye_ = to_local * eye_;
    direction_ = to_local * direction_;
    to_local.TransformPlane(view_plane_);
  }
}

CTransSortImpl::~CTransSortImpl() = default;

double CTransSortImpl::DepthOf(const CPoint3d& point) const {
  // Perspective measures the straight distance from the eye; a parallel view has no point of
  // sight, so the distance from the plane through the eye serves instead.
  return perspective_ ? eye_.DistanceTo(point) : view_plane_.DistanceTo(point);
}

CBboxCenterSort::CBboxCenterSort(ITavikView& view, int32_t capacity)
    : CTransSortImpl(view), capacity_(static_cast<size_t>(std::max(capacity, 0))) {
  records_.reserve(capacity_);
}

void CBboxCenterSort::AddFace(CFace* face, CDrawingElement* element) {
  // Elements beyond the capacity are dropped and so are not drawn; the capacity has to cover
  // everything that will be added.
  if (records_.size() >= capacity_) return;
  // The face takes precedence when both pointers are given; the element is used only without a
  // face.
  if (face) {
    records_.push_back({face, false, DepthOf(face->GetBounds().GetCenter())});
  } else if (element) {
    records_.push_back({element, IsImageType(element->GetType()), DepthOf(element->GetBounds().GetCenter())});
  }
}

void CBboxCenterSort::Sort(ITavikView& view) {
  // Images count as greater than everything else, so that they come last and are drawn first. A depth that is not a
  // number, as of a box that reaches infinity both ways, counts as the farthest, so that the order stays strict.
  std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
    if (a.image != b.image) return b.image;
    if (std::isnan(b.depth)) return !std::isnan(a.depth);
    return a.depth < b.depth;
  });
  // The nearest record is at the front, so drawing runs from the back of the list.
  for (auto record = records_.rbegin(); record != records_.rend(); ++record) record->element->Draw(view);
}

// ---------------------------------------------------------------------------------------------------------------------

CSimpleNNSSort::CSimpleNNSSort(ITavikView& view, int32_t capacity)
    : CTransSortImpl(view), view_(view), capacity_(static_cast<size_t>(std::max(capacity, 0))) {
  items_.reserve(capacity_);
  double near_distance = 0;
  CPoint3d eye;
  CVector3d direction(0, 0, -1);
  if (const CViewDefinition* definition = view.GetCamera()) {
    near_distance = definition->GetNear();
    eye = definition->GetCamera().GetEye();
    direction = definition->GetCamera().GetDirection();
  }
  // The normal points along the view direction: Evaluate is negative for points between the eye
  // and the plane, and positive for those beyond it.
  near_plane_ = CPlane3d(eye + direction * near_distance, direction);
  if (view.HasTransformation()) view.GetInverseTransformation().TransformPlane(near_plane_);
}

bool CSimpleNNSSort::IsFrontFacing(const CPlane3d& plane) const {
  // In perspective the same face can turn from front to back as the eye moves, so the eye's side
  // of the plane decides; in a parallel view the normal's angle to the view direction is enough.
  if (perspective_) return plane.Evaluate(eye_) > 0;
  return plane.GetNormal().Dot(direction_) < 0;
}

void CSimpleNNSSort::AddProjected(const CPoint3d& point, CBoundingBox3d& box) const {
  CPoint3d screen;
  if (view_.ProjectToScreen(point, screen)) box.Add(screen);
}

void CSimpleNNSSort::AddFace(CFace* face, CDrawingElement* element) {
  if (items_.size() >= capacity_) return;
  Item item;
  if (face) {
    item.element = face;
    item.front = IsFrontFacing(face->GetPlane());
    ComputeFaceScreenBox(*face, item);
  } else if (element && IsInstanceType(element->GetType())) {
    item.element = element;
    ComputeInstanceScreenBox(AsInstance(element), item);
    // Only images have a plane to face the eye with; for other instances the flag stays false and
    // the pair tests don't read it.
    item.front = IsImageType(element->GetType()) && IsFrontFacing(ImagePlane(AsInstance(element)));
  } else {
    return;
  }
  // An item of which nothing was projected still has an empty box; it is left out here and is
  // therefore neither compared nor drawn.
  if (item.screen_box.x.min <= item.screen_box.x.max) items_.push_back(item);
}

void CSimpleNNSSort::ComputeFaceScreenBox(const CFace& face, Item& item) const {
  const CBoundingBox3d bounds = face.GetBounds();
  const CPoint3d center = bounds.GetCenter();
  const double length = bounds.GetDiagonal();
  const double distance = near_plane_.Evaluate(center);
  // Half the diagonal is the radius of a sphere around the box. If the centre is farther than that
  // on the eye's side, the near plane hides the whole face and the screen box stays empty.
  if (distance < -length / 2) return;
  if (distance <= length / 2) {
    PlaneLoopClipper clipper(const_cast<CFace*>(&face), &view_, false);
    bool cut = false;
    if (!clipper.Clip(near_plane_, &cut) || clipper.GetLoopCount() == 0) return;
    const std::span<const LoopPoint> points = clipper.GetLoops().GetLoop(0);
    // Only the first loop of the clipped face is taken; holes cannot enlarge the box.
    for (size_t index = points.size(); index-- > 0;) AddProjected(points[index].position, item.screen_box);
    item.clipped = cut;
    return;
  }
  CFaceBounds bounds_of_corners(view_, item.screen_box);
  VisitOuterLoop(face, bounds_of_corners);
}

void CSimpleNNSSort::ComputeInstanceScreenBox(const CComponentInstance& instance, Item& item) const {
  const CBoundingBox3d box = DefinitionBox(instance);
  if (box.IsEmpty()) return;
  const CTransformation& transformation = instance.GetTransformation();
  // Clipping edge by edge brings in the points where the near plane cuts the box, which corners
  // alone would miss. Corners are added repeatedly, which does a bounding box no harm.
  for (const auto& [first, second] : kBoxEdges) {
    const CPoint3d start = transformation * box.GetCorner(first);
    const CPoint3d end = transformation * box.GetCorner(second);
    CLineRange3d range(start, end);
    if (!range.ClipByPlane(near_plane_)) continue;
    CPoint3d clipped_start;
    CPoint3d clipped_end;
    range.GetStartPoint(clipped_start);
    range.GetEndPoint(clipped_end);
    // An end that moved shows that the near plane cuts this edge. BoxLandsOnFace uses the flag
    // later to clip the edges again rather than project corners from the wrong side.
    if (clipped_start.DistanceTo(start) >= Tolerance || clipped_end.DistanceTo(end) >= Tolerance) item.clipped = true;
    AddProjected(clipped_start, item.screen_box);
    AddProjected(clipped_end, item.screen_box);
  }
}

CPlane3d CSimpleNNSSort::GetItemPlane(const Item& item) const {
  CPlane3d plane = IsFaceType(item.element->GetType()) ? static_cast<const CFace*>(item.element)->GetPlane()
                                                       : ImagePlane(AsInstance(item.element));
  // A front-facing plane is turned round, so that for front and back faces alike the positive side
  // is the one away from the eye. The pair tests read their signs by this rule.
  if (item.front) plane.Reverse();
  return plane;
}

CSimpleNNSSort::PlacedFace CSimpleNNSSort::PlaceFace(const Item& item) const {
  PlacedFace placed;
  if (IsFaceType(item.element->GetType())) {
    placed.face = static_cast<const CFace*>(item.element);
  } else {
    const auto& image = static_cast<const CImage&>(*item.element);
    // An image's face lies in the coordinates of the image and needs its transformation; the face
    // can be null, which ProjectFace and ComparePlanar check.
    placed.face = image.GetFace();
    placed.transformation = image.GetTransformation();
  }
  placed.plane = GetItemPlane(item);
  placed.clipped = item.clipped;
  // The flag follows the winding in the window: HasVertexInside reverses the edges of a polygon
  // whose flag is false.
  placed.flag = !item.front;
  return placed;
}

std::vector<CPoint2d> CSimpleNNSSort::ProjectFace(const PlacedFace& placed) const {
  std::vector<CPoint2d> polygon;
  if (!placed.face) return polygon;
  const auto add = [&](const CPoint3d& point) {
    CPoint3d screen;
    if (view_.ProjectToScreen(placed.transformation * point, screen)) polygon.emplace_back(screen.x, screen.y);
  };
  if (placed.clipped) {
    PlaneLoopClipper clipper(const_cast<CFace*>(placed.face), &view_, false);
    CPlane3d near_in_face = near_plane_;
    // The near plane is carried into the face's own frame because the clipper works on the
    // untransformed loop; the points go back through the transformation in `add`.
    placed.transformation.Inverse().TransformPlane(near_in_face);
    // If clipping fails or leaves fewer than three points, the whole outer loop is projected
    // instead.
    if (clipper.Clip(near_in_face) && clipper.GetLoopCount() != 0 && clipper.GetLoops().GetPointCount(0) > 2) {
      for (const LoopPoint& point : clipper.GetLoops().GetLoop(0)) add(point.position);
      return polygon;
    }
    polygon.clear();
  }
  CFaceProjector projector(view_, placed.transformation, polygon);
  VisitOuterLoop(*placed.face, projector);
  return polygon;
}

bool CSimpleNNSSort::ProjectedPolygonsOverlap(const PlacedFace& a, const PlacedFace& b) const {
  const std::vector<CPoint2d> first = ProjectFace(a);
  const std::vector<CPoint2d> second = ProjectFace(b);
  // The edge test is needed besides the two corner tests: two bars laid as a plus sign overlap
  // with no corner of either inside the other.
  return HasVertexInside(first, a.flag, second) || HasVertexInside(second, b.flag, first) || EdgesCross(first, second);
}

// Here a is drawn before b, so the order holds if a is farther. The cheap plane tests come first,
// and the polygons are projected only when those leave the matter open.
int CSimpleNNSSort::ComparePlanar(const PlacedFace& a, const PlacedFace& b, bool b_moved) const {
  if (!a.face || !b.face) return 0;
  const CVector3d na = a.plane.GetNormal();
  const CVector3d nb = b.plane.GetNormal();
  const bool equal = na.IsEqual(nb, Tolerance);
  const bool opposite = na.IsEqual(-nb, Tolerance);
  if (equal) {
    const double offset = a.plane.Evaluate(b.plane.PointNearestOrigin());
    // Both normals point away from the eye, so a positive offset puts b farther: with a at depth 5
    // and b at 8 it is 3, and b must be drawn first if the two overlap in the window.
    if (offset > Tolerance) return ProjectedPolygonsOverlap(a, b) ? -1 : 1;
    return 1;
  }
  // As both normals point away from the eye, opposite ones mean that the eye is between the planes
  // or in one of them, where neither face can cover the other.
  if (opposite) return 1;
  const int side_a = IsLoopAbovePlane(*a.face, a.transformation, b.plane);
  // The whole of a lies beyond b's plane, as the order requires; the next test asks the mirrored
  // question, whether the whole of b lies on the near side of a's plane.
  if (side_a > 0) return 1;
  const int side_b = IsLoopAbovePlane(*b.face, b.transformation, a.plane);
  if (side_b < 0) return 1;
  if (!ProjectedPolygonsOverlap(a, b)) return 1;
  // Two zeros mean that neither face lies clearly on one side of the other's plane, so swapping
  // would gain nothing. A face that has been moved once is also left where it is.
  if ((side_a >= 0 && side_b <= 0) || b_moved) return 0;
  return -1;
}

int CSimpleNNSSort::CompareFaces(size_t k, size_t j) const {
  return ComparePlanar(PlaceFace(items_[k]), PlaceFace(items_[j]), items_[j].moved);
}

int CSimpleNNSSort::CompareFaceAndImage(size_t k, size_t j) const {
  return ComparePlanar(PlaceFace(items_[k]), PlaceFace(items_[j]), items_[j].moved);
}

int CSimpleNNSSort::EyeOutcode(const CTransformation& transformation, const CBoundingBox3d& box) const {
  const CTransformation to_box = transformation.Inverse();
  if (perspective_) return Outcode(to_box * eye_, box, 0);
  const CPoint3d center = transformation * box.GetCenter();
  // A parallel view has no eye point, so the box centre dropped onto the view plane stands for
  // one: it lies straight back along the view direction.
  return Outcode(to_box * view_plane_.ProjectPoint(center), box, 0);
}

int CSimpleNNSSort::CompareFaceAndInstance(size_t face_index, size_t instance_index, bool face_is_q) const {
  const Item& face_item = items_[face_index];
  const Item& instance_item = items_[instance_index];
  const CFace& face = *static_cast<const CFace*>(face_item.element);
  const CComponentInstance& instance = AsInstance(instance_item.element);
  const CTransformation& transformation = instance.GetTransformation();
  const CTransformation to_box = transformation.Inverse();
  const CBoundingBox3d box = DefinitionBox(instance);
  if (box.IsEmpty()) return 1;
  const CPlane3d plane = GetItemPlane(face_item);

  const BoxSide side = SideOfPlane(plane, transformation, box);
  // A box in the face's plane needs no order; otherwise the order holds when whichever is drawn
  // first is also on the far side.
  if (side == BoxSide::kOnPlane || (side == BoxSide::kBehind && face_is_q) ||
      (side == BoxSide::kInFront && !face_is_q)) {
    return 1;
  }

  const CPoint3d face_center = face.GetBounds().GetCenter();
  const int center_code = Outcode(to_box * face_center, box, 0);
  if (side == BoxSide::kStraddles) {
    if (FaceMeetsBox(face, to_box, transformation, box, center_code)) {
      // Face and box pass through each other, so no order is exact and the deeper centre goes
      // first: a face at 12 and a box at 9 give 1 if the face is drawn first, -1 if the box is.
      const double difference = DepthOf(face_center) - DepthOf(transformation * box.GetCenter());
      const int sign = difference > 0 ? 1 : difference < 0 ? -1 : 0;
      return face_is_q ? sign : -sign;
    }
  }

  CFaceBboxTest test(to_box, box, center_code, EyeOutcode(transformation, box), face_is_q, perspective_);
  VisitOuterLoop(face, test);
  const bool hit = test.IsHit();
  // Without a corner that puts the pair in the wrong order, the costlier projection is not needed.
  if (!hit) return 1;

  return BoxLandsOnFace(face_item, instance_item.clipped, transformation, box) ? -1 : 1;
}

bool CSimpleNNSSort::BoxLandsOnFace(const Item& face_item, bool clipped, const CTransformation& transformation,
                                    const CBoundingBox3d& box) const {
  const std::vector<CPoint2d> polygon = ProjectFace(PlaceFace(face_item));
  if (polygon.size() < 3) return false;
  const auto lands_on_face = [&](const CPoint3d& point) {
    CPoint3d screen;
    if (!view_.ProjectToScreen(point, screen)) return false;
    // A point on the polygon's boundary counts as landing on the face.
    return geometry::ClassifyPointInPolygon2d(CPoint2d(screen.x, screen.y), polygon) != geometry::kOutsidePolygon;
  };
  // A box cut by the near plane is judged by what is left of its edges in front of it.
  if (clipped) {
    for (const auto& [first, second] : kBoxEdges) {
      CLineRange3d range(transformation * box.GetCorner(first), transformation * box.GetCorner(second));
      if (!range.ClipByPlane(near_plane_)) continue;
      CPoint3d start;
      CPoint3d end;
      range.GetStartPoint(start);
      range.GetEndPoint(end);
      if (lands_on_face(start) || lands_on_face(end)) return true;
    }
    return false;
  }
  for (int corner = 0; corner < CBoundingBox3d::kCornerCount; ++corner) {
    if (lands_on_face(transformation * box.GetCorner(corner))) return true;
  }
  return false;
}

int CSimpleNNSSort::CompareInstances(size_t k, size_t j) const {
  const CComponentInstance& a = AsInstance(items_[k].element);
  const CComponentInstance& b = AsInstance(items_[j].element);
  const CBoundingBox3d box_a = DefinitionBox(a);
  const CBoundingBox3d box_b = DefinitionBox(b);
  if (box_a.IsEmpty() || box_b.IsEmpty()) return 0;
  // r carries b's coordinates into a's frame and s the other way, so that each box can be tested
  // where it is aligned with the axes.
  const CTransformation r = a.GetTransformation().Inverse() * b.GetTransformation();
  const CTransformation s = r.Inverse();
  // Each box is compared with the aligned box around the other, so a miss in either frame proves
  // them apart, while two hits may still come from boxes that do not touch.
  const bool overlap = box_a.Intersects(r.TransformedBox(box_b)) && box_b.Intersects(s.TransformedBox(box_a));
  const int eye_a = EyeOutcode(a.GetTransformation(), box_a);
  // Tells whether a code lies beyond the box as seen by the eye: away from the eye's sides in
  // perspective, on the opposite side in a parallel view, and anywhere outside when the eye is
  // within.
  const auto code_test = [&](int eye, int code) {
    if (eye == 0) return code != 0;
    if (perspective_) return (code & eye) == 0 || code == 0;
    return Match(Mirror(eye), code);
  };
  if (!overlap) {
    const int center_code = Outcode(r * box_b.GetCenter(), box_a, 0);
    for (int corner = 0; corner < CBoundingBox3d::kCornerCount; ++corner) {
      // With the boxes apart, a single corner of b beyond a is enough to demand that b be drawn
      // first.
      if (code_test(eye_a, Outcode(r * box_b.GetCorner(corner), box_a, center_code))) return -1;
    }
    return 1;
  }
  // Overlapping boxes are judged by their centres alone: e places the centre of a against b, h the
  // centre of b against a.
  const int eye_b = EyeOutcode(b.GetTransformation(), box_b);
  const int e = Outcode(s * box_a.GetCenter(), box_b, 0);
  const int h = Outcode(r * box_b.GetCenter(), box_a, 0);
  if (eye_b != 0) {
    // The centre of a lies beyond b, so a is rightly drawn first.
    if (perspective_ ? (e & eye_b) == 0 || e == 0 : Match(Mirror(eye_b), e)) return 1;
  } else if (e != 0) {
    return 1;
  }
  if ((h & eye_a) != 0) return 1;
  // The reverse evidence: a's centre is on the eye's side of b, or b's centre lies beyond a.
  if ((e & eye_b) != 0 || code_test(eye_a, h)) return -1;
  return 0;
}

int CSimpleNNSSort::ComparePair(size_t k, size_t j) const {
  const EntityType a = items_[k].element->GetType();
  const EntityType b = items_[j].element->GetType();
  const bool a_face = IsFaceType(a);
  const bool b_face = IsFaceType(b);
  if (a_face && b_face) return CompareFaces(k, j);
  // These pairs must be taken out before the instance tests below, which would accept images as
  // well; an image against a group or component does go on to CompareInstances.
  if ((a_face && IsImageType(b)) || (IsImageType(a) && IsImageType(b)) || (IsImageType(a) && b_face)) {
    return CompareFaceAndImage(k, j);
  }
  if (IsInstanceType(a) && IsInstanceType(b)) return CompareInstances(k, j);
  if (a_face && IsInstanceType(b)) return CompareFaceAndInstance(k, j, true);
  // The arguments are swapped so that the face comes first; passing false keeps the answer's sign
  // in terms of k and j.
  if (IsInstanceType(a) && b_face) return CompareFaceAndInstance(j, k, false);
  return 0;
}

void CSimpleNNSSort::Sort(ITavikView& view) {
  // This first guess orders items by their far ends; the loop below corrects it where boxes
  // overlap in depth and in the window.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.screen_box.z.max != b.screen_box.z.max) return a.screen_box.z.max < b.screen_box.z.max;
    return a.screen_box.z.min < b.screen_box.z.min;
  });
  const auto overlap_width = [](const CInterval& first, const CInterval& second) {
    const double width = std::min(first.max, second.max) - std::max(first.min, second.min);
    return width > 0 ? width : 0.0;
  };
  bool previous_moved = false;
  // k walks from the farthest item to the front. An empty list or a single item starts at 0 and
  // skips the loop.
  for (size_t k = items_.empty() ? 0 : items_.size() - 1; k >= 1;) {
    const Item& q = items_[k];
    bool moved = false;
    // After a move, the item just overtaken is at k - 1 and its pair is settled, so the scan
    // starts one lower. If p goes from 2 to 5, the former q is at 4 and j starts at 3.
    const size_t first = previous_moved ? (k >= 2 ? k - 2 : 0) : k - 1;
    for (size_t j = first + 1; j-- > 0;) {
      if (previous_moved && k < 2) break;
      const Item& p = items_[j];
      // Unmoved items keep their order by far end, so once one ends before q begins, those below
      // it do too. A moved item is out of that order and must not stop the scan.
      if (!p.moved && p.screen_box.z.max < q.screen_box.z.min) break;
      // Items that share no area in the window cannot cover each other, so their order is free.
      if (overlap_width(q.screen_box.x, p.screen_box.x) < Tolerance ||
          overlap_width(q.screen_box.y, p.screen_box.y) < Tolerance) {
        continue;
      }
      const int order = ComparePair(k, j);
      // An item moves at most once. Three faces that overlap in a ring would otherwise push each
      // other back forever.
      if (order != 0 && order != 1 && !p.moved) {
        // The copy is needed because p refers into the vector and erasing shifts its elements.
        // After the insertion q names a different item too, hence the break.
        Item moving = p;
        moving.moved = true;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(j));
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(k), moving);
        moved = true;
        break;
      }
    }
    previous_moved = moved;
    // After a move k stays, so that the item newly placed there is compared with those in front of
    // it.
    if (!moved) --k;
  }
  for (auto item = items_.rbegin(); item != items_.rend(); ++item) item->element->Draw(view);
}

// ---------------------------------------------------------------------------------------------------------------------

CTransparencySorter::~CTransparencySorter() = default;

// A new strategy starts with an empty list and discards what the old one gathered. Sorting does
// not clear the list, so a strategy has to be set again for each new set of elements. An unknown
// type keeps the present one.
void CTransparencySorter::SetStrategy(int32_t type, int32_t capacity, ITavikView& view) {
  if (type == kBoxCenterSort) {
    strategy_ = std::make_unique<CBboxCenterSort>(view, capacity);
  } else if (type == kDepthSort) {
    strategy_ = std::make_unique<CSimpleNNSSort>(view, capacity);
  }
}

void CTransparencySorter::AddFace(CFace* face, CDrawingElement* element) {
  // Until a strategy is set, elements are ignored and Sort draws nothing.
  if (strategy_) strategy_->AddFace(face, element);
}

void CTransparencySorter::Sort(ITavikView& view) {
  if (strategy_) strategy_->Sort(view);
}
