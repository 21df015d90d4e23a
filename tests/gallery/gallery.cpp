#include "tests/gallery/gallery.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/core/engine_log.h"
#include "platform/core/files.h"
#include "platform/core/host_plugins.h"
#include "sdk/zyl_config.h"

namespace gallery {
namespace {

std::mutex errorsMutex;

}  // namespace

std::string LanguageName(Language language) {
  switch (language) {
    case Language::Zh_Hans:
      return "zh_hans";
    case Language::Zh_Hant:
      return "zh_hant";
    case Language::Id:
      return "id";
    case Language::Th:
      return "th";
    default:
      return "en";
  }
}

void Gallery::SetUp() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::Files::SetPersistentDataPath(data_.path());
  // The host as the game's start-up sets it up: the channel of a local run.
  platform::InstallHostPlugins(platform::HostBridge::Shared(),
                               std::string(platform::kDefaultChannel),
                               platform::SignInStandIn::Shared());
  sdk::ZylConfig::SetLanguage(language(), false);
  logHook_ = platform::EngineLog::AddHook(
      [this](std::string_view text, std::string_view, platform::LogType type) {
        if (type == platform::LogType::Error || type == platform::LogType::Exception) {
          std::lock_guard lock(errorsMutex);
          loggedErrors_.emplace_back(text);
        }
      });
  platform::StageOptions options;
  options.headless = true;
  options.audio = false;
  options.debugDraw = false;
  std::string error;
  stage_ = platform::Stage::Open(app_, options, &error);
  ASSERT_NE(stage_, nullptr) << error;
}

void Gallery::TearDown() {
  stage_.reset();
  platform::EngineLog::RemoveHook(logHook_);
}

void Gallery::Shoot(const std::string& panel, const ShotOptions& options) {
  const std::filesystem::path folder = FARM_SCREENS_DIR;
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / (panel + "_" + LanguageName(language()) + ".png");
  stage_->ScheduleScreenshot(app_.Time().frameCount + options.frames, file.string());
  app_.RunFrames(options.frames, 1.0 / 60);
  EXPECT_EQ(stage_->screenshotFailures(), 0) << file;
  RecordProperty("screen", file.string());
  for (const std::string& problem : FindLayoutProblems(canvas(), options.overflow)) {
    ADD_FAILURE() << panel << " in " << LanguageName(language()) << ": " << problem;
  }
  std::lock_guard lock(errorsMutex);
  for (const std::string& error : loggedErrors_) {
    ADD_FAILURE() << panel << " in " << LanguageName(language()) << " logged an error: " << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Gallery,
                         ::testing::Values(Language::En, Language::Zh_Hans, Language::Zh_Hant,
                                           Language::Id, Language::Th),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return LanguageName(info.param);
                         });

}  // namespace gallery
