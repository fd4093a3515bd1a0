#include "bxapi/ownership.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "bxapi/element_release.h"
#include "bxapi/entities.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/entity/drawing_element.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/undo_recording.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "quillo/utils/hash_tables.h"

namespace bxapi {

namespace {

/// Whether what the element refers to itself, not through its parts, may come along into `home` with the objects of
/// `along` (MayReferAlong).
bool RefersWithin(const CDrawingElement& element, const Home& home, std::span<const CEntity* const> along) {
  if (!MayReferAlong(home, element.GetMaterial(), along) || !MayReferAlong(home, element.GetOwnLayer(), along)) {
    return false;
  }
  if (element.GetType() != EntityType::kFace) return true;
  return MayReferAlong(home, static_cast<const CFace&>(element).GetBackMaterial(), along);
}

/// Whether neither a model nor a list, manager or other parent holds the object.
bool IsUnlisted(const CEntity& object) { return !object.GetParent() && !object.GetModel(); }

/// Whether another object holds the element although no list does: an edge that a face bounds is the face's, through
/// the face's loops, and goes where the face goes.
bool IsHeldThroughAnother(const CEntity& object) {
  return object.GetType() == EntityType::kEdge && static_cast<const CEdge&>(object).HasUses();
}

/// The edges of the face that are not the list's: they join it with the face.
std::vector<const CEdge*> EdgesJoiningWith(const CFace& face, const CComponent& list) {
  std::vector<const CEdge*> edges;
  for (int index = 0; index < face.GetLoopCount(); ++index) {
    for (const CEdgeUse* use : RingOf(face.GetLoop(index))) {
      const CEdge* const edge = use->GetEdge();
      if (edge && edge->GetParent() != &list) edges.push_back(edge);
    }
  }
  return edges;
}

// Process-wide, as the rest of the interface's state: one thread calls the library at a time. Built on first use and
// never destroyed, so that no order of destruction at exit matters.
quillo::utils::FlatHashSet<const CCamera*>& CallersCameras() {
  static auto* const cameras = new quillo::utils::FlatHashSet<const CCamera*>;
  return *cameras;
}

/// Entities of one kind, each forgotten when it is erased.
template <typename T>
class WatchedSet {
 public:
  void Note(const T& entity) {
    if (members_.insert(&entity).second) watcher_.Watch(&entity);
  }
  void Forget(const T& entity) {
    members_.erase(&entity);
    watcher_.Unwatch(&entity);
  }
  bool Contains(const T& entity) const { return members_.contains(&entity); }
  bool IsEmpty() const { return members_.empty(); }

  /// The members that pass the test, in the order in which they were made.
  template <typename Test>
  std::vector<T*> Select(Test test) const {
    std::vector<T*> selected;
    for (const T* member : members_) {
      if (test(*member)) selected.push_back(const_cast<T*>(member));
    }
    std::sort(selected.begin(), selected.end(), [](const T* a, const T* b) { return a->GetSerial() < b->GetSerial(); });
    return selected;
  }

 private:
  quillo::utils::FlatHashSet<const T*> members_;
  ErasureWatcher watcher_{[this](CEntity* erased) { members_.erase(static_cast<const T*>(erased)); }};
};

/// The materials that BXMaterialCreate made, until they are erased or a model gives them up.
WatchedSet<CMaterial>& CallersMaterials() {
  static auto* const materials = new WatchedSet<CMaterial>;
  return *materials;
}

CMaterial* BackMaterialOf(const CDrawingElement& element) {
  return element.GetType() == EntityType::kFace ? static_cast<const CFace&>(element).GetBackMaterial() : nullptr;
}

/// The elements outside every model that were given a material or a layer, until they are erased, each filed under
/// its layer and its materials, so that a question about one of these meets its users alone. The paint listener hears
/// every change of an element's paint, which keeps the files exact; whether an element is outside every model, which
/// changes with its lists, is asked when it is met.
class OutsideUsers {
 public:
  /// Made by the first note, so that a host that never gives a loose element a material or a layer leaves nothing.
  static OutsideUsers& Get() {
    if (!users_of_process_) {
      users_of_process_ = new OutsideUsers;
      CDrawingElement::SetPaintListener([](CDrawingElement& element) { users_of_process_->Refile(element); });
    }
    return *users_of_process_;
  }
  static OutsideUsers* Find() { return users_of_process_; }

  void Note(const CDrawingElement& element) {
    if (filed_.contains(&element)) return;
    watcher_.Watch(&element);
    element.WatchPaint(true);
    File(element, PaintOf(element));
  }

  /// Forgets a noted element that is not erased.
  void Forget(const CDrawingElement& element) {
    Unfile(&element);
    watcher_.Unwatch(&element);
    element.WatchPaint(false);
  }

  /// The noted elements that are on the layer or painted with the material, in the order in which they were made.
  std::vector<CDrawingElement*> UsersOf(const CEntity& paint) const {
    std::vector<CDrawingElement*> users;
    if (const auto filed = users_.find(&paint); filed != users_.end()) {
      for (const CDrawingElement* user : filed->second) users.push_back(const_cast<CDrawingElement*>(user));
    }
    SortBySerial(users);
    return users;
  }

  bool AnyOutsideOn(const CLayer& layer) const {
    const auto filed = users_.find(&layer);
    return filed != users_.end() && std::any_of(filed->second.begin(), filed->second.end(),
                                                [](const CDrawingElement* user) { return !user->GetModel(); });
  }

  static void SortBySerial(std::vector<CDrawingElement*>& elements) {
    std::sort(elements.begin(), elements.end(),
              [](const CDrawingElement* a, const CDrawingElement* b) { return a->GetSerial() < b->GetSerial(); });
  }

 private:
  /// The layer, the material and the back material of an element, each of them null when there is none.
  using Paint = std::array<const CEntity*, 3>;

  static Paint PaintOf(const CDrawingElement& element) {
    return {element.GetOwnLayer(), element.GetMaterial(), BackMaterialOf(element)};
  }

  void Refile(const CDrawingElement& element) {
    const auto filed = filed_.find(&element);
    if (filed == filed_.end() || filed->second == PaintOf(element)) return;
    Unfile(&element);
    File(element, PaintOf(element));
  }

  void File(const CDrawingElement& element, const Paint& paint) {
    filed_.emplace(&element, paint);
    for (const CEntity* object : paint) {
      if (object) users_[object].insert(&element);
    }
  }

  /// Reads nothing of the element, which may be half destroyed.
  void Unfile(const CDrawingElement* element) {
    const auto filed = filed_.find(element);
    if (filed == filed_.end()) return;
    for (const CEntity* object : filed->second) {
      const auto users = object ? users_.find(object) : users_.end();
      if (users == users_.end()) continue;
      users->second.erase(element);
      if (users->second.empty()) users_.erase(users);
    }
    filed_.erase(filed);
  }

  static inline OutsideUsers* users_of_process_ = nullptr;
  quillo::utils::FlatHashMap<const CDrawingElement*, Paint> filed_;
  quillo::utils::FlatHashMap<const CEntity*, quillo::utils::FlatHashSet<const CDrawingElement*>> users_;
  ErasureWatcher watcher_{[this](CEntity* erased) { Unfile(static_cast<const CDrawingElement*>(erased)); }};
};

/// Whether the layer's colour paints an element: it goes with its layer.
bool IsPainting(const CLayer& layer) {
  const CMaterial* const colour = layer.GetMaterial();
  return colour && colour->GetUseCount() > 0;
}

/// The materials and layers left to the elements that use them, until they are freed, erased otherwise, or taken by
/// an owner.
class GivenUp {
 public:
  /// Made by the first model or definition that leaves something to its users.
  static GivenUp& Get() {
    if (!given_up_of_process_) given_up_of_process_ = new GivenUp;
    return *given_up_of_process_;
  }
  static GivenUp* Find() { return given_up_of_process_; }

  void Note(const CEntity& object) { objects_.Note(object); }

  bool IsEmpty() const { return objects_.IsEmpty(); }

  /// Those that nothing holds and nothing uses; those that an owner holds again are forgotten.
  std::vector<CEntity*> TakeUnused() {
    for (const CEntity* owned : objects_.Select([](const CEntity& object) { return object.GetParent() != nullptr; })) {
      objects_.Forget(*owned);
    }
    std::vector<CEntity*> unused = objects_.Select([](const CEntity& object) { return !IsInUse(object); });
    for (const CEntity* object : unused) objects_.Forget(*object);
    return unused;
  }

 private:
  static bool IsInUse(const CEntity& object) {
    if (const auto* material = DynamicDownCast<CMaterial>(&object)) return material->GetUseCount() > 0;
    const auto& layer = static_cast<const CLayer&>(object);
    return IsPainting(layer) || IsLayerOfElementOutsideModels(layer);
  }

  static inline GivenUp* given_up_of_process_ = nullptr;
  WatchedSet<CEntity> objects_;
};

/// Takes the material out of its manager and leaves it to the elements that use it.
void GiveUpMaterial(CMaterial& material, CMaterialManager& manager) {
  if (!manager.Remove(&material)) return;
  // Once a model took it over, it is no longer the caller's: it goes with its last user.
  CallersMaterials().Forget(material);
  GivenUp::Get().Note(material);
}

/// Takes the layer out of its manager. A definition of no model that holds the element lists it among its layers; for
/// an element of no list it is left to the elements on it.
void GiveUpLayer(CLayer& layer, CLayerManager& manager, const CDrawingElement& user) {
  if (!manager.Remove(&layer)) return;
  const auto* const list = DynamicDownCast<CComponent>(user.GetParent());
  if (CLayerManager* const own = list ? LayerManagerFor(*list) : nullptr) {
    own->Add(&layer);
    return;
  }
  GivenUp::Get().Note(layer);
}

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

bool IsCallersOwn(const CEntity& object) { return IsUnlisted(object) && !IsHeldThroughAnother(object); }

bool MayRefer(const Home& home, const CEntity* referent) {
  // What an object of the caller's holds for itself, as a loose element the material that it made for itself or a
  // loose layer its colour, is the caller's too, but ends with its holder: another home may not share it.
  return !referent || IsCallersOwn(*referent) || Home::Of(*referent) == home;
}

bool MayReferAlong(const Home& home, const CEntity* referent, std::span<const CEntity* const> along) {
  if (MayRefer(home, referent)) return true;
  const CEntity* const holder = referent->GetParent();
  return holder && IsUnlisted(*holder) && std::find(along.begin(), along.end(), holder) != along.end();
}

namespace {

/// Visits the list and the definitions that it lists at any depth, until the visit gives false; gives false then.
template <typename Visit>
bool VisitListsWithin(const CComponent& top, Visit visit) {
  // Nested definitions are listed once, so each is visited once; the stack bounds nothing by the depth of nesting.
  std::vector<const CComponent*> pending = {&top};
  quillo::utils::FlatHashSet<const CComponent*> seen = {&top};
  while (!pending.empty()) {
    const CComponent* const component = pending.back();
    pending.pop_back();
    if (!visit(*component)) return false;
    if (const CDefinitionList* nested = component->GetDefinitionList()) {
      for (const CComponentDefinition* inner : nested->GetDefinitions()) {
        if (seen.insert(inner).second) pending.push_back(inner);
      }
    }
  }
  return true;
}

/// Visits the elements that the list holds at any depth, until the visit gives false; gives false then.
template <typename Visit>
bool VisitElementsWithin(const CComponent& top, Visit visit) {
  return VisitListsWithin(top, [&](const CComponent& component) {
    CComponentEntityIterator iterator(&component);
    CEntity* entity = nullptr;
    while (iterator.Next(entity)) {
      if (entity && entity->IsDrawingElement() && !visit(static_cast<const CDrawingElement&>(*entity))) return false;
    }
    return true;
  });
}

/// The layer of no manager whose colour the material is, or null.
CLayer* UnheldLayerOf(const CEntity* material) {
  auto* const layer = material ? DynamicDownCast<CLayer>(material->GetParent()) : nullptr;
  return layer && IsCallersOwn(*layer) ? layer : nullptr;
}

}  // namespace

bool RefersOnlyWithin(const CComponentDefinition& definition, const Home& target) {
  const Home own = Home::Inside(definition);
  // The colour of a layer that no manager lists comes along with its layer (ListUnheldLayers).
  const auto allowed = [&](const CEntity* referent) {
    return MayRefer(target, referent) || MayRefer(own, referent) || UnheldLayerOf(referent);
  };
  return VisitElementsWithin(definition, [&](const CDrawingElement& element) {
    return allowed(element.GetMaterial()) && allowed(element.GetOwnLayer()) && allowed(BackMaterialOf(element));
  });
}

std::vector<CMaterial*> UnheldMaterialsOf(const CComponentDefinition& definition) {
  std::vector<CMaterial*> materials;
  quillo::utils::FlatHashSet<const CMaterial*> listed;
  VisitElementsWithin(definition, [&](const CDrawingElement& element) {
    for (CMaterial* material : {element.GetMaterial(), BackMaterialOf(element)}) {
      // The material that an element made for itself names the element, and no manager lists it either.
      const bool unheld = material && (!material->GetParent() || material->GetParent() == &element);
      if (unheld && listed.insert(material).second) materials.push_back(material);
    }
    return true;
  });
  return materials;
}

void ListUnheldLayers(CComponentDefinition& definition) {
  CLayerManager* const manager = definition.GetLayerManager();
  if (!manager) return;
  std::vector<CLayer*> unheld;
  const auto note = [&](CLayer* layer) {
    if (layer && !layer->GetParent() && std::find(unheld.begin(), unheld.end(), layer) == unheld.end()) {
      unheld.push_back(layer);
    }
  };
  VisitElementsWithin(definition, [&](const CDrawingElement& element) {
    note(element.GetOwnLayer());
    note(UnheldLayerOf(element.GetMaterial()));
    note(UnheldLayerOf(BackMaterialOf(element)));
    return true;
  });
  const CUndoRecordingGuard unrecorded;
  for (CLayer* layer : unheld) manager->Add(layer);
}

bool MayJoin(const CDrawingElement& element, const CComponent& list) {
  if (!IsCallersOwn(element)) return false;
  const Home home = Home::Inside(list);
  // What joins the list with the element: the element, a layer of the caller's that it is on, and a face's edges.
  std::vector<const CEntity*> along = {&element};
  if (const CLayer* const layer = element.GetOwnLayer()) along.push_back(layer);
  std::vector<const CEdge*> edges;
  if (element.GetType() == EntityType::kFace) edges = EdgesJoiningWith(static_cast<const CFace&>(element), list);
  along.insert(along.end(), edges.begin(), edges.end());
  if (!RefersWithin(element, home, along)) return false;
  return std::all_of(edges.begin(), edges.end(),
                     [&](const CEdge* edge) { return IsUnlisted(*edge) && RefersWithin(*edge, home, along); });
}

bool MayList(const CComponentDefinition& definition, const CComponent& target) {
  const Home home = Home::Inside(target);
  if (Home::Of(definition) == home) return true;
  return Home::Of(definition).IsCallers() && RefersOnlyWithin(definition, home);
}

bool MayListAlone(const CComponentDefinition& definition, const CComponent& target) {
  if (Home::Of(definition) == Home::Inside(target)) return true;
  return definition.GetKind() == DefinitionKind::kComponent && MayList(definition, target);
}

void LetGoOfUnplacedInstances(CComponentDefinition& definition) {
  const CUndoRecordingGuard unrecorded;
  const auto instances = definition.GetInstances();
  for (CComponentInstance* instance : instances) {
    if (!instance->GetParent()) definition.RemoveInstance(instance);
  }
}

void LetGoOfUnplacedInstances(const CDefinitionList& definitions) {
  for (CComponentDefinition* definition : definitions.GetDefinitions()) LetGoOfUnplacedInstances(*definition);
}

void NoteCallersCamera(const CCamera* camera) { CallersCameras().insert(camera); }

bool IsCallersCamera(const CCamera* camera) { return CallersCameras().contains(camera); }

void ForgetCallersCamera(const CCamera* camera) { CallersCameras().erase(camera); }

void NoteCallersMaterial(const CMaterial& material) { CallersMaterials().Note(material); }

bool IsCallersMaterial(const CMaterial& material) {
  return !material.GetParent() && CallersMaterials().Contains(material);
}

void NoteOutsideUse(const CDrawingElement& element) {
  if (!element.GetModel()) OutsideUsers::Get().Note(element);
}

bool IsLayerOfElementOutsideModels(const CLayer& layer) {
  const OutsideUsers* const users = OutsideUsers::Find();
  return users && users->AnyOutsideOn(layer);
}

void MoveOutsideElementsToDefaultLayer(const CLayer& layer) {
  const OutsideUsers* const users = OutsideUsers::Find();
  if (!users) return;
  // The elements are of no model, and their move is recorded nowhere: the caller may free them while the history of
  // the layer's model would still name them.
  const CUndoRecordingGuard unrecorded;
  for (CDrawingElement* element : users->UsersOf(layer)) {
    if (!element->GetModel()) element->SetLayer(nullptr);
  }
}

std::function<bool(CLayer&)> KeeperOfSharedLayers() {
  return [](CLayer& layer) {
    if (!IsPainting(layer) && !IsLayerOfElementOutsideModels(layer)) return false;
    GivenUp::Get().Note(layer);
    return true;
  };
}

void LeaveToUsers(CMaterial& material) { GivenUp::Get().Note(material); }

namespace {

/// What the holder's home holds that an element outside it may use: the layers and materials of the managers of the
/// holder and of the definitions that it lists at any depth, the layers' colours, and in a home of no model the
/// materials that its edges made for themselves (in a model, the manager takes over those of all that joins it).
std::vector<const CEntity*> PaintHeldWithin(const CComponent& holder) {
  std::vector<const CEntity*> paint;
  VisitListsWithin(holder, [&](const CComponent& list) {
    if (const CMaterialManager* const materials = list.GetMaterialManager()) {
      paint.insert(paint.end(), materials->GetMaterials().begin(), materials->GetMaterials().end());
    }
    if (const CLayerManager* const layers = list.GetLayerManager()) {
      for (const CLayer* layer : *layers) {
        paint.push_back(layer);
        if (const CMaterial* const colour = layer->GetMaterial()) paint.push_back(colour);
      }
    }
    return true;
  });
  if (holder.GetModel()) return paint;
  VisitElementsWithin(holder, [&](const CDrawingElement& element) {
    if (const CMaterial* const own = OwnMaterialOf(element)) paint.push_back(own);
    return true;
  });
  return paint;
}

/// The noted elements outside every model that use what the holder's home holds, in the order in which they were made.
/// Those of the holder's model that are met are forgotten: none of them leaves it again, and they end with it.
std::vector<CDrawingElement*> OutsideUsersOfHome(OutsideUsers& users, const CComponent& holder) {
  const CBrixelonModel* const model = holder.GetModel();
  std::vector<CDrawingElement*> outside;
  for (const CEntity* paint : PaintHeldWithin(holder)) {
    for (CDrawingElement* user : users.UsersOf(*paint)) {
      if (const CBrixelonModel* const of = user->GetModel()) {
        if (of == model) users.Forget(*user);
      } else {
        outside.push_back(user);
      }
    }
  }
  OutsideUsers::SortBySerial(outside);
  outside.erase(std::unique(outside.begin(), outside.end()), outside.end());
  return outside;
}

}  // namespace

void LetGoOfOutsideUses(const CComponent& holder) {
  OutsideUsers* const users = OutsideUsers::Find();
  if (!users) return;
  const std::vector<CDrawingElement*> outside = OutsideUsersOfHome(*users, holder);
  const Home home = Home::Inside(holder);
  const auto held = [&](const CEntity* object) { return object && Home::Of(*object) == home; };
  const CUndoRecordingGuard unrecorded;
  for (CDrawingElement* element : outside) {
    if (Home::Of(*element) == home) continue;
    auto* const face = element->GetType() == EntityType::kFace ? static_cast<CFace*>(element) : nullptr;
    for (CMaterial* material : {element->GetMaterial(), face ? face->GetBackMaterial() : nullptr}) {
      if (!held(material)) continue;
      if (auto* const manager = DynamicDownCast<CMaterialManager>(material->GetParent())) {
        GiveUpMaterial(*material, *manager);
        continue;
      }
      // The colour of a layer goes with its layer, which stays with the element as well.
      if (auto* const layer = DynamicDownCast<CLayer>(material->GetParent())) {
        auto* const manager = DynamicDownCast<CLayerManager>(layer->GetParent());
        if (manager && !CLayer::IsDefaultLayer(layer) && layer != manager->GetDefaultLayer()) {
          GiveUpLayer(*layer, *manager, *element);
          continue;
        }
      }
      // One that the holder keeps otherwise, as its default layer its colour, ends with its keeper: the element lets go
      // of it.
      if (material == element->GetMaterial()) element->SetMaterial(nullptr);
      if (face && material == face->GetBackMaterial()) face->SetBackMaterial(nullptr);
    }
    if (CLayer* const layer = element->GetOwnLayer(); held(layer)) {
      auto* const manager = DynamicDownCast<CLayerManager>(layer->GetParent());
      if (manager && !CLayer::IsDefaultLayer(layer)) {
        GiveUpLayer(*layer, *manager, *element);
      } else {
        element->SetLayer(nullptr);
      }
    }
  }
}

void FreeUnusedGivenUp() {
  if (!GivenUp::Find() || GivenUp::Get().IsEmpty()) return;
  const CUndoRecordingGuard unrecorded;
  for (CEntity* object : GivenUp::Get().TakeUnused()) object->Erase();
}

}  // namespace bxapi
