#pragma once

#include <functional>
#include <string>

#include "backend/api/on_error.h"
#include "platform/core/task.h"

namespace backend {

// The two uploads of the client log (the request gateway's Api forwards to them).
class LogUpload {
 public:
  // Uploads the logger's buffered text with a PUT to the services server (HttpTrueUrl +
  // Cfg::UploadUrl), then calls exactly one callback: onSuccess also when there is nothing to
  // send; onError with -3 and the transport's text for a failed exchange or an error answer
  // without a {"code", "msg"} body, else with the server's code and message. Main thread.
  static platform::Task UploadLog(std::function<void()> onSuccess, OnError onError);
  // Starts UploadLog on the running application's tasks, from the main thread's next turn
  // (any thread may call).
  static void Start(std::function<void()> onSuccess, OnError onError);

  // The failure report: one text, length-prefixed, PUT to the configuration's logUploadUrl;
  // blocks for at most 30 s. True only for an answer with status 200; every failure is logged
  // to the engine's error log. The address must be https (or a loopback host), since the
  // report carries the login token.
  static bool UploadLog(const std::string& log);
  // The report's body: the UTF-8 length as 7-bit groups, least significant first, then the
  // bytes.
  static std::string LengthPrefixed(const std::string& text);
};

}  // namespace backend
