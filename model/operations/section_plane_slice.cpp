/*
 * Cuts a component tree with one plane and keeps the result as a tree of slices that can be drawn
 * or turned into edges. Update starts at the root and recurses through instances, moving the plane
 * into each definition's coordinates, while a shared stack of section planes clips the edges and
 * faces found on the way. Definition slices lie in one flat list, and instance slices point into
 * it, so instances cut alike share one. Draw walks the tree again under the instances'
 * transformations. CreateGroup gives the slices target definitions, fills them all, then aligns
 * them. The entities used are watched, and one erasure makes the whole cut stale.
 */
#include "model/operations/section_plane_slice.h"

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/operations/plane_cut_ranges.h"
#include "model/operations/plane_loop_clipper.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/drawing_options.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/octree.h"
#include "model/topology/section_plane.h"
#include "model/topology/section_plane_stack.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/geom_filter.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"

namespace {

bool IsPickPass(ITavikView& view) { return view.GetDrawMode() == ViewDrawMode::kPick; }

// Groups and images count as instances here, which the static cast relies on. Null and other types
// give null.
CComponentInstance* AsInstance(CEntity* entity) {
  if (!entity) return nullptr;
  const EntityType type = entity->GetType();
  if (type != EntityType::kComponentInstance && type != EntityType::kGroup && type != EntityType::kImage) {
    return nullptr;
  }
  return static_cast<CComponentInstance*>(entity);
}

// The view's layer override for the whole of a scope.
class ScopedLayerOverride {
 public:
  // The former override is read in the initialiser list, before the body replaces it, so the
  // destructor can put it back on whichever path the scope is left.
  ScopedLayerOverride(ITavikView& view, CLayer* layer) : view_(view), former_(view.GetLayerOverride()) {
    view_.SetLayerOverride(layer);
  }
  ScopedLayerOverride(const ScopedLayerOverride&) = delete;
  ScopedLayerOverride& operator=(const ScopedLayerOverride&) = delete;
  ~ScopedLayerOverride() { view_.SetLayerOverride(former_); }

 private:
  ITavikView& view_;
  CLayer* former_;
};

}  // namespace

// The range holds two parameters along the shared line: from point (0, 0, 0) with direction (1, 0,
// 0), a range of 2 to 5 gives (2, 0, 0) and (5, 0, 0). The index is not checked, so it must be
// below the number of ranges.
CEdge* PlaneCutRanges::GetRangePoints(size_t index, CPoint3d& start, CPoint3d& end) const {
  const CutRange& cut = ranges_[index];
  start = line_.point + line_.direction * cut.range.first;
  end = line_.point + line_.direction * cut.range.second;
  return cut.edge;
}

// ---------------------------------------------------------------------------------------------------------------------

CElementSlice::~CElementSlice() = default;

bool CElementSlice::IsSelected() const {
  return entity_ && entity_->IsDrawingElement() && static_cast<const CDrawingElement*>(entity_)->IsSelected();
}

bool CElementSlice::IsDisplayed(ITavikView& view) const {
  // The id is tested before the cast, so an entity without a positive id is never asked whether it
  // is displayed.
  if (!entity_ || entity_->GetId() <= 0 || !entity_->IsDrawingElement()) return false;
  return static_cast<const CDrawingElement*>(entity_)->IsDisplayed(&view);
}

CEdgeSlice::CEdgeSlice(CEdge* edge, const CPoint3d& start, const CPoint3d& end)
    : CElementSlice(edge), start_(start), end_(end) {}

void CEdgeSlice::Draw(ITavikView& view) const {
  if (IsPickPass(view)) return;
  view.DrawSegment(start_, end_);
}

CFaceSlice::CFaceSlice(CFace* face, std::vector<CutSegment> segments)
    : CElementSlice(face), segments_(std::move(segments)) {}

void CFaceSlice::Draw(ITavikView& view) const {
  if (IsPickPass(view)) return;
  for (const CutSegment& segment : segments_) {
    // A piece whose edge is null, hidden or without a positive id has no displayed edge to stand
    // for it, so it is drawn here.
    if (segment.edge && segment.edge->GetId() > 0 && segment.edge->IsDisplayed(&view)) continue;
    view.DrawSegment(segment.start, segment.end);
  }
}

CInstanceSlice::CInstanceSlice(CComponentInstance* instance, CDefinitionSlice* definition)
    : CElementSlice(instance), definition_(definition) {}

void CInstanceSlice::Draw(ITavikView& view) const {
  if (IsPickPass(view) || !definition_) return;
  // The definition's cut is in the definition's own coordinates, so it needs the instance's
  // transformation around it; the push and the pop must stay paired.
  view.PushTransformation(static_cast<CComponentInstance*>(entity_)->GetTransformation(), true);
  definition_->Draw(view);
  view.PopTransformation(true);
}

CComponentSlice::CComponentSlice(CComponent* component, const CPlane3d& plane)
    : CElementSlice(component), plane_(plane) {}

CComponent* CComponentSlice::GetComponent() const { return static_cast<CComponent*>(entity_); }

CElementSlice* CComponentSlice::FindChild(const CEntity* entity) const {
  for (const std::unique_ptr<CElementSlice>& child : children_) {
    if (child->GetEntity() == entity) return child.get();
  }
  return nullptr;
}

// Nested slices come back here through CInstanceSlice::Draw. Inside a selected instance the colour
// remembered is already the selection colour, so its unselected children are drawn in that colour
// too.
void CComponentSlice::Draw(ITavikView& view) const {
  if (IsPickPass(view)) return;
  const CColor selection = DrawingOptionsOf(view).GetHighlightColor();
  const CColor remembered = view.GetColor();
  for (const std::unique_ptr<CElementSlice>& child : children_) {
    if (!child->IsDisplayed(view)) continue;
    const bool selected = child->IsSelected();
    if (selected) view.SetColor(selection);
    child->Draw(view);
    if (selected) view.SetColor(remembered);
  }
}

// Does nothing without a target. Nested instances need the targets of their definitions' slices,
// so CreateGroup sets all targets before the first call.
void CComponentSlice::BuildGeometry() const {
  if (!target_) return;
  // The octree lives for this call alone, so vertices are shared within one slice and not between
  // definitions.
  COctree vertices;
  const auto add_edge = [&](const CPoint3d& start, const CPoint3d& end) {
    CVertex* from = vertices.FindOrCreateVertex(start);
    CVertex* to = vertices.FindOrCreateVertex(end);
    // Ends that fall on the same vertex would make an edge of no length, so such a piece is
    // dropped.
    if (from != to) target_->AddElement(new CEdge(from, to, true));
  };
  for (const std::unique_ptr<CElementSlice>& child : children_) {
    if (const auto* edge = dynamic_cast<const CEdgeSlice*>(child.get())) {
      add_edge(edge->GetStart(), edge->GetEnd());
    } else if (const auto* face = dynamic_cast<const CFaceSlice*>(child.get())) {
      for (const CutSegment& segment : face->GetSegments()) add_edge(segment.start, segment.end);
    } else if (const auto* instance = dynamic_cast<const CInstanceSlice*>(child.get())) {
      CComponentDefinition* definition =
          instance->GetDefinitionSlice() ? instance->GetDefinitionSlice()->GetTargetDefinition() : nullptr;
      if (!definition) continue;
      CComponentInstance* copy = definition->CreateInstance();
      // The copy takes the source instance's transformation unchanged, which fits because the
      // target's geometry is still in the source definition's coordinates until AlignToPlane runs.
      copy->SetTransformation(static_cast<CComponentInstance*>(instance->GetEntity())->GetTransformation());
      target_->AddElement(copy);
    }
  }
  vertices.Clear();
}

void CComponentSlice::AlignToPlane() const {
  if (!target_) return;
  CVector3d normal = plane_.GetNormal();
  // A normal of (0, 0, -1) becomes (0, 0, 1), while that of a vertical plane, such as (1, 0, 0),
  // keeps its direction.
  if (normal.z <= -geometry::Tolerance) normal = -normal;
  // The frame sits on the plane with the normal as its z axis, so its inverse brings the plane to
  // z = 0: for the plane z = 5 the origin is (0, 0, 5), and a cut point at height 5 ends at height
  // 0.
  const CTransformation frame(plane_.PointNearestOrigin(), normal);
  target_->ApplyTransform(frame.Inverse());
  target_->ResetInsertionPoint();
}

CDefinitionSlice::CDefinitionSlice(CComponentDefinition* definition, const CPlane3d& plane)
    : CComponentSlice(definition, plane) {}

CComponentDefinition* CDefinitionSlice::GetDefinition() const { return static_cast<CComponentDefinition*>(entity_); }

// ---------------------------------------------------------------------------------------------------------------------

CSectionPlaneSlice::CSectionPlaneSlice(CComponent* root)
    : root_(std::make_unique<CComponentSlice>(root)), stack_(std::make_unique<CSectionPlaneStack>(false)) {
  Watch(root);
}

CSectionPlaneSlice::~CSectionPlaneSlice() = default;

void CSectionPlaneSlice::Update(const CPlane3d& plane, ITavikView& view) {
  // Having children is the mark of a cut already made, so one that found nothing is tried again at
  // the next call.
  if (!root_->IsEmpty() || stale_ || !root_->GetComponent()) return;
  root_->SetPlane(plane);
  const CBrixelonModel* model = view.GetModel();
  const CLayerManager* layers = model ? model->GetLayerManager() : nullptr;
  // Without a layer manager the present override is set again, which changes nothing.
  const ScopedLayerOverride layer(view, layers ? layers->GetDefaultLayer() : view.GetLayerOverride());
  SliceComponent(*root_, plane, view);
}

// The plane must be in the component's own coordinates, like the bounds it is tested against. A
// component whose box the filter rejects leaves its slice without children.
void CSectionPlaneSlice::SliceComponent(CComponentSlice& slice, const CPlane3d& plane, ITavikView& view) {
  CComponent* component = slice.GetComponent();
  const geometry::CGeomFilterPlane filter(plane);
  if (!filter.AcceptsBox(component->GetBounds())) return;
  const std::unique_ptr<IEntityIterator> entities = component->NewIterator();
  for (CEntity* entity = nullptr; entities->Next(entity);) {
    if (!entity || !entity->IsDrawingElement()) continue;
    auto* element = static_cast<CDrawingElement*>(entity);
    // Visibility is settled here, at slicing time: what is hidden now gets no slice, and showing
    // it later does not add one to a finished cut.
    if (!element->IsDisplayed(&view)) continue;
    if (CComponentInstance* instance = AsInstance(element)) {
      SliceInstance(slice, *instance, plane, view);
    } else if (element->GetType() == EntityType::kEdge) {
      SliceEdge(slice, *static_cast<CEdge*>(element), plane);
    } else if (element->GetType() == EntityType::kFace) {
      SliceFace(slice, *static_cast<CFace*>(element), plane, view);
    }
  }
}

void CSectionPlaneSlice::SliceInstance(CComponentSlice& slice, CComponentInstance& instance, const CPlane3d& plane,
                                       ITavikView& view) {
  CComponentDefinition* definition = instance.GetDefinition();
  if (!definition) return;
  const CTransformation& transformation = instance.GetTransformation();
  CPlane3d inner = plane;
  // For an instance moved up by 10, the plane z = 12 becomes z = 2 inside the definition.
  transformation.Inverse().TransformPlane(inner);
  stack_->EnterInstance(transformation);
  // Two instances at the same height under a level plane get the same inner plane and share a
  // slice; raising one by 1 gives it another plane and a slice of its own.
  CDefinitionSlice* found = FindDefinitionSlice(definition, inner);
  if (!found) {
    // The list owns the slice through a pointer, so `found` stays valid while the recursion below
    // appends nested definitions and the vector grows.
    found = definitions_.emplace_back(std::make_unique<CDefinitionSlice>(definition, inner)).get();
    Watch(definition);
    CSectionPlane* active = definition->GetActiveSectionPlane();
    // The definition's own active section plane counts only for its contents, so its level is
    // popped before the instance is left.
    if (active) stack_->PushLevel(active);
    CLayer* layer = instance.UsesDefaultLayer() ? nullptr : instance.GetLayer();
    if (layer) view.PushLayer(layer);
    SliceComponent(*found, inner, view);
    if (layer) view.PopLayer();
    if (active) stack_->PopLevel();
  }
  stack_->LeaveInstance();
  Watch(&instance);
  slice.AddChild(std::make_unique<CInstanceSlice>(&instance, found));
}

void CSectionPlaneSlice::SliceEdge(CComponentSlice& slice, CEdge& edge, const CPlane3d& plane) {
  const CVertex* start = edge.GetStartVertex();
  const CVertex* end = edge.GetEndVertex();
  // Only an edge with both ends on the plane gives a slice; one that merely crosses the plane
  // meets it in a point and is skipped.
  if (!start || !end || !start->GetPosition().IsOnPlane(plane) || !end->GetPosition().IsOnPlane(plane)) return;
  CLineRange3d range(start->GetPosition(), end->GetPosition());
  // The clipping works on the range itself, so the end points are read from it afterwards and may
  // lie inside the edge.
  if (!stack_->ClipLineRange(range)) return;
  CPoint3d from;
  CPoint3d to;
  range.GetStartPoint(from);
  range.GetEndPoint(to);
  Watch(&edge);
  slice.AddChild(std::make_unique<CEdgeSlice>(&edge, from, to));
}

void CSectionPlaneSlice::SliceFace(CComponentSlice& slice, CFace& face, const CPlane3d& plane, ITavikView& view) {
  PlaneLoopClipper clipper(&face, &view, false);
  bool clipped = false;
  // The surrounding section planes trim the loops first, so the ranges computed next cover only
  // what is left of the face.
  if (!stack_->ClipPolygon(clipper, clipped)) return;
  PlaneCutRanges ranges;
  if (!ranges.ComputeForClipper(clipper, plane)) return;
  std::vector<CutSegment> segments;
  segments.reserve(ranges.GetRanges().size());
  for (size_t index = 0; index < ranges.GetRanges().size(); ++index) {
    CutSegment& segment = segments.emplace_back();
    segment.edge = ranges.GetRangePoints(index, segment.start, segment.end);
    // The segment keeps a bare pointer to the edge, which drawing follows, so the edge is watched
    // as well as the face.
    if (segment.edge) Watch(segment.edge);
  }
  if (segments.empty()) return;
  Watch(&face);
  slice.AddChild(std::make_unique<CFaceSlice>(&face, std::move(segments)));
}

CDefinitionSlice* CSectionPlaneSlice::FindDefinitionSlice(const CComponentDefinition* definition,
                                                          const CPlane3d& plane) const {
  for (const std::unique_ptr<CDefinitionSlice>& slice : definitions_) {
    // Planes facing opposite ways match too, since both make the same cut: z = 2 facing up finds
    // the slice made for z = 2 facing down.
    if (slice->GetDefinition() == definition && slice->GetPlane().IsEqual(plane, false, geometry::Tolerance)) {
      return slice.get();
    }
  }
  return nullptr;
}

void CSectionPlaneSlice::Draw(ITavikView& view) const {
  if (stale_ || IsPickPass(view)) return;
  root_->Draw(view);
}

CComponentInstance* CSectionPlaneSlice::CreateGroup(CBrixelonModel& model, CMaterial* material,
                                                    const quillo_ustring& group_name, const quillo_ustring& suffix) {
  // A stale cut is refused because building reads the sliced entities again, for the definitions'
  // names and the instances' transformations.
  if (stale_ || root_->IsEmpty()) return nullptr;
  CDefinitionList* list = model.GetDefinitionList();
  CComponent* active = model.GetActiveEntities();
  if (!list || !active) return nullptr;
  CComponentDefinition* group = CComponentDefinition::Create(list->GetUniqueName(group_name), DefinitionKind::kGroup);
  list->AddDefinition(group);
  root_->SetTargetDefinition(group);
  for (const std::unique_ptr<CDefinitionSlice>& slice : definitions_) {
    // A definition named "Door" with the suffix "cut" asks for "Door-cut", which the list then
    // makes unique.
    const quillo_ustring name = slice->GetDefinition()->GetName() + u"-" + suffix;
    CComponentDefinition* target = CComponentDefinition::Create(list->GetUniqueName(name), DefinitionKind::kComponent);
    list->AddDefinition(target);
    slice->SetTargetDefinition(target);
  }
  CComponentInstance* instance = group->CreateInstance();
  instance->SetMaterial(material);
  // The group is placed before the root is aligned, so that aligning moves its instance along and
  // the edges stay where the cut is.
  active->AddElement(instance);
  // Aligning a definition moves the instances it has by then; one placed after that would be misplaced, so every
  // slice is built before any is aligned.
  root_->BuildGeometry();
  for (const std::unique_ptr<CDefinitionSlice>& slice : definitions_) slice->BuildGeometry();
  root_->AlignToPlane();
  for (const std::unique_ptr<CDefinitionSlice>& slice : definitions_) slice->AlignToPlane();
  // The targets serve this call only; with null again, BuildGeometry and AlignToPlane do nothing,
  // and another call can make a separate group from the same cut.
  root_->SetTargetDefinition(nullptr);
  for (const std::unique_ptr<CDefinitionSlice>& slice : definitions_) slice->SetTargetDefinition(nullptr);
  return instance;
}
