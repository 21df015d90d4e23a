#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "standin/servers/servers_app.h"
#include "tests/sdk/sdk_world.h"
#include "tests/support/temp_dir.h"

namespace sdk_test {

// The SDK's login against the stand-in services server on loopback, in this process: the
// screens drawn on a test canvas and stepped by hand, the game's three callbacks recorded.
class LoginFixture {
 public:
  LoginFixture();
  ~LoginFixture();

  // Sets the device's language (an engine name: "English", "ChineseSimplified", "Thai") and
  // sets the configuration up again.
  void UseLanguage(const std::string& language);
  // BuildSDK with a continuation that counts its runs.
  void Build(bool loginNow);
  // Frames until the node at path is visible; the test fails when it never is.
  bool Await(const std::string& path, double seconds = 10);
  // Frames until no loading id is open.
  bool AwaitIdle(double seconds = 10);
  // Registers an e-mail account with a password straight through the services API.
  void RegisterEmail(const std::string& address, const std::string& password);
  std::optional<int64_t> Code(const std::string& address, const std::string& usage) const;
  // The text of the toast now shown ("" when none).
  std::string Toast() const;

  testing_support::TempDir dir;
  standin::ServersApp app;
  SdkWorld world;
  int continued = 0;
  std::vector<std::pair<uint32_t, uint32_t>> playerIds;
};

}  // namespace sdk_test
