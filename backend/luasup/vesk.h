#pragma once

#include <cstdint>
#include <string>

// The native rules library's entry points come from the library's own header. Callers hold the
// Lua state's lock around every call; a call's outcome is read from the error object right after.
#include "standin/vesk/vesk_api.h"

namespace backend {

class Vesk {
 public:
  // The rules host, made (and its version logged) on first use; it lives for the process.
  static void* RawVesk();
};

// The rules library's error object: the outcome of its last call.
class Err {
 public:
  Err() : handle_(ErrNew()) {}
  Err(const Err&) = delete;
  Err& operator=(const Err&) = delete;

  int32_t Code() const { return ErrGetCode(handle_); }
  std::string Msg() const {
    const char* text = ErrGetMsg(handle_);
    return text != nullptr ? text : "";
  }
  uint32_t CRC() const { return ErrGetCRC(handle_); }
  void* Handle() const { return handle_; }

 private:
  void* handle_;  // lives for the process, as the library's interface intends
};

}  // namespace backend
