// Making a schema from an XML-schema document: reading, loading its imports as a tree, resolving and packing.

#include <algorithm>
#include <utility>
#include <vector>

#include "model/schemas/schema.h"
#include "model/schemas/schema_type.h"
#include "model/schemas/schema_zip_file.h"
#include "model/schemas/xsd_schema_reader.h"
#include "quillo/os/file_system.h"
#include "quillo/os/localization.h"
#include "quillo/os/path.h"
#include "quillo/utils/progress_reporter.h"

namespace {

/// Refuses every location.
class NoDownload final : public SchemaDownloadHelper {
 public:
  bool DownloadSchema(const quillo_ustring& /*location*/, const quillo_ustring& /*local_path*/) override {
    return false;
  }
};

NoDownload built_in_download;
// Never null, because SetImpl() puts the built-in helper in place of null.
SchemaDownloadHelper* download_helper = &built_in_download;

// Each import is one level deeper than its parent; a parent at this depth can load no more.
constexpr int32_t kMaxImportDepth = 256;

bool IsCancelled(IProgressReporter* progress) { return progress && progress->IsCancelled(); }

void ShowImporting(IProgressReporter* progress, const quillo_ustring& name) {
  if (progress) progress->SetMessage(utils::FormatLocalized("Importing %s...", name));
}

/// The path with "." and ".." worked out against the names before them, made absolute first.
std::vector<quillo_ustring> LexicalSteps(const quillo_ustring& path) {
  const quillo_ustring absolute =
      utils::IsRelativePath(path) ? utils::AppendPath(utils::GetCurrentFolder(), path) : utils::CanonicalizePath(path);
  std::vector<quillo_ustring> steps;
  for (const quillo_ustring& step : absolute.Split(u"/")) {
    if (step == u".") continue;
    if (step == u"..") {
      if (!steps.empty()) steps.pop_back();
      continue;
    }
    steps.push_back(step);
  }
  return steps;
}

}  // namespace

bool SchemaDownloadHelper::Download(const quillo_ustring& location, const quillo_ustring& local_path) {
  return download_helper->DownloadSchema(location, local_path);
}

// Gives back the helper replaced, so a caller can restore it later. Only the pointer is kept, so
// the helper must live as long as it is installed.
SchemaDownloadHelper* SchemaDownloadHelper::SetImpl(SchemaDownloadHelper* helper) {
  return std::exchange(download_helper, helper ? helper : &built_in_download);
}

void CSchema::Discard(CSchema* schema) {
  if (!schema) return;
  // Only an open operation can take the schema; otherwise nothing would ever free it or its work folder.
  const ScopedUndoRecording recording(GetRecordingOperation() != nullptr);
  schema->Erase();
}

bool CSchema::AddIncludedFile(const quillo_ustring& path) {
  if (std::find(included_files_.begin(), included_files_.end(), path) != included_files_.end()) return false;
  included_files_.push_back(path);
  return true;
}

// The locations keep the order in which they were added, and FinishLoad() loads them in that
// order.
bool CSchema::AddImportLocation(const quillo_ustring& location) {
  if (std::find(import_locations_.begin(), import_locations_.end(), location) != import_locations_.end()) {
    return false;
  }
  import_locations_.push_back(location);
  return true;
}

bool CSchema::MayReadSchemaFile(const quillo_ustring& path) const {
  // The flag of the root decides for the whole tree, so an import at any depth is confined along
  // with it.
  const CSchema* root = root_ ? root_ : this;
  if (!root->confined_) return true;
  const quillo_ustring& work_folder = root->GetCurrentWorkFolder();
  // A confined tree without a work folder may read nothing.
  if (work_folder.IsEmpty()) return false;
  const std::vector<quillo_ustring> folder = LexicalSteps(work_folder);
  const std::vector<quillo_ustring> file = LexicalSteps(path);
  // Whole steps are compared, not characters: for the folder /w/a, the file /w/a/x.xsd passes
  // while /w/ab/x.xsd does not. The file must have more steps than the folder, which also keeps
  // std::equal within its range.
  return file.size() > folder.size() && std::equal(folder.begin(), folder.end(), file.begin());
}

// Loads one document and, through CheckNameAndFinishLoad() and FinishLoad(), recursively its
// imports. Null comes with a code telling why, and the schema begun has then been discarded.
CSchema* CSchema::LoadFromXsd(const quillo_ustring& location, CSchema* parent, IProgressReporter* progress,
                              int* result) {
  int code = kSchemaImported;
  CSchema* schema = nullptr;
  const quillo_ustring found = FindFileIgnoringCase(location);
  // A file that is there but that the parent may not read is treated like a missing one, and its
  // location goes to the download helper.
  const bool readable = utils::IsFile(found) && (!parent || parent->MayReadSchemaFile(found));
  quillo_ustring local_path = found;
  if (parent && parent->import_depth_ >= kMaxImportDepth) {
    // A chain of imports this long is no schema that anyone writes; it would only exhaust the stack.
    if (result) *result = kSchemaUnreadable;
    return nullptr;
  }
  if (!readable) {
    local_path = utils::AppendPath(utils::GetTempFolder(), utils::GetFileName(location, true));
    if (!SchemaDownloadHelper::Download(location, local_path)) code = kSchemaNotLocal;
  }
  if (code == kSchemaImported) {
    schema = new CSchema;
    if (parent) {
      schema->root_ = parent->root_;
      schema->import_depth_ = parent->import_depth_ + 1;
    }
    // A downloaded schema keeps its original location, not the path of the temporary copy.
    schema->SetSchemaFilePath(readable ? found : location);
    ShowImporting(progress, schema->GetSchemaFileName());
    schema->progress_ = progress;
    XsdSchemaReader reader(*schema);
    const bool read = reader.Read(local_path, progress);
    schema->progress_ = nullptr;
    if (!read) {
      code = reader.WasCancelled() ? kSchemaImportCancelled : kSchemaUnreadable;
      Discard(schema);
      schema = nullptr;
    } else {
      // This has to be asked before the check below, which erases the schema when another one has
      // its name; after that the schema may no longer be touched.
      const CSchema* known = schema->FindSchemaInTree(schema->GetName());
      const bool erased_for_its_name = known && known != schema;
      code = schema->CheckNameAndFinishLoad(progress);
      if (code != kSchemaImported) {
        // A failure passed up from an import of this schema leaves it to be erased here.
        if (!erased_for_its_name) {
          // FinishLoad() has entered an import in the tree before it could fail, so it is taken
          // out before it is erased.
          if (parent) schema->UnregisterFromTree(schema);
          Discard(schema);
        }
        schema = nullptr;
      }
    }
  }
  if (result) *result = code;
  return schema;
}

// With kSchemaNameKnown this object has already been discarded, and the caller must not use it or
// discard it again.
int CSchema::CheckNameAndFinishLoad(IProgressReporter* progress) {
  const CSchema* known = FindSchemaInTree(GetName());
  if (known && known != this) {
    Discard(this);
    return kSchemaNameKnown;
  }
  return FinishLoad(progress);
}

int CSchema::CheckImportCycle(const CSchema* imported, IProgressReporter* progress) const {
  // Only a schema that imports this one directly is refused. A longer cycle is kept, and every walk over the imports
  // guards against it on its own.
  quillo_ustring own_name = file_name_;
  // File names are compared in lower case, so Base.xsd and base.xsd count as the same schema.
  own_name.MakeLower();
  for (size_t index = 0; index < imported->imported_.size(); ++index) {
    if (index > 0 && IsCancelled(progress)) return kSchemaImportCancelled;
    quillo_ustring name = imported->imported_[index]->file_name_;
    name.MakeLower();
    if (name.Compare(own_name) == 0) return kSchemaImportCycle;
  }
  return kSchemaImported;
}

int CSchema::FinishLoad(IProgressReporter* progress) {
  // Registration comes before the imports are loaded, so one that refers back to this schema can
  // find it in the tree instead of loading it again.
  if (root_ && root_ != this) RegisterInTree(this);
  // Runs over a copy, so a change to the list during the nested loads cannot upset the loop.
  for (const quillo_ustring& location : std::vector<quillo_ustring>(import_locations_)) {
    CSchema* imported = FindSchemaInTree(utils::GetFileName(location, false));
    if (!imported) {
      int code = kSchemaImported;
      imported = LoadFromXsd(location, this, progress, &code);
      // One import that cannot be loaded fails the whole schema, with the import's own code.
      if (!imported) return code;
    }
    // A direct cycle is no failure: the import is just left out of the list and loading goes on. A
    // cancellation noticed in the check is reported by the next line.
    if (CheckImportCycle(imported, progress) == kSchemaImported) imported_.push_back(imported);
    if (IsCancelled(progress)) return kSchemaImportCancelled;
  }
  const auto by_name = [](const CSchema* a, const CSchema* b) {
    return a->GetDisplayName().CompareNoCase(b->GetDisplayName()) < 0;
  };
  // Both sorts ignore case and are stable, so names that differ only in case keep their earlier
  // order.
  std::stable_sort(imported_.begin(), imported_.end(), by_name);
  const auto by_local_name = [](const CSchemaType* a, const CSchemaType* b) {
    return a->GetLocalName().CompareNoCase(b->GetLocalName()) < 0;
  };
  std::stable_sort(types_.begin(), types_.end(), by_local_name);
  // Resolving waits until the imports are loaded and linked, and also runs over a copy of the
  // list.
  for (CSchemaType* type : std::vector<CSchemaType*>(types_)) {
    type->Resolve(*this);
    if (IsCancelled(progress)) return kSchemaImportCancelled;
  }
  if (active_) ResetPackage();
  // Only the root of a tree is packed, and only when it has no package yet; one made by
  // CreateFromZipFile() brings its own.
  if (root_ != this || package_) return kSchemaImported;

  const quillo_ustring path = utils::CreateUniqueTempFile(GetName(), "bxc");
  if (path.IsEmpty()) return kSchemaUnreadable;
  auto* package = SaveToFile(path) ? new CSchemaZipFile(path) : nullptr;
  // The file only serves to build the package and is deleted whether or not saving worked.
  utils::DeleteFile(path);
  if (!package || package->GetSize() == 0) {
    // The package does not belong to the schema before SetZipFile(), so it has to be destroyed
    // here.
    if (package) CEntity::Destroy(package);
    return kSchemaUnreadable;
  }
  SetZipFile(package);
  return kSchemaImported;
}

CSchema* CSchema::CreateFromZipFile(CSchemaZipFile* package, IProgressReporter* progress, int* result) {
  const auto give = [result](int code) {
    if (result) *result = code;
  };
  if (!package) {
    give(kSchemaUnreadable);
    return nullptr;
  }
  // From here on the package goes with the schema: a failure below discards both, so the caller
  // must not use the package afterwards.
  auto* schema = new CSchema(package);
  quillo_ustring path;
  // A step that throws takes the schema, with its package, and the unpacked copy with it.
  try {
    ShowImporting(progress, package->GetName());
    schema->progress_ = progress;
    // A negative size becomes 0 here; cast directly to size_t, -1 would turn into an enormous
    // length.
    path = utils::WriteToUniqueTempFile(package->GetData(), static_cast<size_t>(std::max(package->GetSize(), 0)),
                                        "temp", "bxc");
    bool loaded = false;
    if (!path.IsEmpty()) {
      // The package is outside input: what it names must lie in the folder it is unpacked into.
      schema->confined_ = true;
      // The work folder has to outlast the load, because the confined imports are read from it in
      // CheckNameAndFinishLoad().
      loaded = schema->LoadFromFile(path, /*keep_work_folder=*/true);
    }
    schema->progress_ = nullptr;
    // The path is emptied along with the deletion, so the handler below does not delete the file a
    // second time if a later step throws.
    if (!path.IsEmpty()) utils::DeleteFile(std::exchange(path, {}));
    if (!loaded) {
      // Read before Discard(), which erases the schema holding the flag.
      const bool cancelled = schema->read_cancelled_;
      Discard(schema);
      give(cancelled ? kSchemaImportCancelled : kSchemaUnreadable);
      return nullptr;
    }
    const int code = schema->CheckNameAndFinishLoad(progress);
    // Lifted only now, since the imports are loaded during the call above.
    schema->confined_ = false;
    give(code);
    if (code == kSchemaImported) return schema;
  } catch (...) {
    if (!path.IsEmpty()) utils::DeleteFile(path);
    Discard(schema);
    throw;
  }
  // A top schema finds only itself under its name, so the check has erased nothing.
  Discard(schema);
  return nullptr;
}

// Reads no file and runs no import, so the code is kSchemaImported in every case; progress only
// receives the message.
CSchema* CSchema::CreateCopy(const CSchema& schema, IProgressReporter* progress, int* result) {
  ShowImporting(progress, schema.GetSchemaFileName());
  if (result) *result = kSchemaImported;
  return new CSchema(schema, nullptr);
}
