#pragma once

#include "backend/api/error.h"

namespace google::protobuf {
class Message;
}
namespace platform {
struct HttpResult;
}

namespace backend {

// Reads one answer of the game server into out: code 0 when status 200 carried a message of
// out's type; for another status the JSON error body's code and text when that code is not 0,
// else -3; -3 with the failure's text when the exchange failed or the answer reads as neither.
Error ReadGameServerAnswer(const platform::HttpResult& result, google::protobuf::Message& out);

}  // namespace backend
