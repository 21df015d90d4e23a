#include "platform/core/url_opener.h"

#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {
namespace {

std::mutex mutex;
std::function<Status(const std::string&)> handler;  // guarded by mutex

Status Launch(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
  if (error != 0) {
    return Status::Error(std::string("cannot start xdg-open: ") + std::strerror(error));
  }
  // The handler may run long; its exit status is collected apart so that no zombie stays.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return Status::Ok();
}

}  // namespace

Status UrlOpener::Check(std::string_view url) {
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) {
      return Status::Error("address holds a space or control character");
    }
  }
  CURLU* parsed = curl_url();
  if (parsed == nullptr) {
    return Status::Error("cannot parse the address");
  }
  const std::string copy(url);
  Status status = Status::Ok();
  char* scheme = nullptr;
  char* host = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK ||
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK || host[0] == '\0') {
    status = Status::Error("malformed address: " + copy);
  } else if (std::strcmp(scheme, "http") != 0 && std::strcmp(scheme, "https") != 0) {
    status = Status::Error(std::string("only http and https addresses are opened, not ") + scheme);
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(parsed);
  return status;
}

Status UrlOpener::Open(std::string_view url) {
  if (Status checked = Check(url); !checked.ok()) {
    return checked;
  }
  std::function<Status(const std::string&)> current;
  {
    std::lock_guard lock(mutex);
    current = handler;
  }
  const std::string address(url);
  return current ? current(address) : Launch(address);
}

void UrlOpener::SetHandler(std::function<Status(const std::string& url)> newHandler) {
  std::lock_guard lock(mutex);
  handler = std::move(newHandler);
}

}  // namespace platform
