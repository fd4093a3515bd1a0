/*
 * Reads and completes the geographic reference that the root's attributes hold, finds the layers
 * and groups that belong to a location, and moves the model together with its reference. The other
 * methods reach the stored values through GetGeoReferenceDictionary, which gives null when there
 * is no root, container or dictionary. TransformWithGeoLocation moves the geometry, scenes and
 * camera first and then works out the new reference from the latitude and longitude in
 * shadow_info_.
 */
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/group.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/document/geo_reference.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/entity_set.h"
#include "model/scenes/brixelon_page.h"
#include "model/scenes/page_list.h"
#include "model/scenes/shadow_info.h"
#include "model/scenes/view_definition.h"
#include "quillo/geometry/geo_location.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/typed_value.h"

namespace {

constexpr char16_t kUsesGeoReferencing[] = u"UsesGeoReferencing";
constexpr char16_t kLocationSource[] = u"LocationSource";
constexpr char16_t kLongitude[] = u"Longitude";
constexpr char16_t kLatitude[] = u"Latitude";
constexpr char16_t kManualSource[] = u"Manual";
/// The source that older files mean when they name none.
constexpr char16_t kGlobeSource[] = u"Terravue";
constexpr char16_t kTerrainLayer[] = u"Location Terrain";
constexpr char16_t kSnapshotLayer[] = u"Location Snapshot";
constexpr char16_t kSourceDictionary[] = u"Source";
constexpr char16_t kSnapshotKey[] = u"Location Snapshot";

// A group counts only if its dictionary holds a Boolean true under the key; a value of another
// type, such as a number, does not. The type is checked before the value is read.
bool IsSnapshot(const CEntity& group) {
  const CAttributeContainer* attributes = group.GetAttributeContainer();
  const CAttributeNamed* source = attributes ? attributes->FindDictionary(kSourceDictionary) : nullptr;
  if (!source) return false;
  const CTypedValue value = source->GetValue(kSnapshotKey);
  return value.GetType() == utils::ValueType::kBool && value.GetBool();
}

}  // namespace

CAttributeNamed* CBrixelonModel::GetGeoReferenceDictionary() const {
  const CAttributeContainer* attributes = root_ ? root_->GetAttributeContainer() : nullptr;
  return attributes ? attributes->GetGeoReference() : nullptr;
}

bool CBrixelonModel::UsesGeoReferencing() const {
  const CAttributeNamed* dictionary = GetGeoReferenceDictionary();
  if (!dictionary) return false;
  const CTypedValue value = dictionary->GetValue(kUsesGeoReferencing);
  return value.GetType() == utils::ValueType::kBool && value.GetBool();
}

// No dictionary at all counts as manual, but a dictionary without a source does not, in line with
// the default that CompleteGeoReference fills in. Case is ignored, so "MANUAL" matches as well.
bool CBrixelonModel::IsLocationManual() const {
  const CAttributeNamed* dictionary = GetGeoReferenceDictionary();
  if (!dictionary) return true;
  const CTypedValue source = dictionary->GetValue(kLocationSource);
  return source.GetType() == utils::ValueType::kString && source.GetString().CompareNoCase(kManualSource) == 0;
}

// Fills only the entries that are empty and creates no dictionary where there is none. With a
// stored latitude and no longitude, the latitude stays and just the longitude is taken from
// shadow_info_, or from the defaults without it.
void CBrixelonModel::CompleteGeoReference() {
  CAttributeNamed* dictionary = GetGeoReferenceDictionary();
  if (!dictionary) return;
  const auto complete = [&](const char16_t* key, CTypedValue value) {
    if (dictionary->GetValue(key).IsEmpty()) dictionary->SetValue(key, std::move(value));
  };
  complete(kUsesGeoReferencing, CTypedValue(true));
  complete(kLocationSource, CTypedValue(kGlobeSource));
  complete(kLongitude, CTypedValue(shadow_info_ ? shadow_info_->GetLongitude() : CShadowInfo::GetDefaultLongitude()));
  complete(kLatitude, CTypedValue(shadow_info_ ? shadow_info_->GetLatitude() : CShadowInfo::GetDefaultLatitude()));
}

// Terrain comes before snapshot, but a layer that is not found is left out, so a position in the
// result does not tell which layer it is.
std::vector<CLayer*> CBrixelonModel::GetLocationLayers() const {
  std::vector<CLayer*> layers;
  if (const CLayerManager* manager = GetLayerManager()) {
    for (const char16_t* name : {kTerrainLayer, kSnapshotLayer}) {
      if (CLayer* layer = manager->FindLayerByName(name)) layers.push_back(layer);
    }
  }
  return layers;
}

// Adds to the set without clearing it, and starts at the root when no component is given. An
// explicit stack replaces recursion, so deep nesting does not use up the call stack.
void CBrixelonModel::CollectLocationSnapshots(CEntitySet& snapshots, const CComponent* component) const {
  if (!component) component = root_;
  if (!component) return;
  // Each definition is walked once, however often it is placed.
  std::vector<const CComponent*> pending{component};
  utils::FlatHashSet<const CComponent*> walked{component};
  while (!pending.empty()) {
    const CComponent* current = pending.back();
    pending.pop_back();
    for (CDrawingElement* element : current->GetElementSet()) {
      const CComponentInstance* instance = DynamicDownCast<CComponentInstance>(element);
      if (!instance) continue;
      // A snapshot group is still opened like other instances, so snapshots nested inside it are
      // found too.
      if (element->GetType() == EntityType::kGroup && IsSnapshot(*element)) snapshots.Insert(element);
      const CComponentDefinition* definition = instance->GetDefinition();
      // A definition is marked when it is pushed, not when it is popped, so ten instances of it in
      // one component push it once, and definitions that hold each other cannot loop.
      if (definition && walked.insert(definition).second) pending.push_back(definition);
    }
  }
}

void CBrixelonModel::LockLocationSnapshots(bool locked) {
  CEntitySet snapshots;
  CollectLocationSnapshots(snapshots);
  // The cast holds because the set starts empty and the collector inserts nothing but drawing
  // elements.
  for (CEntity* snapshot : snapshots) static_cast<CDrawingElement*>(snapshot)->SetLocked(locked);
}

void CBrixelonModel::TransformWithGeoLocation(const CTransformation& transformation, ITavikView* view) {
  if (CComponent* edited = GetActiveEntities()) edited->ApplyTransform(transformation);
  if (page_list_) {
    for (CBrixelonPage* page : page_list_->GetPages()) page->ApplyTransform(transformation);
  }
  if (view) {
    if (const CViewDefinition* camera = view->GetCamera()) {
      // The view hands out its camera as const, so a copy is transformed and set back.
      CCamera eye = camera->GetCamera();
      eye.Transform(transformation);
      CViewDefinition moved(*camera);
      moved.SetCamera(eye);
      view->SetCamera(moved);
    }
    view->Invalidate();
  }
  // A model without a reference is still moved by the steps above. Past this test the dictionary
  // is known to exist, which the unchecked use below relies on.
  if (!UsesGeoReferencing() || !shadow_info_) return;
  // The point that lay at the origin moves with the model; the reference is what now lies there.
  const CVector3d& offset = transformation.GetTranslation();
  const quillo::geoutils::CGeoLocation former(shadow_info_->GetLatitude(), shadow_info_->GetLongitude(),
                                              /*compute_origin=*/true);
  CPoint3d geographic;
  // After a pure move by (10, 20, 5), the point now at the origin lay at (-10, -20, 0) before, and
  // its latitude and longitude become the new reference.
  former.ModelToLatLong(CPoint3d(-offset.x, -offset.y, 0), geographic);
  double height = 0;
  const bool z_centred = GetHeightOffset(this, height);
  // Any value that is not empty counts here, whatever it says.
  const bool on_ocean_floor = !GetGeoReferenceDictionary()->GetValue(u"onOceanFloor").IsEmpty();
  // The converted point has longitude in x and latitude in y, while the constructor takes latitude
  // first.
  const quillo::geoutils::CGeoLocation moved(geographic.y, geographic.x, /*compute_origin=*/true);
  // The height drops by the upward move: a height of 100 and an offset of 5 give 95.
  SetGeoReferenceWithOceanFloor(this, moved, height - offset.z, z_centred, on_ocean_floor);
}
