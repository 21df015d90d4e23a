#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// The verification code that the stand-in services server holds for an address and usage
// ("register", "rebind", "forgetPassword"), read from its store (services.db in its data
// folder); nullopt when it holds none. The server never puts a code into a reply.
std::optional<int64_t> StoredVerificationCode(const std::filesystem::path& dataDir,
                                              const std::string& address, const std::string& usage);

// Moves the stored code's expiry into the past, as if its time had run out.
void ExpireVerificationCode(const std::filesystem::path& dataDir, const std::string& address,
                            const std::string& usage);

}  // namespace testing_support
