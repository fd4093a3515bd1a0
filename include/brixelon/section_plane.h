#ifndef BRIXELON_SECTION_PLANE_H
#define BRIXELON_SECTION_PLANE_H

/* Section planes: planes that cut their entity list open while they are its active section. A section plane made here
 * is the caller's until BXEntitiesAddSectionPlanes hands it to an entity list. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity or drawing element; null for null. */
BX_EXPORT BXEntityHandle BXSectionPlaneToEntity(BXSectionPlaneHandle section_plane);
BX_EXPORT BXDrawingElementHandle BXSectionPlaneToDrawingElement(BXSectionPlaneHandle section_plane);
/* The same handle when it is a section plane, else null. */
BX_EXPORT BXSectionPlaneHandle BXSectionPlaneFromEntity(BXEntityHandle entity);
BX_EXPORT BXSectionPlaneHandle BXSectionPlaneFromDrawingElement(BXDrawingElementHandle element);

/* Makes a section plane in the ground plane (0, 0, 1, 0). Results: 3 out null, 5 out already set. */
BX_EXPORT BXResult BXSectionPlaneCreate(BXSectionPlaneHandle* section_plane);
/* Erases the section plane and sets the handle to null; one in an entity list is first taken out of it.
 * Results: 1 address null, 2 handle null. */
BX_EXPORT BXResult BXSectionPlaneRelease(BXSectionPlaneHandle* section_plane);

/* Normalises the plane and stores it; a plane equal to the present one within 0.001 changes nothing. Note the order
 * of checks. Results: 1 plane null, 2 section plane null, 8 (nothing changed) a number of the plane that is infinite
 * or no number. */
BX_EXPORT BXResult BXSectionPlaneSetPlane(BXSectionPlaneHandle section_plane, const BXPlane3d* plane);
/* The stored plane, normalised. Results: 3 out null, 2 section plane null. */
BX_EXPORT BXResult BXSectionPlaneGetPlane(BXSectionPlaneHandle section_plane, BXPlane3d* plane);
/* Whether it is the active section of the entity list that holds it; false in none. Results: 3 out null, 2 section
 * plane null. */
BX_EXPORT BXResult BXSectionPlaneIsActive(BXSectionPlaneHandle section_plane, bool* is_active);

BX_EXTERN_C_END

#endif
