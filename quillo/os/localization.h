#pragma once

#include <map>
#include <string_view>

#include "quillo/utils/ustring.h"

// Translation of user-visible texts. Keys are UTF-8; until a table is loaded every key is its own text.
namespace quillo::utils {

class LocalizedStringTable {
 public:
  /// The process-wide table.
  static LocalizedStringTable& Get();

  /// Adds the entries of a file whose lines read "key" = "text". Known keys keep their texts.
  bool Load(const quillo_ustring& path);
  /// Without a translation, gives false and the key as the text.
  bool Lookup(const quillo_ustring& key, quillo_ustring& text) const;

 private:
  std::map<quillo_ustring, quillo_ustring> texts_;
};

/// Loads a translation file into the process-wide table; false when it cannot be opened.
bool LoadLocalizedStrings(const quillo_ustring& path);

/// Without a translation, gives false and the key as the text.
bool TryGetLocalizedString(std::string_view key, quillo_ustring& text);
quillo_ustring GetLocalizedString(std::string_view key);
quillo_ustring GetLocalizedString(std::string_view key, std::string_view default_text);

/// The key's text, used as a template for quillo_ustring::Format().
template <typename... Arguments>
quillo_ustring FormatLocalized(std::string_view key, const Arguments&... arguments) {
  quillo_ustring text;
  text.Format(GetLocalizedString(key), arguments...);
  return text;
}

}  // namespace quillo::utils
