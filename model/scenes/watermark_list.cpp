/*
 * Holds counted references to watermarks around a null separator, and saves and loads them as XML.
 * Whatever puts a watermark into the list also takes a reference, which Remove() and Clear() give
 * back. Writing puts the settings of a watermark on its entry element and passes on a path for its
 * image in the references folder of the current document persister. Reading goes through the
 * current watermark manager, so that a watermark the model already has is shared and a clashing
 * name is changed.
 */
#include "model/scenes/watermark_list.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/entity/image_references_xml.h"
#include "model/materials/dib.h"
#include "model/materials/watermark.h"
#include "model/scenes/watermark_manager.h"
#include "model/schemas/document_persister.h"
#include "quillo/os/path.h"
#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"

namespace {

// Besides naming the element and its factory, this is handed to the image writer and the image
// reader alike, so both work under the same class.
const quillo::XmlClassInfo kClassInfo("CWatermarkList", "wmlist",
                                      quillo::NamespaceUri(quillo::XmlNamespace::kWatermarkList), 0, 0,
                                      quillo::CreateXmlObject<CWatermarkList>);

// WriteXML() and ReadXML() both build their element names here, which keeps the namespace the same
// on both sides.
quillo_ustring ListName(const char* local_name) {
  return quillo::ExpandedName(quillo::XmlNamespace::kWatermarkList, local_name);
}

bool SameText(const quillo_ustring& a, const quillo_ustring& b) { return a.CompareNoCase(b.View()) == 0; }

/// The file name without its folder, which a name from elsewhere may give with either separator.
quillo_ustring BareFileName(const quillo_ustring& path) {
  // Both separators count, whichever comes last: "a\b/c.png" gives "c.png". A path without one
  // comes back whole.
  const size_t separator = path.FindLastOf(u"\\/");
  return separator == quillo_ustring::kNotFound ? path : path.Substring(separator + 1);
}

void WriteEntry(quillo::IXMLOutput& output, const CWatermark* watermark) {
  // The separator entry has a name and nothing else, so ReadEntry() must test the name before it
  // asks for settings.
  if (!watermark) {
    output.SetAttribute("name", kModelSpaceSeparator);
    return;
  }
  const CWatermarkFileInfo& info = watermark->GetFileInfo();
  output.SetAttribute("name", watermark->GetName());
  output.SetAttribute("info_found", info.found);
  output.SetAttribute("info_filename", info.file_name);
  output.SetAttribute("info_time", info.time.LowPart());
  output.SetAttribute("position", watermark->GetPosition());
  output.SetAttribute("tiled", watermark->IsTiled());
  output.SetAttribute("stretched", watermark->IsStretched());
  output.SetAttribute("maintainAR", watermark->GetMaintainAspectRatio());
  output.SetAttribute("background", watermark->IsBackground());
  output.SetAttribute("intensForAlpha", watermark->GetIntensityForAlpha());
  output.SetAttribute("alphaScale", watermark->GetAlphaScale());
  output.SetAttribute("scale", watermark->GetScale());
  const CDib* dib = watermark->GetDib();
  quillo_ustring name = BareFileName(info.file_name);
  // An image that cannot be saved in the format of its file name is written as PNG, and the
  // extension has to follow: "logo.xyz" becomes "logo.png". Only the name of the written image
  // changes; "info_filename" above keeps the original.
  if (dib && !dib->CanSaveAs(utils::GetFileExtension(name))) {
    name = utils::AddExtension(utils::RemoveExtension(name), "png");
  }
  quillo::DocumentPersister* persister = quillo::DocumentPersister::GetCurrent();
  // Asking for the references folder also creates it when needed. Without a current persister the
  // folder part stays empty.
  const quillo_ustring folder = persister ? persister->GetReferencesFolder() : quillo_ustring();
  quillo::WriteImageList(output, kClassInfo, dib, utils::AppendPath(folder, name));
}

/// The settings of an entry, each of which must be there.
struct EntrySettings {
  bool found = false;
  quillo_ustring file_name;
  int32_t time = 0;
  int32_t position = 0;
  bool tiled = false;
  bool stretched = false;
  bool maintain_aspect_ratio = false;
  bool background = false;
  bool intensity_for_alpha = false;
  double alpha_scale = 0;
  double scale = 0;

  // Stops at the first attribute that is missing or unreadable, leaving the later fields at their
  // defaults. The settings are therefore usable only when this returns true.
  bool Read(const quillo::IXMLInput& input) {
    return input.ReadAttribute("info_found", found) && input.ReadAttribute("info_filename", file_name) &&
           input.ReadAttribute("info_time", time) && input.ReadAttribute("position", position) &&
           input.ReadAttribute("tiled", tiled) && input.ReadAttribute("stretched", stretched) &&
           input.ReadAttribute("maintainAR", maintain_aspect_ratio) && input.ReadAttribute("background", background) &&
           input.ReadAttribute("intensForAlpha", intensity_for_alpha) &&
           input.ReadAttribute("alphaScale", alpha_scale) && input.ReadAttribute("scale", scale);
  }
};

/// The package must not hand out again an image that goes with the watermark, which is about to be erased.
void ForgetImageHeldOnlyBy(const CWatermark& watermark) {
  const CDib* dib = watermark.GetDib();
  quillo::DocumentPersister* persister = quillo::DocumentPersister::GetCurrent();
  // A count of 1 means that the watermark is the sole holder of the image. An image with other
  // holders stays registered, since they outlive the watermark.
  if (!dib || dib->GetRefCount() != 1 || !persister) return;
  // Id 0 means that the persister has no record of the image, so there is nothing to forget.
  if (const uint32_t id = persister->FindReferenceId(dib)) persister->SetReferenceId(id, nullptr);
}

/// Null inside the optional for the separator; nothing when the entry cannot be read. A watermark equal to one of the
/// manager's is replaced by the manager's own.
std::optional<CWatermark*> ReadEntry(quillo::IXMLInput& input, const CWatermarkManager& manager) {
  quillo_ustring name;
  if (!input.ReadAttribute("name", name)) return std::nullopt;
  if (name == quillo_ustring(kModelSpaceSeparator)) return nullptr;
  EntrySettings settings;
  if (!settings.Read(input)) return std::nullopt;
  // The image is read only after the settings are complete, and an entry without one is refused as
  // a whole.
  CDib* dib = quillo::ReadImageList(input, kClassInfo);
  if (!dib) return std::nullopt;
  EntityPtr<CWatermark> watermark(new CWatermark);
  watermark->SetName(name);
  watermark->SetDib(dib);
  watermark->SetFileName(settings.file_name);
  watermark->SetFileInfo(settings.file_name, settings.found, CLocalTime(static_cast<int64_t>(settings.time)));
  watermark->SetPosition(settings.position);
  watermark->SetTiled(settings.tiled);
  watermark->SetStretched(settings.stretched);
  watermark->SetMaintainAspectRatio(settings.maintain_aspect_ratio);
  watermark->SetBackground(settings.background);
  watermark->SetIntensityForAlpha(settings.intensity_for_alpha);
  watermark->SetScale(settings.scale);
  watermark->SetAlphaScale(settings.alpha_scale);
  // Equality is tested while the watermark still has the name from the file. Renaming it first
  // could hide a match and leave the model with two copies.
  if (CWatermark* equal = manager.FindEqual(*watermark)) {
    ForgetImageHeldOnlyBy(*watermark);
    return equal;
  }
  // Reached only by a watermark that differs from those of the manager, so an equal name here is a
  // real clash and the newcomer gives way.
  if (manager.FindByName(watermark->GetName())) watermark->SetName(manager.MakeUniqueName(watermark->GetName()));
  return watermark.release();
}

}  // namespace

// Keeps the order within each section: with [A, null, C], a background B gives [A, B, null, C] and
// an overlay D gives [A, null, C, D]. The separator is added only to an empty vector, so a vector
// with entries must already have one. References are left to the caller.
void InsertIntoArrangement(std::vector<CWatermark*>& watermarks, CWatermark* watermark, bool background) {
  if (watermarks.empty()) watermarks.push_back(nullptr);
  if (background) {
    watermarks.insert(std::find(watermarks.begin(), watermarks.end(), nullptr), watermark);
  } else {
    watermarks.push_back(watermark);
  }
}

CWatermarkList::CWatermarkList(const std::vector<CWatermark*>& watermarks) : watermarks_(watermarks) {
  for (CWatermark* watermark : watermarks_) {
    if (watermark) watermark->AddRef();
  }
}

void CWatermarkList::Clear() {
  // The member is emptied before the first release, so code that a release sets off finds an empty
  // list and no entry that is already gone.
  for (CWatermark* watermark : std::exchange(watermarks_, {})) {
    if (watermark) watermark->Release();
  }
}

CWatermark* CWatermarkList::GetAt(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return watermarks_[static_cast<size_t>(index)];
}

bool CWatermarkList::Contains(const CWatermark* watermark) const {
  // Null is ruled out first, because the search would otherwise find the separator and report it
  // as a watermark.
  return watermark && std::find(watermarks_.begin(), watermarks_.end(), watermark) != watermarks_.end();
}

bool CWatermarkList::Remove(CWatermark* watermark) {
  if (!Contains(watermark)) return false;
  // The entry leaves the list before the reference is given up, since the release may destroy the
  // watermark.
  watermarks_.erase(std::find(watermarks_.begin(), watermarks_.end(), watermark));
  watermark->Release();
  // In a proper arrangement the one entry left is the separator: [A, null] becomes [null] and then
  // empty.
  if (watermarks_.size() == 1) watermarks_.clear();
  return true;
}

bool CWatermarkList::IsEqual(const CWatermarkList& other) const {
  // With both end iterators given, lists of different length compare as unequal instead of being
  // read past the end. Two separators match, but a separator never matches a watermark.
  return std::equal(watermarks_.begin(), watermarks_.end(), other.watermarks_.begin(), other.watermarks_.end(),
                    [](const CWatermark* a, const CWatermark* b) { return (!a && !b) || (a && b && a->IsEqual(*b)); });
}

void CWatermarkList::AddUnique(CWatermark* watermark, bool background) {
  if (!watermark) return;
  const auto held = [this](auto predicate) { return std::any_of(watermarks_.begin(), watermarks_.end(), predicate); };
  // This must come before the name test, because an equal watermark would also share the name and
  // be renamed for nothing. No reference is taken when it is dropped.
  if (held([watermark](const CWatermark* w) { return w && w->IsEqual(*watermark); })) return;
  if (held([watermark](const CWatermark* w) { return w && SameText(w->GetName(), watermark->GetName()); })) {
    if (const CWatermarkManager* manager = CWatermarkManager::GetCurrentWatermarkManager()) {
      // The rename changes the caller's own object, not a copy. Names are unique among the
      // manager's watermarks, which is where the number is looked up. Without a manager the
      // watermark goes in under its old name.
      watermark->SetName(manager->MakeUniqueName(watermark->GetName()));
    }
  }
  InsertIntoArrangement(watermarks_, watermark, background);
  watermark->AddRef();
}

void CWatermarkList::AddAll(const CWatermarkList& other) {
  // Entries before the null belong to the background and those after it to the overlays, so the
  // flag turns once, at the separator. The separator itself is not passed on;
  // InsertIntoArrangement() supplies one if this list is empty.
  bool background = true;
  // A copy, since the other list may be this one.
  const std::vector<CWatermark*> entries = other.watermarks_;
  for (CWatermark* watermark : entries) {
    if (!watermark) {
      background = false;
      continue;
    }
    AddUnique(watermark, background);
  }
}

// XML

const quillo::XmlClassInfo& CWatermarkList::GetClassInfo() { return kClassInfo; }

bool CWatermarkList::WriteXML(quillo::IXMLOutput& output) const {
  // The count includes the separator, so [A, null, B] is written as 3. ReadXML() compares it with
  // the number of entry elements. An empty list is written as 0 with no list element.
  output.SetAttribute("count", GetCount());
  if (watermarks_.empty()) return true;
  const quillo::ScopedXmlElement list(output, ListName("screenimages"));
  for (const CWatermark* watermark : watermarks_) {
    const quillo::ScopedXmlElement entry(output, ListName("screenimage"));
    WriteEntry(output, watermark);
  }
  return true;
}

bool CWatermarkList::ReadXML(quillo::IXMLInput& input) {
  const CWatermarkManager* manager = CWatermarkManager::GetCurrentWatermarkManager();
  int32_t count = 0;
  if (!manager || !input.ReadAttribute("count", count) || count < 0) return false;
  // Counts the entries of this call alone, since they are appended to whatever the list already
  // holds.
  int32_t read = 0;
  if (const quillo::ScopedXmlChild list{input, ListName("screenimages")}) {
    const quillo_ustring entry_name = ListName("screenimage");
    if (const quillo::ScopedXmlChild entry{input, entry_name}) {
      do {
        const std::optional<CWatermark*> watermark = ReadEntry(input, *manager);
        // An empty optional is a failed entry, whereas a null pointer inside it is the separator
        // and is stored like any other entry.
        if (!watermark) return false;
        if (*watermark) (*watermark)->AddRef();
        watermarks_.push_back(*watermark);
        ++read;
      } while (input.NextSibling(entry_name));
    }
  }
  // A missing list element leaves 0 here, which is right only for a count of 0.
  return read == count;
}
