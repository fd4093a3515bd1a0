#ifndef BRIXELON_LOCATION_H
#define BRIXELON_LOCATION_H

/* Where a model lies on the earth, as its shadow settings see it. The location of a model is the same object as its
 * shadow info (BXModelGetLocation), and belongs to the model. None of these is recorded for undo. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* Latitude and longitude in degrees, north and east positive. Results: 2 location null, 3 either out null. */
BX_EXPORT BXResult BXLocationGetLatLong(BXLocationHandle location, double* latitude, double* longitude);
/* Sets latitude in [-90, 90] and longitude in [-180, 180], bounds included; city and country become "N/A" and the
 * time zone follows the longitude in whole hours. Results: 2 location null, or a number outside its range or not a
 * number, with nothing changed. */
BX_EXPORT BXResult BXLocationSetLatLong(BXLocationHandle location, double latitude, double longitude);
/* Sets the direction of north, in degrees clockwise from the y axis, in [0, 360]. Results: 2 location null, or an
 * angle outside the range or not a number, with nothing changed. */
BX_EXPORT BXResult BXLocationSetNorthAngle(BXLocationHandle location, double north_angle);

BX_EXTERN_C_END

#endif
