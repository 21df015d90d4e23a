#pragma once

#include <functional>
#include <string>

#include "backend/api/on_error.h"

namespace backend {

// Starts the upload of the logger's buffered text as a resumable task on the running
// application; exactly one of the callbacks runs, on the main thread.
void StartLogUpload(std::function<void()> onSuccess, OnError onError);

}  // namespace backend
