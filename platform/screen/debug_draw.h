#pragma once

#include <functional>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace platform {

// Immediate-mode drawing over the UI (Dear ImGui on the SDL renderer), for the debug console.
// Every added drawer runs once a frame between the frame's begin and end and may call ImGui.
// Main thread only.
class DebugDraw {
 public:
  using Drawer = std::function<void()>;
  static int Add(Drawer drawer);  // returns an id for Remove
  static void Remove(int id);

  // The stage's side.
  static bool Init(SDL_Window* window, SDL_Renderer* renderer);
  static void Shutdown();
  // True when ImGui wants the event (a pointer over one of its windows).
  static bool ProcessEvent(const SDL_Event& event);
  static void BeginFrame();
  static void EndFrame();
  static bool active();
};

}  // namespace platform
