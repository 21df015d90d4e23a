#include "protocol/message_json.h"

#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

namespace protocol {

JsonText MessageToJson(const google::protobuf::Message& message) {
  JsonText result;
  const auto status = google::protobuf::util::MessageToJsonString(message, &result.text);
  result.ok = status.ok();
  if (!result.ok) {
    result.text.clear();
    result.error = status.ToString();
  }
  return result;
}

}  // namespace protocol
