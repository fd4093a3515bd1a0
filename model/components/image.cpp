#include "model/components/image.h"

#include "model/materials/material.h"

// The record is the instance's, read by the instance's schema.
constinit const CRuntimeClass CImage::kClass =
    CRuntimeClass::Persistent<CImage, CComponentInstance>("CImage", ClassSchemas::Always(1));

void CImage::ReleaseOwnMaterial() {
  CMaterial* material = GetMaterial();
  if (!material) return;
  material->ReleaseUse(/*notify=*/true);
  PutMaterial(nullptr);
}

void CImage::Load(CArchive& archive) {
  CComponentInstance::Load(archive);
  ReleaseOwnMaterial();
}

void CImage::Store(CArchive& archive) const {
  CComponentInstance::Store(archive);
  const_cast<CImage*>(this)->ReleaseOwnMaterial();
}
