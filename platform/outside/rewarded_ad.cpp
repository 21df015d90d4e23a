#include "platform/outside/rewarded_ad.h"

namespace platform {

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

void StandinRewardedAd::SetListener(Listener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void StandinRewardedAd::Emit(Event event, std::string detail) {
  events_.emplace_back(event, std::move(detail));
  wake_.notify_all();
}

void StandinRewardedAd::Load(const std::string& unitId) {
  std::lock_guard lock(mutex_);
  unitId_ = unitId;
  loaded_ = loadSucceeds_;
  Emit(loadSucceeds_ ? Event::Loaded : Event::LoadFailed, loadSucceeds_ ? unitId : "no fill");
}

bool StandinRewardedAd::IsLoaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

void StandinRewardedAd::Show() {
  std::lock_guard lock(mutex_);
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
  outcome_ = Outcome::WatchToEnd;
}

void StandinRewardedAd::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !events_.empty(); });
    if (events_.empty()) {
      return;  // stopping with nothing left to report
    }
    auto [event, detail] = std::move(events_.front());
    events_.pop_front();
    Listener listener = listener_;
    lock.unlock();
    if (listener) {
      listener(event, detail);
    }
    lock.lock();
  }
}

}  // namespace platform
