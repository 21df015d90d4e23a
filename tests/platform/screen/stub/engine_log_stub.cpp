// Stands in for the engine core's log until that library is part of the build.
#include <cstdio>
#include <string>

#include "platform/core/engine_log.h"

namespace platform {

void EngineLog::Log(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
}
void EngineLog::Warning(std::string_view text) {
  Log(text);
}
void EngineLog::Error(std::string_view text) {
  Log(text);
}
void EngineLog::Exception(std::string_view text, std::string_view) {
  Log(text);
}
void EngineLog::SetEnabled(bool) {}
bool EngineLog::Enabled() {
  return true;
}
int EngineLog::AddHook(Hook) {
  return 0;
}
void EngineLog::RemoveHook(int) {}

}  // namespace platform
