#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testing_support {

// Lowers this process's limit on the size of the files it writes while the object exists, so a
// write past it fails (EFBIG) as on a full disk. The signal such a write raises is ignored
// meanwhile; both are restored when the object goes. Pipes and sockets are not limited.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  struct sigaction savedAction_ {};
};

}  // namespace testing_support
