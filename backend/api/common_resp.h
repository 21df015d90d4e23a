#pragma once

#include <memory>

#include "backend/api/error.h"

namespace backend {

// What a request's callback receives: the response message the request's sender made, as the
// rules filled it, and the request's result. The callback owns both from then on.
template <typename T>
struct CommonResp {
  std::shared_ptr<T> Resp;
  backend::Error Error;
};

}  // namespace backend
