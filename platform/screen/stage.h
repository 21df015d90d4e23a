#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/screen/input_script.h"
#include "platform/screen/touch_state.h"
#include "platform/screen/ui_tree.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

struct StageOptions {
  // Without a window: SDL's offscreen driver and a software renderer at the design size. A
  // machine without a display runs headless too.
  bool headless = false;
  std::string title = "farm";
  bool audio = true;  // opens the sound output (silently off without a device)
  // Allows the immediate-mode drawing of the debug console (built with its first drawer).
  bool debugDraw = true;
};

// The screen of the game: the SDL2 window (portrait, the 750 x 1334 design scaled to fit the
// display) or the offscreen surface, the UI tree on its root canvas, input, drawing and
// screenshots, hooked into the frame loop. Per frame: BeginFrame polls the window and the
// scripted pointer and routes pointer events; the UI components and tweens update with the
// behaviours; EndFrame runs the deferred destroys, the layout, drawing, the debug drawing and
// due screenshots. One stage at a time; main thread only.
class Stage : public FrameSystem {
 public:
  // nullptr with the reason in *error when SDL cannot give a window or renderer.
  static std::unique_ptr<Stage> Open(Application& app, const StageOptions& options,
                                     std::string* error);
  static Stage* Current();  // nullptr when none is open
  ~Stage() override;

  UiTree& ui() { return *tree_; }
  Node* canvas() { return tree_->canvas(); }
  TouchState& touches() { return touches_; }
  bool headless() const { return headless_; }

  // The output in pixels, and the screen's size in UI units (the fitted canvas).
  Vec2 pixelSize() const { return pixels_; }
  Vec2 canvasSize() const { return tree_->canvasSize(); }
  // The smallest rectangle with the screen's aspect that holds the whole 750 x 1334 design.
  static Vec2 FittedSize(Vec2 pixels);
  // A screen point (pixels from the lower-left corner) as a fraction of the screen (0..1).
  Vec2 ScreenToViewport(Vec2 screen) const;
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvas) const;
  // Design units from the design area's top-left corner (y down) to the canvas.
  static Vec2 DesignToCanvas(Vec2 design) { return {design.x - 375, 667 - design.y}; }
  static Vec2 CanvasToDesign(Vec2 canvas) { return {canvas.x + 375, 667 - canvas.y}; }

  // The pointer script whose actions run at the start of their frames. A line that cannot be
  // played ends the run (Application::Quit(1)) with the reason in inputScriptError().
  void SetInputScript(InputScript script) { script_ = InputPlayer(std::move(script)); }
  const std::string& inputScriptError() const { return scriptError_; }
  // Whether the script waits on an await, and the message for a run that ends that way.
  bool inputScriptAwaiting() const { return script_.awaiting(); }
  std::string InputScriptAwaitMessage() const { return script_.AwaitDescription(); }
  // Writes the picture of the given frame (counted from 1) to a PNG file.
  void ScheduleScreenshot(int64_t frame, std::string path);
  // Writes the picture of the frame being drawn now; false with *error on failure.
  bool SaveScreenshot(const std::string& path, std::string* error);
  // Screenshots that could not be written so far.
  int screenshotFailures() const { return screenshotFailures_; }
  // Writes the UI tree of the given frame (counted from 1), as drawn, to a JSON file
  // (tree_dump.h); failures are counted and logged.
  void ScheduleTreeDump(int64_t frame, std::string path);
  int treeDumpFailures() const { return treeDumpFailures_; }

  void BeginFrame(const FrameTime& time) override;
  void EndFrame(const FrameTime& time) override;

 private:
  Stage(Application& app, bool headless);
  void Resize();
  void PointerDown(Vec2 screen);
  void PointerMove(Vec2 screen);
  void PointerUp(Vec2 screen);

  Application& app_;
  bool headless_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<UiTree> tree_;
  std::shared_ptr<Behaviour> updater_;
  TouchState touches_;
  InputPlayer script_;
  std::string scriptError_;
  std::multimap<int64_t, std::string> screenshots_;
  int screenshotFailures_ = 0;
  std::multimap<int64_t, std::string> treeDumps_;
  int treeDumpFailures_ = 0;
  bool mouseDown_ = false;
  bool audioOpened_ = false;
  Vec2 pixels_;
};

}  // namespace platform
