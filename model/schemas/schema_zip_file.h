#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"
#include "quillo/utils/ustring.h"

/// The bytes of a schema package, with the folder and name of the file they came from. The model file keeps one for
/// each active schema.
class CSchemaZipFile : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Empty folder and name, no bytes.
  CSchemaZipFile();
  /// Reads the whole file; without success there are no bytes and the texts stay empty.
  explicit CSchemaZipFile(const quillo_ustring& path);
  /// The other's bytes, folder and name.
  CSchemaZipFile(const CSchemaZipFile& other);
  CSchemaZipFile& operator=(const CSchemaZipFile&) = delete;
  ~CSchemaZipFile() override;

  /// Frees the bytes first.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;
  EntityType GetType() const override { return EntityType::kSchemaZipFile; }

  /// False for a file that cannot be opened, is empty or cannot be read whole; the bytes are then gone.
  bool ReadPackageFile(const quillo_ustring& path);
  /// Folder and name, without extension, from the path.
  void SetPath(const quillo_ustring& path);
  const quillo_ustring& GetFolder() const { return folder_; }
  const quillo_ustring& GetName() const { return name_; }
  const uint8_t* GetData() const { return bytes_.get(); }
  int32_t GetSize() const { return length_; }
  /// The folder joined with the name, with ".bxc".
  quillo_ustring GetPackagePath() const;
  /// Writes the bytes as the whole file, adding ".bxc" unless the extension is that in any case. With `adopt` the
  /// folder and name become the new path's. False, with nothing changed, when the folder or the file cannot be made.
  bool SaveAs(const quillo_ustring& path, bool adopt);

 protected:
  /// No entity part is written: only the folder, the name, the length and the bytes.
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  quillo_ustring folder_;
  quillo_ustring name_;
  /// One byte more than the length, so that the bytes also end as a text.
  std::unique_ptr<uint8_t[]> bytes_;
  int32_t length_ = 0;
};
