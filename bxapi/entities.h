#pragma once

// What the entities family shares with the fill: the undo step of a call on a list, where a list keeps its materials
// and layers, and how an element joining the list brings them along.

#include "bxapi/operation_guard.h"

class CComponent;
class CCurve;
class CDrawingElement;
class CFace;
class CLayer;
class CLayerManager;
class CMaterialManager;

namespace bxapi {

/// The operation guard on the undo manager of the entity's own model; an entity of no model records nothing.
OperationGuard BeginEntityOperation(OperationCode code, const CEntity& entity);

/// The material manager of the root of the list's model; null for a list of no model.
CMaterialManager* ModelMaterialManagerOf(const CComponent& list);

/// The layer manager of the root of the list's model, or the list's own when it belongs to no model.
CLayerManager* LayerManagerFor(const CComponent& list);

/// Lists the layer in the manager unless it is listed there already, or by another manager. Journaled.
void AdoptLayer(CLayerManager* manager, CLayer* layer);

/// Brings the element's material into the model's material manager and its own layer into the list's layer manager.
void AdoptElementResources(const CComponent& list, CDrawingElement& element);

/// The first face held directly by the list, as a face getter with capacity 1 finds it; null for none.
CFace* FirstFaceOf(const CComponent& list);

/// An edge that bounds no face and belongs to no curve.
bool IsStandaloneEdge(const CDrawingElement& element);

/// The curve of an edge that bounds no face, when it is an arc curve or, unless `arcs_only`, a plain curve.
CCurve* StandaloneCurveOf(const CDrawingElement& element, bool arcs_only);

}  // namespace bxapi
