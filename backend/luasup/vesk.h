#pragma once

#include <cstdint>
#include <string>

struct lua_State;

// The entry points of the native rules library. Callers hold the Lua state's lock around every
// call; a call's outcome is read from the error object right after it. Returned memory belongs
// to the library and stays valid until its next call.
extern "C" {
void* ErrNew();
void ErrRelease(void* err);
int32_t ErrGetCode(void* err);
const char* ErrGetMsg(void* err);
uint32_t ErrGetCRC(void* err);
void* NewVesk();
int32_t GetVersion(void* host);
void Init(void* host, lua_State* L);
void NewUser(void* host, lua_State* L, uint64_t pid, const uint8_t* data, int32_t len, int32_t pop,
             void* err);
const uint8_t* HandleMsg(void* host, lua_State* L, uint64_t pid, int32_t id, const uint8_t* reqData,
                         int32_t reqDataLen, int64_t ts, int32_t* respDataLen, void* err);
const uint8_t* SerializeUser(void* host, lua_State* L, uint64_t pid, int32_t* len, void* err);
void ReleaseUser(void* host, lua_State* L, uint64_t pid, void* err);
}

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
