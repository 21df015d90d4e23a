#include "backend/luasup/update_holder.h"

#include "backend/api/config.h"
#include "backend/api/consts.h"
#include "backend/luasup/script_manager.h"
#include "platform/core/engine_log.h"

namespace backend {
namespace {

// How often a running check looks at its downloads.
constexpr double kPollSeconds = 0.01;

std::shared_ptr<UpdateHolder>& TheInstance() {
  static std::shared_ptr<UpdateHolder> instance;
  return instance;
}

bool attached = false;  // the instance is a persistent object of the running application

}  // namespace

UpdateHolder::UpdateHolder() : appVersion_(DecimalVersion::ParsePrefix(FARM_APP_VERSION)) {}

UpdateHolder& UpdateHolder::Instance() {
  std::shared_ptr<UpdateHolder>& instance = TheInstance();
  if (!instance) {
    instance.reset(new UpdateHolder());
  }
  if (!attached && platform::Application::Exists()) {
    platform::Application::Current().AddPersistent(instance);
    attached = true;
  }
  return *instance;
}

void UpdateHolder::DestroyInstance() {
  std::shared_ptr<UpdateHolder>& instance = TheInstance();
  if (!instance) {
    return;
  }
  instance->Stop();
  if (attached && platform::Application::Exists()) {
    platform::Application::Current().RemovePersistent(instance.get());
  }
  attached = false;
  instance.reset();
}

void UpdateHolder::SetAppVersion(const std::string& text) {
  appVersion_ = DecimalVersion::ParsePrefix(text);
}

void UpdateHolder::StartUpdateCheck(bool isInit) {
  if (_isUpgrading) {
    if (isInit) {
      pendingInit_ = true;
    } else {
      platform::EngineLog::Log("a script check is already running");
    }
    return;
  }
  if (!platform::Application::Exists()) {
    platform::EngineLog::Error("script check without a running application");
    OnFail(isInit);
    return;
  }
  if (auto recovered = ScriptManager::RecoverSwap(); !recovered.ok()) {
    platform::EngineLog::Error("cannot recover the script folder: " + recovered.message());
  }
  _isUpgrading = true;
  check_ = platform::Application::Current().Tasks().Start(Check(isInit, ++generation_),
                                                          "UpdateHolder.StartUpdateCheck");
}

void UpdateHolder::OnFail(bool isInit) {
  if (!isInit) {
    return;
  }
  if (!_isUpgrading) {
    if (auto recovered = ScriptManager::RecoverSwap(); !recovered.ok()) {
      platform::EngineLog::Error("cannot recover the script folder: " + recovered.message());
    }
  }
  Report(ScriptManager::GetLocalLuaVersion() != 0 ? UpdateStage::Fail : UpdateStage::FailNoLua, 0);
}

void UpdateHolder::Stop() {
  pendingInit_ = false;
  check_.Cancel();
  Reset();
}

void UpdateHolder::Update(const platform::FrameTime& time) {
  if (pendingInit_ && !_isUpgrading) {
    pendingInit_ = false;
    StartUpdateCheck(true);
    return;
  }
  if (!enableUpdateCheckTimer || _isUpgrading) {
    return;
  }
  updateCheckCurrent += static_cast<float>(time.deltaTime);
  std::shared_ptr<const ClassConfig> config = Config::GetInstance();
  if (config && config->updateCheckDuration <= updateCheckCurrent) {
    StartUpdateCheck(false);
    updateCheckCurrent = 0;
  }
}

platform::Task UpdateHolder::Check(bool isInit, uint64_t generation) {
  if (isInit) {
    Report(UpdateStage::InfoFetch, 0);
    if (generation != generation_) {
      co_return;
    }
  }
  const std::string base = Consts::LuaUpdateBaseUrl();
  std::string failure;

  VersionChoice choice;
  co_await ScriptManager::GetSuitableVersion(
      ScriptManager::UrlCombine(base, "version"), appVersion_,
      [&](const VersionChoice& chosen) { choice = chosen; },
      [&](const std::string& error) { failure = error; });
  if (generation != generation_) {
    co_return;
  }
  if (!failure.empty()) {
    Fail(isInit, failure);
    co_return;
  }
  if (choice.kind == VersionChoice::Kind::Forced) {
    Reset();
    Report(UpdateStage::NeedForceUpdate, 0);
    co_return;
  }
  if (!choice.newer && !isInit) {
    Reset();
    co_return;
  }

  const std::string versionUrl =
      ScriptManager::UrlCombine(base, std::to_string(choice.item.LuaVersion));
  std::vector<ManifestFile> files;
  co_await ScriptManager::FetchUpdateInfos(
      ScriptManager::UrlCombine(versionUrl, "update"),
      [&](std::vector<ManifestFile> infos) { files = std::move(infos); },
      [&](const std::string& error) { failure = error; });
  if (generation != generation_) {
    co_return;
  }
  if (!failure.empty()) {
    Fail(isInit, failure);
    co_return;
  }

  std::vector<ManifestFile> changed;
  for (const ManifestFile& file : files) {
    if (ScriptManager::NeedUpdate(file)) {
      changed.push_back(file);
    }
  }
  const int expected = static_cast<int>(changed.size());
  if (isInit) {
    Report(UpdateStage::FileUpdate, 0);
    if (generation != generation_) {
      co_return;
    }
  }
  if (auto begun = ScriptManager::BeginUpdate(); !begun.ok()) {
    Fail(isInit, begun.message());
    co_return;
  }

  platform::TaskScheduler& tasks = platform::Application::Current().Tasks();
  for (const ManifestFile& file : changed) {
    auto onComplete = [this, generation] {
      if (generation == generation_) {
        ++_finishedCnt;
      }
    };
    auto onFail = [this, generation, isInit](const std::string& error) {
      if (generation != generation_ || _stopCheck) {
        return;
      }
      platform::EngineLog::Error("script download failed: " + error);
      _stopCheck = true;
      OnFail(isInit);
    };
    downloads_.push_back(tasks.Start(ScriptManager::Update(versionUrl, file, onComplete, onFail),
                                     "ScriptManager.Update"));
  }

  while (_finishedCnt < expected && !_stopCheck) {
    if (isInit) {
      Report(UpdateStage::FileUpdate, static_cast<float>(_finishedCnt) / expected);
    }
    co_await platform::WaitRealSeconds(kPollSeconds);
    if (generation != generation_) {
      co_return;
    }
  }
  if (_stopCheck) {
    Reset();
    co_return;
  }
  // What is swapped in must be what the manifest lists, file by file.
  if (auto verified = ScriptManager::VerifyStaged(files); !verified.ok()) {
    Fail(isInit, verified.message());
    co_return;
  }
  if (auto swapped = ScriptManager::FinishUpdate(); !swapped.ok()) {
    Fail(isInit, swapped.message());
    co_return;
  }
  platform::EngineLog::Log("finishedCnt: " + std::to_string(_finishedCnt) +
                           ", expected: " + std::to_string(expected));
  Reset();
  Report(isInit ? UpdateStage::Complete : UpdateStage::NeedRestart, 100);
}

void UpdateHolder::Fail(bool isInit, const std::string& why) {
  platform::EngineLog::Error("script check failed: " + why);
  Reset();
  OnFail(isInit);
}

void UpdateHolder::Reset() {
  _finishedCnt = 0;
  _stopCheck = false;
  _isUpgrading = false;
  ++generation_;
  for (platform::TaskHandle& download : downloads_) {
    download.Cancel();
  }
  downloads_.clear();
}

void UpdateHolder::Report(UpdateStage stage, float progress) {
  if (ProgressHandler) {
    ProgressHandler(stage, progress);
  }
}

}  // namespace backend
