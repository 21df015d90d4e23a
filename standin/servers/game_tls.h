#pragma once

#include <filesystem>
#include <string>

namespace standin {

// A fresh self-signed certificate for 127.0.0.1 and localhost (an EC P-256 key, valid for a
// year). The certificate goes to certFile (what a client trusts) and the key, readable by its
// owner only, to keyFile. False with *error set on failure.
bool WriteSelfSignedCertificate(const std::filesystem::path& certFile,
                                const std::filesystem::path& keyFile, std::string* error);

}  // namespace standin
