#pragma once

#include "sdk/zyl_real_name_gate.h"

namespace sdk {

// The real-name gate of the login: the compliance kit's record, age rule and panels behind the
// interface the login orchestration asks. Main thread.
class AntiIndulgenceGate : public ZylRealNameGate {
 public:
  // Installs the gate unless one is installed, and makes the compliance kit.
  static void Install();

  void Init() override;
  bool IsChild(const std::string& idNumber) override;
  bool CanPlay(const std::string& idNumber) override;
  void GetRealNameAuthInfo(uint32_t playerId, RecordCallback callback) override;
  void BuildIdentifyUI(std::function<void(bool)> done) override;
  void BuildAntiIndulgenceUI(std::function<void()> back) override;
  void BuildAntiIndulgenceInfoUI(std::function<void(bool)> done) override;
};

}  // namespace sdk
