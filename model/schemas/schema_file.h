#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/base_types.h"
#include "quillo/utils/ustring.h"

/// A filter file kept by an older form of the model file. It is only read, to be passed over; storing writes nothing.
class CSchemaFilterFile : public CObject {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CSchemaFilterFile() = default;
  CSchemaFilterFile(const CSchemaFilterFile&) = delete;
  CSchemaFilterFile& operator=(const CSchemaFilterFile&) = delete;

  void Serialize(CArchive& archive) override;
  virtual int32_t GetTypeCode() const { return 57; }

  const quillo_ustring& GetText() const { return text_; }
  const std::vector<uint8_t>& GetBytes() const { return bytes_; }

 private:
  quillo_ustring text_;
  std::vector<uint8_t> bytes_;
};

/// A schema file kept by an older form of the model file, with its filter. It is only read, to be passed over;
/// storing writes nothing.
class CSchemaFile : public CObject {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CSchemaFile() = default;
  CSchemaFile(const CSchemaFile&) = delete;
  CSchemaFile& operator=(const CSchemaFile&) = delete;
  ~CSchemaFile() override;

  void Serialize(CArchive& archive) override;
  virtual int32_t GetTypeCode() const { return 56; }

  const quillo_ustring& GetFirstText() const { return first_text_; }
  const quillo_ustring& GetSecondText() const { return second_text_; }
  const std::vector<uint8_t>& GetBytes() const { return bytes_; }
  /// Null when the record had none.
  const CSchemaFilterFile* GetFilter() const { return filter_.get(); }

 private:
  quillo_ustring first_text_;
  quillo_ustring second_text_;
  std::vector<uint8_t> bytes_;
  std::unique_ptr<CSchemaFilterFile> filter_;
};
