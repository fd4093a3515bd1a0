#include "model/components/group.h"

// The record is the instance's, read by the instance's schema.
constinit const CRuntimeClass CGroup::kClass =
    CRuntimeClass::Persistent<CGroup, CComponentInstance>("CGroup", ClassSchemas::Always(1));

std::unique_ptr<CEntity> CGroup::Clone() const { return std::make_unique<CGroup>(*this); }
