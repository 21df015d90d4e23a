#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class LuaState;
}

namespace standin {

// The game server's copy of the rules: the same rules library and scripts as the client, with
// IsServer true. One call at a time (the caller serialises).
class GameRules {
 public:
  struct Outcome {
    int32_t code = 0;  // 0, a rule error, or -1 for a failure of the scripts
    std::string msg;
    uint32_t checkSum = 0;
  };

  // Loads "<name>.lua" modules from scriptDir; nullptr with *error set on failure.
  static std::unique_ptr<GameRules> Load(const std::filesystem::path& scriptDir,
                                         std::string* error);
  ~GameRules();

  // Loads the player's record (an encoded Player) into the rules.
  Outcome LoadPlayer(uint64_t pid, const std::string& record);
  // Handles one operation against the loaded record.
  Outcome Handle(uint64_t pid, int32_t msgId, const std::string& request, int64_t ts);
  // The rules' current record of the player, encoded; nothing on failure.
  std::optional<std::string> Export(uint64_t pid);
  void Release(uint64_t pid);
  // A number of the scripts' configuration table; nothing when it has no such number.
  std::optional<double> ConfigNumber(const std::string& name);

 private:
  GameRules() = default;
  std::shared_ptr<platform::LuaState> state_;
  void* host_ = nullptr;
  void* err_ = nullptr;
};

}  // namespace standin
