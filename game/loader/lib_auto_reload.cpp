/*
 * Cleans up when the application quits, first the listed temporary files, then the libraries held
 * by FunctionLoader.
 */
#include "game/loader/lib_auto_reload.h"

#include <filesystem>
#include <system_error>

#include "game/loader/function_loader.h"
#include "platform/core/engine_log.h"

namespace game {

std::vector<std::string>& LibAutoReload::temp_libs() {
  static std::vector<std::string> paths;
  return paths;
}

std::string LibAutoReload::GetUniqueLibraryInstance(const std::string& origPath) {
  return origPath;
}

void LibAutoReload::OnApplicationQuit() {
  for (const std::string& path : temp_libs()) {
    platform::EngineLog::Log("Cleaning up " + path);
    // With an error code, remove does not throw, so one failed deletion is logged and the rest
    // still run.
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) {
      platform::EngineLog::Error("Cleaning up " + path + ": " + error.message());
    }
  }
  FunctionLoader::FreeLibraries();
}

}  // namespace game
