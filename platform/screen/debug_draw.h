#pragma once

#include <functional>
#include <string_view>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace platform {

// Immediate-mode drawing over the UI (Dear ImGui on the SDL renderer), for the debug console.
// Every added drawer runs once a frame between the frame's begin and end and may call ImGui.
// Nothing is built until a frame has a drawer: the ImGui context and its font atlas come with
// the first frame that draws, so a run that never shows the console never pays for them. The
// atlas holds the Latin font and, merged in from the Chinese font, only the characters that the
// drawers announce with UseGlyphs; all the common Chinese characters at once would be the
// largest part of the program's memory. Main thread only.
class DebugDraw {
 public:
  using Drawer = std::function<void()>;
  static int Add(Drawer drawer);  // returns an id for Remove
  static void Remove(int id);
  // Characters of text a drawer will draw; those the atlas lacks are added at the next frame's
  // start (until then they show as the fallback).
  static void UseGlyphs(std::string_view utf8);

  // The stage's side. Init only remembers where to draw; Shutdown also drops what was built.
  static bool Init(SDL_Window* window, SDL_Renderer* renderer);
  static void Shutdown();
  // True when ImGui wants the event (a pointer over one of its windows).
  static bool ProcessEvent(const SDL_Event& event);
  static void BeginFrame();
  static void EndFrame();
  // Whether drawing is set up (Init ran and building has not failed).
  static bool active();
  // Whether the context and font atlas have been built.
  static bool built();
  // Whether the built atlas's font has the character (a code point), and the atlas's size in
  // pixels (0 before it is built).
  static bool HasGlyph(unsigned int c);
  static int AtlasPixels();
};

}  // namespace platform
