// Every message of the schema, with every field set, survives encoding and parsing.
#include <gtest/gtest.h>

#include <google/protobuf/util/message_differencer.h>

#include "tests/protocol/protocol_test_util.h"

namespace protocol::test {
namespace {

using google::protobuf::util::MessageDifferencer;

TEST(RoundTrip, EveryMessageWithEveryFieldSet) {
  const auto types = AllMessageTypes();
  ASSERT_FALSE(types.empty());
  for (const auto* type : types) {
    // Two salts pick different members of a oneof and different values.
    for (int salt = 0; salt < 5; ++salt) {
      SCOPED_TRACE(type->full_name() + " salt " + std::to_string(salt));
      auto message = NewMessage(type->name());
      FillAllFields(*message, salt);
      const std::string bytes = Encode(*message);
      if (type->field_count() > 0) {
        EXPECT_FALSE(bytes.empty());
      }

      auto parsed = NewMessage(type->name());
      ASSERT_TRUE(parsed->ParseFromString(bytes));
      EXPECT_TRUE(MessageDifferencer::Equals(*parsed, *message));
      EXPECT_TRUE(parsed->GetReflection()->GetUnknownFields(*parsed).empty());
      EXPECT_EQ(Encode(*parsed), bytes);
    }
  }
}

}  // namespace
}  // namespace protocol::test
