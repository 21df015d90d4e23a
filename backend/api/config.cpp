#include "backend/api/config.h"

#include "backend/luasup/lua_env_manager.h"
#include "platform/lua/lua_state.h"

namespace backend {
namespace {

std::mutex viewMutex;  // makes the two views atomic references
std::shared_ptr<const ClassConfig> instance;
std::shared_ptr<const ClassFunc> funcs;

std::mutex& LockObj() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<const ClassConfig> Instance() {
  std::lock_guard lock(viewMutex);
  return instance;
}

}  // namespace

ClassFunc::ClassFunc(std::shared_ptr<platform::LuaState> state,
                     std::unique_ptr<platform::LuaRef> config)
    : state_(state), config_(std::move(config)) {}

ClassFunc::~ClassFunc() = default;

double ClassFunc::Call(const char* name, double type, double level) const {
  auto state = state_.lock();
  if (!state) {
    throw platform::LuaException("the Lua runtime has stopped");
  }
  auto lock = state->Lock();
  platform::LuaArgs results =
      config_->CallMethod(name, {platform::LuaValue(type), platform::LuaValue(level)});
  return results.empty() ? 0.0 : results[0].AsNumber();
}

double ClassFunc::getUpgradeItemCost(double type, double level) const {
  return Call("getUpgradeItemCost", type, level);
}

double ClassFunc::getUpgradeItemNeedStar(double type, double level) const {
  return Call("getUpgradeItemNeedStar", type, level);
}

bool Config::init() {
  std::lock_guard lock(LockObj());
  if (Instance()) {
    return true;
  }
  auto state = LuaEnvManager::State();
  if (!state) {
    return false;
  }
  auto stateLock = state->Lock();
  platform::LuaValue table = state->GetGlobal("config");
  std::optional<platform::LuaRef> ref = state->GetGlobalRef("config");
  if (!table.IsTable() || !ref) {
    return false;
  }
  auto record = std::make_shared<const ClassConfig>(platform::MapLuaRecord<ClassConfig>(table));
  auto formulas =
      std::make_shared<const ClassFunc>(state, std::make_unique<platform::LuaRef>(std::move(*ref)));
  std::lock_guard views(viewMutex);
  instance = std::move(record);
  funcs = std::move(formulas);
  return true;
}

std::shared_ptr<const ClassConfig> Config::GetInstance() {
  if (!Instance() && LuaEnvManager::IsInited()) {
    init();
  }
  return LuaEnvManager::IsInited() ? Instance() : nullptr;
}

std::shared_ptr<const ClassFunc> Config::GetFuncs() {
  if (!Instance() && LuaEnvManager::IsInited()) {
    init();
  }
  if (!LuaEnvManager::IsInited()) {
    return nullptr;
  }
  std::lock_guard lock(viewMutex);
  return funcs;
}

void Config::Destroy() {
  std::lock_guard lock(viewMutex);
  instance.reset();
  funcs.reset();
}

}  // namespace backend
