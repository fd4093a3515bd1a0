#include "model/materials/material.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"

namespace {

/// Stored the front material itself, behind a flag.
constexpr int32_t kSchemaWithFrontMaterial = 1;
/// Stores the back material.
constexpr int32_t kSchemaWithBackMaterial = 3;

/// Files written before this version kept one material for both sides of a
/// transparent face.
bool IsWrittenBefore71() {
  const mfc::CVersionInfo& version = mfc::GetFileVersion();
  return version.GetMajor() < 7 || (version.GetMajor() == 7 && version.GetMinor() == 0);
}

}  // namespace

void CFace::Store(CArchive& archive) const {
  CDrawingElement::Store(archive);
  archive << plane_;
  archive.WriteInt(loops_.GetCount());
  for (int index = 0; index < loops_.GetCount(); ++index) archive.WriteObject(GetLoop(index));
  archive.WriteObject(back_material_);
}

void CFace::Load(CArchive& archive) {
  CDrawingElement::Load(archive);
  archive >> plane_;
  bounds_.SetEmpty();
  LoadLoops(archive);
  LoadMaterials(archive, GetClassSchema<CFace>());
  if (IsWrittenBefore71()) ShareTransparentMaterialOfOldFile();
}

// The array grows as the loops arrive, so that a count alone claims no memory.
// A count that the array cannot hold is bad data, as is one beyond what any
// writer produced.
void CFace::LoadLoops(CArchive& archive) {
  loops_.SetCapacity(0);
  const uint32_t count = archive.Read<uint32_t>();
  constexpr uint32_t kMaxLoops = std::min(kMaxStoredLoopCount, static_cast<uint32_t>(CShortArray<CLoop>::kMaxCount));
  if (count > kMaxLoops) archive.Fail();
  for (uint32_t index = 0; index < count; ++index) {
    CLoop* const loop = archive.ReadObject<CLoop>();
    if (!loop) archive.Fail();
    loops_.Append(loop);
    loop->SetFace(this);
    loop->ComputeIsConvex(plane_.GetNormal(), false);
  }
}

void CFace::LoadMaterials(CArchive& archive, int32_t schema) {
  back_material_ = nullptr;
  if (schema == kSchemaWithFrontMaterial) {
    if (archive.ReadInt() != 0) {
      CMaterial* const front = archive.ReadObject<CMaterial>();
      PutMaterial(front);
      if (front) front->AddUse(false);
    }
    back_material_ = GetMaterial();
  } else if (schema >= kSchemaWithBackMaterial) {
    back_material_ = archive.ReadObject<CMaterial>();
  } else {
    back_material_ = GetMaterial();
  }
  if (back_material_) back_material_->AddUse(false);
  PaintChanged();
}

void CFace::RepaintRead(const CMaterial& read, CMaterial& by) {
  CDrawingElement::RepaintRead(read, by);
  if (back_material_ != &read) return;
  back_material_->ReleaseUse(/*notify=*/false);
  back_material_ = &by;
  back_material_->AddUse(/*notify=*/false);
  PaintChanged();
}

void CFace::ShareTransparentMaterialOfOldFile() {
  CMaterial* const front = GetMaterial();
  if (!back_material_ && front && front->IsTransparent()) {
    back_material_ = front;
    back_material_->AddUse(false);
    PaintChanged();
  } else if (!front && back_material_ && back_material_->IsTransparent()) {
    PutMaterial(back_material_);
    back_material_->AddUse(false);
  }
}
