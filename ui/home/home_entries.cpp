/*
 * Keeps the one table of home-screen entries and logs a missing panel as a warning.
 */
#include "ui/home/home_entries.h"

#include <string>

#include "platform/core/engine_log.h"

namespace ui {

HomeEntries& HomeEntries::Get() {
  static HomeEntries entries;
  return entries;
}

void LogMissingEntry(const char* name) {
  platform::EngineLog::Warning(std::string(name) + "面板未接入");
}

}  // namespace ui
