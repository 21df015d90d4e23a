#include "platform/outside/rewarded_ad.h"

namespace platform {
namespace {

std::vector<std::string> Pairs(const RewardedAdClient::CustomData& data) {
  std::vector<std::string> out;
  for (const auto& [key, value] : data) {
    out.push_back(key + "=" + value);
  }
  return out;
}

}  // namespace

StandinRewardedAd::StandinRewardedAd() : worker_([this] { Work(); }) {}

StandinRewardedAd::~StandinRewardedAd() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void StandinRewardedAd::SetLoadSucceeds(bool succeeds) {
  std::lock_guard lock(mutex_);
  loadSucceeds_ = succeeds;
}

void StandinRewardedAd::SetNextOutcome(Outcome outcome) {
  std::lock_guard lock(mutex_);
  outcome_ = outcome;
}

void StandinRewardedAd::SetInEuropeanUnion(bool inEuropeanUnion) {
  std::lock_guard lock(mutex_);
  inEuropeanUnion_ = inEuropeanUnion;
}

std::vector<RecordedCall> StandinRewardedAd::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void StandinRewardedAd::Record(std::string operation, std::vector<std::string> arguments) {
  calls_.push_back({std::move(operation), std::move(arguments)});
}

void StandinRewardedAd::SetLogDebug(bool debug) {
  std::lock_guard lock(mutex_);
  Record("SetLogDebug", {debug ? "true" : "false"});
}

void StandinRewardedAd::GetUserLocation(std::function<void(bool inEuropeanUnion)> answer) {
  std::lock_guard lock(mutex_);
  Record("GetUserLocation", {});
  const bool inEu = inEuropeanUnion_;
  events_.push_back({Event::Loaded, {}, [answer = std::move(answer), inEu] { answer(inEu); }});
  wake_.notify_all();
}

bool StandinRewardedAd::ConsentUnknown() const {
  std::lock_guard lock(mutex_);
  return !consentAsked_;
}

void StandinRewardedAd::ShowConsentDialog() {
  std::lock_guard lock(mutex_);
  Record("ShowConsentDialog", {});
  consentAsked_ = true;  // the stand-in's user answers at once
}

void StandinRewardedAd::Start(const std::string& appId, const std::string& appKey) {
  std::lock_guard lock(mutex_);
  Record("Start", {appId, appKey});
}

void StandinRewardedAd::SetListener(Listener listener) {
  std::lock_guard lock(mutex_);
  Record("SetListener", {});
  listener_ = std::move(listener);
}

void StandinRewardedAd::SetCustomData(const std::string& unitId, const CustomData& data) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> arguments{unitId};
  for (std::string& pair : Pairs(data)) {
    arguments.push_back(std::move(pair));
  }
  Record("SetCustomData", std::move(arguments));
}

void StandinRewardedAd::Emit(Event event, std::string detail) {
  events_.push_back({event, std::move(detail), nullptr});
  wake_.notify_all();
}

void StandinRewardedAd::LoadLocked(const std::string& unitId) {
  unitId_ = unitId;
  loaded_ = loadSucceeds_;
  Emit(loadSucceeds_ ? Event::Loaded : Event::LoadFailed, loadSucceeds_ ? unitId : "no fill");
}

void StandinRewardedAd::Load(const std::string& unitId) {
  std::lock_guard lock(mutex_);
  Record("Load", {unitId});
  LoadLocked(unitId);
}

void StandinRewardedAd::AddAutoLoad(const std::string& unitId) {
  std::lock_guard lock(mutex_);
  Record("AddAutoLoad", {unitId});
  autoLoad_.insert(unitId);
  LoadLocked(unitId);
}

bool StandinRewardedAd::IsLoaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

void StandinRewardedAd::EnterScenario(const std::string& unitId, const std::string& scenarioId) {
  std::lock_guard lock(mutex_);
  Record("EnterScenario", {unitId, scenarioId});
}

void StandinRewardedAd::ShowLocked() {
  if (!loaded_) {
    Emit(Event::LoadFailed, "not loaded");
    return;
  }
  loaded_ = false;
  Emit(Event::Opened, unitId_);
  if (outcome_ == Outcome::WatchToEnd) {
    Emit(Event::Rewarded, unitId_);
  }
  Emit(Event::Closed, unitId_);
  if (outcome_ == Outcome::CloseEarlyReportedTwice) {
    Emit(Event::Closed, unitId_);
  }
  outcome_ = Outcome::WatchToEnd;
  if (autoLoad_.count(unitId_) != 0) {
    LoadLocked(unitId_);
  }
}

void StandinRewardedAd::Show() {
  std::lock_guard lock(mutex_);
  Record("Show", {});
  ShowLocked();
}

void StandinRewardedAd::ShowWith(const CustomData& showData) {
  std::lock_guard lock(mutex_);
  Record("ShowWith", Pairs(showData));
  ShowLocked();
}

void StandinRewardedAd::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !events_.empty(); });
    if (events_.empty()) {
      return;  // stopping with nothing left to report
    }
    Item item = std::move(events_.front());
    events_.pop_front();
    Listener listener = listener_;
    lock.unlock();
    if (item.answer) {
      item.answer();
    } else if (listener) {
      listener(item.event, item.detail);
    }
    lock.lock();
  }
}

}  // namespace platform
