#include "quillo/os/localization.h"

#include <optional>
#include <string>

#include "quillo/os/text_file.h"

namespace quillo::utils {
namespace {

/// The text between the next two double quotes, unescaped; `position` moves past them.
std::optional<quillo_ustring> TakeQuoted(const quillo_ustring& line, size_t& position) {
  const size_t open = line.Find(u'"', position);
  const size_t close = open == quillo_ustring::kNotFound ? open : line.Find(u'"', open + 1);
  if (close == quillo_ustring::kNotFound) return std::nullopt;
  position = close + 1;
  quillo_ustring text = line.Substring(open + 1, close - open - 1);
  text.Replace(u"\\r", u"\r");
  text.Replace(u"\\n", u"\n");
  text.Replace(u"\\t", u"\t");
  return text;
}

quillo_ustring DecodeKey(std::string_view bytes) {
  quillo_ustring key(bytes);
  if (key.IsEmpty()) key.SetFromMultiByte(std::string(bytes).c_str());
  return key;
}

}  // namespace

LocalizedStringTable& LocalizedStringTable::Get() {
  static LocalizedStringTable table;
  return table;
}

bool LocalizedStringTable::Load(const quillo_ustring& path) {
  CTextFile file;
  if (!file.Open(path)) return false;
  for (quillo_ustring line; file.ReadLine(line);) {
    if (!line.View().starts_with(u'"')) continue;
    size_t position = 0;
    if (const std::optional<quillo_ustring> key = TakeQuoted(line, position)) {
      texts_.try_emplace(*key, TakeQuoted(line, position).value_or(quillo_ustring()));
    }
  }
  return true;
}

bool LocalizedStringTable::Lookup(const quillo_ustring& key, quillo_ustring& text) const {
  const auto entry = key.IsEmpty() ? texts_.end() : texts_.find(key);
  const bool found = entry != texts_.end();
  text = found ? entry->second : key;
  return found;
}

bool LoadLocalizedStrings(const quillo_ustring& path) { return LocalizedStringTable::Get().Load(path); }

bool TryGetLocalizedString(std::string_view key, quillo_ustring& text) {
  return LocalizedStringTable::Get().Lookup(DecodeKey(key), text);
}

quillo_ustring GetLocalizedString(std::string_view key) {
  quillo_ustring text;
  TryGetLocalizedString(key, text);
  return text;
}

quillo_ustring GetLocalizedString(std::string_view key, std::string_view default_text) {
  quillo_ustring text;
  return TryGetLocalizedString(key, text) ? text : quillo_ustring(default_text);
}

}  // namespace quillo::utils
