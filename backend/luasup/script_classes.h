#pragma once

#include <memory>

#include "platform/lua/lua_value.h"

namespace backend {

// The back end's classes as the rule scripts see them.
// Logger: Debug, Trace, Info, Warn, Error, Fatal, Dispose, GetUploadData, GetLogger, Update and
// the switch LogToFile, acting on the current logger.
std::shared_ptr<const platform::LuaClass> LoggerScriptClass();
// Error: Error() and Error({code=, msg=}) make one; Code and Msg read and set; Error.Ok is the
// shared success value, read-only.
std::shared_ptr<const platform::LuaClass> ErrorScriptClass();
// ForegroundHandler: NotifyMissionProgress(type, key, progress) and
// NotifyStatisticData(key, value); numbers are truncated and clamped to 32 bits.
std::shared_ptr<const platform::LuaClass> ForegroundHandlerScriptClass();

}  // namespace backend
