#include "platform/screen/stage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine_log.h"
#include "platform/screen/audio.h"
#include "platform/screen/debug_draw.h"
#include "platform/screen/fonts.h"
#include "platform/screen/input_field.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/sdl_draw_target.h"
#include "platform/screen/sprite.h"
#include "platform/screen/tree_dump.h"
#include "platform/screen/tween.h"

namespace platform {
namespace {

constexpr float kDesignWidth = 750;
constexpr float kDesignHeight = 1334;
constexpr int kLoadsPerFrame = 64;

// Set as the last step of Open and cleared by the destructor, so a stage whose opening failed is
// not seen here.
Stage* current = nullptr;

// Runs the UI components and the tweens with the behaviours of the frame.
// Removing a behaviour takes effect after a frame, so it checks that its stage is still open.
class UiUpdater : public Behaviour {
 public:
  explicit UiUpdater(Stage* stage) : stage_(stage) {}
  void Update(const FrameTime& time) override {
    // Only the address is compared, so a pointer to a stage already gone is not followed.
    if (Stage::Current() != stage_) {
      return;
    }
    stage_->ui().Update(time);
    Tweens::Update(static_cast<float>(time.deltaTime));
  }

 private:
  Stage* stage_;
};

}  // namespace

// Keeps the output's aspect ratio while neither side falls below the design size. An output of
// 1125 by 2436 is narrower than the design, so the width stays 750 and the height becomes 1624; a
// square one gives 1334 by 1334. An empty output gets the design size, which also avoids dividing
// by zero.
Vec2 Stage::FittedSize(Vec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) {
    return {kDesignWidth, kDesignHeight};
  }
  const float a = pixels.x / pixels.y;
  if (a > kDesignWidth / kDesignHeight) {
    return {kDesignHeight * a, kDesignHeight};
  }
  return {kDesignWidth, kDesignWidth / a};
}

Stage* Stage::Current() {
  return current;
}

Stage::Stage(Application& app, bool headless) : app_(app), headless_(headless) {}

// Each failure fills `error`, which must not be null, and returns nullptr. Once the Stage object
// exists, an early return runs its destructor, which releases whatever was made so far.
std::unique_ptr<Stage> Stage::Open(Application& app, const StageOptions& options,
                                   std::string* error) {
  if (current != nullptr) {
    *error = "a stage is open already";
    return nullptr;
  }
  bool headless = options.headless;
  auto useOffscreen = [] {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Plain memory for the window's pixels: no GPU library is loaded behind the software
    // renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  };
  // SDL picks its video driver when the subsystem starts, so the hint has to come before
  // SDL_InitSubSystem.
  if (headless) {
    useOffscreen();
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (headless) {
      *error = std::string("cannot start video: ") + SDL_GetError();
      return nullptr;
    }
    // No display: the same frames on the offscreen driver.
    EngineLog::Warning(std::string("no display (") + SDL_GetError() + "); running headless");
    headless = true;
    useOffscreen();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      *error = std::string("cannot start video: ") + SDL_GetError();
      return nullptr;
    }
  }
  // SDL can start on a driver without a display, for instance when the environment selects one.
  // That counts as headless too, so the window keeps the design size and the renderer is the
  // software one.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      !headless && driver != nullptr &&
      (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
    EngineLog::Warning("no display; running headless");
    headless = true;
    useOffscreen();
  }
  // SDL reads this hint when a texture is created, so it must be set before the first upload.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  IMG_Init(IMG_INIT_PNG);
  if (TTF_WasInit() == 0) {
    TTF_Init();
  }
  std::unique_ptr<Stage> stage(new Stage(app, headless));
  int width = static_cast<int>(kDesignWidth), height = static_cast<int>(kDesignHeight);
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (!headless) {
    // Portrait, the design scaled down (never up) to fit the usable part of the display.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
      // A usable area of 1920 by 1040 gives the factors 1, 0.74 and 2.43; the smallest wins and
      // the window is about 555 by 988.
      const float scale = std::min({1.0f, static_cast<float>(usable.h) * 0.95f / kDesignHeight,
                                    static_cast<float>(usable.w) * 0.95f / kDesignWidth});
      width = static_cast<int>(kDesignWidth * scale);
      height = static_cast<int>(kDesignHeight * scale);
    }
    flags |= SDL_WINDOW_RESIZABLE;
  }
  stage->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (stage->window_ == nullptr) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  if (!headless) {
    stage->renderer_ = SDL_CreateRenderer(stage->window_, -1, SDL_RENDERER_ACCELERATED);
  }
  // Reached with no renderer either when headless or when the accelerated one could not be made.
  if (stage->renderer_ == nullptr) {
    stage->renderer_ = SDL_CreateRenderer(stage->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (stage->renderer_ == nullptr) {
    *error = std::string("cannot create a renderer: ") + SDL_GetError();
    return nullptr;
  }
  // Made before Resize, which writes the canvas size into it. No failure return follows, so a
  // non-null tree_ tells the destructor that the stage was registered with the application.
  stage->tree_ = std::make_unique<UiTree>(Vec2{kDesignWidth, kDesignHeight});
  stage->Resize();
  stage->tree_->pointers().onPress = [](Node* hit) {
    InputField* field = InputField::Focused();
    // A press on empty space has a null hit and counts as outside the field.
    if (field != nullptr && (hit == nullptr || !hit->IsChildOf(field->node()))) {
      field->DeactivateInputField();
    }
  };
  if (options.audio) {
    // Remembered so that the destructor closes audio only if this stage opened it.
    stage->audioOpened_ = Audio::Open();
  }
  if (options.debugDraw && !DebugDraw::Init(stage->window_, stage->renderer_)) {
    EngineLog::Warning("immediate-mode drawing is not available");
  }
  stage->updater_ = std::make_shared<UiUpdater>(stage.get());
  app.AddPersistent(stage->updater_);
  app.AddSystem(stage.get(), 0);
  current = stage.get();
  return stage;
}

// The order matters: `current` goes first so that the updater stops, tweens and the focused field
// are let go while the tree still exists, and textures go before the renderer, which goes before
// its window.
Stage::~Stage() {
  if (current == this) {
    current = nullptr;
  }
  if (tree_ != nullptr) {
    app_.RemoveSystem(this);
    app_.RemovePersistent(updater_.get());
  }
  Tweens::KillAll();
  if (InputField* field = InputField::Focused()) {
    field->DeactivateInputField();
  }
  tree_.reset();
  Node::FlushDestroyed();
  DebugDraw::Shutdown();
  if (audioOpened_) {
    Audio::Close();
  }
  // SDL_DestroyRenderer frees the renderer's textures, so sprites that live on would otherwise
  // keep dangling pointers. They upload again for the next renderer.
  Sprite::ReleaseAllTextures();
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
  }
  Fonts::CloseAll();
  // Balances the successful SDL_InitSubSystem in Open; a Stage is constructed only after that
  // call, so this holds for a half-built one as well.
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Stage::Resize() {
  int w = 0, h = 0;
  // This is the size in pixels, which can exceed the window size in points on a high-density
  // display.
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  pixels_ = {static_cast<float>(w), static_cast<float>(h)};
  tree_->SetCanvasSize(FittedSize(pixels_));
}

Vec2 Stage::ScreenToViewport(Vec2 screen) const {
  return {pixels_.x > 0 ? screen.x / pixels_.x : 0, pixels_.y > 0 ? screen.y / pixels_.y : 0};
}

// The origin moves from the bottom left corner to the centre: with a canvas of 750 by 1334, screen
// (0, 0) becomes (-375, -667).
Vec2 Stage::ScreenToCanvas(Vec2 screen) const {
  const Vec2 v = ScreenToViewport(screen);
  const Vec2 c = canvasSize();
  return {(v.x - 0.5f) * c.x, (v.y - 0.5f) * c.y};
}

// The inverse of ScreenToCanvas. FittedSize returns no zero side, so the divisions need no check.
Vec2 Stage::CanvasToScreen(Vec2 canvas) const {
  const Vec2 c = canvasSize();
  return {(canvas.x / c.x + 0.5f) * pixels_.x, (canvas.y / c.y + 0.5f) * pixels_.y};
}

// Touches are recorded in screen pixels, while the tree gets the canvas position as well. Mouse
// and script both act as pointer 0.
void Stage::PointerDown(Vec2 screen) {
  touches_.Down(screen);
  tree_->pointers().Down(0, ScreenToCanvas(screen), screen);
}

void Stage::PointerMove(Vec2 screen) {
  touches_.Move(screen);
  tree_->pointers().Move(0, ScreenToCanvas(screen), screen);
}

void Stage::PointerUp(Vec2 screen) {
  touches_.Up(screen);
  tree_->pointers().Up(0, ScreenToCanvas(screen), screen);
}

void Stage::BeginFrame(const FrameTime& time) {
  touches_.BeginFrame();
  // Positions are brought up to date before the events, because presses are matched to nodes while
  // polling.
  tree_->Layout();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    const bool imguiTook = DebugDraw::ProcessEvent(event);
    // SDL's mouse is in window points growing downwards; ours are output pixels growing
    // upwards (the two differ on a high-density display).
    auto mouse = [this](int x, int y) {
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      const float sx = w > 0 ? pixels_.x / static_cast<float>(w) : 1;
      const float sy = h > 0 ? pixels_.y / static_cast<float>(h) : 1;
      // With a window 500 points high and an output of 1000 pixels, y = 100 becomes 1000 - 100 * 2
      // = 800.
      return Vec2{static_cast<float>(x) * sx, pixels_.y - static_cast<float>(y) * sy};
    };
    switch (event.type) {
      case SDL_QUIT:
        app_.Quit();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Resize();
        } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          app_.SetPaused(true);
        } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
          app_.SetPaused(false);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // The debug interface can keep a press from the stage, but moves and the release look only
        // at mouseDown_. A press that the stage has seen therefore gets its release even if the
        // pointer ends over a debug window.
        if (event.button.button == SDL_BUTTON_LEFT && !imguiTook && !mouseDown_) {
          mouseDown_ = true;
          PointerDown(mouse(event.button.x, event.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (mouseDown_) {
          PointerMove(mouse(event.motion.x, event.motion.y));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
          mouseDown_ = false;
          PointerUp(mouse(event.button.x, event.button.y));
        }
        break;
      case SDL_TEXTINPUT:
        if (InputField* field = InputField::Focused(); field != nullptr && !imguiTook) {
          field->InsertText(event.text.text);
        }
        break;
      case SDL_KEYDOWN:
        if (InputField* field = InputField::Focused(); field != nullptr && !imguiTook) {
          // SDL sends no text event for these keys, so they are handled as key presses.
          if (event.key.keysym.sym == SDLK_BACKSPACE) {
            field->Backspace();
          } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
            field->Submit();
          }
        }
        break;
      default:
        break;
    }
  }
  // Scripted positions are in canvas units and are converted to screen pixels, so that they take
  // the same path as the mouse. On a 750 by 1334 output, canvas (0, 0) becomes (375, 667), and
  // PointerDown turns it back.
  auto route = [this](const PointerAction& action) {
    const Vec2 screen = CanvasToScreen(action.canvas);
    switch (action.kind) {
      case InputAction::Kind::Tap:
        // Press and release fall in the same frame.
        PointerDown(screen);
        PointerUp(screen);
        break;
      case InputAction::Kind::Down:
        PointerDown(screen);
        break;
      case InputAction::Kind::Move:
        PointerMove(screen);
        break;
      case InputAction::Kind::Up:
        PointerUp(screen);
        break;
      case InputAction::Kind::Type:
        // Scripted text is dropped when no field has the focus.
        if (InputField* field = InputField::Focused()) {
          field->InsertText(action.text);
        }
        break;
    }
  };
  // A failed step asks the application to quit with code 1; any text in scriptError_ keeps the
  // script from being stepped again.
  if (scriptError_.empty() && !script_.Step(time.frameCount, canvas(), route, &scriptError_)) {
    app_.Quit(1);
  }
  ResourceCache::Step(kLoadsPerFrame);
  DebugDraw::BeginFrame();
}

void Stage::EndFrame(const FrameTime& time) {
  // Destroyed nodes are flushed before the layout, so that what is drawn reflects the changes made
  // during the frame.
  Node::FlushDestroyed();
  tree_->Layout();
  // A clip left set on the renderer would cut the fills that stand in for the clear.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SdlDrawTarget target(renderer_, canvasSize(), pixels_);
  target.ClearFirst({0, 0, 0, 1});
  tree_->Draw(target);
  target.Finish();
  // The debug drawing that follows must not inherit the tree's last clip.
  SDL_RenderSetClipRect(renderer_, nullptr);
  DebugDraw::EndFrame();
  // Captures are taken before SDL_RenderPresent, since the back buffer's content is not dependable
  // afterwards. One frame may have several paths; a failure is logged and counted without stopping
  // the others.
  auto [first, last] = screenshots_.equal_range(time.frameCount);
  for (auto it = first; it != last; ++it) {
    std::string error;
    if (!SaveScreenshot(it->second, &error)) {
      ++screenshotFailures_;
      EngineLog::Error(error);
    }
  }
  screenshots_.erase(first, last);
  // The tree has not changed since its layout above, so a dump describes the same frame as a
  // screenshot with that number.
  auto [firstDump, lastDump] = treeDumps_.equal_range(time.frameCount);
  for (auto it = firstDump; it != lastDump; ++it) {
    std::string error;
    if (!WriteTreeDump(canvas(), time.frameCount, it->second, &error)) {
      ++treeDumpFailures_;
      EngineLog::Error(error);
    }
  }
  treeDumps_.erase(firstDump, lastDump);
  SDL_RenderPresent(renderer_);
}

// Frames are matched exactly, so the request must come before EndFrame looks up that frame. Asking
// twice for one frame writes both files.
void Stage::ScheduleScreenshot(int64_t frame, std::string path) {
  screenshots_.emplace(frame, std::move(path));
}

void Stage::ScheduleTreeDump(int64_t frame, std::string path) {
  treeDumps_.emplace(frame, std::move(path));
}

bool Stage::SaveScreenshot(const std::string& path, std::string* error) {
  const int w = static_cast<int>(pixels_.x), h = static_cast<int>(pixels_.y);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (shot == nullptr) {
    *error = std::string("cannot make a screenshot: ") + SDL_GetError();
    return false;
  }
  // The requested format and pitch are those of `shot`, so rows land in it without conversion.
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                 shot->pitch) == 0;
  if (!ok) {
    *error = std::string("cannot read the frame: ") + SDL_GetError();
  } else if (IMG_SavePNG(shot, path.c_str()) != 0) {
    ok = false;
    *error = "cannot write screenshot " + path + ": " + IMG_GetError();
  }
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace platform
