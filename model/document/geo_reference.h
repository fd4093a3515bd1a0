#pragma once

#include <cstdint>
#include <string>

#include "quillo/utils/ustring.h"

namespace quillo::geoutils {
class CGeoLocation;
}

class CAttributeNamed;
class CBrixelonModel;
class CEntity;
class ITavikView;

// The "GeoReference" dictionary on the root component places the model on the Earth, beside the location of its
// shadow info. Every operation does nothing, or answers false, 0 or the empty text, for a null argument.

/// The root component's dictionary; a new one is attached to the root when there is none.
CAttributeNamed* GetOrCreateGeoReference(CBrixelonModel* model);
/// The entity's own "GeoReference" dictionary, or null.
CAttributeNamed* FindGeoReference(const CEntity* entity);

/// Places the model at `location`, `height` model units below the reference. Keys of an earlier call that this one
/// does not write are removed, so no stale height survives.
void SetGeoReference(CBrixelonModel* model, const quillo::geoutils::CGeoLocation& location, double height,
                     bool z_centred);
/// "onOceanFloor" is written only for a model that is not z-centred.
void SetGeoReferenceWithOceanFloor(CBrixelonModel* model, const quillo::geoutils::CGeoLocation& location, double height,
                                   bool z_centred, bool on_ocean_floor);
/// Also keeps the globe view's zoom, and names the city and the country of the shadow info.
void SetGeoReferenceWithView(CBrixelonModel* model, const quillo::geoutils::CGeoLocation& location, double height,
                             bool z_centred, bool on_ocean_floor, int32_t zoom, const quillo_ustring& city,
                             const quillo_ustring& country);

/// False, with `height` untouched, for a model that is not geo-referenced. Otherwise `height` takes the stored
/// height when there is one, and the answer tells whether the model is z-centred.
bool GetHeightOffset(const CBrixelonModel* model, double& height);
/// Only for a geo-referenced model.
bool SetModelHereState(CBrixelonModel* model, const quillo_ustring& state);
quillo_ustring GetModelHereState(const CBrixelonModel* model);

/// Takes the longitude and the latitude only when both are stored as doubles.
bool ReadGeoPoint(const CAttributeNamed* dictionary, quillo::geoutils::CGeoLocation& location);
/// Writes the location as one set by hand.
void CopyGeoReferenceAsManual(CAttributeNamed* dictionary, const quillo::geoutils::CGeoLocation* location,
                              double height);
/// `zone` is a text such as "31N"; easting and northing are metres in that zone.
void SetGeoReferenceFromUTM(CBrixelonModel* model, const std::string& zone, double easting, double northing);

/// The height of the terrain above the origin: the first hit, in creation order, of a ray up the z axis with the
/// groups of the terrain layer among the location snapshots; 0 without one.
double FindTerrainHeight(const CBrixelonModel* model);
/// Moves the model, with its geo-location, so that its origin lies on the terrain; one undo operation. True when
/// the terrain is not at height 0, even when it is too close to move. The view, when given, follows the move.
bool MakeModelOriginOnTerrain(CBrixelonModel* model, ITavikView* view = nullptr);
