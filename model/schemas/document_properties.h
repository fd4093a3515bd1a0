#pragma once

#include <cstdint>

#include "quillo/utils/local_time.h"
#include "quillo/utils/ustring.h"

namespace quillo {

class IXMLInput;
class IXMLOutput;

/// What a document package says about its document.
class DocumentProperties {
 public:
  static constexpr char kDefaultThumbnail[] = "doc_thumbnail.png";

  const quillo_ustring& GetTitle() const { return title_; }
  void SetTitle(const quillo_ustring& title) { title_ = title; }
  const quillo_ustring& GetDescription() const { return description_; }
  void SetDescription(const quillo_ustring& description) { description_ = description; }
  const quillo_ustring& GetCreator() const { return creator_; }
  void SetCreator(const quillo_ustring& creator) { creator_ = creator; }
  const quillo_ustring& GetLastModifiedBy() const { return last_modified_by_; }
  void SetLastModifiedBy(const quillo_ustring& name) { last_modified_by_ = name; }
  const quillo_ustring& GetKeywords() const { return keywords_; }
  void SetKeywords(const quillo_ustring& keywords) { keywords_ = keywords; }
  /// The thumbnail's entry name. One that would lead out of the package is replaced by the default.
  const quillo_ustring& GetThumbnail() const { return thumbnail_; }
  void SetThumbnail(const quillo_ustring& entry_name);
  const quillo_ustring& GetGeneratorName() const { return generator_name_; }
  void SetGeneratorName(const quillo_ustring& name) { generator_name_ = name; }
  float GetGeneratorVersion() const { return generator_version_; }
  void SetGeneratorVersion(float version) { generator_version_ = version; }

  utils::CLocalTime GetCreated() const { return created_; }
  utils::CLocalTime GetModified() const { return modified_; }
  /// What the next save will write.
  uint32_t GetRevision() const { return revision_; }

  /// Writes the elements with the present time as the modification time, then counts the revision up.
  void Write(IXMLOutput& output);
  /// False when an element other than the two times is missing. What was found is kept either way.
  bool Read(IXMLInput& input);

 private:
  quillo_ustring title_;
  quillo_ustring description_;
  quillo_ustring creator_;
  quillo_ustring last_modified_by_;
  quillo_ustring keywords_;
  quillo_ustring thumbnail_ = kDefaultThumbnail;
  quillo_ustring generator_name_ = "unknown";
  float generator_version_ = 0.0f;
  utils::CLocalTime created_ = utils::CLocalTime::Now();
  utils::CLocalTime modified_ = created_;
  uint32_t revision_ = 0;
};

}  // namespace quillo
