#include "platform/screen/debug_draw.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <map>

#include "platform/core/engine_log.h"

namespace platform {
namespace {

struct State {
  std::map<int, DebugDraw::Drawer> drawers;
  int nextId = 1;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool active = false;
  bool built = false;
  bool inFrame = false;
};

State& S() {
  static State state;
  return state;
}

bool Build() {
  State& s = S();
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file beside the program
  ImGui::StyleColorsDark();
  // Log lines are often Chinese: the Latin font with the common Chinese characters merged in.
  ImFontConfig latin;
  if (io.Fonts->AddFontFromFileTTF("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18, &latin) !=
      nullptr) {
    ImFontConfig merge;
    merge.MergeMode = true;
    io.Fonts->AddFontFromFileTTF("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 18, &merge,
                                 io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
  }
  if (!ImGui_ImplSDL2_InitForSDLRenderer(s.window)) {
    ImGui::DestroyContext();
    return false;
  }
  if (!ImGui_ImplSDLRenderer_Init(s.renderer)) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
  }
  s.built = true;
  return true;
}

}  // namespace

int DebugDraw::Add(Drawer drawer) {
  const int id = S().nextId++;
  S().drawers.emplace(id, std::move(drawer));
  return id;
}

void DebugDraw::Remove(int id) {
  S().drawers.erase(id);
}

bool DebugDraw::Init(SDL_Window* window, SDL_Renderer* renderer) {
  State& s = S();
  if (s.active) {
    return true;
  }
  s.window = window;
  s.renderer = renderer;
  s.active = window != nullptr && renderer != nullptr;
  return s.active;
}

void DebugDraw::Shutdown() {
  State& s = S();
  if (s.built) {
    if (s.inFrame) {
      ImGui::EndFrame();
      s.inFrame = false;
    }
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    s.built = false;
  }
  s.active = false;
  s.window = nullptr;
  s.renderer = nullptr;
}

bool DebugDraw::ProcessEvent(const SDL_Event& event) {
  if (!S().built) {
    return false;
  }
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void DebugDraw::BeginFrame() {
  State& s = S();
  if (!s.active || s.inFrame || (!s.built && s.drawers.empty())) {
    return;
  }
  if (!s.built && !Build()) {
    s.active = false;
    EngineLog::Warning("immediate-mode drawing is not available");
    return;
  }
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  s.inFrame = true;
}

void DebugDraw::EndFrame() {
  if (!S().built || !S().inFrame) {
    return;
  }
  // Drawers may add or remove drawers.
  const auto drawers = S().drawers;
  for (const auto& [id, drawer] : drawers) {
    drawer();
  }
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  S().inFrame = false;
}

bool DebugDraw::active() {
  return S().active;
}

bool DebugDraw::built() {
  return S().built;
}

}  // namespace platform
