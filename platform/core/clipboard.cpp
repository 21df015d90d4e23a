#include "platform/core/clipboard.h"

#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex mutex;
std::string text;                                      // guarded by mutex
std::function<std::string()> readBackend;              // guarded by mutex
std::function<void(const std::string&)> writeBackend;  // guarded by mutex

}  // namespace

std::string Clipboard::Text() {
  std::function<std::string()> read;
  {
    std::lock_guard lock(mutex);
    if (!readBackend) {
      return text;
    }
    read = readBackend;
  }
  return read();
}

void Clipboard::SetText(std::string value) {
  std::function<void(const std::string&)> write;
  {
    std::lock_guard lock(mutex);
    if (!writeBackend) {
      text = std::move(value);
      return;
    }
    write = writeBackend;
  }
  write(value);
}

void Clipboard::SetBackend(std::function<std::string()> read,
                           std::function<void(const std::string&)> write) {
  std::lock_guard lock(mutex);
  readBackend = std::move(read);
  writeBackend = std::move(write);
}

}  // namespace platform
