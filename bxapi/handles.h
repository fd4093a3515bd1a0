#pragma once

// Handles and the objects behind them. A handle is the address of its object, and an entity's handle is always the
// address of its CEntity part: every entity handle is converted through CEntity, so that an up-cast between handle
// kinds returns the same address, whatever bases the classes have.

#include <type_traits>

#include "brixelon/types.h"
#include "model/entity/entity_type.h"

class CArcCurve;
class CAttributeNamed;
class CBrixelonModel;
class CCamera;
class CComponent;
class CComponentDefinition;
class CComponentInstance;
class CConstructionLine;
class CConstructionPoint;
class CCurve;
class CDrawingElement;
class CEdge;
class CEdgeUse;
class CEntity;
class CFace;
class CGroup;
class CImage;
class CLayer;
class CLoop;
class CMaterial;
class COptionsManager;
class COptionsProvider;
class CPolyline3d;
class CRenderingOptions;
class CSchema;
class CSchemaManager;
class CSectionPlane;
class CShadowInfo;
class CTavikCS;
class CTexture;
class CTextureWriter;
class CUVHelper;
class CVertex;
class CViewPage;
class DynamicComponentAttribute;
class DynamicComponentInfo;
class quillo_ustring;
namespace quillo::utils {
class CTypedValue;
}

namespace bxapi {

/// The class of the object behind a handle. A family whose objects are the interface's own specialises it in its own
/// header.
template <typename Handle>
struct HandleTarget;

template <typename Object>
struct Target {
  using type = Object;
};

// clang-format off
template <> struct HandleTarget<BXModelHandle> : Target<CBrixelonModel> {};
template <> struct HandleTarget<BXEntitiesHandle> : Target<CComponent> {};
template <> struct HandleTarget<BXEntityHandle> : Target<CEntity> {};
template <> struct HandleTarget<BXDrawingElementHandle> : Target<CDrawingElement> {};
template <> struct HandleTarget<BXAttributeDictionaryHandle> : Target<CAttributeNamed> {};
template <> struct HandleTarget<BXOptionsManagerHandle> : Target<COptionsManager> {};
template <> struct HandleTarget<BXOptionsProviderHandle> : Target<COptionsProvider> {};
template <> struct HandleTarget<BXClassificationsHandle> : Target<CSchemaManager> {};
template <> struct HandleTarget<BXSchemaHandle> : Target<CSchema> {};
template <> struct HandleTarget<BXStringHandle> : Target<quillo_ustring> {};
template <> struct HandleTarget<BXTypedValueHandle> : Target<quillo::utils::CTypedValue> {};
template <> struct HandleTarget<BXFaceHandle> : Target<CFace> {};
template <> struct HandleTarget<BXLoopHandle> : Target<CLoop> {};
template <> struct HandleTarget<BXEdgeHandle> : Target<CEdge> {};
template <> struct HandleTarget<BXEdgeUseHandle> : Target<CEdgeUse> {};
template <> struct HandleTarget<BXVertexHandle> : Target<CVertex> {};
template <> struct HandleTarget<BXCurveHandle> : Target<CCurve> {};
template <> struct HandleTarget<BXArcCurveHandle> : Target<CArcCurve> {};
template <> struct HandleTarget<BXPolyline3dHandle> : Target<CPolyline3d> {};
template <> struct HandleTarget<BXComponentDefinitionHandle> : Target<CComponentDefinition> {};
template <> struct HandleTarget<BXComponentInstanceHandle> : Target<CComponentInstance> {};
template <> struct HandleTarget<BXGroupHandle> : Target<CGroup> {};
template <> struct HandleTarget<BXImageHandle> : Target<CImage> {};
template <> struct HandleTarget<BXDynamicComponentInfoHandle> : Target<DynamicComponentInfo> {};
template <> struct HandleTarget<BXDynamicComponentAttributeHandle> : Target<DynamicComponentAttribute> {};
template <> struct HandleTarget<BXMaterialHandle> : Target<CMaterial> {};
template <> struct HandleTarget<BXTextureHandle> : Target<CTexture> {};
template <> struct HandleTarget<BXTextureWriterHandle> : Target<CTextureWriter> {};
template <> struct HandleTarget<BXUVHelperHandle> : Target<CUVHelper> {};
template <> struct HandleTarget<BXSceneHandle> : Target<CViewPage> {};
template <> struct HandleTarget<BXCameraHandle> : Target<CCamera> {};
template <> struct HandleTarget<BXRenderingOptionsHandle> : Target<CRenderingOptions> {};
template <> struct HandleTarget<BXShadowInfoHandle> : Target<CShadowInfo> {};
template <> struct HandleTarget<BXLocationHandle> : Target<CShadowInfo> {};
template <> struct HandleTarget<BXLayerHandle> : Target<CLayer> {};
template <> struct HandleTarget<BXAxesHandle> : Target<CTavikCS> {};
template <> struct HandleTarget<BXGuidePointHandle> : Target<CConstructionPoint> {};
template <> struct HandleTarget<BXGuideLineHandle> : Target<CConstructionLine> {};
template <> struct HandleTarget<BXSectionPlaneHandle> : Target<CSectionPlane> {};
// clang-format on

template <typename Handle>
using TargetOf = typename HandleTarget<Handle>::type;

/// The object behind a handle; null for null. Instantiate it where the object's class is complete.
template <typename Handle>
TargetOf<Handle>* Unwrap(Handle handle) {
  using Object = TargetOf<Handle>;
  if constexpr (std::is_base_of_v<CEntity, Object>) {
    return static_cast<Object*>(reinterpret_cast<CEntity*>(handle));
  } else {
    return reinterpret_cast<Object*>(handle);
  }
}

/// The handle of an object; null for null.
template <typename Handle, typename Object>
Handle Wrap(Object* object) {
  static_assert(std::is_convertible_v<Object*, TargetOf<Handle>*>, "the object is not of the handle's kind");
  if constexpr (std::is_base_of_v<CEntity, TargetOf<Handle>>) {
    return reinterpret_cast<Handle>(static_cast<CEntity*>(object));
  } else {
    return reinterpret_cast<Handle>(static_cast<TargetOf<Handle>*>(object));
  }
}

/// An up-cast between handle kinds: the same address, null for null.
template <typename To, typename From>
To UpCast(From handle) {
  return Wrap<To>(Unwrap(handle));
}

/// CEntity, named so that a template reads it only where it is instantiated.
template <typename Any>
using DeferredEntity = std::conditional_t<true, CEntity, Any>;

/// A down-cast from an entity or drawing-element handle: the same address when the entity's type code is one of the
/// given codes, else null. Instantiate it where CEntity is complete.
template <typename To, typename From, typename... Types>
To DownCast(From handle, Types... types) {
  const auto* entity = reinterpret_cast<const DeferredEntity<To>*>(handle);
  if (!entity) return nullptr;
  const EntityType type = entity->GetType();
  return ((type == types) || ...) ? reinterpret_cast<To>(handle) : nullptr;
}

/// A down-cast to a drawing element: the same address when the entity is one, else null.
template <typename From>
BXDrawingElementHandle DownCastToDrawingElement(From handle) {
  const auto* entity = reinterpret_cast<const DeferredEntity<From>*>(handle);
  return entity && entity->IsDrawingElement() ? reinterpret_cast<BXDrawingElementHandle>(handle) : nullptr;
}

}  // namespace bxapi
