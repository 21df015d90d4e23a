#include "backend/luasup/msg_id_names.h"

#include "protocol/gs.pb.h"

namespace backend {

const std::map<int32_t, std::string>& MsgIdHandlerNames() {
  static const std::map<int32_t, std::string> names = [] {
    std::map<int32_t, std::string> result;
    const auto* type = protocol::BizMsgType_descriptor();
    for (int i = 0; i < type->value_count(); ++i) {
      if (type->value(i)->number() > 2) {
        result.emplace(type->value(i)->number(), type->value(i)->name());
      }
    }
    return result;
  }();
  return names;
}

}  // namespace backend
