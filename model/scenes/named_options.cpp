/*
 * Looks options up in a map keyed by UTF-8 text, so an absent key and an empty value read the
 * same.
 */
#include "model/scenes/named_options.h"

#include <iterator>

quillo_ustring CNamedOptions::GetKeyName(int32_t index) const {
  if (index < 0 || index >= GetKeyCount()) return {};
  return quillo_ustring(std::next(values_.begin(), index)->first);
}

bool CNamedOptions::SetValue(const quillo_ustring& key, const CTypedValue& value) {
  if (key.IsEmpty()) return false;
  if (value.IsEmpty()) {
    // Removing a key that is not stored also counts as success.
    values_.erase(key.ToUTF8());
  } else {
    values_[key.ToUTF8()] = value;
  }
  return true;
}

CTypedValue CNamedOptions::GetValue(const quillo_ustring& key) const {
  const auto found = values_.find(key.ToUTF8());
  return found == values_.end() ? CTypedValue() : found->second;
}
