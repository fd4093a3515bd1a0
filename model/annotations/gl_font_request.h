#pragma once

#include <cstdint>
#include <utility>

#include "quillo/utils/ustring.h"

/// The look of a font. Mind the order: bold comes before italic here, and after it in a model file.
class GLFontSpec {
 public:
  GLFontSpec() = default;
  GLFontSpec(quillo_ustring face_name, bool bold, bool italic, int32_t point_size)
      : face_name_(std::move(face_name)), bold_(bold), italic_(italic), point_size_(point_size) {}

  const quillo_ustring& GetFaceName() const { return face_name_; }
  bool HasFaceName() const { return !face_name_.IsEmpty(); }
  bool IsBold() const { return bold_; }
  bool IsItalic() const { return italic_; }
  int32_t GetPointSize() const { return point_size_; }

  /// The case of the face name counts.
  bool operator==(const GLFontSpec&) const = default;

 private:
  quillo_ustring face_name_;
  bool bold_ = false;
  bool italic_ = false;
  int32_t point_size_ = 0;
};
