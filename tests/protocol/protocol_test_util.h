#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace protocol::test {

// The four message files of the schema, in dependency order, and option.proto.
inline constexpr std::string_view kMessageFiles[] = {"enum.proto", "player_db_data.proto",
                                                     "system.proto", "gs.proto"};

// A schema file's descriptor; also makes sure its generated code is linked in.
const google::protobuf::FileDescriptor* SchemaFile(std::string_view name);

// Every message type declared at the top level of the four message files.
std::vector<const google::protobuf::Descriptor*> AllMessageTypes();

// A fresh message of the type named "protocol.<name>", or null when there is none.
std::unique_ptr<google::protobuf::Message> NewMessage(std::string_view name);

// "0A 0e 08" or "0a0e08" to bytes; spaces are ignored.
std::string FromHex(std::string_view hex);
// Bytes to upper-case hex pairs separated by single spaces.
std::string ToHex(std::string_view bytes);

// The deterministic encoding: map entries in key order.
std::string Encode(const google::protobuf::Message& message);

// Parses the text format into message; fails the test on a syntax error.
void ParseText(std::string_view text, google::protobuf::Message& message);

// Sets every field of message to a value other than its default: scalars and strings from the
// field number and salt, repeated and map fields with two elements, message fields present and
// filled down to a few levels, oneofs with the member chosen by salt.
void FillAllFields(google::protobuf::Message& message, int salt);

}  // namespace protocol::test
