#include "platform/outside/web_view.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace platform {

bool IsWebAddress(const std::string& url) {
  const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!scheme || url.size() > 8192) {
    return false;
  }
  const size_t hostStart = url.find("://") + 3;
  if (hostStart >= url.size() || url[hostStart] == '/') {
    return false;  // no host
  }
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) {
      return false;
    }
  }
  return true;
}

void DesktopWebView::SetCallbacks(PageCallback started, ErrorCallback error) {
  started_ = std::move(started);
  error_ = std::move(error);
}

Status DesktopWebView::LoadUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    const Status refused = Status::Error("not a web address: " + url);
    if (error_) {
      error_(refused.message());
    }
    return refused;
  }
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    const Status failed = Status::Error("cannot start the desktop's browser");
    if (error_) {
      error_(failed.message());
    }
    return failed;
  }
  // The opener returns at once; reap it without waiting here.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  current_ = url;
  if (started_) {
    started_(url);
  }
  return Status::Ok();
}

void DesktopWebView::Reload() {
  if (!current_.empty()) {
    LoadUrl(current_);
  }
}

void RecordingWebView::SetCallbacks(PageCallback started, ErrorCallback error) {
  started_ = std::move(started);
  error_ = std::move(error);
}

void RecordingWebView::SetMargins(int left, int top, int right, int bottom) {
  margins_ = {left, top, right, bottom};
}

void RecordingWebView::Start(const std::string& url) {
  loads_.push_back(url);
  if (started_) {
    started_(url);
  }
}

Status RecordingWebView::LoadUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    const Status refused = Status::Error("not a web address: " + url);
    if (error_) {
      error_(refused.message());
    }
    return refused;
  }
  if (!history_.empty()) {
    history_.resize(index_ + 1);
  }
  history_.push_back(url);
  index_ = history_.size() - 1;
  Start(url);
  return Status::Ok();
}

void RecordingWebView::GoBack() {
  if (CanGoBack()) {
    --index_;
    Start(history_[index_]);
  }
}

void RecordingWebView::GoForward() {
  if (CanGoForward()) {
    ++index_;
    Start(history_[index_]);
  }
}

void RecordingWebView::Reload() {
  if (!history_.empty()) {
    Start(history_[index_]);
  }
}

}  // namespace platform
