#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace platform {

// The in-app web view of a document page. Only http and https pages open; any other address is
// an error. Callbacks run on the caller's thread, from within the call that caused them.
class WebView {
 public:
  using PageCallback = std::function<void(const std::string& url)>;
  using ErrorCallback = std::function<void(const std::string& message)>;

  virtual ~WebView() = default;
  virtual void SetCallbacks(PageCallback started, ErrorCallback error) = 0;
  // Margins in pixels around the view; the desktop's browser ignores them.
  virtual void SetMargins(int left, int top, int right, int bottom) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual Status LoadUrl(const std::string& url) = 0;
  virtual bool CanGoBack() const = 0;
  virtual bool CanGoForward() const = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Reload() = 0;
};

// True for an absolute http:// or https:// address without spaces or control characters.
bool IsWebAddress(const std::string& url);

// Opens each page in the desktop's browser (xdg-open, the address as its one argument, never
// through a shell). History stays in the browser, so back and forward are never possible.
class DesktopWebView : public WebView {
 public:
  void SetCallbacks(PageCallback started, ErrorCallback error) override;
  void SetMargins(int, int, int, int) override {}
  void SetVisible(bool) override {}
  Status LoadUrl(const std::string& url) override;
  bool CanGoBack() const override { return false; }
  bool CanGoForward() const override { return false; }
  void GoBack() override {}
  void GoForward() override {}
  void Reload() override;

 private:
  PageCallback started_;
  ErrorCallback error_;
  std::string current_;
};

// Records the pages asked for, with a history for back and forward; opens nothing.
class RecordingWebView : public WebView {
 public:
  void SetCallbacks(PageCallback started, ErrorCallback error) override;
  void SetMargins(int left, int top, int right, int bottom) override;
  void SetVisible(bool visible) override { visible_ = visible; }
  Status LoadUrl(const std::string& url) override;
  bool CanGoBack() const override { return index_ > 0; }
  bool CanGoForward() const override { return index_ + 1 < history_.size(); }
  void GoBack() override;
  void GoForward() override;
  void Reload() override;

  const std::vector<std::string>& loads() const { return loads_; }
  bool visible() const { return visible_; }
  const std::vector<int>& margins() const { return margins_; }

 private:
  void Start(const std::string& url);
  PageCallback started_;
  ErrorCallback error_;
  std::vector<std::string> loads_;
  std::vector<std::string> history_;
  size_t index_ = 0;
  bool visible_ = false;
  std::vector<int> margins_;
};

}  // namespace platform
