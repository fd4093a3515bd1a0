#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "model/entity/undo_recording.h"
#include "model/schemas/schema.h"
#include "quillo/utils/notification_center.h"

/// Keeps what each post of one notification brought.
template <typename Record>
class Recorder : public quillo::IObserver {
 public:
  explicit Recorder(std::string_view name) {
    quillo::utils::CNotificationCenter::GetInstance().AddObserver(name, this);
  }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder() override { quillo::utils::CNotificationCenter::GetInstance().RemoveObserver(this); }

  void OnNotification(const char* /*name*/, void* argument) override {
    posted.push_back(*static_cast<Record*>(argument));
  }

  std::vector<Record> posted;
};

/// With undo recording off, so that an erased entity is freed at once.
class SchemaTest : public testing::Test {
 private:
  ScopedUndoRecording recording_{false};
};

/// A schema of that namespace whose title is its name, imported by nothing yet.
CSchema* NewSchema(const char* name, const char* name_space, const char* prefix);
/// A type of the schema's namespace with attributes of the given local names, added to the schema.
CSchemaType* AddType(CSchema& schema, const char* local_name, std::initializer_list<const char*> attributes = {});
/// Makes `imported` a member of the importer's tree and one of its imports.
void Import(CSchema& importer, CSchema& imported);
