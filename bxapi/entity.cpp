/*
 * Gives entities the kind numbers of the interface, reads their ids, and lists, finds or adds
 * their attribute dictionaries. Kinds come from one constant table that is searched by the
 * entity's type code, either whole or only up to the end of its drawing-element rows. The exported
 * functions check their handles and outputs, then call the helpers in the namespace inside
 * CatchAll; only the type getter skips both, as its lookup answers null itself. Reading changes
 * nothing, but asking for a dictionary by name can add one to the entity.
 */
#include "bxapi/entity.h"

#include <algorithm>
#include <utility>

#include "brixelon/entity.h"
#include "bxapi/catch_all.h"
#include "bxapi/entity_kinds.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/entity.h"
#include "model/entity/undo_recording.h"

namespace bxapi {
namespace {

// One row pairs a type code of the model with the kind reported for it. Several codes may share a
// kind: kCurve and kArcCurve both give BX_ENTITY_TYPE_CURVE, so the table cannot be read backwards
// to a single code.
struct KindRow {
  EntityType type;
  BXEntityType kind;
};

// The drawing elements come first, so that their kinds are a prefix of the whole table.
constexpr KindRow kKinds[] = {
    {EntityType::kComponentDefinition, BX_ENTITY_TYPE_COMPONENT_DEFINITION},
    {EntityType::kComponentInstance, BX_ENTITY_TYPE_COMPONENT_INSTANCE},
    {EntityType::kEdge, BX_ENTITY_TYPE_EDGE},
    {EntityType::kFace, BX_ENTITY_TYPE_FACE},
    {EntityType::kGroup, BX_ENTITY_TYPE_GROUP},
    {EntityType::kImage, BX_ENTITY_TYPE_IMAGE},
    {EntityType::kPolyline3d, BX_ENTITY_TYPE_POLYLINE3D},
    {EntityType::kConstructionPoint, BX_ENTITY_TYPE_GUIDE_POINT},
    {EntityType::kConstructionLine, BX_ENTITY_TYPE_GUIDE_LINE},
    {EntityType::kTavikCS, BX_ENTITY_TYPE_AXES},
    {EntityType::kSectionPlane, BX_ENTITY_TYPE_SECTION_PLANE},
    // The rest of the kinds.
    {EntityType::kAttributeNamed, BX_ENTITY_TYPE_ATTRIBUTE_DICTIONARY},
    {EntityType::kCurve, BX_ENTITY_TYPE_CURVE},
    {EntityType::kArcCurve, BX_ENTITY_TYPE_CURVE},
    {EntityType::kEdgeUse, BX_ENTITY_TYPE_EDGE_USE},
    {EntityType::kLayer, BX_ENTITY_TYPE_LAYER},
    {EntityType::kShadowInfo, BX_ENTITY_TYPE_LOCATION},
    {EntityType::kLoop, BX_ENTITY_TYPE_LOOP},
    {EntityType::kMaterial, BX_ENTITY_TYPE_MATERIAL},
    {EntityType::kViewPage, BX_ENTITY_TYPE_SCENE},
    {EntityType::kTexture, BX_ENTITY_TYPE_TEXTURE},
    {EntityType::kVertex, BX_ENTITY_TYPE_VERTEX},
    {EntityType::kRenderingOptions, BX_ENTITY_TYPE_RENDERING_OPTIONS},
};
// Must equal the number of rows above the "rest of the kinds" mark, from kComponentDefinition to
// kSectionPlane. A new drawing-element row has to go above that mark and raise this number with
// it; otherwise the last row of the prefix drops out of DrawingElementKindOf.
constexpr size_t kDrawingElementRows = 11;

// Searches only the first `rows` rows, so `rows` may not exceed the table's size. A layer, whose
// row lies past the first 11, is found by a search of the whole table but gives none in the
// drawing-element search.
BXEntityType Lookup(const CEntity* entity, size_t rows) {
  if (!entity) return BX_ENTITY_TYPE_NONE;
  const EntityType type = entity->GetType();
  const KindRow* const end = kKinds + rows;
  const KindRow* const found = std::find_if(kKinds, end, [&](const KindRow& row) { return row.type == type; });
  return found == end ? BX_ENTITY_TYPE_NONE : found->kind;
}

}  // namespace

BXEntityType EntityKindOf(const CEntity* entity) { return Lookup(entity, std::size(kKinds)); }

BXEntityType DrawingElementKindOf(const CEntity* entity) { return Lookup(entity, kDrawingElementRows); }

// An entity without a container counts as having no attributes.
uint32_t CountAttributes(const CEntity& entity) {
  const CAttributeContainer* container = entity.GetAttributeContainer();
  return container ? static_cast<uint32_t>(container->GetCount()) : 0;
}

void ListAttributeDictionaries(const CEntity& entity, uint32_t capacity, BXAttributeDictionaryHandle* dictionaries,
                               uint32_t* count) {
  // Counts apart from `position`, so the dictionaries are packed without gaps. It never passes the
  // number of attributes visited, which keeps the writes within `capacity`.
  uint32_t written = 0;
  if (const CAttributeContainer* container = entity.GetAttributeContainer()) {
    // The capacity limits the attributes looked at, not the dictionaries found. With dictionaries
    // at positions 0 and 2 and another attribute at 1, a capacity of 2 visits 0 and 1 and writes
    // one handle; a capacity of 3, which is what CountAttributes returns here, yields both.
    const uint32_t visited = std::min(capacity, static_cast<uint32_t>(container->GetCount()));
    for (uint32_t position = 0; position < visited; ++position) {
      CAttribute* attribute = container->GetAt(static_cast<int>(position));
      if (attribute->GetType() == EntityType::kAttributeNamed) {
        dictionaries[written++] = Wrap<BXAttributeDictionaryHandle>(static_cast<CAttributeNamed*>(attribute));
      }
    }
  }
  *count = written;
}

CAttributeNamed* FindOrAddAttributeDictionary(CEntity& entity, const quillo_ustring& name) {
  // The search comes before the name check, so a dictionary that already exists is returned
  // whatever its name, and without opening an operation.
  if (auto* found = static_cast<CAttributeNamed*>(CEntity::FindAttribute(&entity, EntityType::kAttributeNamed, name))) {
    return found;
  }
  // A load would give it another name.
  if (!CAttributeNamed::IsNameKeptByFiles(name)) return nullptr;
  // Opened only once something is to be added, and held until the function returns, so that it
  // spans both the adding and the erasing after a refusal.
  OperationGuard guard(OperationCode::kSetProperty, UndoManagerOf(&entity));
  auto* dictionary = new CAttributeNamed(name);
  // A result of 0 means that the entity did not take the dictionary. Nothing else refers to the
  // new object then, so it is erased here.
  if (entity.AddAttribute(dictionary) == 0) {
    // A full container takes nothing.
    dictionary->Erase();
    return nullptr;
  }
  return dictionary;
}

}  // namespace bxapi

using bxapi::CatchAll;
using bxapi::Unwrap;
using bxapi::Wrap;

BXEntityType BXEntityGetType(BXEntityHandle entity) { return bxapi::EntityKindOf(Unwrap(entity)); }

BXResult BXEntityGetID(BXEntityHandle entity, int32_t* id) {
  if (!entity) return BX_RESULT_INVALID_OBJECT;
  if (!id) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *id = Unwrap(entity)->GetId(); });
}

BXResult BXEntityGetNumAttributeDictionaries(BXEntityHandle entity, uint32_t* count) {
  if (!entity) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *count = bxapi::CountAttributes(*Unwrap(entity)); });
}

BXResult BXEntityGetAttributeDictionaries(BXEntityHandle entity, uint32_t capacity,
                                          BXAttributeDictionaryHandle* dictionaries, uint32_t* count) {
  if (!entity) return BX_RESULT_INVALID_OBJECT;
  if (!dictionaries || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { bxapi::ListAttributeDictionaries(*Unwrap(entity), capacity, dictionaries, count); });
}

BXResult BXEntityGetAttributeDictionary(BXEntityHandle entity, const char* name,
                                        BXAttributeDictionaryHandle* dictionary) {
  if (!entity) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  if (!dictionary) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // An unknown name is added, not reported as missing; BX_RESULT_FAILED is left for a dictionary
    // that could not be added, and `*dictionary` then keeps its old value.
    CAttributeNamed* found = bxapi::FindOrAddAttributeDictionary(*Unwrap(entity), bxapi::FromUTF8(name));
    if (!found) return BX_RESULT_FAILED;
    *dictionary = Wrap<BXAttributeDictionaryHandle>(found);
    return BX_RESULT_SUCCESS;
  });
}
