#include "platform/screen/debug_draw.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <map>
#include <set>
#include <vector>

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
  // Characters beyond the Latin font that the drawers asked for; the atlas is rebuilt with them
  // at the next frame's start.
  std::set<ImWchar> extraGlyphs;
  bool glyphsChanged = false;
  ImVector<ImWchar> extraRanges;  // read by the atlas while it builds
};

State& S() {
  static State state;
  return state;
}

// The Latin font, with the Chinese font merged in for just the characters asked for: the
// common Chinese characters all at once made the atlas the largest part of the program's memory.
void BuildFonts() {
  State& s = S();
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  ImFontConfig latin;
  if (io.Fonts->AddFontFromFileTTF("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18, &latin) !=
          nullptr &&
      !s.extraGlyphs.empty()) {
    ImFontGlyphRangesBuilder ranges;
    for (ImWchar c : s.extraGlyphs) {
      ranges.AddChar(c);
    }
    s.extraRanges.clear();
    ranges.BuildRanges(&s.extraRanges);
    ImFontConfig merge;
    merge.MergeMode = true;
    io.Fonts->AddFontFromFileTTF("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 18, &merge,
                                 s.extraRanges.Data);
  }
  io.Fonts->Build();
  // The font files' bytes are only needed to build; a rebuild opens them again.
  io.Fonts->ClearInputData();
  s.glyphsChanged = false;
}

bool Build() {
  State& s = S();
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file beside the program
  ImGui::StyleColorsDark();
  BuildFonts();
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

void DebugDraw::UseGlyphs(std::string_view utf8) {
  State& s = S();
  const char* at = utf8.data();
  const char* end = at + utf8.size();
  while (at < end) {
    unsigned int c = 0;
    const int length = ImTextCharFromUtf8(&c, at, end);
    if (length <= 0) {
      break;
    }
    at += length;
    // The Latin font covers up to U+00FF; the atlas holds 16-bit characters only.
    if (c > 0xFF && c <= 0xFFFF && s.extraGlyphs.insert(static_cast<ImWchar>(c)).second) {
      s.glyphsChanged = true;
    }
  }
}

bool DebugDraw::HasGlyph(unsigned int c) {
  if (!S().built) {
    return false;
  }
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  return !atlas.Fonts.empty() && atlas.Fonts[0]->FindGlyphNoFallback(static_cast<ImWchar>(c));
}

int DebugDraw::AtlasPixels() {
  if (!S().built) {
    return 0;
  }
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  return atlas.TexWidth * atlas.TexHeight;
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
  if (s.glyphsChanged) {
    // The renderer makes the texture again from the new atlas in its NewFrame.
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    BuildFonts();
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
