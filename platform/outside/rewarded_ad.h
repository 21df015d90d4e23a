#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/outside/recording_clients.h"

namespace platform {

// A rewarded-video ad client. Its events and answers arrive on a thread of the client's own,
// never on the caller's: a user hands them to the main-thread dispatcher before touching any
// state.
class RewardedAdClient {
 public:
  enum class Event { Loaded, LoadFailed, Opened, Rewarded, Closed };
  // (event, detail: the unit id, or the reason of a failure)
  using Listener = std::function<void(Event, const std::string& detail)>;
  using CustomData = std::map<std::string, std::string>;

  virtual ~RewardedAdClient() = default;
  virtual void SetLogDebug(bool debug) = 0;
  // Asks where the user is; answer(whether in the European Union) runs on the client's thread.
  virtual void GetUserLocation(std::function<void(bool inEuropeanUnion)> answer) = 0;
  // Whether the user's choice about personalised ads is still unknown, and the client's own
  // dialog that asks for it.
  virtual bool ConsentUnknown() const = 0;
  virtual void ShowConsentDialog() = 0;
  virtual void Start(const std::string& appId, const std::string& appKey) = 0;
  // Set before the first Load; the listener lives as long as the client.
  virtual void SetListener(Listener listener) = 0;
  // Data handed to the ad network with the unit's loads (who watches, for the reward's check).
  virtual void SetCustomData(const std::string& unitId, const CustomData& data) = 0;
  virtual void Load(const std::string& unitId) = 0;
  // Keeps a video of the unit loaded: a load now and again after each show.
  virtual void AddAutoLoad(const std::string& unitId) = 0;
  virtual bool IsLoaded() const = 0;
  // Marks that the user reached the place in the game where the scenario's ad is offered.
  virtual void EnterScenario(const std::string& unitId, const std::string& scenarioId) = 0;
  // Shows a loaded ad: Opened, then Rewarded (watched to the end) and Closed; a show without a
  // loaded ad reports LoadFailed. The ad is used up either way.
  virtual void Show() = 0;
  // The same, with data for this show only.
  virtual void ShowWith(const CustomData& showData) = 0;
};

// The stand-in: loads succeed unless told otherwise, each show is watched to the end or closed
// early as set (some networks report such a close twice; the stand-in can too), and the user is
// outside the European Union unless set. Events come from its own worker thread, in order. Every
// call but IsLoaded is recorded.
class StandinRewardedAd : public RewardedAdClient {
 public:
  enum class Outcome { WatchToEnd, CloseEarly, CloseEarlyReportedTwice };

  StandinRewardedAd();
  ~StandinRewardedAd() override;

  void SetLoadSucceeds(bool succeeds);
  void SetNextOutcome(Outcome outcome);
  void SetInEuropeanUnion(bool inEuropeanUnion);
  std::vector<RecordedCall> calls() const;

  void SetLogDebug(bool debug) override;
  void GetUserLocation(std::function<void(bool inEuropeanUnion)> answer) override;
  bool ConsentUnknown() const override;
  void ShowConsentDialog() override;
  void Start(const std::string& appId, const std::string& appKey) override;
  void SetListener(Listener listener) override;
  void SetCustomData(const std::string& unitId, const CustomData& data) override;
  void Load(const std::string& unitId) override;
  void AddAutoLoad(const std::string& unitId) override;
  bool IsLoaded() const override;
  void EnterScenario(const std::string& unitId, const std::string& scenarioId) override;
  void Show() override;
  void ShowWith(const CustomData& showData) override;

 private:
  void Emit(Event event, std::string detail);
  void LoadLocked(const std::string& unitId);
  void ShowLocked();
  void Record(std::string operation, std::vector<std::string> arguments);
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  // Events, or (when set) an answer to run, in order.
  struct Item {
    Event event = Event::Loaded;
    std::string detail;
    std::function<void()> answer;
  };
  std::deque<Item> events_;                // guarded by mutex_
  Listener listener_;                      // guarded by mutex_
  bool loadSucceeds_ = true;               // guarded by mutex_
  Outcome outcome_ = Outcome::WatchToEnd;  // guarded by mutex_
  bool inEuropeanUnion_ = false;           // guarded by mutex_
  bool consentAsked_ = false;              // guarded by mutex_
  bool loaded_ = false;                    // guarded by mutex_
  std::string unitId_;                     // guarded by mutex_
  std::set<std::string> autoLoad_;         // guarded by mutex_
  std::vector<RecordedCall> calls_;        // guarded by mutex_
  bool stopping_ = false;                  // guarded by mutex_
  std::thread worker_;
};

}  // namespace platform
