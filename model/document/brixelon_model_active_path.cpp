/*
 * Finds the component that edits go to from active_path_, and reads, sets and gathers the active
 * section planes. The last path entry decides: GetActivePathInstance narrows it to an instance,
 * and GetActiveEntities turns that into its definition or falls back to root_. The add, remove,
 * transform and single-plane methods act on that result, while ForEachActiveComponent walks the
 * whole path. CollectActiveSectionPlanes and ApplyActiveSectionPlanes ignore the path and cover
 * the root and the placed definitions instead.
 */
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/entity/entity_set.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/section_plane.h"

namespace {

bool IsOpenable(const CEntity* entity) {
  if (!entity) return false;
  const EntityType type = entity->GetType();
  return type == EntityType::kComponentInstance || type == EntityType::kGroup || type == EntityType::kImage;
}

// The type is tested before the cast, so null and entities of other types both give null.
CComponentInstance* AsOpenable(CEntity* entity) {
  return IsOpenable(entity) ? DynamicDownCast<CComponentInstance>(entity) : nullptr;
}

}  // namespace

CComponentInstance* CBrixelonModel::GetActivePathInstance() const { return AsOpenable(active_path_.Back()); }

// Compares definitions by pointer, innermost entry first, and skips entries that are not openable.
// An outer level counts too: with instances of A and then B on the path, both definitions give
// true, though only B's is being edited.
bool CBrixelonModel::IsOnActivePath(const CComponentDefinition* definition) const {
  for (int index = active_path_.GetCount() - 1; index >= 0; --index) {
    const CComponentInstance* instance = AsOpenable(active_path_.GetAt(index));
    if (instance && instance->GetDefinition() == definition) return true;
  }
  return false;
}

// The result is null only if root_ is, and the methods below use it unchecked, so they need a
// root.
CComponent* CBrixelonModel::GetActiveEntities() const {
  const CComponentInstance* instance = GetActivePathInstance();
  if (instance && instance->GetDefinition()) return instance->GetDefinition();
  return root_;
}

const CTransformation& CBrixelonModel::GetActiveTransform() const { return GetActiveEntities()->GetEditTransform(); }

CDrawingElement* CBrixelonModel::AddToActiveEntities(CDrawingElement* element) {
  return GetActiveEntities()->AddElement(element);
}

void CBrixelonModel::AddToActiveEntities(const std::vector<CEntity*>& elements) {
  GetActiveEntities()->AddElements(elements);
}

bool CBrixelonModel::RemoveFromActiveEntities(CDrawingElement* element) {
  return GetActiveEntities()->RemoveElement(element);
}

CSectionPlane* CBrixelonModel::GetActiveSectionPlane() const { return GetActiveEntities()->GetActiveSectionPlane(); }

void CBrixelonModel::SetActiveSectionPlane(CSectionPlane* plane) {
  CComponent* edited = GetActiveEntities();
  // The former plane has to be fetched before the switch, since afterwards the component would
  // name the new one. A null plane leaves the component without an active one.
  if (CSectionPlane* former = edited->GetActiveSectionPlane()) former->ClearCachedCut();
  if (plane) plane->ClearCachedCut();
  edited->SetActiveSectionPlane(plane);
}

namespace {

/// Whether an instance of the definition lies in the root, directly or through the definitions that hold it. A
/// reachability test, since a count of placements through deep nesting leaves 32 bits.
bool IsPlacedIn(const CComponentDefinition& definition, const CComponent& root) {
  CEntitySet parents;
  definition.CollectInstanceParents(parents, /*recursive=*/true);
  return parents.Contains(&root);
}

/// The components whose active plane a scene keeps: the root, and the definitions that are placed in the model.
template <typename Visit>
void ForEachSceneComponent(CComponent& root, Visit visit) {
  visit(root);
  const CDefinitionList* definitions = root.GetDefinitionList();
  if (!definitions) return;
  for (CComponentDefinition* definition : definitions->GetDefinitions()) {
    // The plane is tested first, which spares the walk through the parents for definitions without
    // one. The root is visited with or without a plane, so visitors still check for it.
    if (definition && definition->GetActiveSectionPlane() && IsPlacedIn(*definition, root)) visit(*definition);
  }
}

}  // namespace

std::vector<CSectionPlane*> CBrixelonModel::CollectActiveSectionPlanes() const {
  std::vector<CSectionPlane*> planes;
  if (!root_) return planes;
  ForEachSceneComponent(*root_, [&](const CComponent& component) {
    if (CSectionPlane* plane = component.GetActiveSectionPlane()) planes.push_back(plane);
  });
  return planes;
}

// Clears first, so a component that the list does not name ends without an active plane. If the
// root had P and a placed definition had Q, the list {P} leaves only P active. Of two planes with
// the same parent, the later one wins.
void CBrixelonModel::ApplyActiveSectionPlanes(const std::vector<CSectionPlane*>& planes) {
  if (!root_) return;
  ForEachSceneComponent(*root_, [](CComponent& component) {
    if (component.GetActiveSectionPlane()) component.SetActiveSectionPlane(nullptr);
  });
  for (CSectionPlane* plane : planes) {
    if (CComponent* parent = plane ? plane->GetParentComponent() : nullptr) parent->SetActiveSectionPlane(plane);
  }
}

void CBrixelonModel::ForEachActiveComponent(const std::function<void(CSectionPlane&)>& visit,
                                            bool include_edited) const {
  if (!rendering_options_ || !rendering_options_->GetDisplaySectionCuts()) return;
  for (const CEntity* entry : active_path_) {
    // The component that holds the entry is asked, not the one that the entry opens. For a path of
    // A in the root and B inside A, this visits the planes of the root and of A's definition; B's
    // definition is reached only through include_edited.
    const CComponent* holder = entry ? entry->GetParentComponent() : nullptr;
    if (CSectionPlane* plane = holder ? holder->GetActiveSectionPlane() : nullptr) visit(*plane);
  }
  if (!include_edited) return;
  if (CSectionPlane* plane = GetActiveSectionPlane()) visit(*plane);
}

void CBrixelonModel::ForEachActiveComponent(const std::function<void()>& mark, bool include_edited) const {
  // The lambda must take a plane: without that parameter it would convert to this overload's
  // function type and the method would call itself.
  ForEachActiveComponent([&](CSectionPlane& /*plane*/) { mark(); }, include_edited);
}
