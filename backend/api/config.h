#pragma once

#include <memory>
#include <mutex>

#include "backend/api/class_config.h"

namespace platform {
class LuaRef;
class LuaState;
}  // namespace platform

namespace backend {

// The scripts' two formulas on their table `config`. Each call takes the Lua state's lock and
// throws platform::LuaException when the function is missing ("no such function NAME"), fails,
// or the runtime has stopped since the view was made.
class ClassFunc {
 public:
  ClassFunc(std::shared_ptr<platform::LuaState> state, std::unique_ptr<platform::LuaRef> config);
  ~ClassFunc();

  double getUpgradeItemCost(double type, double level) const;
  double getUpgradeItemNeedStar(double type, double level) const;

 private:
  double Call(const char* name, double type, double level) const;
  std::weak_ptr<platform::LuaState> state_;
  std::unique_ptr<platform::LuaRef> config_;
};

// Typed views of the scripts' configuration, mapped once per start of the Lua runtime (a
// snapshot: later changes of the table are not seen) and forgotten when it stops. Any thread.
class Config {
 public:
  // Null while the runtime is not running or when the scripts define no table `config`.
  static std::shared_ptr<const ClassConfig> GetInstance();
  static std::shared_ptr<const ClassFunc> GetFuncs();
  static void Destroy();

 private:
  static bool init();
};

}  // namespace backend
