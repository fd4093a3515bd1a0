#include "model/entity/instance_path.h"

#include <algorithm>

int CInstancePath::Append(const CInstancePath& other) {
  // By index, since the other path may be this one.
  const int count = other.GetCount();
  for (int index = 0; index < count; ++index) Push(other.entries_[index]);
  return count;
}

bool CInstancePath::Contains(const CEntity* entity) const {
  return entity && std::find(begin(), end(), entity) != end();
}

bool CInstancePath::IsEqualUpTo(const CInstancePath& other, int count) const {
  return &other == this || CommonPrefixLength(other) >= count;
}

int CInstancePath::CommonPrefixLength(const CInstancePath& other) const {
  return static_cast<int>(std::mismatch(begin(), end(), other.begin(), other.end()).first - begin());
}
