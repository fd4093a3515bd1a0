// The model family: its version, statistics, name, units, place on the Earth, the managers that other families work
// on, and the merging of its coplanar faces.

#include <cmath>

#include "brixelon/model.h"
#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "model/components/component.h"
#include "model/components/component_statistics.h"
#include "model/document/brixelon_model.h"
#include "model/document/geo_reference.h"
#include "model/document/options_manager.h"
#include "model/entity/undo_recording.h"
#include "model/scenes/options_provider.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/shadow_info.h"
#include "model/schemas/schema_manager.h"
#include "quillo/geometry/geo_location.h"

using bxapi::CatchAll;
using bxapi::Unwrap;
using bxapi::Wrap;

namespace {

// The units options, as the options manager names them.
constexpr char16_t kUnitsOptions[] = u"UnitsOptions";
// This key and the next are looked up in the provider found under kUnitsOptions, and
// BXModelGetUnits needs both to be present.
constexpr char16_t kLengthUnit[] = u"LengthUnit";
constexpr char16_t kLengthFormat[] = u"LengthFormat";

// The length formats that fix the unit, whatever the unit option says.
constexpr int32_t kArchitecturalFormat = 1;
// Feet come from this format alone; the other two fixed formats mean inches.
constexpr int32_t kEngineeringFormat = 2;
constexpr int32_t kFractionalFormat = 3;

/// The 32-bit integer of a units option; false when the provider has no value for the key.
bool ReadUnitsOption(const COptionsProvider& provider, const char16_t* key, int32_t& value) {
  const quillo::utils::CTypedValue read = provider.GetValue(key);
  // Only an absent value makes the function false. The outcome of the conversion below is not
  // passed on, so callers give value a start of their own, as BXModelGetUnits does with 0.
  if (read.IsEmpty()) return false;
  read.TryGetInt(value);
  return true;
}

// The format is looked at first, the unit only when the format leaves it open. A unit of meters
// with format 2 gives feet; the same unit with format 0 gives meters.
BXModelUnits UnitsOf(int32_t unit, int32_t format) {
  switch (format) {
    case kArchitecturalFormat:
    case kFractionalFormat:
      return BX_MODEL_UNITS_INCHES;
    case kEngineeringFormat:
      return BX_MODEL_UNITS_FEET;
    default:
      // The range is tested before the cast, so a stored number outside inches to meters becomes
      // inches and not an enumerator that does not exist. The test relies on the units being
      // numbered without gaps between those two.
      return unit >= BX_MODEL_UNITS_INCHES && unit <= BX_MODEL_UNITS_METERS ? static_cast<BXModelUnits>(unit)
                                                                            : BX_MODEL_UNITS_INCHES;
  }
}

/// Inside the closed range; false for NaN.
bool IsWithin(double value, double low, double high) { return value >= low && value <= high; }

}  // namespace

BXResult BXModelGetVersion(BXModelHandle model, int32_t* major, int32_t* minor, int32_t* build) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  // All three outputs are required; a caller that wants only the major number still passes the
  // other two.
  if (!major) return BX_RESULT_NULL_OUTPUT;
  if (!minor || !build) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const quillo::mfc::CVersionInfo& version = Unwrap(model)->GetVersion();
    *major = version.GetMajor();
    *minor = version.GetMinor();
    *build = version.GetBuild();
  });
}

BXResult BXModelGetStatistics(BXModelHandle model, BXModelStatistics* statistics) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!statistics) return BX_RESULT_NULL_OUTPUT;
  *statistics = BXModelStatistics{};
  // The caller's structure has been zeroed by now, so a call that fails from here on leaves zeros
  // and not old numbers.
  return CatchAll([&] {
    CComponent* root = Unwrap(model)->GetRootComponent();
    if (!root) return BX_RESULT_FAILED;
    CComponentStatistics counted;
    counted.Compute(root, /*full_count=*/true);
    // Reads from the totals that Compute has just gathered, so it has to come after it. Each
    // number includes what lies nested inside other components.
    const auto count = [&](int kind) { return counted.GetCount(kind, /*include_nested=*/true); };
    *statistics = BXModelStatistics{
        .edges = count(CComponentStatistics::kEdges),
        .faces = count(CComponentStatistics::kFaces),
        .component_instances = count(CComponentStatistics::kComponentInstances),
        .groups = count(CComponentStatistics::kGroups),
        .images = count(CComponentStatistics::kImages),
        .component_definitions = count(CComponentStatistics::kComponentDefinitions),
        .layers = count(CComponentStatistics::kLayers),
        .materials = count(CComponentStatistics::kMaterials),
    };
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelGetName(BXModelHandle model, BXStringHandle* name) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  // The check runs before any work, and its own result code goes back to the caller unchanged.
  if (const BXResult checked = bxapi::CheckStringOutput(name); checked != BX_RESULT_SUCCESS) return checked;
  return CatchAll([&] { bxapi::SetString(name, Unwrap(model)->GetName()); });
}

BXResult BXModelSetName(BXModelHandle model, const char* name) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] { Unwrap(model)->SetName(bxapi::FromUTF8(name)); });
}

BXResult BXModelGetUnits(BXModelHandle model, BXModelUnits* units) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!units) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const COptionsManager* manager = Unwrap(model)->GetOptionsManager();
    // A missing manager and a missing provider both end as a null provider, so the one test below
    // covers the two.
    const COptionsProvider* provider = manager ? manager->FindProvider(kUnitsOptions) : nullptr;
    if (!provider) return BX_RESULT_FAILED;
    int32_t unit = 0;
    int32_t format = 0;
    // Both options must be there, even when the format alone would settle the answer: an
    // architectural format without a stored unit still fails.
    if (!ReadUnitsOption(*provider, kLengthUnit, unit)) return BX_RESULT_FAILED;
    if (!ReadUnitsOption(*provider, kLengthFormat, format)) return BX_RESULT_FAILED;
    *units = UnitsOf(unit, format);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelGetOptionsManager(BXModelHandle model, BXOptionsManagerHandle* manager) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!manager) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    COptionsManager* options = Unwrap(model)->GetOptionsManager();
    if (!options) return BX_RESULT_FAILED;
    *manager = Wrap<BXOptionsManagerHandle>(options);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelGetClassifications(BXModelHandle model, BXClassificationsHandle* classifications) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!classifications) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *classifications = Wrap<BXClassificationsHandle>(Unwrap(model)->GetSchemaManager()); });
}

BXResult BXModelGetRenderingOptions(BXModelHandle model, BXRenderingOptionsHandle* options) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!options) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *options = Wrap<BXRenderingOptionsHandle>(Unwrap(model)->GetRenderingOptions()); });
}

BXResult BXModelGetShadowInfo(BXModelHandle model, BXShadowInfoHandle* shadow_info) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!shadow_info) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *shadow_info = Wrap<BXShadowInfoHandle>(Unwrap(model)->GetShadowInfo()); });
}

BXResult BXModelGetLocation(BXModelHandle model, BXLocationHandle* location) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!location) return BX_RESULT_NULL_OUTPUT;
  if (*location) return BX_RESULT_OUTPUT_ALREADY_SET;
  // The location handle wraps the same shadow info object that BXModelGetShadowInfo hands out,
  // under another handle type. What is changed through one shows through the other.
  return CatchAll([&] { *location = Wrap<BXLocationHandle>(Unwrap(model)->GetShadowInfo()); });
}

BXResult BXModelGetNorthCorrection(BXModelHandle model, double* degrees) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!degrees) return BX_RESULT_NULL_OUTPUT;
  // A north angle of 30 gives 330, and 350 gives 10. Zero is handled apart, since 360 - 0 would be
  // 360, which lies outside the range.
  return CatchAll([&] {
    // The north angle lies in [0, 360): its negation, brought into that range.
    const double north = Unwrap(model)->GetShadowInfo()->GetNorthAngle();
    *degrees = north > 0 ? 360 - north : 0;
  });
}

BXResult BXModelSetGeoReference(BXModelHandle model, double latitude, double longitude, double height, bool z_centred,
                                bool on_ocean_floor) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    // The limits themselves are accepted, so a latitude of 90 and a longitude of -180 pass. A NaN
    // fails both comparisons and is refused before a location is built from it.
    if (!IsWithin(latitude, -90, 90) || !IsWithin(longitude, -180, 180)) return BX_RESULT_INVALID_OBJECT;
    // The model's origin is the location itself, so that the translations and the north angle follow it.
    const quillo::geoutils::CGeoLocation location(latitude, longitude, /*compute_origin=*/true);
    SetGeoReferenceWithOceanFloor(Unwrap(model), location, height, z_centred, on_ocean_floor);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelMergeCoplanarFaces(BXModelHandle model) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    // Recorded even while the interface records nothing else; the flag is as it was afterwards, whatever the guard
    // did with it.
    const ScopedUndoRecording recording(true);
    // Declared after the recording scope and so destroyed before it: the commit runs while
    // recording is still on, and only then does the flag go back.
    const bxapi::OperationGuard guard(OperationCode::kMergeCoplanarFaces, Unwrap(model)->GetUndoManager());
    // Without a root nothing is merged and the call goes on to close its operation as usual.
    if (CComponent* root = Unwrap(model)->GetRootComponent()) root->MergeCoplanarFaces(true, true);
  });
}
