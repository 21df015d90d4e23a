#pragma once

#include <string>

namespace google::protobuf {
class Message;
}

namespace protocol {

// The text form of a message, for log lines only: the protocol buffer JSON mapping with
// lowerCamelCase names, default values left out, 64-bit integers as quoted strings, bytes in
// Base64 and enum-typed fields by value name.
struct JsonText {
  bool ok = false;
  std::string text;   // the JSON when ok
  std::string error;  // the printer's reason when not ok
};

// Failures come back in the result, never as an exception. A string field that is not valid UTF-8
// prints without its invalid bytes (and the library logs an error line of its own).
JsonText MessageToJson(const google::protobuf::Message& message);

}  // namespace protocol
