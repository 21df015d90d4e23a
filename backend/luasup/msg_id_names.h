#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace backend {

// Operation id to operation name: every game operation of the message schema (ids from 3 on),
// named as its message-id enumeration names it. Fixed for the process.
const std::map<int32_t, std::string>& MsgIdHandlerNames();

}  // namespace backend
