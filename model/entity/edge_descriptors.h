#pragma once

#include <cstdint>
#include <vector>

/// Eight bytes about an edge, to which only a host gives a meaning.
struct EdgeDescriptor {
  int16_t short_value = 0;
  uint8_t byte_value = 0;
  int32_t int_value = 0;

  bool operator==(const EdgeDescriptor&) const = default;
};

/// A read-only sequence of edge descriptors.
class EdgeDescriptors {
 public:
  virtual ~EdgeDescriptors() = default;
  virtual EdgeDescriptor GetAt(int index) const = 0;
  virtual int GetCount() const = 0;
};

class EdgeDescriptorVector : public EdgeDescriptors {
 public:
  explicit EdgeDescriptorVector(int count) : descriptors_(count) {}
  explicit EdgeDescriptorVector(const EdgeDescriptors& source) : descriptors_(source.GetCount()) {
    for (int index = 0; index < source.GetCount(); ++index) descriptors_[index] = source.GetAt(index);
  }
  EdgeDescriptorVector& operator=(const EdgeDescriptors& source) { return *this = EdgeDescriptorVector(source); }

  /// The index must lie within the sequence.
  void SetAt(int index, EdgeDescriptor descriptor) { descriptors_[index] = descriptor; }
  /// All zero for an index outside the sequence.
  EdgeDescriptor GetAt(int index) const override {
    return index >= 0 && index < GetCount() ? descriptors_[index] : EdgeDescriptor();
  }
  int GetCount() const override { return static_cast<int>(descriptors_.size()); }

 private:
  std::vector<EdgeDescriptor> descriptors_;
};
