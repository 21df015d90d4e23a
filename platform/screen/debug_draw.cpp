#include "platform/screen/debug_draw.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <map>

namespace platform {
namespace {

struct State {
  std::map<int, DebugDraw::Drawer> drawers;
  int nextId = 1;
  bool active = false;
  bool inFrame = false;
};

State& S() {
  static State state;
  return state;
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
  if (S().active) {
    return true;
  }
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
  if (!ImGui_ImplSDL2_InitForSDLRenderer(window)) {
    ImGui::DestroyContext();
    return false;
  }
  if (!ImGui_ImplSDLRenderer_Init(renderer)) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
  }
  S().active = true;
  return true;
}

void DebugDraw::Shutdown() {
  if (!S().active) {
    return;
  }
  if (S().inFrame) {
    ImGui::EndFrame();
    S().inFrame = false;
  }
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  S().active = false;
}

bool DebugDraw::ProcessEvent(const SDL_Event& event) {
  if (!S().active) {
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
  if (!S().active || S().inFrame) {
    return;
  }
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  S().inFrame = true;
}

void DebugDraw::EndFrame() {
  if (!S().active || !S().inFrame) {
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

}  // namespace platform
