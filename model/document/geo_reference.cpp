/*
 * Places a model on the Earth by writing the same location twice: into the model's shadow info and
 * into a dictionary of keyed values on the root component. The setters build on one another, from
 * the basic one through the ocean floor to the view, and the basic one removes optional keys that
 * the later ones then write, so that order must stay. Positions are stored as latitude and
 * longitude and also as a negated translation in inches; heights are negated too, and the readers
 * turn them back. The terrain functions at the end find a height by casting a ray and move the
 * model by it.
 */
#include "model/document/geo_reference.h"

#include <cmath>

#include "model/components/component.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/drawing_element.h"
#include "model/entity/entity_set.h"
#include "model/entity/instance_path.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/scenes/shadow_info.h"
#include "quillo/geometry/geo_location.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/os/localization.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/typed_value.h"

using quillo::geoutils::CGeoLocation;
using quillo::geoutils::CUTMZone;

namespace {

constexpr char16_t kGeoReference[] = u"GeoReference";
constexpr char16_t kLatitude[] = u"Latitude";
constexpr char16_t kLongitude[] = u"Longitude";
constexpr char16_t kLocationSource[] = u"LocationSource";
constexpr char16_t kUsesGeoReferencing[] = u"UsesGeoReferencing";
constexpr char16_t kNorthAngle[] = u"GeoReferenceNorthAngle";
constexpr char16_t kTimeStamp[] = u"TimeStamp";
constexpr char16_t kTranslationX[] = u"ModelTranslationX";
constexpr char16_t kTranslationY[] = u"ModelTranslationY";
constexpr char16_t kTranslationZ[] = u"ModelTranslationZ";
constexpr char16_t kZValueCentered[] = u"ZValueCentered";
constexpr char16_t kOnOceanFloor[] = u"onOceanFloor";
constexpr char16_t kHereZoom[] = u"ModelHereZoom";
constexpr char16_t kHereState[] = u"ModelHereState";
constexpr char16_t kGlobeSource[] = u"Terravue";
constexpr char16_t kManualSource[] = u"Manual";
constexpr char16_t kNotAvailable[] = u"N/A";
// The terrain is recognised by this exact layer name, so it has to match the name under which the
// layer was created.
constexpr char16_t kTerrainLayer[] = u"Location Terrain";

/// Metres to inches, negated: the model is moved against its reference point.
constexpr double kTranslationPerMetre = -39.37007874015750275;

/// The grid position of the location itself, in its own zone, whatever false origin it was given.
void GridPosition(const CGeoLocation& location, double& easting, double& northing) {
  CUTMZone(location.GetZone(), location.GetBand())
      .LatLongToUTM(location.GetLatitude(), location.GetLongitude(), easting, northing);
}

/// A value of another type reads as absent.
bool ReadDouble(const CAttributeNamed& dictionary, const char16_t* key, double& out) {
  const CTypedValue value = dictionary.GetValue(key);
  if (value.GetType() != utils::ValueType::kDouble) return false;
  out = value.GetDouble();
  return true;
}

// Writes only the five keys that follow from the location. The source, the usage flag and the
// heights stay as they are, for the caller to settle.
void StorePlacement(CAttributeNamed& dictionary, const CGeoLocation& location) {
  double easting = 0;
  double northing = 0;
  GridPosition(location, easting, northing);
  dictionary.SetValue(kLatitude, CTypedValue(location.GetLatitude()));
  dictionary.SetValue(kLongitude, CTypedValue(location.GetLongitude()));
  dictionary.SetValue(kNorthAngle, CTypedValue(location.GetStoredNorthAngle()));
  dictionary.SetValue(kTranslationX, CTypedValue(easting * kTranslationPerMetre));
  dictionary.SetValue(kTranslationY, CTypedValue(northing * kTranslationPerMetre));
}

}  // namespace

CAttributeNamed* GetOrCreateGeoReference(CBrixelonModel* model) {
  if (!model) return nullptr;
  if (CAttributeNamed* dictionary = model->GetGeoReferenceDictionary()) return dictionary;
  CComponent* root = model->GetRootComponent();
  if (!root) return nullptr;
  auto* dictionary = new CAttributeNamed(kGeoReference);
  // An answer of 0 means that the root did not take the dictionary, so it still belongs to this
  // function and must be deleted here. After success the root's attributes hold it and the caller
  // must not delete it.
  if (root->AddAttribute(dictionary) == 0) {
    delete dictionary;
    return nullptr;
  }
  return dictionary;
}

CAttributeNamed* FindGeoReference(const CEntity* entity) {
  const CAttributeContainer* attributes = entity ? entity->GetAttributeContainer() : nullptr;
  if (!attributes) return nullptr;
  for (int32_t index = 0; index < attributes->GetCount(); ++index) {
    CAttribute* attribute = attributes->GetAt(index);
    auto* dictionary = DynamicDownCast<CAttributeNamed>(attribute);
    // The cast would also let a class derived from the named dictionary through, so the exact type
    // is compared as well. The null test stands first because the type is asked of the attribute
    // itself.
    if (dictionary && attribute->GetType() == EntityType::kAttributeNamed && dictionary->GetName() == kGeoReference) {
      return dictionary;
    }
  }
  return nullptr;
}

// The shadow info is updated first and independently: when no dictionary can be had, the model
// still gets its sun position and north angle.
void SetGeoReference(CBrixelonModel* model, const CGeoLocation& location, double height, bool z_centred) {
  if (!model) return;
  if (CShadowInfo* shadow = model->GetShadowInfo()) {
    shadow->NotifyChanged();
    // Longitude comes before latitude here, the other way round than in CGeoLocation. City and
    // country become "N/A", so a caller that knows their names has to set them after this call.
    shadow->SetLocation(kNotAvailable, kNotAvailable, location.GetLongitude(), location.GetLatitude());
    shadow->SetNorthAngle(location.GetStoredNorthAngle());
  }
  CAttributeNamed* dictionary = GetOrCreateGeoReference(model);
  if (!dictionary) return;
  double easting = 0;
  double northing = 0;
  GridPosition(location, easting, northing);
  dictionary->SetValue(kLatitude, CTypedValue(location.GetLatitude()));
  dictionary->SetValue(kLongitude, CTypedValue(location.GetLongitude()));
  dictionary->SetValue(kLocationSource, CTypedValue(kGlobeSource));
  dictionary->SetValue(kUsesGeoReferencing, CTypedValue(true));
  dictionary->SetValue(kNorthAngle, CTypedValue(location.GetStoredNorthAngle()));
  dictionary->SetValue(kTimeStamp, CTypedValue(CLocalTime::Now().LowPart()));
  dictionary->SetValue(kTranslationX, CTypedValue(easting * kTranslationPerMetre));
  dictionary->SetValue(kTranslationY, CTypedValue(northing * kTranslationPerMetre));
  // A height of 12 is stored as -12, and GetHeightOffset negates it again to give 12.
  dictionary->SetValue(kTranslationZ, CTypedValue(-height));
  // The presence of this key, with a double in it, is what GetHeightOffset takes as the sign of a
  // z-centred model. It therefore has to be removed, not set to some neutral number, when the
  // model is not centred.
  if (z_centred) {
    dictionary->SetValue(kZValueCentered, CTypedValue(-height));
  } else {
    dictionary->RemoveKey(kZValueCentered);
  }
  // The callers that lie on the ocean floor write it again after this.
  dictionary->RemoveKey(kOnOceanFloor);
  dictionary->RemoveKey(kHereZoom);
  dictionary->RemoveKey(kHereState);
}

void SetGeoReferenceWithOceanFloor(CBrixelonModel* model, const CGeoLocation& location, double height, bool z_centred,
                                   bool on_ocean_floor) {
  SetGeoReference(model, location, height, z_centred);
  // Centring wins over the ocean floor: with both flags set the key stays absent, as
  // SetGeoReference has just removed it.
  if (z_centred || !on_ocean_floor) return;
  if (CAttributeNamed* dictionary = GetOrCreateGeoReference(model)) {
    dictionary->SetValue(kOnOceanFloor, CTypedValue(-height));
  }
}

void SetGeoReferenceWithView(CBrixelonModel* model, const CGeoLocation& location, double height, bool z_centred,
                             bool on_ocean_floor, int32_t zoom, const quillo_ustring& city,
                             const quillo_ustring& country) {
  if (!model) return;
  // This has to run before the zoom, the city and the country are written, since it removes the
  // zoom key and resets both names to "N/A". It removes the "ModelHereState" text as well, so
  // SetModelHereState belongs after this call.
  SetGeoReferenceWithOceanFloor(model, location, height, z_centred, on_ocean_floor);
  if (CAttributeNamed* dictionary = GetOrCreateGeoReference(model)) {
    dictionary->SetValue(kHereZoom, CTypedValue(zoom));
  }
  if (CShadowInfo* shadow = model->GetShadowInfo()) {
    shadow->SetCityValue(city);
    shadow->SetCountryValue(country);
  }
}

bool GetHeightOffset(const CBrixelonModel* model, double& height) {
  if (!model || !model->UsesGeoReferencing()) return false;
  // The dictionary is used without a test of its own: UsesGeoReferencing must hold only for a
  // model that has one.
  const CAttributeNamed* dictionary = model->GetGeoReferenceDictionary();
  const CTypedValue centred = dictionary->GetValue(kZValueCentered);
  double translation = 0;
  // The height and the answer are independent. A model with a translation of -12 and no centring
  // key sets the height to 12 and still answers false; without a stored translation the caller's
  // value stays.
  if (dictionary->GetValue(kTranslationZ).TryGetDouble(translation)) height = -translation;
  return centred.GetType() == utils::ValueType::kDouble;
}

bool SetModelHereState(CBrixelonModel* model, const quillo_ustring& state) {
  if (!model || !model->UsesGeoReferencing()) return false;
  model->GetGeoReferenceDictionary()->SetValue(kHereState, CTypedValue(state));
  return true;
}

quillo_ustring GetModelHereState(const CBrixelonModel* model) {
  if (!model || !model->UsesGeoReferencing()) return {};
  const CTypedValue state = model->GetGeoReferenceDictionary()->GetValue(kHereState);
  return state.GetType() == utils::ValueType::kString ? state.GetString() : quillo_ustring();
}

bool ReadGeoPoint(const CAttributeNamed* dictionary, CGeoLocation& location) {
  if (!dictionary) return false;
  double longitude = 0;
  double latitude = 0;
  // Both numbers are read into locals first, so a dictionary with only one of them leaves the
  // caller's location unchanged.
  if (!ReadDouble(*dictionary, kLongitude, longitude) || !ReadDouble(*dictionary, kLatitude, latitude)) return false;
  location.Set(latitude, longitude, /*compute_origin=*/true);
  return true;
}

void CopyGeoReferenceAsManual(CAttributeNamed* dictionary, const CGeoLocation* location, double height) {
  if (!dictionary || !location) return;
  dictionary->SetValue(kLocationSource, CTypedValue(kManualSource));
  bool uses = false;
  // Placing a model by hand does not turn geo-referencing on: a stored flag keeps its meaning, and
  // a missing one is written as false.
  const CTypedValue stored = dictionary->GetValue(kUsesGeoReferencing);
  if (!stored.IsEmpty()) stored.TryGetBool(uses);
  dictionary->SetValue(kUsesGeoReferencing, CTypedValue(uses));
  StorePlacement(*dictionary, *location);
  double centred = 0;
  // Heights are rewritten only for a dictionary that already holds a centring value other than 0;
  // then both keys get the same number, so they cannot drift apart. Otherwise the given height is
  // ignored.
  if (dictionary->GetValue(kZValueCentered).TryGetDouble(centred) && centred != 0) {
    dictionary->SetValue(kZValueCentered, CTypedValue(-height));
    dictionary->SetValue(kTranslationZ, CTypedValue(-height));
  }
  dictionary->RemoveKey(kHereZoom);
  dictionary->RemoveKey(kHereState);
}

// The grid position is turned into latitude and longitude first, and everything is stored from
// those. The translation is thus computed afresh in the location's own zone, which can differ from
// the arguments for a point outside the zone that was named.
void SetGeoReferenceFromUTM(CBrixelonModel* model, const std::string& zone, double easting, double northing) {
  if (!model) return;
  double latitude = 0;
  double longitude = 0;
  CUTMZone(zone).UTMToLatLong(easting, northing, latitude, longitude);
  const CGeoLocation location(latitude, longitude, /*compute_origin=*/true);
  if (CShadowInfo* shadow = model->GetShadowInfo()) {
    shadow->SetLatitude(latitude);
    shadow->SetLongitude(longitude);
    shadow->SetCityValue(kNotAvailable);
    shadow->SetCountryValue(kNotAvailable);
    shadow->SetTZOffset(TimeZoneFromLongitude(longitude));
    shadow->SetNorthAngle(location.GetStoredNorthAngle());
  }
  CAttributeNamed* dictionary = GetOrCreateGeoReference(model);
  if (!dictionary) return;
  // The copy marks the source as "Manual" and may leave the usage flag false, so the two writes
  // after it must come last. The height of 0 matters only if the dictionary was z-centred before.
  CopyGeoReferenceAsManual(dictionary, &location, 0);
  dictionary->SetValue(kLocationSource, CTypedValue(kGlobeSource));
  dictionary->SetValue(kUsesGeoReferencing, CTypedValue(true));
}

double FindTerrainHeight(const CBrixelonModel* model) {
  if (!model) return 0;
  CEntitySet snapshots;
  model->CollectLocationSnapshots(snapshots);
  const CComponent* root = model->GetRootComponent();
  const CLayerManager* layers = root ? root->GetLayerManager() : nullptr;
  const CLayer* terrain = layers ? layers->FindLayerByName(kTerrainLayer) : nullptr;
  // No terrain layer means no terrain, whatever snapshots there are. The answer of 0 is the same
  // as for terrain that is exactly at the origin, and callers cannot tell the two apart.
  if (!terrain) return 0;
  // The ray starts at the origin and runs upwards only, so terrain below the origin is not met.
  const CLineRange3d ray(CLine3d(CPoint3d(0, 0, 0), CVector3d(0, 0, 1)), /*unbounded_start=*/false,
                         /*unbounded_end=*/true);
  for (CEntity* entity : snapshots) {
    // The cast is unchecked and relies on the snapshot set holding drawing elements and nothing
    // else.
    auto* group = static_cast<CDrawingElement*>(entity);
    if (group->GetLayer() != terrain) continue;
    CPoint3d hit;
    CInstancePath path;
    // Hidden groups count too, so the result does not depend on whether the terrain is being
    // shown.
    if (group->IntersectPickRay(ray, 1.0, hit, path, /*skip_hidden=*/false)) return hit.z;
  }
  return 0;
}

bool MakeModelOriginOnTerrain(CBrixelonModel* model, ITavikView* view) {
  const double height = FindTerrainHeight(model);
  // A height of 25 moves the model down by 25 and answers true; 0.6 moves nothing and opens no
  // undo operation, yet also answers true; 0 answers false. A null model has height 0, so it is
  // never dereferenced inside this branch.
  if (std::abs(height) > 1) {
    // The move is recorded with the model's own undo manager, which need not be the current one;
    // without one, the current manager stays in place.
    const ScopedUndoManager own_history(model->GetUndoManager() ? model->GetUndoManager() : GetCurrentUndoManager());
    CUndoManager::StartOperation(model->GetUndoManager(), OperationCode::kMakeModelOrigin,
                                 utils::GetLocalizedString("Make Model Origin"));
    model->TransformWithGeoLocation(CTransformation::Translation(CVector3d(0, 0, -height)), view);
    CUndoManager::CommitOperation(model->GetUndoManager(), 3, /*skip_check=*/false);
    // Posted after the commit, so listeners find the move finished.
    utils::CNotificationCenter::GetInstance().PostNotification("Resynch UI Notification", model);
  }
  return height != 0;
}
