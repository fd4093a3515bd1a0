#include "bxapi/ownership.h"

#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/document/brixelon_model.h"
#include "model/entity/drawing_element.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/undo_recording.h"
#include "model/materials/material.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "quillo/utils/hash_tables.h"

namespace bxapi {

namespace {

/// Whether what the element refers to itself, not through its parts, may come along into `home`.
bool RefersWithin(const CDrawingElement& element, const Home& home) {
  if (!MayRefer(home, element.GetMaterial()) || !MayRefer(home, element.GetOwnLayer())) return false;
  if (element.GetType() != EntityType::kFace) return true;
  return MayRefer(home, static_cast<const CFace&>(element).GetBackMaterial());
}

/// Whether each edge of the face is the list's, or is the caller's and refers within the list's home.
bool EdgesMayJoin(const CFace& face, const CComponent& list, const Home& home) {
  for (int index = 0; index < face.GetLoopCount(); ++index) {
    for (const CEdgeUse* use : RingOf(face.GetLoop(index))) {
      const CEdge* const edge = use->GetEdge();
      if (!edge || edge->GetParent() == &list) continue;
      if (!IsCallersOwn(*edge) || !RefersWithin(*edge, home)) return false;
    }
  }
  return true;
}

// Process-wide, as the rest of the interface's state: one thread calls the library at a time. Built on first use and
// never destroyed, so that no order of destruction at exit matters.
quillo::utils::FlatHashSet<const CCamera*>& CallersCameras() {
  static auto* const cameras = new quillo::utils::FlatHashSet<const CCamera*>;
  return *cameras;
}

/// The elements of no list that were given a layer of the caller's, until they are erased.
class LayerUsers {
 public:
  static LayerUsers& Get() {
    static auto* const users = new LayerUsers;
    return *users;
  }

  void Note(const CDrawingElement& element) {
    if (users_.insert(&element).second) watcher_.Watch(&element);
  }

  bool AnyOn(const CLayer& layer) const {
    for (const CDrawingElement* element : users_) {
      if (element->GetOwnLayer() == &layer) return true;
    }
    return false;
  }

 private:
  quillo::utils::FlatHashSet<const CDrawingElement*> users_;
  ErasureWatcher watcher_{[this](CEntity* erased) { users_.erase(static_cast<const CDrawingElement*>(erased)); }};
};

}  // namespace

namespace {

const CEntity& TopmostAbove(const CEntity& object) {
  const CEntity* top = &object;
  while (top->GetParent()) top = top->GetParent();
  return *top;
}

}  // namespace

Home Home::Of(const CEntity& object) {
  if (const CBrixelonModel* model = object.GetModel()) return Of(*model);
  if (!object.GetParent()) return Home(nullptr, false);
  const CEntity& top = TopmostAbove(object);
  return DynamicDownCast<CComponent>(&top) ? Home(&top, false) : Home(nullptr, false);
}

Home Home::Inside(const CComponent& list) {
  if (const CBrixelonModel* model = list.GetModel()) return Of(*model);
  return Home(&TopmostAbove(list), false);
}

bool IsCallersOwn(const CEntity& object) { return !object.GetParent() && !object.GetModel(); }

bool MayRefer(const Home& home, const CEntity* referent) {
  if (!referent) return true;
  const Home theirs = Home::Of(*referent);
  return theirs.IsCallers() || theirs == home;
}

bool RefersOnlyWithin(const CComponentDefinition& definition, const Home& target) {
  const Home own = Home::Inside(definition);
  const auto allowed = [&](const CEntity* referent) { return MayRefer(target, referent) || MayRefer(own, referent); };
  // Nested definitions are listed once, so each is walked once; the stack bounds nothing by the depth of nesting.
  std::vector<const CComponent*> pending = {&definition};
  quillo::utils::FlatHashSet<const CComponent*> seen = {&definition};
  while (!pending.empty()) {
    const CComponent* const component = pending.back();
    pending.pop_back();
    CComponentEntityIterator iterator(component);
    CEntity* entity = nullptr;
    while (iterator.Next(entity)) {
      if (!entity || !entity->IsDrawingElement()) continue;
      const auto& element = static_cast<const CDrawingElement&>(*entity);
      if (!allowed(element.GetMaterial()) || !allowed(element.GetOwnLayer())) return false;
      if (element.GetType() == EntityType::kFace && !allowed(static_cast<const CFace&>(element).GetBackMaterial())) {
        return false;
      }
    }
    if (const CDefinitionList* nested = component->GetDefinitionList()) {
      for (const CComponentDefinition* inner : nested->GetDefinitions()) {
        if (seen.insert(inner).second) pending.push_back(inner);
      }
    }
  }
  return true;
}

bool MayJoin(const CDrawingElement& element, const CComponent& list) {
  if (!IsCallersOwn(element)) return false;
  const Home home = Home::Inside(list);
  if (!RefersWithin(element, home)) return false;
  return element.GetType() != EntityType::kFace || EdgesMayJoin(static_cast<const CFace&>(element), list, home);
}

bool MayList(const CComponentDefinition& definition, const CComponent& target) {
  const Home home = Home::Inside(target);
  if (Home::Of(definition) == home) return true;
  return Home::Of(definition).IsCallers() && RefersOnlyWithin(definition, home);
}

void LetGoOfUnplacedInstances(const CDefinitionList& definitions) {
  const CUndoRecordingGuard unrecorded;
  for (CComponentDefinition* definition : definitions.GetDefinitions()) {
    const auto instances = definition->GetInstances();
    for (CComponentInstance* instance : instances) {
      if (!instance->GetParent()) definition->RemoveInstance(instance);
    }
  }
}

void NoteCallersCamera(const CCamera* camera) { CallersCameras().insert(camera); }

bool IsCallersCamera(const CCamera* camera) { return CallersCameras().contains(camera); }

void ForgetCallersCamera(const CCamera* camera) { CallersCameras().erase(camera); }

void NoteLayerUse(const CDrawingElement& element) { LayerUsers::Get().Note(element); }

bool IsLayerOfElementOfNoList(const CLayer& layer) { return LayerUsers::Get().AnyOn(layer); }

}  // namespace bxapi
