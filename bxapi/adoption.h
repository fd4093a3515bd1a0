#pragma once

// Bringing an object made elsewhere into a model: a component definition into an entity list's definitions, and a
// material into a model's material manager.

class CComponent;
class CComponentDefinition;
class CMaterial;
class CMaterialManager;
class quillo_ustring;

namespace bxapi {

/// Lists the definition among the definitions of the target's model, or of the target when it has no model, so that
/// the target can place it. A name that another listed definition has (ignoring case) is replaced: the name followed
/// by the number of listed definitions, made unique with "#1", "#2", .... What the definition uses (its nested
/// definitions, and the layers and materials of its elements) joins the model as well. The name in use is reported to
/// `name_used` when one is given; so is the name of a definition that is listed already, which is left as it is.
/// False, with nothing done, when the target cannot hold an instance of the definition: the definition itself, one
/// that holds the target at some depth, or one that belongs elsewhere (MayList).
bool AdoptComponentDefinition(CComponentDefinition* definition, CComponent* target,
                              quillo_ustring* name_used = nullptr);

/// Lists the material in the manager, under a name of its own: an empty name, or one that another listed material
/// has (compared ignoring case), is replaced by the manager's unique name for it. Nothing is done when the manager is
/// null, or when it or another manager lists the material already: a material has one owner. The addition is
/// journaled while undo records.
void AdoptMaterial(CMaterialManager* manager, CMaterial* material);

/// Whether an element or a side of a face may be painted with the material: none, or a sound one
/// (CMaterial::IsSound). The check of a load drops a face whose back an unsound material paints, which only a damaged
/// file can have made, so the interface puts such a material on no element or side.
bool MayPaintWith(const CMaterial* material);

}  // namespace bxapi
