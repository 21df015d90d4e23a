#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/api/update_stage.h"
#include "backend/luasup/update_manifest.h"
#include "backend/luasup/version_list.h"
#include "platform/core/application.h"
#include "platform/core/task.h"

namespace backend {

// Runs the script checks as resumable tasks of the running application and reports their stages
// to the game. A persistent object: Instance() makes it on first use and adds it to the running
// application, whose frames drive the periodic check. Main thread only.
//
// One check runs at a time: an initial check asked for while one runs starts when it has ended;
// a periodic one is refused. A check that has ended or was stopped changes nothing afterwards.
class UpdateHolder : public platform::Behaviour {
 public:
  using UpdateStage = backend::UpdateStage;
  using Handler = UpdateStageHandler;

  // Joins the running application when it is not in one yet.
  static UpdateHolder& Instance();
  // Stops a running check and forgets the object (at shutdown, and before another application
  // is made, as tests do); the next Instance() makes a new one. Call while its application
  // still exists.
  static void DestroyInstance();

  // The game's stage handler; it stays installed for the periodic checks.
  Handler ProgressHandler;
  // The periodic check may run (set while the back end runs).
  bool enableUpdateCheckTimer = false;
  // Seconds since the last periodic check.
  float updateCheckCurrent = 0;

  // Runs one check; isInit for the check at login.
  void StartUpdateCheck(bool isInit);
  // Reports a failed initial check: Fail when scripts are installed, else FailNoLua.
  void OnFail(bool isInit);
  bool IsUpgrading() const { return _isUpgrading; }
  // Ends a running check where it is, without a report.
  void Stop();

  // The app version the version list is matched against; the build's version unless set.
  void SetAppVersion(const std::string& text);

  void Update(const platform::FrameTime& time) override;
  void OnApplicationQuit() override { Stop(); }

 private:
  platform::Task Check(bool isInit, uint64_t generation);
  void Fail(bool isInit, const std::string& why);
  void Reset();
  void Report(UpdateStage stage, float progress);

  bool _isUpgrading = false;
  int _finishedCnt = 0;
  bool _stopCheck = false;
  bool pendingInit_ = false;
  uint64_t generation_ = 0;  // of the running check; its callbacks compare against it
  DecimalVersion appVersion_;
  platform::TaskHandle check_;
  std::vector<platform::TaskHandle> downloads_;

  UpdateHolder();
};

}  // namespace backend
