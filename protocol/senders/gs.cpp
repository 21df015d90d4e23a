#include "protocol/senders/gs.h"

#include <memory>

#include "backend/api/api.h"

namespace protocol {

#define FARM_GS_OPERATION(Name)                                                              \
  void Gs::Name(Name##Req req, Callback<Name##Resp> cb) {                                    \
    backend::Api::AsyncCommonReq<Name##Resp>(static_cast<int32_t>(BizMsgType::Name),         \
                                             std::make_shared<Name##Req>(std::move(req)),    \
                                             std::make_shared<Name##Resp>(), std::move(cb)); \
  }                                                                                          \
  void Gs::Name##SrvFst(Name##Req req, Callback<Name##Resp> cb) {                            \
    backend::Api::AsyncCommonReqServerFirst<Name##Resp>(                                     \
        static_cast<int32_t>(BizMsgType::Name), std::make_shared<Name##Req>(std::move(req)), \
        std::make_shared<Name##Resp>(), std::move(cb));                                      \
  }
#include "protocol/senders/gs_operations.inc"
#undef FARM_GS_OPERATION

const std::map<int32_t, std::string>& Gs::msgIDHandlerMap() {
  static const std::map<int32_t, std::string> names = {
#define FARM_GS_OPERATION(Name) {static_cast<int32_t>(BizMsgType::Name), #Name},
#include "protocol/senders/gs_operations.inc"
#undef FARM_GS_OPERATION
  };
  return names;
}

}  // namespace protocol
