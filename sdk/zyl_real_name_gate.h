#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sdk {

// The compliance kit that the login asks in the China region: the stored real-name record, the
// minors rule and the identity and minors panels. The login orchestration (ZylSDK) drives the
// gate; the kit installs itself with Set. Until a kit is installed no gate applies, so every
// login passes as it does outside the China region. Main thread only.
class ZylRealNameGate {
 public:
  // (identity number, real name, result code: 0 when a record was found)
  using RecordCallback =
      std::function<void(const std::string& idNumber, const std::string& realName, int32_t code)>;

  virtual ~ZylRealNameGate() = default;
  // Made ready for a login that passes the gate.
  virtual void Init() = 0;
  virtual bool IsChild(const std::string& idNumber) = 0;
  virtual bool CanPlay(const std::string& idNumber) = 0;
  virtual void GetRealNameAuthInfo(uint32_t playerId, RecordCallback callback) = 0;
  // The identity panel; done(true) once the player is identified, done(false) when closed.
  virtual void BuildIdentifyUI(std::function<void(bool)> done) = 0;
  // The minors panel that keeps a minor out; back runs on its cancel button.
  virtual void BuildAntiIndulgenceUI(std::function<void()> back) = 0;
  // The minors panel in its information mode.
  virtual void BuildAntiIndulgenceInfoUI(std::function<void(bool)> done) = 0;

  // The installed kit, or nullptr.
  static ZylRealNameGate* Current();
  static void Set(std::shared_ptr<ZylRealNameGate> gate);
};

}  // namespace sdk
