#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace backend {

// The error callback of the whole back end: (code, message).
using OnError = std::function<void(int32_t code, const std::string& msg)>;

}  // namespace backend
