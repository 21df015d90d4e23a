#pragma once

#include <cstdint>

struct lua_State;

// The entry points of the rules library. Handles are opaque; every call reports its outcome in
// the error object: code 0 success, -1 a failure of the scripts, any other code a rule error.
// Memory a call returns belongs to the library and stays valid until the next call on the host.
// Callers hold the Lua state's lock around every call.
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
