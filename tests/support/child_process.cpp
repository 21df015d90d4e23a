/*
 * Runs a program with posix_spawn and collects its output and exit status. Start joins both output
 * streams into one pipe and hands the read end to a thread running Read, which appends to output_
 * under mutex_ and signals changed_; WaitForLine sleeps on that signal. Wait polls for the end and
 * stores status_, after which Stop and Kill send no more signals. status_ is not guarded by the
 * mutex, so Wait, Stop and Kill belong on one thread.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace testing_support {

std::unique_ptr<ChildProcess> ChildProcess::Start(
    const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
    std::string* error) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // An inherited variable that the caller also sets is dropped, so its name does not appear
    // twice: with PATH in `environment`, just the caller's PATH reaches the child.
    if (!environment.contains(entry.substr(0, entry.find('=')))) {
      env.push_back(entry);
    }
  }
  for (const auto& [name, value] : environment) {
    env.push_back(name + "=" + value);
  }
  // The result points into the strings themselves, so args and env must stay unchanged until
  // posix_spawn returns. The closing nullptr marks the end of the array.
  auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) {
      out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
  };
  std::vector<std::string> args = argv;
  std::vector<char*> argp = pointers(args);
  std::vector<char*> envp = pointers(env);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The child starts with no blocked signals and default handlers, whatever the test set.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::unique_ptr<ChildProcess> child(new ChildProcess());
  const int failed =
      posix_spawn(&child->pid_, argp[0], &actions, &attributes, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While this process held the write end, the reader would never see the end of the output.
  close(out[1]);
  if (failed != 0) {
    close(out[0]);
    *error = "cannot start " + argv[0] + ": " + std::strerror(failed);
    return nullptr;
  }
  child->reader_ = std::thread([raw = child.get(), fd = out[0]] { raw->Read(fd); });
  return child;
}

ChildProcess::~ChildProcess() {
  if (!status_) {
    Stop();
  }
  if (reader_.joinable()) {
    reader_.join();
  }
}

void ChildProcess::Read(int fd) {
  char buffer[4096];
  while (true) {
    // Reading happens outside the lock, so a quiet child does not block output() or WaitForLine.
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    std::lock_guard lock(mutex_);
    if (n <= 0) {
      closed_ = true;
      changed_.notify_all();
      break;
    }
    output_.append(buffer, static_cast<size_t>(n));
    changed_.notify_all();
  }
  close(fd);
}

bool ChildProcess::WaitForLine(std::string_view line, std::chrono::milliseconds limit) {
  // The newline on the end and the check of what comes before make this a whole-line match:
  // "ready" is not found in "not ready", nor in a last line still lacking its newline.
  const std::string wanted = std::string(line) + "\n";
  std::unique_lock lock(mutex_);
  auto found = [&] {
    return output_.starts_with(wanted) || output_.find("\n" + wanted) != std::string::npos;
  };
  changed_.wait_for(lock, limit, [&] { return found() || closed_; });
  return found();
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!status_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // A child ended by SIGTERM, signal 15, gives 128 + 15 = 143.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    // The clock is read after waitpid, so even a limit of zero checks the child once.
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The output is complete once the process has ended (unless it left a child holding it).
  if (reader_.joinable()) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(1), [&] { return closed_; });
  }
  return status_;
}

int ChildProcess::Stop(std::chrono::milliseconds limit) {
  if (!status_) {
    kill(pid_, SIGTERM);
    // No status within the limit means the child outlived SIGTERM, so SIGKILL follows, with up to
    // ten seconds for the end to be seen; -1 stands for still having no status.
    if (!Wait(limit)) {
      Kill();
    }
  }
  return status_.value_or(-1);
}

void ChildProcess::Kill() {
  if (!status_) {
    kill(pid_, SIGKILL);
    Wait(std::chrono::seconds(10));
  }
}

std::string ChildProcess::output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

}  // namespace testing_support
