#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// A rewarded-video ad client. Its events arrive on a thread of the client's own, never on the
// caller's: a user hands them to the main-thread dispatcher before touching any state.
class RewardedAdClient {
 public:
  enum class Event { Loaded, LoadFailed, Opened, Rewarded, Closed };
  // (event, detail: the unit id, or the reason of a failure)
  using Listener = std::function<void(Event, const std::string& detail)>;

  virtual ~RewardedAdClient() = default;
  // Set before the first Load; the listener lives as long as the client.
  virtual void SetListener(Listener listener) = 0;
  virtual void Load(const std::string& unitId) = 0;
  virtual bool IsLoaded() const = 0;
  // Shows a loaded ad: Opened, then Rewarded (watched to the end) and Closed; a show without a
  // loaded ad reports LoadFailed. The ad is used up either way.
  virtual void Show() = 0;
};

// The stand-in: loads succeed unless told otherwise, and each show is watched to the end or
// closed early as set. Events come from its own worker thread, in order.
class StandinRewardedAd : public RewardedAdClient {
 public:
  enum class Outcome { WatchToEnd, CloseEarly };

  StandinRewardedAd();
  ~StandinRewardedAd() override;

  void SetLoadSucceeds(bool succeeds);
  void SetNextOutcome(Outcome outcome);

  void SetListener(Listener listener) override;
  void Load(const std::string& unitId) override;
  bool IsLoaded() const override;
  void Show() override;

 private:
  void Emit(Event event, std::string detail);
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<Event, std::string>> events_;  // guarded by mutex_
  Listener listener_;                                 // guarded by mutex_
  bool loadSucceeds_ = true;                          // guarded by mutex_
  Outcome outcome_ = Outcome::WatchToEnd;             // guarded by mutex_
  bool loaded_ = false;                               // guarded by mutex_
  std::string unitId_;                                // guarded by mutex_
  bool stopping_ = false;                             // guarded by mutex_
  std::thread worker_;
};

}  // namespace platform
