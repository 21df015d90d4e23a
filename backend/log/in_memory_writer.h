#pragma once

#include <vector>

#include "backend/log/log_writer.h"

namespace backend {

// A ring of bytes of fixed capacity that always holds the newest bytes written; the oldest are
// overwritten, so the footprint never grows.
class InMemoryWriter : public IWriter {
 public:
  explicit InMemoryWriter(int32_t capacity);

  void Write(const uint8_t* data, int32_t offset, int32_t count) override;
  void Flush() override {}
  void Dispose() override {}
  std::string GetUploadData() override;  // the ring keeps its content

 private:
  std::vector<uint8_t> cb_;
  size_t start_ = 0;
  size_t size_ = 0;
};

}  // namespace backend
