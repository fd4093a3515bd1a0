#pragma once

#include "model/base_types.h"

/// Chooses the faces that CComponent::ComputeFaceArea() sums, and hears of each step into and out of a placed
/// definition: EnterDefinition, then EnterInstance, the definition's faces, then LeaveInstance and LeaveDefinition.
class IFaceAreaFilter {
 public:
  virtual ~IFaceAreaFilter() = default;
  virtual bool Accepts(const CFace& face) = 0;
  virtual void EnterDefinition(const CComponentDefinition& /*definition*/) {}
  virtual void EnterInstance(const CComponentInstance& /*instance*/) {}
  virtual void LeaveInstance(const CComponentInstance& /*instance*/) {}
  virtual void LeaveDefinition(const CComponentDefinition& /*definition*/) {}
};
