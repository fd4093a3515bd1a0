/*
 * Answers questions about one face: where a point or loop lies against it, its bounds and area,
 * where a line crosses it, whether it faces the view and how its texture lies. The answers come
 * from the stored plane and the loops, where index 0 is the outer loop and later ones are holes;
 * openings come from a separate enumerator. `bounds_` is a cache that `FillBounds` fills from
 * const methods. The kInside, kOnVertex and kOnEdge codes of `ClassifyPoint` can be masked
 * together, and `ClassifyLoop` builds its answer from the same point tests on single loops.
 */
#include <algorithm>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_instance.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/entity_set.h"
#include "model/entity/instance_path.h"
#include "model/materials/face_texture_coords.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_point_procs.h"
#include "model/topology/loop_ring.h"
#include "model/topology/opening.h"
#include "model/topology/smooth_normals.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/geom_filter.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/geometry/polygon2d.h"
#include "quillo/utils/hash_tables.h"

namespace {

/// Where `ClassifyLoop` finds a loop's vertices against the face.
int ClassifyCorners(const CLoop& corners, const CLoop& against, int axis, const CTransformation* transformation,
                    int expected) {
  for (CEdgeUse* use : RingOf(&corners)) {
    if (against.ClassifyPoint(VertexPosition(use->GetStartVertex()), geometry::Tolerance, axis, transformation) !=
        expected) {
      return kCrossesBoundary;
    }
  }
  return expected;
}

/// Toggles a value in a sorted list: one within the tolerance of it goes, or else the value comes in.
void Toggle(std::vector<double>& values, double value) {
  // Toggling a value twice leaves the list as it was, which lets `IntersectLineParameters` cancel
  // points that two edges share. With {1, 4}, toggling 4 gives {1}, while toggling 2 gives {1, 2,
  // 4}, still ascending so that the values can be read in pairs.
  const auto near = std::find_if(values.begin(), values.end(),
                                 [value](double held) { return std::abs(held - value) < geometry::Tolerance; });
  if (near != values.end()) {
    values.erase(near);
  } else {
    values.insert(std::upper_bound(values.begin(), values.end(), value), value);
  }
}

}  // namespace

CPoint3d TextureMapping::MapPoint(const CPoint3d& point) const {
  // The two planes give the first two coordinates and the third starts at 1. The result is
  // returned as the matrix leaves it, with no division here by the third coordinate.
  CPoint3d uvq(u_plane.Evaluate(point), v_plane.Evaluate(point), 1);
  if (has_placement) matrix.TransformUVQ(uvq);
  return uvq;
}

// Works from cheap tests to costly ones and stops at the first that settles the answer. Inside a
// hole or an opening counts as kOutside, but its rim keeps the kOnVertex or kOnEdge code. On a 4
// by 4 face with a hole from 1 to 2 both ways, (1.5, 1.5) is kOutside, (1, 1.5) is kOnEdge and (3,
// 3) is kInside.
int CFace::ClassifyPoint(const CPoint3d& point, double tolerance, bool ignore_openings) const {
  if (loops_.GetCount() == 0) return kNoLoops;
  if (plane_.DistanceTo(point) > tolerance) return kOffPlane;
  if (!GetBounds().Contains(point)) return kOutside;
  const int axis = GetDominantAxis();
  const int outer = GetOuterLoop() ? GetOuterLoop()->ClassifyPoint(point, tolerance, axis) : kOutside;
  if (outer != kInside) return outer;
  for (int index = 1; index < loops_.GetCount(); ++index) {
    const CLoop* const hole = GetLoop(index);
    if (!hole) continue;
    const int code = hole->ClassifyPoint(point, tolerance, axis);
    if (code == kInside) return kOutside;
    if (code == kOnVertex || code == kOnEdge) return code;
  }
  if (ignore_openings) return kInside;
  const std::unique_ptr<CEnumOpeningLoop> openings = NewOpeningLoopEnumerator();
  for (COpeningLoop* opening = nullptr; openings->Next(opening);) {
    // The opening's loop is brought to the face by its own transformation; the point stays in the
    // face's coordinates.
    const int code = opening->GetLoop()->ClassifyPoint(point, tolerance, axis, &opening->GetLoopTransformation());
    if (code == kInside) return kOutside;
    if (code == kOnVertex || code == kOnEdge) return code;
  }
  return kInside;
}

double CFace::GetArea(const CTransformation* transformation) const {
  CPlane3d plane = plane_;
  // The plane moves along with the vertices, because `ComputeArea` measures the transformed loop
  // against this normal.
  if (transformation) transformation->TransformPlane(plane);
  const CVector3d normal = plane.GetNormal();
  double area = 0;
  for (int index = 0; index < loops_.GetCount(); ++index) {
    const CLoop* const loop = GetLoop(index);
    if (!loop) continue;
    // The sign comes from the loop's role and not from its winding: a 4 by 3 outer loop with a 1
    // by 1 hole gives 12 - 1 = 11 before the openings.
    const double size = std::abs(loop->ComputeArea(normal, transformation));
    area += loop->IsOuter() ? size : -size;
  }
  const std::unique_ptr<CEnumOpeningLoop> openings = NewOpeningLoopEnumerator();
  for (COpeningLoop* opening = nullptr; openings->Next(opening);) area += opening->GetArea(transformation);
  return area;
}

void CFace::FillBounds() const {
  // An empty box means "not computed yet", so whatever moves the vertices must empty it, as `Load`
  // does. The outer loop is enough because holes lie within it.
  if (!bounds_.IsEmpty() || !GetOuterLoop()) return;
  CAccumulateExtents extents(bounds_);
  GetOuterLoop()->ForEachVertexPosition(extents);
}

CBoundingBox3d CFace::GetBounds() const {
  FillBounds();
  return bounds_;
}

void CFace::AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const {
  if (!GetOuterLoop()) return;
  // Each vertex is transformed, not the cached box, which would grow when turned. A square of side
  // 1 standing on its corner has a box 1.41 wide; turned by 45 degrees its vertices span 1, but
  // its turned box would span 2.
  CAccumulateExtents extents(box, &transformation);
  GetOuterLoop()->ForEachVertexPosition(extents);
}

void CFace::AddToBounds(CBoundingBox3d& box) const {
  if (loops_.GetCount() == 0) return;
  FillBounds();
  box.Add(bounds_);
}

CVector3d CFace::GetVertexNormal(const CEdgeUse* use) const {
  const CComponent* const component = GetParentComponent();
  const CSmoothNormals* const normals = component ? component->FindEdgeUseNormals() : nullptr;
  // A cached normal is shared by the faces of a fan, whichever way each faces: it is turned to this face's side.
  if (normals && use) return normals->GetVertexNormal(use, CVector3d(GetNormal()));
  return plane_.GetNormal();
}

bool CFace::PassesGeomFilter(IGeomFilter& filter) const { return filter.AcceptsBox(GetBounds()); }

bool CFace::IsPlanar(const CPlane3d* plane) const {
  const CPlane3d& against = plane ? *plane : plane_;
  const CLoop* const outer = GetOuterLoop();
  // A lone triangle gets a stricter test. When it is very small, its corners can all be within the
  // tolerance of a plane that is clearly tilted against it, so the normal fitted to the corners
  // has to agree as well.
  if (loops_.GetCount() == 1 && outer && outer->GetEdgeUseCount() == 3) {
    std::vector<CPoint3d> corners;
    for (CEdgeUse* use : RingOf(outer)) corners.push_back(VertexPosition(use->GetStartVertex()));
    for (const CPoint3d& corner : corners) {
      if (!corner.IsOnPlane(against)) return false;
    }
    CPlane3d fitted;
    fitted.FitToPoints(corners);
    return CPoint3d(fitted.GetNormal()).IsEqual(CPoint3d(against.GetNormal()), 1e-10);
  }
  std::unique_ptr<CEnumVertex> vertices = NewVertexEnumerator();
  CVertex* vertex = nullptr;
  while (vertices->Next(vertex)) {
    if (!VertexPosition(vertex).IsOnPlane(against)) return false;
  }
  return true;
}

bool CFace::AreVerticesOnPlane(const CTransformation* transformation) const {
  CPlane3d plane = plane_;
  if (transformation) transformation->TransformPlane(plane);
  std::unique_ptr<CEnumVertex> vertices = NewVertexEnumerator();
  CVertex* vertex = nullptr;
  while (vertices->Next(vertex)) {
    const CPoint3d position = VertexPosition(vertex);
    // The test runs after the transformation, so a scale counts: scaled by 10, a vertex that was
    // 0.0002 off the plane is 0.002 off.
    if (!(transformation ? *transformation * position : position).IsOnPlane(plane)) return false;
  }
  return true;
}

CEdge* CFace::FindCommonEdge(const CFace* other) const {
  for (int i = 0; i < loops_.GetCount(); ++i) {
    for (int j = 0; j < other->loops_.GetCount(); ++j) {
      const CLoop* const loop = GetLoop(i);
      if (CEdge* edge = loop ? loop->FindCommonEdge(other->GetLoop(j)) : nullptr) return edge;
    }
  }
  return nullptr;
}

// Returns -1 for null and for anything but a vertex or an edge, so callers must check for a
// negative value before they look for the smallest distance.
double CFace::GetDistanceToElement(const CLine3d& line, const CEntity* element) const {
  if (!element) return -1;
  if (element->GetType() == EntityType::kVertex) {
    return line.point.DistanceTo(static_cast<const CVertex*>(element)->GetPosition());
  }
  if (element->GetType() != EntityType::kEdge) return -1;
  const auto* const edge = static_cast<const CEdge*>(element);
  const CPoint3d start = VertexPosition(edge->GetStartVertex());
  const CLine3d edge_line(start, CUnitVector3d(VertexPosition(edge->GetEndVertex()) - start));
  CPoint3d on_edge;
  CPoint3d on_line;
  edge_line.ClosestPoints(line, on_edge, on_line);
  // Measured from the line's own point to the spot on the edge's line that is nearest to `line`,
  // not across the gap between the two lines. The edge counts as an endless line here, so that
  // spot can lie beyond its ends.
  return line.point.DistanceTo(on_edge);
}

double CFace::GetMaxDistanceFromLine(const CEdge* edge) const {
  const CLoop* const outer = GetOuterLoop();
  if (!outer) return 0;
  const CPoint3d start = VertexPosition(edge->GetStartVertex());
  CDistanceFromLineProc distances(CLine3d(start, CUnitVector3d(VertexPosition(edge->GetEndVertex()) - start)));
  outer->ForEachVertexPosition(distances);
  return distances.GetLargestDistance();
}

// Needs two checks, because corners alone can mislead: first all corners of `loop` must get one
// and the same code from the outer loop, then the face's own corners must all lie on the opposite
// side of `loop`. A loop around a hole passes the first check but fails the second. So does a loop
// beside the face, which gives kCrossesBoundary; kOutside is left for a loop that surrounds the
// face.
int CFace::ClassifyLoop(const CLoop* loop, bool outer_only, const CTransformation* transformation) const {
  const int axis = GetDominantAxis();
  const CLoop* const outer = GetOuterLoop();
  if (!loop || !loop->GetFirstEdgeUse() || !outer) return kNoLoops;
  int code = kNoLoops;
  bool first = true;
  for (CEdgeUse* use : RingOf(loop)) {
    CPoint3d position = VertexPosition(use->GetStartVertex());
    if (transformation) position = *transformation * position;
    if (plane_.DistanceTo(position) >= geometry::Tolerance) return kOffPlane;
    const int vertex_code = outer->ClassifyPoint(position, geometry::Tolerance, axis);
    // Testing the first corner for the boundary is enough, since every later one must have the
    // same code.
    if (first && (vertex_code == kOnVertex || vertex_code == kOnEdge)) return kCrossesBoundary;
    if (!first && vertex_code != code) return kCrossesBoundary;
    code = vertex_code;
    first = false;
  }
  // The face's own corners must lie on the other side of the loop: outside it for a loop inside the face, and inside
  // it for a loop around the face.
  const int expected = code == kInside ? kOutside : kInside;
  const int limit = outer_only ? 1 : loops_.GetCount();
  for (int index = 0; index < limit; ++index) {
    const CLoop* const own = GetLoop(index);
    if (own && ClassifyCorners(*own, *loop, axis, transformation, expected) != expected) return kCrossesBoundary;
  }
  return code == kInside ? kInside : kOutside;
}

// Collects the inner loops in the same plane that use the first edge of the outer loop, then drops
// those that lack one of the other edges. What remains uses every edge of the outer loop; the
// first such loop is returned, or null.
CLoop* CFace::FindMatchingInnerLoops() const {
  const CLoop* const outer = GetOuterLoop();
  if (!outer) return nullptr;
  std::vector<CLoop*> candidates;
  bool first = true;
  for (CEdgeUse* use : RingOf(outer)) {
    if (first) {
      first = false;
      std::unique_ptr<CEnumEdgeUse> partners = use->NewPartnerEnumerator();
      CEdgeUse* partner = nullptr;
      while (partners->Next(partner)) {
        CLoop* const loop = partner->GetLoop();
        if (!loop || loop->IsOuter() || !loop->GetFace()) continue;
        if (loop->GetFace()->GetPlane().IsEqual(plane_, false, geometry::Tolerance)) candidates.push_back(loop);
      }
    } else {
      std::erase_if(candidates, [use](const CLoop* loop) { return !loop->UsesEdge(use->GetEdge()); });
    }
    if (candidates.empty()) return nullptr;
  }
  return candidates.empty() ? nullptr : candidates.front();
}

void CFace::FindLoopPlacementProblems(std::vector<CLoop*>& outside, std::vector<CLoop*>& in_hole,
                                      std::vector<CLoop*>& coincident, bool test_outside) const {
  outside.clear();
  in_hole.clear();
  coincident.clear();
  const int count = loops_.GetCount();
  if (count < 2) return;
  std::vector<geometry::CPolygon2d> polygons(static_cast<size_t>(count));
  for (int index = 0; index < count; ++index) {
    if (const CLoop* loop = GetLoop(index)) loop->ProjectToPolygon2d(plane_, polygons[index]);
  }
  // A loop set aside is reported once and takes no further part. If holes 1 and 2 have the same
  // corners, only hole 2 goes into `coincident`, and it is not compared again when its own turn
  // comes.
  std::vector<bool> set_aside(static_cast<size_t>(count), false);
  int remaining = count;
  if (test_outside) {
    for (int index = 1; index < count; ++index) {
      if (polygons[0].ContainsPolygon(polygons[index], /*allow_boundary=*/true)) continue;
      outside.push_back(GetLoop(index));
      set_aside[index] = true;
      --remaining;
    }
  }
  // The outer loop is part of `remaining`, so at most one hole is left here and there is no pair
  // to compare.
  if (remaining - 1 <= 1) return;
  for (int i = 1; i < count; ++i) {
    if (set_aside[i]) continue;
    for (int j = 1; j < count; ++j) {
      if (j == i || set_aside[j] || set_aside[i]) continue;
      // Holes far apart cannot contain or repeat each other.
      if (!polygons[i].GetBox().Intersects(polygons[j].GetBox())) continue;
      if (polygons[i].ContainsPolygon(polygons[j], /*allow_boundary=*/false)) {
        in_hole.push_back(GetLoop(j));
        set_aside[j] = true;
      } else if (polygons[j].IsSameCyclic(polygons[i])) {
        coincident.push_back(GetLoop(j));
        set_aside[j] = true;
      }
    }
  }
}

bool CFace::HasLoopWithRepeatedVertex() const {
  for (int index = 0; index < loops_.GetCount(); ++index) {
    // The set starts afresh for each loop: a vertex that two loops share is not a repeat.
    utils::FlatHashSet<const CVertex*> seen;
    for (CEdgeUse* use : RingOf(GetLoop(index))) {
      if (!seen.insert(use->GetStartVertex()).second) return true;
    }
  }
  return false;
}

// Gives the parameters, in ascending order, at which the line enters and leaves the face, to be
// read in pairs. `side` tells on which side of the line a corner lies, and each boundary edge
// toggles the point where it meets the line. The line is taken to lie in the face's plane; heights
// off the plane do not show up in `side`.
bool CFace::IntersectLineParameters(const CLine3d& line, std::vector<double>& parameters) const {
  const CVector3d normal = plane_.GetNormal();
  const CPoint3d& origin = line.point;
  const CVector3d& direction = line.direction;
  const auto side = [&](const CPoint3d& p) { return (p - origin).Cross(direction).Dot(normal); };
  const auto parameter = [&](const CPoint3d& p) { return direction.Dot(p - origin); };
  std::vector<double> on_line;
  parameters.clear();
  for (int index = 0; index < loops_.GetCount(); ++index) {
    for (CEdgeUse* use : RingOf(GetLoop(index))) {
      const CPoint3d s = VertexPosition(use->GetStartVertex());
      const CPoint3d e = VertexPosition(use->GetEndVertex());
      const double hs = side(s);
      const double he = side(e);
      // Called only when the ends lie on opposite sides, so the divisor is not zero. With `hs` 3
      // and `he` -1 the crossing is 3/4 of the way from `s` to `e`.
      const auto crossing = [&] { return parameter(s + (hs / (hs - he)) * (e - s)); };
      if (std::abs(hs) < geometry::Tolerance) {
        if (std::abs(he) < geometry::Tolerance) {
          Toggle(on_line, parameter(s));
          Toggle(on_line, parameter(e));
        } else if (he > 0) {
          // A corner on the line counts only for an edge that leads to the positive side. Where
          // the boundary passes through, one of its two edges does, and the corner stays. Where it
          // merely touches, both do or neither does, so the corner cancels out or never comes in.
          Toggle(parameters, parameter(s));
        }
      } else if (hs > 0) {
        if (std::abs(he) < geometry::Tolerance) {
          Toggle(parameters, parameter(e));
        } else if (he <= 0) {
          Toggle(parameters, crossing());
        }
      } else if (std::abs(he) >= geometry::Tolerance && he > 0) {
        Toggle(parameters, crossing());
      }
    }
  }
  // Pieces of the boundary along the line count where no interval of the face already spans them.
  const std::vector<double> spans = parameters;
  // Edges that follow each other along the line have cancelled their shared corners, so the values
  // pair up as runs. With crossings {2, 5} and a run from 0 to 2, toggling brings in 0 and removes
  // 2, leaving the single interval {0, 5}.
  for (size_t k = 0; k + 1 < on_line.size(); k += 2) {
    const double u = on_line[k];
    const double w = on_line[k + 1];
    bool spanned = false;
    for (size_t m = 0; m + 1 < spans.size(); m += 2) {
      if (u > spans[m] - geometry::Tolerance && w < spans[m + 1] + geometry::Tolerance) spanned = true;
    }
    if (!spanned) {
      Toggle(parameters, u);
      Toggle(parameters, w);
    }
  }
  return !parameters.empty();
}

bool CFace::IntersectPickRay(const CLineRange3d& ray, double /*scale*/, CPoint3d& point, CInstancePath& /*path*/,
                             bool skip_hidden) {
  if (skip_hidden && IsHidden(nullptr)) return false;
  CBoundingBox3d box = GetBounds();
  // A face square to an axis has a box with no thickness, which a ray could miss through rounding.
  box.Inflate(geometry::Tolerance);
  if (!ray.IntersectsBox(box)) return false;
  double t = 0;
  if (!plane_.IntersectLineParameter(ray, t)) return false;
  if (ray.IsStartBounded() && t <= -geometry::Tolerance) return false;
  if (ray.IsEndBounded() && t - ray.t_max >= geometry::Tolerance) return false;
  point = ray.PointAt(t);
  return (ClassifyPoint(point, geometry::Tolerance) & (kInside | kOnVertex | kOnEdge)) != 0;
}

bool CFace::IsDisplayed(ITavikView* view) const {
  if (!CDrawingElement::IsDisplayed(view)) return false;
  const CRenderingOptions* const options = view ? view->GetRenderingOptions() : nullptr;
  // In render mode 0 only a selected face is displayed; without a view or options the mode does
  // not matter.
  return !options || options->GetRenderMode() != 0 || IsSelected();
}

namespace {

/// The rendering options of the face's model, else of the current one; may be null.
const CRenderingOptions* OptionsOf(const CFace& face) {
  const CBrixelonModel* model = face.GetModel();
  if (!model) model = GetCurrentModel();
  return model ? model->GetRenderingOptions() : nullptr;
}

/// The face on the other side of an edge that exactly two faces use, or null.
CFace* FaceAcross(const CEdge& edge, const CFace& face) {
  if (edge.GetUseCount() != 2) return nullptr;
  CFace* const first = edge.GetFirstUse()->GetFace();
  CFace* const second = edge.GetFirstUse()->GetPartner()->GetFace();
  // Both uses can belong to one face, for example where an edge runs into its interior; then there
  // is nothing across.
  if (!first || !second || first == second) return nullptr;
  return first == &face ? second : (second == &face ? first : nullptr);
}

/// Whether some use of the edge lies in a face other than this one.
bool IsSharedWithAnotherFace(const CEdge& edge, const CFace& face) {
  std::unique_ptr<CEnumFace> faces = edge.NewFaceEnumerator();
  for (CFace* other = nullptr; faces->Next(other);) {
    if (other && other != &face) return true;
  }
  return false;
}

}  // namespace

bool CFace::HasSoftSharedEdge() const {
  const CRenderingOptions* const options = OptionsOf(*this);
  if (options && options->GetDrawHidden()) return false;
  std::unique_ptr<CEnumEdge> edges = NewEdgeEnumerator();
  for (CEdge* edge = nullptr; edges->Next(edge);) {
    if (edge->IsSoft(options) && IsSharedWithAnotherFace(*edge, *this)) return true;
  }
  return false;
}

// Depth first, in the order a recursive walk would take, with a stack of its own: a smooth surface can have as many
// faces as the model.
int CFace::CollectSmoothSurface(CEntitySet& set) {
  set.Insert(this);
  const CRenderingOptions* const options = OptionsOf(*this);
  // Without options, or when hidden edges are drawn, the surface is not followed and the set gains
  // this face alone.
  if (!options || options->GetDrawHidden()) return set.GetCount();
  struct Frame {
    std::vector<CFace*> neighbours;
    size_t next = 0;
  };
  const auto neighbours_of = [](CFace& face) {
    Frame frame;
    std::unique_ptr<CEnumEdge> edges = face.NewEdgeEnumerator();
    for (CEdge* edge = nullptr; edges->Next(edge);) {
      if (!edge->IsSoft()) continue;
      if (CFace* across = FaceAcross(*edge, face)) frame.neighbours.push_back(across);
    }
    return frame;
  };
  std::vector<Frame> stack;
  stack.push_back(neighbours_of(*this));
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.neighbours.size()) {
      stack.pop_back();
      continue;
    }
    // `next` moves on before the push, because `push_back` may reallocate the stack and leave
    // `top` dangling. `Insert` succeeds only for a new face, which ends the walk on closed
    // surfaces.
    CFace* const face = top.neighbours[top.next++];
    if (set.Insert(face)) stack.push_back(neighbours_of(*face));
  }
  return set.GetCount();
}

bool CFace::IsFrontFacing(ITavikView& view, const CInstancePath* path) const {
  const CViewDefinition* const definition = view.GetCamera();
  if (!definition) return true;
  const int depth = path ? path->GetCount() : 0;
  if (definition->GetCamera().IsPerspective()) {
    CPlane3d plane = plane_;
    for (int index = 0; index < depth; ++index) {
      if (const CComponentInstance* instance = path->GetInstanceAt(index)) {
        instance->GetTransformation().TransformPlane(plane);
      }
    }
    // In perspective the eye's position decides, so the whole plane is carried through the path,
    // starting with the instance at index 0.
    return plane.Evaluate(view.GetLocalEyePoint()) > 0;
  }
  CVector3d direction = definition->GetCamera().GetDirection();
  if (view.HasTransformation()) direction = view.GetInverseTransformation() * direction;
  CUnitVector3d normal = GetNormal();
  for (int index = 0; index < depth; ++index) {
    if (const CComponentInstance* instance = path->GetInstanceAt(index)) {
      instance->GetTransformation().TransformUnitVector(normal);
    }
  }
  // In a parallel view only directions matter: looking along (0, 0, -1) at a normal of (0, 0, 1)
  // gives -1, a front face. Seen edge-on the product is 0, which is not front facing.
  return direction.Dot(normal) < 0;
}

void CFace::GetTextureMapping(bool front, TextureMapping& mapping) const {
  mapping = TextureMapping();
  const CFaceTextureCoords* const coords = CFaceTextureCoords::FindOnEntity(this);
  const CTexturePlacement* const placement =
      coords && !coords->IsSideEmpty(front) ? &coords->GetPlacement(front) : nullptr;
  CUnitVector3d normal = GetNormal();
  // While the face's component is being edited, a side without a placement follows the edit frame.
  const CBrixelonModel* const model = placement ? nullptr : GetModel();
  const bool in_edit = model && model->GetActivePathInstance() && model->GetActiveEntities() == GetParent();
  if (placement) {
    if (placement->HasDirection() && placement->direction.IsNonZero()) normal = CUnitVector3d(placement->direction);
    mapping.has_placement = true;
    mapping.projective = placement->inverse.IsProjective();
    mapping.matrix = placement->inverse;
    if (!mapping.projective) mapping.matrix.Normalize();
  } else if (in_edit) {
    CPlane3d plane = plane_;
    model->GetActiveTransform().Inverse().TransformPlane(plane);
    normal = CUnitVector3d(plane.GetNormal());
  }
  CUnitVector3d x_axis;
  CUnitVector3d y_axis;
  normal.GetArbitraryAxes(x_axis, y_axis);
  // Both planes pass through the origin and depend on the normal alone, so faces with the same
  // normal continue one another's texture.
  mapping.u_plane = CPlane3d(x_axis, 0);
  mapping.v_plane = CPlane3d(y_axis, 0);
  if (in_edit) {
    // The axes were chosen in the edit frame, so the planes are carried back out of it. They are
    // not normalised, which keeps a scale of the transform in the u and v values.
    model->GetActiveTransform().TransformPlaneUnnormalized(mapping.u_plane);
    model->GetActiveTransform().TransformPlaneUnnormalized(mapping.v_plane);
  }
}
