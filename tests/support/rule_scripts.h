#pragma once

#include <filesystem>

namespace testing_support {

// Puts the committed rule scripts into `folder` under the names the script update gives them
// ("<module>.lua.out"), as a finished update would.
void InstallRuleScripts(const std::filesystem::path& folder);

}  // namespace testing_support
