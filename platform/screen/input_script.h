#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/geometry.h"
#include "platform/screen/resources.h"

namespace platform {

class Node;

// A scripted pointer, one line each:
//   FRAME tap X Y | FRAME down X Y | FRAME move X Y | FRAME up X Y
//     a pointer action at design units from the top-left corner of the 750 x 1334 design area
//     (y down); a tap is a down and an up in the same frame.
//   FRAME tap @PATH
//     a tap on the centre of the node that PATH names: its full path of names from the canvas
//     ("ZylSDKInit/guestBT") or the end of it ("guestBT"), naming exactly one active, visible node.
//   FRAME type TEXT
//     types TEXT (one word of printable characters) into the input field that has the focus.
//   await @PATH [FRAMES]
//     holds the rest of the script until PATH names an active, visible node, at most FRAMES
//     frames (600 when not given); the frames of the lines after it count from the frame where it
//     resumes, which is their frame 1, as the run's first frame is for the lines before.
//   await !@PATH [FRAMES]
//     the same until PATH names no active, visible node (an overlay has gone, say).
// Blank lines and lines starting with '#' are skipped. Between two awaits the lines run in the
// order of their frames (script order within a frame).
struct InputAction {
  enum class Kind { Tap, Down, Move, Up, Type };
  int64_t frame = 0;  // counted from the start, or from the await before it
  Kind kind = Kind::Tap;
  Vec2 design;         // when target is empty
  std::string target;  // the PATH of "tap @PATH"
  std::string text;    // the TEXT of "type TEXT"
};

struct InputLine {
  int number = 0;  // in the file, from 1
  bool await = false;
  InputAction action;       // when not await
  std::string awaitPath;    // when await
  bool awaitGone = false;   // when await: for the node's going rather than its showing
  int64_t awaitFrames = 0;  // when await
};

class InputScript {
 public:
  static constexpr size_t kMaxBytes = 1 << 20;
  static constexpr int64_t kDefaultAwaitFrames = 600;

  // Parses the whole text; the first bad line fails it with its number.
  static ResourceResult<InputScript> Parse(std::string_view text);
  // Reads a regular file of at most kMaxBytes and parses it.
  static ResourceResult<InputScript> Load(const std::string& file);

  const std::vector<InputLine>& lines() const { return lines_; }

 private:
  std::vector<InputLine> lines_;
};

// A pointer action ready to route: a kind and a canvas point, or the text to type.
struct PointerAction {
  InputAction::Kind kind = InputAction::Kind::Tap;
  Vec2 canvas;
  std::string text;
};

// Plays a script frame by frame against a UI tree. Main thread only.
class InputPlayer {
 public:
  InputPlayer() = default;
  explicit InputPlayer(InputScript script);

  // Runs the lines due in this frame (frames counted from 1, one call per frame), handing each
  // action to `route` at once, so that a later line of the same frame finds the nodes as the
  // earlier ones left them. False with *error once a line cannot be played (no node, several
  // nodes, an await that timed out); the player then stays stopped with that error.
  bool Step(int64_t frame, Node* canvas, const std::function<void(const PointerAction&)>& route,
            std::string* error);
  // Whether an await is holding the script, and what it waits for (for the end of a run).
  bool awaiting() const { return awaiting_; }
  std::string AwaitDescription() const;

 private:
  std::vector<InputLine> lines_;
  size_t next_ = 0;
  int64_t base_ = 0;  // the frame before the lines' frame 1
  int64_t lastRun_ = 0;
  bool awaiting_ = false;
  int64_t awaitFrom_ = 0;
  std::string error_;
};

// Text from outside made safe to print: printable ASCII as it is, other bytes as \xHH, at most
// 120 bytes of the input, in double quotes.
std::string QuoteForMessage(std::string_view text);

}  // namespace platform
