#pragma once

#include <optional>
#include <string>

namespace game {

// The engine layer's host services the game runs on, put on the process's host bridge before
// the SDK's first use: the plug-ins of the channel (the command line's, else the environment's or
// the build's) with their sign-in stand-ins, and the window's screen brightness that
// ZylGlobal::SetLightBright sets. Main thread, once at start.
void InstallEngineServices(const std::optional<std::string>& channel);

}  // namespace game
