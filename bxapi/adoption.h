#pragma once

// Bringing an object made elsewhere into a model: a material into a model's material manager.

class CMaterial;
class CMaterialManager;

namespace bxapi {

/// Lists the material in the manager, under a name of its own: an empty name, or one that another listed material
/// has (compared ignoring case), is replaced by the manager's unique name for it. Nothing is done when the manager is
/// null or lists the material already. The addition is journaled while undo records.
void AdoptMaterial(CMaterialManager* manager, CMaterial* material);

}  // namespace bxapi
