#include "protocol/message_copy.h"

#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

namespace protocol::detail {

void AssignDeclaredFields(google::protobuf::Message& target,
                          const google::protobuf::Message& source) {
  if (&target == &source) {
    return;
  }
  const google::protobuf::Reflection* reflection = target.GetReflection();
  google::protobuf::UnknownFieldSet kept;
  kept.Swap(reflection->MutableUnknownFields(&target));
  target.CopyFrom(source);
  reflection->MutableUnknownFields(&target)->Swap(&kept);
}

}  // namespace protocol::detail
