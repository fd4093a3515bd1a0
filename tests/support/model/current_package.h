#pragma once

#include "model/schemas/document_persister.h"

/// A package of the main document type with nothing in its main document, current while it lives: what is written
/// meanwhile goes to its references.
class CurrentPackage : public quillo::DocumentPersister {
 public:
  explicit CurrentPackage(const quillo::XmlDocumentType& main_type) : DocumentPersister(main_type) {
    former_ = SetCurrent(this);
  }
  ~CurrentPackage() override { SetCurrent(former_); }

  bool WriteMainObject(quillo::IXMLOutput& /*output*/) override { return true; }
  bool ReadMainObject(quillo::IXMLInput& /*input*/) override { return true; }

 private:
  DocumentPersister* former_ = nullptr;
};
