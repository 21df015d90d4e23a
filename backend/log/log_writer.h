#pragma once

#include <cstdint>
#include <string>

namespace backend {

// Where the logger's lines go. The logger calls it under its own lock only.
class IWriter {
 public:
  virtual ~IWriter() = default;
  virtual void Write(const uint8_t* data, int32_t offset, int32_t count) = 0;
  virtual void Flush() = 0;
  virtual void Dispose() = 0;
  // The bytes to upload, oldest first.
  virtual std::string GetUploadData() = 0;
};

}  // namespace backend
