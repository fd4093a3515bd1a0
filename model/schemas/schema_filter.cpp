/*
 * Reads a plain text of brace-enclosed name lists and answers from it which types are left out and
 * which attributes are hidden. Load() hands the file's text to Parse(), which fills one set of
 * names for each listed type and one global set. Both queries find a type through FindEntry(), and
 * the global set counts only where the type has no names of its own.
 */
#include "model/schemas/schema_filter.h"

#include <string>
#include <string_view>
#include <utility>

#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_type.h"
#include "quillo/mfc/runtime_class.h"
#include "quillo/os/file_system.h"

constinit const CRuntimeClass CSchemaFilter::kClass = CRuntimeClass::Transient<CSchemaFilter, CEntity>("CSchemaFilter");

CSchemaFilter::CSchemaFilter() = default;

CSchemaFilter::CSchemaFilter(const CSchemaFilter& other)
    : CEntity(other), entries_(other.entries_), global_names_(other.global_names_) {}

CSchemaFilter::~CSchemaFilter() = default;

void CSchemaFilter::Erase() {
  entries_.clear();
  global_names_.clear();
  CEntity::Erase();
}

std::unique_ptr<CEntity> CSchemaFilter::Clone() const { return std::make_unique<CSchemaFilter>(*this); }

void CSchemaFilter::Swap(CEntity& other) {
  auto& filter = static_cast<CSchemaFilter&>(other);
  std::swap(entries_, filter.entries_);
  std::swap(global_names_, filter.global_names_);
  CEntity::Swap(other);
}

bool CSchemaFilter::Load(const quillo_ustring& path) {
  if (!utils::IsFile(path)) return false;
  std::string text;
  if (!utils::ReadFileToString(path, text)) return false;
  return Parse(text);
}

CSchemaFilter* CSchemaFilter::LoadFilterFile(const quillo_ustring& path) {
  auto* filter = new CSchemaFilter;
  if (filter->Load(path)) return filter;
  CEntity::Destroy(filter);
  return nullptr;
}

// The lines "Order", "{", "Id", "}", "{", "Note", "}" list the type Order with the one shown
// attribute Id, and hide Note for types that list no names. The result is added to what the filter
// already holds; malformed braces empty it altogether.
bool CSchemaFilter::Parse(const std::string& text) {
  quillo_ustring pending;
  bool entry_open = false;
  bool global_open = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view raw(text.data() + start, end - start);
    // For a last line without a line break this goes one past the size, which ends the loop.
    start = end + 1;
    // The comment is cut off before braces are looked for, so a brace in it does not count, and a
    // line with nothing else is treated as empty.
    if (const size_t comment = raw.find("//"); comment != std::string_view::npos) raw = raw.substr(0, comment);
    quillo_ustring line(raw.data(), raw.size());
    line.Trim();
    // A line with a brace counts as that brace alone and its other text is not read, so a type's
    // name has to stand on a line before it.
    const bool opens = line.Find(u'{') != quillo_ustring::kNotFound;
    const bool closes = line.Find(u'}') != quillo_ustring::kNotFound;
    if (line.IsEmpty()) {
      // Inside a block an empty line is passed over, so that a block may be spaced out.
      if (!entry_open && !global_open) pending.Empty();
    } else if (opens) {
      // Blocks do not nest.
      if (entry_open || global_open) {
        entries_.clear();
        global_names_.clear();
        return false;
      }
      // Without a name directly before it the block is the global one; an empty line in between
      // has already dropped the name.
      if (pending.IsEmpty()) {
        global_open = true;
      } else {
        entry_open = true;
      }
    } else if (closes) {
      if (!entry_open && !global_open) {
        entries_.clear();
        global_names_.clear();
        return false;
      }
      // The name is still pending from before the block was opened, which tells the two kinds of
      // block apart.
      if (pending.IsEmpty()) {
        global_open = false;
      } else {
        entry_open = false;
      }
      pending.Empty();
    } else if (entry_open) {
      entries_[pending].insert(line);
    } else if (global_open) {
      global_names_.insert(line);
    } else {
      pending = line;
      // Makes an empty entry at once, so a type named without a block is listed too.
      entries_[pending];
    }
  }
  return true;
}

const std::set<quillo_ustring>* CSchemaFilter::FindEntry(const CSchemaType& type) const {
  // An entry under the local name wins; the qualified name is tried only when there is none.
  auto entry = entries_.find(type.GetLocalName());
  if (entry == entries_.end()) entry = entries_.find(type.GetName());
  return entry == entries_.end() ? nullptr : &entry->second;
}

bool CSchemaFilter::IsTypeFiltered(const CSchemaType* type) const { return type && !FindEntry(*type); }

bool CSchemaFilter::IsAttributeHidden(const CSchemaType* owner, const CSchemaAttribute& attribute) const {
  if (!owner) return false;
  const std::set<quillo_ustring>* entry = FindEntry(*owner);
  // An entry without names does not hide everything: it falls through to the global names, as does
  // a type that is not listed.
  if (entry && !entry->empty()) return !entry->contains(attribute.GetLocalName());
  return global_names_.contains(attribute.GetLocalName());
}
