#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/screen/ui_tree.h"
#include "tests/sdk/fake_host.h"

namespace sdk_test {

// The SDK's screens in a test: a fake host, a 750 x 1334 UI tree whose canvas the SDK draws on,
// and frames stepped by hand (UI components, the HTTP client's exchanges, deferred destroys).
class SdkWorld {
 public:
  SdkWorld();
  ~SdkWorld();

  FakeHost host;
  platform::UiTree tree{{750, 1334}};

  // One frame of dt seconds.
  void Frame(double dt = 1.0 / 60);
  // Frames until done holds (waiting a millisecond between them for the network) or the
  // seconds of wall time pass; whether done held.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10);

  // The active node at the path: node names joined by "/" from the canvas, or the end of such
  // a path when only one active node has it; nullptr when none.
  platform::Node* Find(std::string_view path) const;
  bool Visible(std::string_view path) const;
  // Presses and releases the pointer at the node's centre (the test fails when it is missing),
  // then runs a frame that delivers no exchange's reply.
  void Tap(std::string_view path);
  // Types into the input field at the path, replacing its text.
  void Type(std::string_view path, const std::string& text);
  // The text of the Text component at the path ("" when none).
  std::string TextAt(std::string_view path) const;

 private:
  void Step(double dt, bool deliverReplies);

  double now_ = 0;
  int64_t frames_ = 0;
};

}  // namespace sdk_test
