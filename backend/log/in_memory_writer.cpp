#include "backend/log/in_memory_writer.h"

namespace backend {

InMemoryWriter::InMemoryWriter(int32_t capacity) : cb_(capacity > 0 ? capacity : 1) {}

void InMemoryWriter::Write(const uint8_t* data, int32_t offset, int32_t count) {
  if (count <= 0) {
    return;
  }
  const uint8_t* bytes = data + offset;
  size_t length = static_cast<size_t>(count);
  const size_t capacity = cb_.size();
  if (length >= capacity) {  // only the last `capacity` bytes survive
    bytes += length - capacity;
    length = capacity;
  }
  for (size_t i = 0; i < length; ++i) {
    size_t end = (start_ + size_) % capacity;
    cb_[end] = bytes[i];
    if (size_ == capacity) {
      start_ = (start_ + 1) % capacity;
    } else {
      ++size_;
    }
  }
}

std::string InMemoryWriter::GetUploadData() {
  std::string result(size_, '\0');
  for (size_t i = 0; i < size_; ++i) {
    result[i] = static_cast<char>(cb_[(start_ + i) % cb_.size()]);
  }
  return result;
}

}  // namespace backend
