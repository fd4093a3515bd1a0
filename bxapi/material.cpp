#include "brixelon/material.h"

#include <algorithm>
#include <cmath>

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/ownership.h"
#include "bxapi/records.h"
#include "model/components/layer.h"
#include "model/entity/undo_recording.h"
#include "model/materials/dib.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "quillo/utils/to_integer.h"

using bxapi::CatchAll;
using bxapi::kNoModelsHistory;
using bxapi::OperationGuard;
using bxapi::UndoManagerOf;
using bxapi::Unwrap;
using bxapi::Wrap;

namespace {

constexpr double kMaxByte = 255.0;

/// Whether something other than the caller holds the material: a model's materials, a layer whose colour it is, or
/// an element painted with it. Erasing it would leave them pointing at nothing.
bool IsHeldElsewhere(const CMaterial& material) {
  const CEntity* parent = material.GetParent();
  if (DynamicDownCast<CMaterialManager>(parent) || DynamicDownCast<CLayer>(parent)) return true;
  if (const CMaterialManager* manager = CMaterialManager::GetActiveManager()) {
    if (manager->Contains(&material) || manager->GetCurrentMaterial() == &material) return true;
  }
  return material.GetUseCount() > 0;
}

/// The alpha that a translucent material reports: its opacity in 255ths, rounded.
uint8_t OpacityByte(double transparency) {
  const int32_t alpha = quillo::utils::ToInt32(std::floor((1.0 - transparency) * kMaxByte + 0.5));
  return static_cast<uint8_t>(std::clamp(alpha, 0, 255));
}

bool IsMaterialType(int32_t type) {
  return type == BX_MATERIAL_TYPE_COLORED || type == BX_MATERIAL_TYPE_TEXTURED ||
         type == BX_MATERIAL_TYPE_COLORIZED_TEXTURED;
}

/// A name in square brackets without them.
quillo_ustring WithoutBrackets(const quillo_ustring& name) {
  const std::u16string_view text = name.View();
  if (text.size() >= 2 && text.front() == u'[' && text.back() == u']') {
    return quillo_ustring(text.substr(1, text.size() - 2));
  }
  return name;
}

}  // namespace

BXEntityHandle BXMaterialToEntity(BXMaterialHandle material) { return bxapi::UpCast<BXEntityHandle>(material); }

BXMaterialHandle BXMaterialFromEntity(BXEntityHandle entity) {
  return bxapi::DownCast<BXMaterialHandle>(entity, EntityType::kMaterial);
}

BXResult BXMaterialCreate(BXMaterialHandle* material) {
  if (const BXResult checked = bxapi::CheckCreateOutput(material)) return checked;
  return CatchAll([&] {
    OperationGuard guard(OperationCode::kGeneral, kNoModelsHistory);
    auto* const made = new CMaterial;
    bxapi::NoteCallersMaterial(*made);
    *material = Wrap<BXMaterialHandle>(made);
  });
}

BXResult BXMaterialRelease(BXMaterialHandle* material) {
  if (const BXResult checked = bxapi::CheckRelease(material)) return checked;
  return CatchAll([&] {
    CMaterial* const object = Unwrap(*material);
    if (IsHeldElsewhere(*object)) return BX_RESULT_FAILED;
    {
      OperationGuard guard(OperationCode::kReleaseMaterial, UndoManagerOf(object));
      object->Erase();
    }
    *material = nullptr;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXMaterialSetColor(BXMaterialHandle material, const BXColor* color) {
  if (!material) return BX_RESULT_INVALID_OBJECT;
  if (!color) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    CMaterial* const object = Unwrap(material);
    OperationGuard guard(OperationCode::kSetProperty, UndoManagerOf(object));
    object->SetColor(bxapi::FromRecord(*color));
    const double alpha = color->alpha / kMaxByte;
    object->SetUseTransparency(alpha < 1.0);
    if (alpha < 1.0) object->SetTransparency(1.0 - alpha);
    // A textured material that is given a colour is tinted with it.
    if (object->GetMaterialType() == MaterialType::kTexture) {
      object->SetMaterialType(MaterialType::kColorizedTexture);
      object->SetColorizeType(ColorizeType::kRelative);
    }
  });
}

BXResult BXMaterialGetColor(BXMaterialHandle material, BXColor* color) {
  if (!material) return BX_RESULT_INVALID_OBJECT;
  if (!color) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CMaterial* const object = Unwrap(material);
    const CColor own = object->GetColor();
    if (own.GetWord() == 0) return BX_RESULT_NO_VALUE;
    BXColor reported = bxapi::ToRecord(own);
    if (object->GetUseTransparency()) reported.alpha = OpacityByte(object->GetTransparency());
    *color = reported;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXMaterialSetName(BXMaterialHandle material, const char* name) {
  if (!material) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    const quillo_ustring given = bxapi::FromUTF8(name);
    // A material without a name fails the check of a load, which drops the faces whose backs it paints.
    if (given.IsEmpty()) return BX_RESULT_FAILED;
    CMaterial* const object = Unwrap(material);
    OperationGuard guard(OperationCode::kSetProperty, UndoManagerOf(object));
    object->SetName(given);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXMaterialGetName(BXMaterialHandle material, BXStringHandle* name) {
  if (!material) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = bxapi::CheckStringOutput(name)) return checked;
  return CatchAll([&] { bxapi::SetString(name, WithoutBrackets(Unwrap(material)->GetDisplayName())); });
}

BXResult BXMaterialSetTexture(BXMaterialHandle material, BXTextureHandle texture) {
  return CatchAll([&] {
    if (!material || !texture) return BX_RESULT_INVALID_OBJECT;
    CMaterial* const object = Unwrap(material);
    OperationGuard guard(OperationCode::kGeneral, UndoManagerOf(object));
    CTexture* const given = Unwrap(texture);
    const CDib* const image = given->GetDib();
    if (!image || !image->HasEncodedImage()) return BX_RESULT_FAILED;
    // A texture belongs to one material at most: its former material lets it go, so that only this one erases it. A
    // texture that belongs elsewhere, as a material of another model, ends with its owner and is not taken. It moves,
    // so one of a material that a loose object of the caller's holds for itself is the caller's to give.
    auto* const former = DynamicDownCast<CMaterial>(given->GetParent());
    const CEntity* const holder = former ? static_cast<const CEntity*>(former) : given;
    const bxapi::Home home = bxapi::Home::Of(*object);
    if (!bxapi::MayRefer(home, holder) && !bxapi::Home::Of(*holder).IsCallers()) return BX_RESULT_FAILED;
    if (former && former != object && former->GetTexture() == given) {
      // The former material's change is a step of its own model's history, and of none for one of the caller's: a
      // model's history that named the caller's material would read it after it joined another model and ended there.
      OperationGuard own(OperationCode::kGeneral, UndoManagerOf(former));
      former->LetGoOfTexture();
    }
    object->SetColor(given->GetAverageColor());
    object->SetTexture(given);
    object->SetMaterialType(MaterialType::kTexture);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXMaterialGetTexture(BXMaterialHandle material, BXTextureHandle* texture) {
  if (!material) return BX_RESULT_INVALID_OBJECT;
  if (!texture) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CTexture* const own = Unwrap(material)->GetTexture();
    if (!own) return BX_RESULT_NO_VALUE;
    *texture = Wrap<BXTextureHandle>(own);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXMaterialGetOpacity(BXMaterialHandle material, double* opacity) {
  if (!material) return BX_RESULT_INVALID_OBJECT;
  if (!opacity) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *opacity = Unwrap(material)->GetOpacity(); });
}

BXResult BXMaterialSetOpacity(BXMaterialHandle material, double opacity) {
  if (!material) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    // Written so that NaN, which fails every comparison, is out of range too.
    if (!(opacity >= 0.0 && opacity <= 1.0)) return BX_RESULT_OUT_OF_RANGE;
    CMaterial* const object = Unwrap(material);
    OperationGuard guard(OperationCode::kSetProperty, UndoManagerOf(object));
    object->SetTransparency(1.0 - opacity);
    object->SetUseTransparency(opacity < 1.0);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXMaterialGetUseOpacity(BXMaterialHandle material, bool* use_opacity) {
  if (!material) return BX_RESULT_INVALID_OBJECT;
  if (!use_opacity) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *use_opacity = Unwrap(material)->GetUseTransparency(); });
}

BXResult BXMaterialSetUseOpacity(BXMaterialHandle material, bool use_opacity) {
  if (!material) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CMaterial* const object = Unwrap(material);
    OperationGuard guard(OperationCode::kSetProperty, UndoManagerOf(object));
    object->SetUseTransparency(use_opacity);
  });
}

BXResult BXMaterialSetType(BXMaterialHandle material, int32_t type) {
  if (!material) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CMaterial* const object = Unwrap(material);
    OperationGuard guard(OperationCode::kSetProperty, UndoManagerOf(object));
    if (IsMaterialType(type)) object->SetMaterialType(static_cast<MaterialType>(type));
  });
}

BXResult BXMaterialGetType(BXMaterialHandle material, int32_t* type) {
  if (!material) return BX_RESULT_INVALID_OBJECT;
  if (!type) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *type = static_cast<int32_t>(Unwrap(material)->GetMaterialType()); });
}
