#include "backend/log/log_upload.h"

#include "backend/api/consts.h"

namespace backend {

void StartLogUpload(std::function<void()> /*onSuccess*/, OnError onError) {
  if (onError) {
    onError(static_cast<int32_t>(Consts::ErrorCode::HttpError), "no HTTP client");
  }
}

}  // namespace backend
