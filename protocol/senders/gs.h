#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "backend/api/common_resp.h"
#include "protocol/gs.pb.h"

namespace protocol {

// The senders of every game operation: Name sends a NameReq through the local-first gateway,
// NameSrvFst through the server-first one, both under the operation's id; the callback gets the
// NameResp the sender made, filled by the rules, with the result. Main thread.
class Gs {
 public:
  template <typename Resp>
  using Callback = std::function<void(backend::CommonResp<Resp>)>;

#define FARM_GS_OPERATION(Name)                             \
  static void Name(Name##Req req, Callback<Name##Resp> cb); \
  static void Name##SrvFst(Name##Req req, Callback<Name##Resp> cb);
#include "protocol/senders/gs_operations.inc"
#undef FARM_GS_OPERATION

  // Operation id to operation name, in id order; fixed for the process.
  static const std::map<int32_t, std::string>& msgIDHandlerMap();
};

}  // namespace protocol
