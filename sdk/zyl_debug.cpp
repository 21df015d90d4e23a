#include "sdk/zyl_debug.h"

#include <imgui.h>

#include "platform/core/files.h"
#include "platform/screen/debug_draw.h"
#include "platform/screen/stage.h"
#include "sdk/host/log_mask.h"
#include "sdk/host/sdk_log.h"

namespace sdk {
namespace {

bool debugBuild = false;
// Owned by the running application's persistent objects.
std::weak_ptr<ZylDebug>& Instance() {
  static std::weak_ptr<ZylDebug> instance;
  return instance;
}

constexpr float kButtonUnits = 150;
constexpr float kEntryFontUnits = 30;

}  // namespace

void ZylDebug::InitZylDebug(bool debug) {
  debugBuild = debug;
  if (Instance().expired()) {
    auto console = std::make_shared<ZylDebug>();
    Instance() = console;
    platform::Application::Current().AddPersistent(console);
  }
}

bool ZylDebug::isDebug() {
  return debugBuild;
}

ZylDebug* ZylDebug::obj() {
  return Instance().lock().get();
}

ZylDebug::~ZylDebug() {
  if (hook_ != 0) {
    platform::EngineLog::RemoveHook(hook_);
  }
  if (drawer_ != 0) {
    platform::DebugDraw::Remove(drawer_);
  }
}

void ZylDebug::Start() {
  const platform::FileRoot folder = platform::Files::PersistentData();
  outpath_ = (folder.Root() / kFileName).string();
  SdkLog::Log(outpath_);
  if (!folder.Delete(kFileName).ok()) {
    SdkLog::Error("删除日志文件失败:" + outpath_);
  }
  hook_ =
      platform::EngineLog::AddHook([this](std::string_view text, std::string_view stack,
                                          platform::LogType type) { Receive(text, stack, type); });
  drawer_ = platform::DebugDraw::Add([this] { Draw(); });
}

void ZylDebug::Receive(std::string_view text, std::string_view stack, platform::LogType type) {
  if (!debugBuild) {
    return;
  }
  // Shown and written masked, like every SDK log line, whoever logged it.
  ZylLogdata entry{MaskForLog(text), MaskForLog(stack)};
  std::lock_guard lock(mutex_);
  switch (type) {
    case platform::LogType::Error:
    case platform::LogType::Exception:
      mWriteTxt_.push_back(entry.output);
      mWriteTxt_.push_back(entry.stack);
      errorDatas_.push_back(std::move(entry));
      break;
    case platform::LogType::Warning:
      warningDatas_.push_back(std::move(entry));
      break;
    case platform::LogType::Log:
      logDatas_.push_back(std::move(entry));
      break;
    case platform::LogType::Assert:
      break;
  }
}

void ZylDebug::Update(const platform::FrameTime&) {
  if (debugBuild) {
    WritePending();
  }
}

void ZylDebug::WritePending() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(mutex_);
    if (errorDatas_.empty() || mWriteTxt_.empty()) {
      return;
    }
    lines.swap(mWriteTxt_);
  }
  const platform::FileRoot folder = platform::Files::PersistentData();
  size_t written = 0;
  for (; written < lines.size(); ++written) {
    if (!folder.Append(kFileName, lines[written] + "\n").ok()) {
      break;
    }
  }
  if (written < lines.size()) {
    // Kept for the next frame, ahead of what arrived meanwhile.
    std::lock_guard lock(mutex_);
    mWriteTxt_.insert(mWriteTxt_.begin(), lines.begin() + static_cast<std::ptrdiff_t>(written),
                      lines.end());
  }
}

void ZylDebug::Draw() {
  if (!debugBuild) {
    return;
  }
  const ImGuiIO& io = ImGui::GetIO();
  platform::Stage* stage = platform::Stage::Current();
  const float unit = stage != nullptr && stage->canvasSize().y > 0
                         ? stage->pixelSize().y / stage->canvasSize().y
                         : io.DisplaySize.y / 1334;
  const ImVec2 button(kButtonUnits * unit, kButtonUnits * unit);
  const ImGuiWindowFlags still = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoMove;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::Begin("ZylDebug", nullptr, still | ImGuiWindowFlags_AlwaysAutoResize);
  if (ImGui::Button(">>Open", button)) {
    open = !open;
  }
  auto flagText = [](bool on) { return on ? "True" : "False"; };
  if (open) {
    ImGui::SameLine();
    platform::DebugDraw::UseGlyphs("清理");
    if (ImGui::Button("清理", button)) {
      std::lock_guard lock(mutex_);
      logDatas_.clear();
      errorDatas_.clear();
      warningDatas_.clear();
      glyphsSeen_ = {};
    }
    struct Toggle {
      const char* label;
      bool* flag;
    };
    for (const Toggle& t : {Toggle{"显示log日志:", &showLog}, Toggle{"显示error日志:", &showError},
                            Toggle{"显示warning日志:", &showWarning}}) {
      ImGui::SameLine();
      const std::string label = std::string(t.label) + flagText(*t.flag);
      platform::DebugDraw::UseGlyphs(label);
      if (ImGui::Button(label.c_str(), button)) {
        *t.flag = !*t.flag;
        open = false;
      }
    }
  }
  const float rowBottom = ImGui::GetWindowPos().y + ImGui::GetWindowSize().y;
  ImGui::End();

  // The entries never take a pointer, so the console cannot swallow a tap meant for the game;
  // each list shows its newest entries.
  std::lock_guard lock(mutex_);
  struct List {
    const char* id;
    bool shown;
    const std::vector<ZylLogdata>* entries;
    ImVec4 color;
    size_t* glyphsSeen;
  };
  float top = rowBottom;
  for (const List& list :
       {List{"uiLog", showLog, &logDatas_, {1, 1, 1, 1}, &glyphsSeen_[0]},
        List{"uiError", showError, &errorDatas_, {1, 0.3f, 0.3f, 1}, &glyphsSeen_[1]},
        List{"uiWarning", showWarning, &warningDatas_, {1, 0.9f, 0.2f, 1}, &glyphsSeen_[2]}}) {
    if (!list.shown || list.entries->empty()) {
      continue;
    }
    // Only the characters of shown entries go into the font atlas, each entry looked at once.
    for (size_t i = *list.glyphsSeen; i < list.entries->size(); ++i) {
      platform::DebugDraw::UseGlyphs((*list.entries)[i].output);
      platform::DebugDraw::UseGlyphs((*list.entries)[i].stack);
    }
    *list.glyphsSeen = list.entries->size();
    const ImVec2 size(io.DisplaySize.x, io.DisplaySize.y / 4);
    ImGui::SetNextWindowPos({0, top});
    ImGui::SetNextWindowSize(size);
    ImGui::Begin(list.id, nullptr, still | ImGuiWindowFlags_NoInputs);
    ImGui::SetWindowFontScale(kEntryFontUnits * unit / ImGui::GetFont()->FontSize);
    ImGui::PushStyleColor(ImGuiCol_Text, list.color);
    for (const ZylLogdata& entry : *list.entries) {
      ImGui::TextWrapped("%s", entry.output.c_str());
      if (!entry.stack.empty()) {
        ImGui::TextWrapped("%s", entry.stack.c_str());
      }
    }
    ImGui::SetScrollHereY(1);
    ImGui::PopStyleColor();
    ImGui::End();
    top += size.y;
  }
}

std::vector<ZylLogdata> ZylDebug::logDatas() const {
  std::lock_guard lock(mutex_);
  return logDatas_;
}
std::vector<ZylLogdata> ZylDebug::errorDatas() const {
  std::lock_guard lock(mutex_);
  return errorDatas_;
}
std::vector<ZylLogdata> ZylDebug::warningDatas() const {
  std::lock_guard lock(mutex_);
  return warningDatas_;
}
std::vector<std::string> ZylDebug::pendingLines() const {
  std::lock_guard lock(mutex_);
  return mWriteTxt_;
}

}  // namespace sdk
