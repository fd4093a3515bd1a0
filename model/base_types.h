/*
 * Declares the model's classes without defining them and brings names from the geometry, mfc and
 * utils namespaces into the global one, so that headers can write CPoint3d or CArchive
 * unqualified. Pointers, references and function declarations can use a class known only from
 * here; code that holds one by value or calls its members must include the defining header. The
 * mfc names come from the included object header, which must therefore precede the
 * using-declarations.
 */
#pragma once

// The names that nearly every header of the model uses. Its classes call each other in circles; their headers only
// need these declarations.

#include "quillo/mfc/object.h"

class quillo_ustring;

namespace quillo::geometry {
class CArc3d;
class CBoundingBox2d;
class CBoundingBox3d;
class CCircle3d;
class CInterval;
class CLine3d;
class CLineRange3d;
class CPlane3d;
class CPoint2d;
class CPoint3d;
class CPolygonMesh;
class CTransformation;
class CUnitVector3d;
class CVector2d;
class CVector3d;
class IGeomFilter;
}  // namespace quillo::geometry

namespace quillo::utils {
class CColor;
class CLocalTime;
class CTypedValue;
}  // namespace quillo::utils

namespace geometry = quillo::geometry;
namespace mfc = quillo::mfc;
namespace utils = quillo::utils;

using geometry::CArc3d;
using geometry::CBoundingBox2d;
using geometry::CBoundingBox3d;
using geometry::CCircle3d;
using geometry::CInterval;
using geometry::CLine3d;
using geometry::CLineRange3d;
using geometry::CPlane3d;
using geometry::CPoint2d;
using geometry::CPoint3d;
using geometry::CPolygonMesh;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector2d;
using geometry::CVector3d;
using geometry::IGeomFilter;
using mfc::CArchive;
using mfc::ClassSchemas;
using mfc::CObject;
using mfc::CRuntimeClass;
using mfc::DynamicDownCast;
using mfc::GetClassSchema;
using mfc::kAbsent;
using utils::CColor;
using utils::CLocalTime;
using utils::CTypedValue;

// Inheritance is not visible from these declarations, so converting a pointer to its base class
// needs the full definition.
class CArcCurve;
class CAttribute;
class CAttributeContainer;
class CAttributeNamed;
class CBrixelonModel;
class CComponent;
class CComponentDefinition;
class CComponentInstance;
class CCurve;
class CDefinitionList;
class CDib;
class CDrawingElement;
class CEdge;
class CEdgeUse;
class CEntity;
class CEntitySet;
class CFace;
class CGroup;
class CImage;
class CInstancePath;
class CLayer;
class CLayerManager;
class CLoop;
class CMaterial;
class CMaterialManager;
class CRelationship;
class CRenderingOptions;
class CSectionPlane;
class CTexture;
class CUndoOperation;
class CVertex;
class IDrawingHelper;
class IPickHelper;
class ITavikView;
class ValidityCheck;
