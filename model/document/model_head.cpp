/*
 * Reads the first part of a model file, up to the preview, description, options, properties and
 * thumbnail, without building a model. A reader walks the archive field by field into a plain head
 * structure, and the three public functions turn that into their own results. Since the fields
 * have no markers, each one present must be consumed in file order, wanted or not. Two numbers
 * decide what is present: the program version that wrote the file and the model's schema in the
 * version map. How far the walk goes depends on the caller, which also decides how much damage it
 * tolerates.
 */
#include "model/document/model_head.h"

#include <memory>
#include <optional>
#include <vector>

#include "model/components/component_behavior.h"
#include "model/document/brixelon_model.h"
#include "model/document/options_manager.h"
#include "model/document/thumbnail.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/undo_recording.h"
#include "model/scenes/options_provider.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/exception.h"
#include "quillo/mfc/file.h"
#include "quillo/mfc/version_map.h"
#include "quillo/os/localization.h"
#include "quillo/utils/typed_value.h"

namespace {

// The first four are compared with the version number of the file's writer, the others with the
// model class's schema. The two scales are unrelated and must not be mixed.
constexpr uint32_t kNumberWithVersionMap = 1022;
constexpr uint32_t kNumberWithGuid = 1046;
constexpr uint32_t kNumberWithBehavior = 1055;
constexpr uint32_t kNumberWithDescription = 1059;
constexpr int32_t kSchemaWithTwoNumbers = 7;
constexpr int32_t kSchemaWithPreview = 4;
constexpr int32_t kSchemaWithReservedNumber = 18;
constexpr int32_t kSchemaWithAttributes = 21;

constexpr char kContributorSeparator[] = " }, ";

/// What a file's head holds, read without a model.
struct Head {
  // A file with a version map newer than this program knows also ends as kNotAModelFile.
  enum class Outcome { kRead, kNotOpened, kNotAModelFile, kFailed };

  Outcome outcome = Outcome::kRead;
  int32_t schema = 0;
  utils::RefPtr<CDib> preview;
  bool has_preview_field = false;
  bool preview_without_data = false;
  quillo_ustring description;
  std::unique_ptr<COptionsManager> options;
  /// Owned here; erased with the head.
  CAttributeContainer* attributes = nullptr;
  utils::RefPtr<CDib> thumbnail;
  bool thumbnail_without_data = false;

  Head() = default;
  Head(const Head&) = delete;
  Head& operator=(const Head&) = delete;
  ~Head() {
    if (attributes) {
      // Erasing must not be recorded for undo: these attributes never belonged to a model.
      const CUndoRecordingGuard suspended;
      attributes->Erase();
    }
  }

  const CAttributeNamed* GetProperties() const {
    return attributes ? attributes->FindDictionary(u"ModelProperties") : nullptr;
  }
};

/// How far a head is read: the preview reader stops after the description, so that a damaged later field does not
/// cost it the preview, and the head reader reads no fields at all of a file older than the model's attributes.
enum class HeadExtent { kThroughDescription, kThroughThumbnail, kThroughThumbnailOfNewerFiles };

/// Reads the fields of the head that the file holds, up to the thumbnail.
class HeadReader {
 public:
  HeadReader(CArchive& archive, Head& head, HeadExtent extent) : archive_(archive), head_(head), extent_(extent) {}

  void Read() {
    if (!ReadModelFileHeader(archive_)) {
      head_.outcome = Head::Outcome::kNotAModelFile;
      return;
    }
    mfc::CVersionInfo version;
    version.Serialize(archive_);
    const uint32_t number = version.ToNumber();
    // The guid and the text are read only to step past them. A file of number 1050 has these and a
    // version map, but neither the behavior (from 1055) nor the description (from 1059).
    if (number >= kNumberWithGuid) {
      archive_.Read<utils::Guid>();
      archive_.ReadString();
    }
    archive_.ReadInt();
    std::unique_ptr<mfc::CVersionMap> table;
    if (number >= kNumberWithVersionMap) table = mfc::ReadVersionMap(archive_);
    // Later steps need a map in any case, so an empty one stands in for a file without one.
    if (!table) table = std::make_unique<mfc::CVersionMap>();
    if (mfc::IsVersionMapNewer(table.get())) {
      head_.outcome = Head::Outcome::kNotAModelFile;
      return;
    }
    // The schema must be taken before the map is moved into the scope object in the next
    // statement. That object has to live until the fields are read, because the objects among them
    // are read under the file's versions.
    head_.schema = table->GetVersion(&CBrixelonModel::kClass);
    const mfc::ScopedVersionMap active(std::move(table));
    ReadFields(number);
  }

 private:
  void ReadFields(uint32_t number) {
    const int32_t schema = head_.schema;
    // Nothing has been read at this point, so the caller must check the schema before it uses any
    // field.
    if (extent_ == HeadExtent::kThroughThumbnailOfNewerFiles && schema < kSchemaWithAttributes) return;
    if (schema >= kSchemaWithTwoNumbers) {
      archive_.ReadInt();
      archive_.ReadInt();
    }
    // With schema 5, for example, the preview is read but neither the two numbers nor this one;
    // with schema 18 all of them are.
    if (schema >= kSchemaWithReservedNumber) archive_.ReadInt();
    if (schema >= kSchemaWithPreview) {
      head_.has_preview_field = true;
      head_.preview = ReadEncodedImage(archive_, &head_.preview_without_data);
      archive_.ReadBool();
    }
    if (number >= kNumberWithBehavior) {
      // The behavior is read into a temporary and dropped; only its bytes have to be passed to
      // reach the description.
      CComponentBehavior behavior;
      behavior.Serialize(archive_);
    }
    if (number >= kNumberWithDescription) archive_ >> head_.description;
    // A file of schema 20 ends here for every extent, with options, attributes and thumbnail left
    // null.
    if (extent_ == HeadExtent::kThroughDescription || schema < kSchemaWithAttributes) return;
    head_.options = COptionsManager::CreateForModel();
    head_.options->Serialize(archive_);
    head_.attributes = archive_.ReadNewObject<CAttributeContainer>();
    head_.thumbnail = ReadEncodedImage(archive_, &head_.thumbnail_without_data);
  }

  CArchive& archive_;
  Head& head_;
  HeadExtent extent_;
};

/// Reads the head with undo recording suspended; the file is read with others allowed to read it.
void ReadHead(const quillo_ustring& path, Head& head, HeadExtent extent = HeadExtent::kThroughThumbnail) {
  mfc::CFile file;
  if (!file.Open(path, mfc::CFile::kModeRead | mfc::CFile::kShareDenyWrite)) {
    head.outcome = Head::Outcome::kNotOpened;
    return;
  }
  // Reading creates entities, such as the attribute container, that must leave no trace in the
  // current undo history.
  const CUndoRecordingGuard suspended;
  CArchive archive(&file, CArchive::kLoad | CArchive::kNoFlushOnDelete, CArchive::kDefaultBufferSize);
  // RunGuarded answers true when the reading broke off. Fields read before that stay in the head,
  // but the outcome marks it as failed, so callers must look at the outcome first.
  if (mfc::RunGuarded([&] { HeadReader(archive, head, extent).Read(); })) head.outcome = Head::Outcome::kFailed;
}

quillo_ustring PropertyText(const Head& head, const char16_t* key) {
  const CAttributeNamed* properties = head.GetProperties();
  if (!properties) return {};
  const CTypedValue value = properties->GetValue(key);
  if (value.GetType() != utils::ValueType::kString) return {};
  const quillo_ustring text = value.GetString();
  // The word "NULL", in upper or lower case, stands for no text in these files.
  return text.CompareNoCase(u"NULL") == 0 ? quillo_ustring() : text;
}

bool PropertyFlag(const Head& head, const char16_t* key) {
  const CAttributeNamed* properties = head.GetProperties();
  const CTypedValue value = properties ? properties->GetValue(key) : CTypedValue();
  return value.GetType() == utils::ValueType::kBool && value.GetBool();
}

/// The "LengthUnit" of the units options, or -1.
int32_t LengthUnitOf(const Head& head) {
  const COptionsProvider* units = head.options ? head.options->FindProvider(u"UnitsOptions") : nullptr;
  if (!units) return -1;
  const CTypedValue value = units->GetValue(u"LengthUnit");
  return value.GetType() == utils::ValueType::kInt ? value.GetInt() : -1;
}

quillo_ustring UnitName(int32_t unit, const std::vector<const char*>& names, bool localized) {
  // This also catches the -1 of LengthUnitOf, which gives an empty name. Unit 2 picks the third
  // name of the list, so the order of the names has to follow the stored numbers.
  if (unit < 0 || unit >= static_cast<int32_t>(names.size())) return {};
  return localized ? utils::GetLocalizedString(names[unit]) : quillo_ustring(names[unit]);
}

// The caller gets an image of its own, which can outlive the head. Null stands alike for no image,
// one without decoded pixels and a failed copy.
std::unique_ptr<imageutils::ImageRep> DecodedCopy(const CDib* image) {
  const imageutils::ImageRep* decoded = image ? image->GetImageRep() : nullptr;
  if (!decoded) return nullptr;
  auto copy = std::make_unique<imageutils::ImageRep>();
  if (!copy->CopyFrom(*decoded)) return nullptr;
  return copy;
}

/// The result of a head that could not be read; nothing when it was read.
std::optional<PreviewReadResult> FailureOf(const Head& head) {
  switch (head.outcome) {
    case Head::Outcome::kNotOpened:
      return PreviewReadResult::kNotOpened;
    case Head::Outcome::kNotAModelFile:
      return PreviewReadResult::kRejected;
    case Head::Outcome::kFailed:
      return PreviewReadResult::kFailed;
    case Head::Outcome::kRead:
      break;
  }
  return std::nullopt;
}

}  // namespace

PreviewReadResult ReadModelPreview(const quillo_ustring& path, utils::RefPtr<CDib>& image,
                                   quillo_ustring& description) {
  image = nullptr;
  Head head;
  // Stopping after the description lets a file with broken options or thumbnail still give its
  // preview.
  ReadHead(path, head, HeadExtent::kThroughDescription);
  if (const std::optional<PreviewReadResult> failure = FailureOf(head)) return *failure;
  // The description is assigned only on success, whereas the image has already been set to null
  // and stays so after a failure.
  if (!head.has_preview_field) return PreviewReadResult::kNoPreview;
  if (head.preview_without_data) return PreviewReadResult::kRejected;
  description = head.description;
  image = head.preview;
  return PreviewReadResult::kRead;
}

PreviewReadResult ReadModelHead(const quillo_ustring& path, utils::RefPtr<CDib>& image, ModelHeadTexts& texts) {
  image = nullptr;
  Head head;
  ReadHead(path, head, HeadExtent::kThroughThumbnailOfNewerFiles);
  if (const std::optional<PreviewReadResult> failure = FailureOf(head)) return *failure;
  // For a schema below 21 the reader has taken no fields, so there is nothing to report. The texts
  // are filled only after this test and keep their former content on a rejection.
  if (head.schema < kSchemaWithAttributes || head.thumbnail_without_data) return PreviewReadResult::kRejected;
  texts.units = UnitName(LengthUnitOf(head), {"Inches", "Feet", "Millimeter", "Centimeter", "Meter"}, false);
  texts.name = PropertyText(head, u"Name");
  texts.description = PropertyText(head, u"Description");
  texts.tags = PropertyText(head, u"Tags");
  image = head.thumbnail;
  return PreviewReadResult::kRead;
}

std::unique_ptr<ModelMetadata> ReadModelMetadata(const quillo_ustring& path) {
  Head head;
  ReadHead(path, head);
  // The default extent reads through the thumbnail, so damage anywhere up to there costs the whole
  // result, even a preview that was already read.
  if (head.outcome != Head::Outcome::kRead) return nullptr;
  auto metadata = std::make_unique<ModelMetadata>();
  metadata->preview = DecodedCopy(head.preview.get());
  metadata->description = head.description.CompareNoCase(u"NULL") == 0 ? quillo_ustring() : head.description;
  // Older files yield only the preview and the description from the head; the rest keeps its
  // initial values.
  if (head.schema >= kSchemaWithAttributes) {
    metadata->units =
        UnitName(LengthUnitOf(head), {"Inches", "Feet", "Millimeters", "Centimeters", "Meters"}, /*localized=*/true);
    metadata->name = PropertyText(head, u"Name");
    // The file's attribute container, when it has one, holds the description, even when empty or missing there.
    if (head.attributes) metadata->description = PropertyText(head, u"Description");
    metadata->tags = PropertyText(head, u"Tags");
    metadata->is_dynamic = PropertyFlag(head, u"IsDynamic");
    metadata->is_classified = PropertyFlag(head, u"IsClassified");
    if (const CAttributeNamed* properties = head.GetProperties()) {
      const CTypedValue contributors = properties->GetValue(u"Contributors");
      if (contributors.GetType() == utils::ValueType::kArray) {
        const auto elements = contributors.GetElements();
        // The list is walked backwards, so the name stored last comes first: "Ann", "Bob" becomes
        // "Bob }, Ann" when the separator is not translated. Elements that are not texts are
        // skipped without leaving a separator.
        for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
          if (element->GetType() != utils::ValueType::kString) continue;
          if (!metadata->contributors.IsEmpty()) {
            metadata->contributors += utils::GetLocalizedString(kContributorSeparator);
          }
          metadata->contributors += element->GetString();
        }
      }
    }
    // Tested on the joined text, so it takes effect only when "NULL" is all there is, not when it
    // is one name among several.
    if (metadata->contributors.CompareNoCase(u"NULL") == 0) metadata->contributors.Empty();
    metadata->thumbnail = DecodedCopy(head.thumbnail.get());
  }
  return metadata;
}
