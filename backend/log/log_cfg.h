#pragma once

#include <cstdint>

namespace backend {

// Constants of the client log and its upload.
struct Cfg {
  static constexpr int64_t MaxUploadSize = 402800;  // bytes of the memory ring and of an upload
  static constexpr const char* UploadUrl = "api/qn2/log/upload";  // after the services base URL
  static constexpr double UploadCDSecond = 600.0;  // seconds between uploads caused by errors
};

}  // namespace backend
