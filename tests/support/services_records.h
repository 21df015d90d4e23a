#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace testing_support {

// The real-name record (identity number, name) the stand-in services server keeps for an
// account, read from its store (services.db in its data folder); nullopt when it has none.
std::optional<std::pair<std::string, std::string>> StoredRealName(
    const std::filesystem::path& dataDir, uint32_t userId);

// The mobile number the stand-in keeps for an account ("" when none).
std::string StoredMobile(const std::filesystem::path& dataDir, uint32_t userId);

}  // namespace testing_support
