#pragma once

// Whom an object belongs to, as the exports see it, and so what an export may do with it.
//
// An object belongs to the model whose lists or managers hold it, at any depth. Outside a model, one that a definition
// holds at any depth (its elements, its layers and its materials) belongs to that definition. Everything else is the
// caller's: what nothing holds, and what a loose object of the caller's holds, as a loose element the material that
// it made for itself or a loose layer its colour material; the latter goes with its holder, and so is shared with no
// other owner (MayRefer). An object ends with what it belongs to, so nothing may keep it that ends at another time.
// Every export that takes an object into a model or a list, makes one object refer to another, hands an object over or
// frees one asks here first; what is refused gives 6, and the call changes nothing. What elements outside a model come
// to share with it (a material or layer of the caller's that joined the model with another element, or what a fill gave
// a definition of no model) cannot be refused after the fact: the model's release leaves it to them instead
// (LetGoOfOutsideUses).

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CBrixelonModel;
class CCamera;
class CComponent;
class CComponentDefinition;
class CDefinitionList;
class CDrawingElement;
class CEntity;
class CLayer;
class CMaterial;

namespace bxapi {

/// What an object ends with: a model, a definition of no model, or the caller. Objects of one home end together, so
/// they may refer to each other.
class Home {
 public:
  static Home Of(const CEntity& object);
  /// The home of what the list holds: its model, else the topmost definition above it or the list itself.
  static Home Inside(const CComponent& list);
  static Home Of(const CBrixelonModel& model) { return Home(&model, true); }
  bool IsCallers() const { return !holder_; }
  bool IsModel() const { return model_; }
  bool operator==(const Home& other) const = default;

 private:
  Home(const void* holder, bool model) : holder_(holder), model_(model) {}
  const void* holder_;
  bool model_;
};

/// Whether nothing holds the object: neither a model, nor a list, manager or other object. An edge that a face bounds
/// is the face's, in a list or not, and joins a list only with its face. Only such an object may be handed to a list.
bool IsCallersOwn(const CEntity& object);

/// Whether an object of `home` may refer to `referent`: none, one of the caller's that nothing holds (which joins the
/// home when the referring object does), or one of that home already. What a loose object of the caller's holds for
/// itself (a loose element the material that it made for itself, a loose layer its colour) ends with its holder, and
/// so is shared with the holder's home alone.
bool MayRefer(const Home& home, const CEntity* referent);

/// Whether an object that joins `home` may refer to `referent` (MayRefer), or to what an object of the caller's in
/// `along`, which joins the home with it, holds for itself: the material that an element made for itself, the colour
/// of a layer.
bool MayReferAlong(const Home& home, const CEntity* referent, std::span<const CEntity* const> along);

/// Whether what the definition holds, at any depth, refers only to what may come along into `target`'s home: the
/// caller's, the definition's own, the target home's, and the colour of a layer that no manager lists. A definition of
/// no model may be painted with the materials of a model, which it may then join alone.
bool RefersOnlyWithin(const CComponentDefinition& definition, const Home& target);

/// The materials that the definition's elements use, at any depth, that no manager or layer holds: the caller's, those
/// that a released model left to them, and those that an element made for itself (OwnMaterialOf). They come along
/// when the definition joins a model; otherwise those that are not the caller's (IsCallersMaterial) end with it.
std::vector<CMaterial*> UnheldMaterialsOf(const CComponentDefinition& definition);

/// Lists in the definition's layer manager each layer of no manager that an element the definition holds, at any depth,
/// is on or is painted with the colour of: one that a released model or a join left to its users (LetGoOfOutsideUses,
/// KeeperOfSharedLayers). Run before the definition joins a model, whose merge then treats it as the definition's own.
/// Recorded nowhere: the definition is of no model.
void ListUnheldLayers(CComponentDefinition& definition);

/// Whether an object of `home` may refer to every object of the array (MayRefer); null entries are passed over.
template <typename Handle>
bool MayReferToAll(const Home& home, uint32_t count, const Handle* handles) {
  for (uint32_t index = 0; index < count; ++index) {
    if (handles[index] && !MayRefer(home, Unwrap(handles[index]))) return false;
  }
  return true;
}

/// Whether the element may join the list: it is the caller's own, and so is what it refers to (its materials, its
/// layer, and for a face its edges with theirs), unless that is the list's already or one of these holds it for itself
/// (MayReferAlong). An edge of the list is the list's.
bool MayJoin(const CDrawingElement& element, const CComponent& list);

/// Whether the definition may be listed among those that `target` places: it is of the target's home already, or it
/// is the caller's and refers only within the target's home (RefersOnlyWithin).
bool MayList(const CComponentDefinition& definition, const CComponent& target);

/// Whether the definition may be listed among those that `target` places without an instance of it coming along: as
/// MayList, except that a definition of a group or an image goes with its one instance, and joins another home only
/// with it. One that the target's home lists already is listed there.
bool MayListAlone(const CComponentDefinition& definition, const CComponent& target);

/// Takes each instance of the listed definitions that no entity list holds out of its definition's instances. Such
/// an instance, made by BXComponentDefinitionCreateInstance and never placed, is the caller's: it outlives the
/// definitions that end with their owner, keeping no definition. Recorded nowhere.
void LetGoOfUnplacedInstances(const CDefinitionList& definitions);
/// The same for the instances of one definition.
void LetGoOfUnplacedInstances(CComponentDefinition& definition);

/// The cameras of the caller's: made by BXCameraCreate, and neither released nor handed over since. A camera of a
/// model or a scene is never among them.
void NoteCallersCamera(const CCamera* camera);
bool IsCallersCamera(const CCamera* camera);
void ForgetCallersCamera(const CCamera* camera);

/// The materials of the caller's: made by BXMaterialCreate, and held by no manager since. A definition of no model
/// whose elements use one never frees it; the caller releases it once nothing uses it. Forgotten when erased, and
/// when a model takes it over.
void NoteCallersMaterial(const CMaterial& material);
bool IsCallersMaterial(const CMaterial& material);

/// The elements outside every model that were given a material or a layer: an element of no list, or one that a
/// definition of no model holds at any depth. They alone, outside a model, can come to name what a model frees: a
/// material or layer of the caller's that they share joins the model with another element, and a fill of a definition
/// of no model may name a model's own. Noting an element of a model does nothing; an element is forgotten when it is
/// erased. They are filed by their layer and materials, and filed anew at every change of these, so that each question
/// below about a layer or a material costs in proportion to its users, whatever else the host holds.
void NoteOutsideUse(const CDrawingElement& element);

/// Whether an element outside every model (NoteOutsideUse) is on the layer. A layer of the caller's that one is on is
/// not released: no layer manager would move the element off it.
bool IsLayerOfElementOutsideModels(const CLayer& layer);

/// Puts the elements outside every model that are on the layer onto the default layer, as the layer's manager does
/// with its own elements before the layer is deleted.
void MoveOutsideElementsToDefaultLayer(const CLayer& layer);

/// What the join of a definition of no model gives its merge (CComponent::MergeModelContents) for the layers that it
/// takes out of the definition's manager once the definition's own elements are on the joined home's layers: one that
/// an element outside every model is still on, or that still paints an element with its colour, is left to those
/// users and freed after the last of them (FreeUnusedGivenUp); the join moves no other holder of it.
std::function<bool(CLayer&)> KeeperOfSharedLayers();

/// Leaves a material that no owner holds any more, as one that an element made for itself and gave up, to the
/// elements that still use it: it is freed after the last of them (FreeUnusedGivenUp), unless an owner takes it first.
void LeaveToUsers(CMaterial& material);

/// Run by the release of a model, or of a definition of no model, before it frees anything (the holder is the
/// model's root or the definition): each material and layer of the holder's that an element outside it still uses,
/// and each layer whose colour such an element is painted with, leaves its manager, unrecorded, and stays with its
/// users; the colour of the default layer, which stays, is taken off the element instead. A layer joins the layers of
/// the definition of no model that holds the element; a material, and a layer of an element of no list, belong to no
/// one but their users, and are freed once none uses them (FreeUnusedGivenUp). The caller never releases them.
void LetGoOfOutsideUses(const CComponent& holder);

/// Frees each material and layer that was left to its users (LetGoOfOutsideUses, KeeperOfSharedLayers, LeaveToUsers)
/// once nothing uses it: a material of no owner whose use count is 0, a layer of no manager that no element outside a
/// model is on and whose colour paints nothing. One that has joined a list or a model since is that owner's. Run by
/// every export that can end such a use: the releases of elements and definitions, and the setters of an element's
/// material and layer.
void FreeUnusedGivenUp();

}  // namespace bxapi
