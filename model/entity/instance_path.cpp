/*
 * Compares instance paths and multiplies the transformations along them. GetInstanceAt decides
 * what counts as a step, and the transformation methods stop at the first entry for which it gives
 * null, so a last entry that is no instance adds nothing.
 */
#include "model/entity/instance_path.h"

#include <algorithm>

#include "model/components/component_instance.h"
#include "quillo/geometry/transformation.h"

int CInstancePath::Append(const CInstancePath& other) {
  // By index, since the other path may be this one.
  const int count = other.GetCount();
  // The count was fixed before the first push, so appending [a, b] to itself ends at [a, b, a, b].
  for (int index = 0; index < count; ++index) Push(other.entries_[index]);
  return count;
}

bool CInstancePath::Contains(const CEntity* entity) const {
  return entity && std::find(begin(), end(), entity) != end();
}

bool CInstancePath::IsEqualUpTo(const CInstancePath& other, int count) const {
  // [a, b, c] and [a, b, d] share 2 entries, which gives true for a count of 2 and false for 3.
  return &other == this || CommonPrefixLength(other) >= count;
}

int CInstancePath::CommonPrefixLength(const CInstancePath& other) const {
  return static_cast<int>(std::mismatch(begin(), end(), other.begin(), other.end()).first - begin());
}

namespace {

bool IsInstanceStep(const CEntity* entity) {
  if (!entity) return false;
  const EntityType type = entity->GetType();
  return type == EntityType::kComponentInstance || type == EntityType::kGroup || type == EntityType::kImage;
}

}  // namespace

CComponentInstance* CInstancePath::GetInstanceAt(int index) const {
  CEntity* entry = GetAt(index);
  return IsInstanceStep(entry) ? DynamicDownCast<CComponentInstance>(entry) : nullptr;
}

CTransformation CInstancePath::GetTransformation() const { return GetTransformationUpTo(-1); }

CTransformation CInstancePath::GetTransformationUpTo(int last) const {
  // With three entries, -1 and 3 both become 2. An empty path gets -1, and the loop does not run.
  if (last < 0 || last >= GetCount()) last = GetCount() - 1;
  CTransformation transformation;
  for (int index = 0; index <= last; ++index) {
    const CComponentInstance* instance = GetInstanceAt(index);
    if (!instance) break;
    // Outer steps stand on the left; swapping the factors would give another result.
    transformation = transformation * instance->GetTransformation();
  }
  return transformation;
}

CTransformation CInstancePath::GetDrawTransformation(ITavikView* view) const {
  if (!view) return GetTransformation();
  CTransformation transformation;
  for (int index = 0; index < GetCount(); ++index) {
    const CComponentInstance* instance = GetInstanceAt(index);
    if (!instance) break;
    transformation = transformation * instance->GetDrawTransformation(*view);
  }
  return transformation;
}
