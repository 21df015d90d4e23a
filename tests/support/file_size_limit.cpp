#include "tests/support/file_size_limit.h"

#include <stdexcept>

namespace testing_support {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  if (getrlimit(RLIMIT_FSIZE, &saved_) != 0 || sigaction(SIGXFSZ, &ignore, &savedAction_) != 0) {
    throw std::runtime_error("cannot read the file size limit");
  }
  rlimit lowered = saved_;
  lowered.rlim_cur = bytes;
  if (setrlimit(RLIMIT_FSIZE, &lowered) != 0) {
    sigaction(SIGXFSZ, &savedAction_, nullptr);
    throw std::runtime_error("cannot lower the file size limit");
  }
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  sigaction(SIGXFSZ, &savedAction_, nullptr);
}

}  // namespace testing_support
