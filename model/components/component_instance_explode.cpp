/*
 * Replaces an instance's role in its parent with loose geometry: the definition's elements, copied
 * or moved, are put in place, given the instance's material and layer where they have none, and
 * merged into the parent. One entity set runs through all steps and ends up as the caller's
 * result. If the instance is glued to a face and its definition cuts openings, holes or temporary
 * opening faces are made before the merge. Dimensions and texts that refer to the instance are
 * rebound to the new geometry. A null copier tells the helpers that the entities were moved and
 * stand for themselves.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "model/annotations/dimension.h"
#include "model/annotations/text.h"
#include "model/components/component.h"
#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/group.h"
#include "model/components/layer.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/operations/copier.h"
#include "model/operations/entity_set_transformer.h"
#include "model/operations/face_point_classifier.h"
#include "model/operations/merge_controller.h"
#include "model/scenes/view_definition.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/perimeter_finder.h"

namespace {

/// Nothing changes it; an explode always merges the new geometry.
constexpr bool kMergeOnExplode = true;
constexpr int kLoopInsideFace = 2;

/// The copier's map as the annotations take it: from each copied entity to its copy.
EntityMap<CEntity, CEntity*> CopiedEntities(const CCopier& copier) {
  EntityMap<CEntity, CEntity*> map;
  for (const auto& [source, copy] : copier.GetCopyMap()) {
    auto* from = dynamic_cast<CEntity*>(const_cast<quillo::mfc::CObject*>(source));
    auto* to = dynamic_cast<CEntity*>(copy);
    // Entries that are not entities, or that map to themselves, say nothing about a copy and are
    // left out.
    if (from && to && from != to) map.emplace(from, to);
  }
  return map;
}

/// The explode's openings in the face the instance is glued to: for each perimeter face of the definition, a loop on
/// the exploded edges, as a hole of the face or as a face of its own that the merge then cuts in.
class OpeningCutter {
 public:
  OpeningCutter(CFace& face, CComponentDefinition& definition, const CCopier* copier, const CEntitySet& set)
      : face_(face), definition_(definition), copier_(copier), set_(set) {}

  /// The opening faces made, which the caller erases after the merge.
  std::vector<CFace*> Cut(CEntitySet& set, CComponent& parent) {
    std::vector<CFace*> openings;
    CPerimeterFinder* perimeter = definition_.GetPerimeterFinder();
    if (!perimeter) return openings;
    const FacePointClassifier classifier(&face_);
    for (int index = 0; index < perimeter->GetFaceCount(); ++index) {
      std::vector<CEdge*> edges;
      // A perimeter face with even one edge that has no exploded counterpart is skipped whole.
      if (!MapOuterLoop(*perimeter, perimeter->GetFace(index), edges)) continue;
      // Each loop ends in one of three ways: it becomes a hole of the face, it is erased, or it
      // passes to a new opening face.
      auto* loop = new CLoop(static_cast<int>(edges.size()), edges.data(), face_.GetNormal());
      if (classifier.ClassifyLoop(*loop) == kLoopInsideFace) {
        face_.AddInnerLoop(loop);
        continue;
      }
      std::vector<CFace*> common;
      // If the edges already share some face other than the glued one, that face fills the outline
      // and no opening is made.
      if (CMergeController::FindFacesCommonToEdges(static_cast<int>(edges.size()), edges.data(), common) > 0 &&
          std::any_of(common.begin(), common.end(), [&](const CFace* other) { return other != &face_; })) {
        loop->Erase();
        continue;
      }
      auto* opening = new CFace(face_.GetPlane(), loop);
      // The opening must face the same way as the face it lies on; the direction of the loop may
      // have given it the opposite normal.
      if (opening->GetNormal().Dot(face_.GetNormal()) < 0) opening->Reverse();
      openings.push_back(opening);
      // Explode builds its element list before this call, so an opening is in the set but not in
      // that list, and has to be added to the parent here.
      set.Insert(opening);
      parent.AddElement(opening);
    }
    return openings;
  }

 private:
  bool MapOuterLoop(const CPerimeterFinder& perimeter, const CFace* perimeter_face, std::vector<CEdge*>& edges) const {
    const CLoop* outer = perimeter_face ? perimeter_face->GetOuterLoop() : nullptr;
    if (!outer) return false;
    const CEdgeUse* first = outer->GetFirstEdgeUse();
    const CEdgeUse* use = first;
    // The count and the null test both bound the walk around the ring. On failure the vector may
    // be partly filled, so the caller uses a fresh one for each face.
    for (int count = 0; use && count < outer->GetEdgeUseCount(); ++count, use = use->GetNext()) {
      CEdge* edge = perimeter.GetSourceEdge(use->GetEdge());
      // With a copier, the source edge is exchanged for its copy. Without one, the edge itself was
      // moved and must belong to the exploded set.
      if (edge && copier_) {
        const auto found = copier_->GetCopyMap().find(edge);
        edge = found == copier_->GetCopyMap().end() ? nullptr : dynamic_cast<CEdge*>(found->second);
      } else if (edge && !set_.Contains(edge)) {
        edge = nullptr;
      }
      if (!edge) return false;
      edges.push_back(edge);
    }
    return !edges.empty();
  }

  CFace& face_;
  CComponentDefinition& definition_;
  const CCopier* copier_;
  const CEntitySet& set_;
};

/// The face the instance is glued to, when its definition cuts openings.
CFace* OpeningFace(const CComponentInstance& instance, const CComponentDefinition& definition) {
  const CComponentBehavior* behavior = definition.GetBehavior();
  if (!behavior || !behavior->GetCutsOpening() || !instance.IsGlued()) return nullptr;
  std::vector<CRelationship*> driven;
  if (instance.CollectRelationshipsAsDriven(driven) == 0) return nullptr;
  // Just the first relationship that drives the instance is looked at; the type test is what makes
  // the cast to a face valid.
  CEntity* driving = driven.front()->GetDriving();
  return driving && driving->GetType() == EntityType::kFace ? static_cast<CFace*>(driving) : nullptr;
}

/// A text placed by the anchor of a leader turns into screen text at the place where the anchor shows.
void PinTextsToScreen(const std::vector<CEntity*>& elements, ITavikView& view) {
  const CViewDefinition* camera = view.GetCamera();
  if (!camera || camera->GetViewport().width <= 0 || camera->GetViewport().height <= 0) return;
  for (CEntity* element : elements) {
    auto* text = DynamicDownCast<CText>(element);
    if (!text || !text->GetAuxFlag()) continue;
    CPoint3d screen;
    view.ProjectToScreen(text->GetAnchorPosition(), screen);
    // Offsets are shares of the viewport: an anchor at x = 400 in a width of 800 gives 0.5. The
    // size test above keeps the division from meeting zero.
    text->SetOffsets(screen.x / camera->GetViewport().width, screen.y / camera->GetViewport().height);
    text->SetLeaderType(CText::kNoLeader);
    text->SetAuxFlag(false);
  }
}

/// Takes the elements and relationships of the list out of the definition, whose smoothing marks start again.
void TakeOutOfDefinition(CComponentDefinition& definition, const std::vector<CEntity*>& list) {
  definition.ResetSmoothingMarks();
  CRelationshipMap* relationships = definition.GetRelationshipMap();
  for (CEntity* entity : list) {
    // The list also holds dependents, which need not be elements of this definition, so membership
    // is tested before removal.
    if (auto* element = DynamicDownCast<CDrawingElement>(entity); element && definition.Contains(element)) {
      definition.RemoveElement(element);
    } else if (auto* relationship = DynamicDownCast<CRelationship>(entity); relationship && relationships) {
      relationships->RemoveRelationship(relationship);
    }
  }
}

/// The instance's material on each side of an element that can have one and has none.
void PaintUnpainted(const std::vector<CEntity*>& list, CMaterial* material) {
  for (CEntity* entity : list) {
    auto* element = DynamicDownCast<CDrawingElement>(entity);
    if (!element || !element->CanHaveMaterial()) continue;
    if (!element->GetMaterial()) element->SetMaterial(material);
    // The back is tested apart from the front, so a face painted just on its front still gets the
    // instance's material behind.
    if (auto* face = DynamicDownCast<CFace>(element); face && !face->GetBackMaterial()) face->SetBackMaterial(material);
  }
}

/// The instance's layer for each element on the default layer.
void MoveOffDefaultLayer(const std::vector<CEntity*>& list, CLayer* layer) {
  for (CEntity* entity : list) {
    auto* element = DynamicDownCast<CDrawingElement>(entity);
    if (element && CLayer::IsDefaultLayer(element->GetLayer())) element->SetLayer(layer);
  }
}

}  // namespace

void CComponentInstance::Explode(ITavikView* view, CEntitySet* result) {
  // Copies by default, so the definition keeps its elements for its other instances.
  Explode(view, result, /*move=*/false, /*apply_layer=*/true);
}

void CComponentInstance::Explode(ITavikView* view, CEntitySet* result, bool move, bool apply_layer) {
  auto* parent = DynamicDownCast<CComponent>(GetParent());
  CComponentDefinition* definition = GetDefinition();
  if (!parent || !definition) return;
  NotifyChanged();
  CMaterial* material = GetMaterial();
  CLayer* layer = GetLayer();

  std::vector<CDrawingElement*> members;
  definition->GetElements(members);
  std::vector<CEntity*> list(members.begin(), members.end());
  CCopier copier(GetModel());
  if (!move) copier.Copy(list);

  EntitySetTransformer transformer(list);
  transformer.CollectDependents(/*rigid=*/false);
  CEntitySet set = transformer.GetSet();
  set.InsertAll(transformer.GetDependents());
  // From here the list includes the dependents, so painting, layers and the addition to the parent
  // reach them too.
  list = set.ToVector();

  // The openings are cut with the geometry already in place.
  std::vector<CFace*> openings;
  bool transformed = false;
  if (CFace* face = OpeningFace(*this, *definition)) {
    // With openings to cut, the transformation comes early because the loops must lie where the
    // glued face is. The flag keeps it from being applied a second time below.
    transformer.TransformInPath(GetTransformation(), view);
    transformed = true;
    openings = OpeningCutter(*face, *definition, move ? nullptr : &copier, set).Cut(set, *parent);
  }

  // Follows the cutting, which still asks the definition for its perimeter.
  if (move) TakeOutOfDefinition(*definition, list);

  RebindReferrers(set, move ? nullptr : &copier);

  if (material) PaintUnpainted(list, material);
  if (apply_layer && layer) MoveOffDefaultLayer(list, layer);
  if (!transformed) transformer.TransformInPath(GetTransformation(), view);
  // The anchors are projected after the transformation, so they are read at their final place.
  // Inside another definition the texts are left as they are.
  if (view && !parent->IsKindOf(&CComponentDefinition::kClass)) PinTextsToScreen(list, *view);

  parent->AddElements(list);
  {
    const CComponentBehavior* behavior = definition->GetBehavior();
    // The controller works on the same set, so what the set holds afterwards decides which
    // openings are left to erase and what the caller receives.
    CMergeController merge(parent, &set);
    merge.Merge(behavior && behavior->HasSnapTo(), /*free_faces=*/false, kMergeOnExplode, this);
  }
  for (CFace* opening : openings) {
    // An opening no longer in the set is not touched through its old pointer. One that remains
    // leaves the set before it is erased, so the result cannot hold it.
    if (!set.Contains(opening)) continue;
    set.Remove(opening);
    opening->EraseFromComponent(parent);
  }
  if (result) result->InsertAll(set);
}

void CComponentInstance::RebindReferrers(const CEntitySet& set, const CCopier* copier) {
  CBrixelonModel* model = GetModel();
  if (!model) return;
  const std::unique_ptr<IEntityIterator> referrers = model->GetBackReferenceMap().NewIterator(this);
  if (!referrers) return;
  std::vector<CEntity*> outside;
  // Referrers are gathered first and rebound afterwards, so a rebind that alters the back
  // references cannot disturb this iteration. Those in the exploded set are passed over.
  for (CEntity* referrer = nullptr; referrers->Next(referrer);) {
    if (referrer && !set.Contains(referrer)) outside.push_back(referrer);
  }
  const EntityMap<CEntity, CEntity*> copies = copier ? CopiedEntities(*copier) : EntityMap<CEntity, CEntity*>();
  for (CEntity* referrer : outside) {
    if (auto* dimension = DynamicDownCast<CDimension>(referrer)) {
      // A null map means that the entities were moved, so there are no copies to look up.
      dimension->OnAttachedChanged(this, copier ? &copies : nullptr);
    } else if (auto* text = DynamicDownCast<CText>(referrer)) {
      text->RebindLeaderAnchor(this, copier ? &copies : nullptr);
    }
  }
}

void CGroup::Explode(ITavikView* view, CEntitySet* result) {
  // A group that is the only instance can give up its definition's elements, which avoids copying.
  // With other instances present, moving would empty them as well.
  CComponentInstance::Explode(view, result, /*move=*/IsOnlyInstance(), /*apply_layer=*/true);
}
