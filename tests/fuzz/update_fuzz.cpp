// Fuzz target of what the script update reads from the network: the version list and the
// manifest. Besides crashes it checks what the update relies on: a chosen line fits the app
// version, and every accepted manifest name stays below its folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include "backend/luasup/update_manifest.h"
#include "backend/luasup/version_list.h"

namespace {

void Require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

void CheckVersionList(std::string_view text) {
  auto items = backend::ParseVersionList(text);
  if (!items.ok()) {
    return;
  }
  for (const char* app : {"0", "1.2", "99999999999999999999.5"}) {
    backend::DecimalVersion appVersion = backend::DecimalVersion::ParsePrefix(app);
    backend::VersionChoice choice = backend::SelectVersion(items.value(), appVersion, 7);
    if (choice.kind == backend::VersionChoice::Kind::None) {
      continue;
    }
    auto needs = backend::DecimalVersion::Parse(choice.item.ClientVersion);
    Require(needs.has_value());
    const int order = backend::DecimalVersion::Compare(*needs, appVersion);
    Require(choice.kind == backend::VersionChoice::Kind::Forced ? order > 0 : order <= 0);
    Require(choice.newer ==
            (choice.kind == backend::VersionChoice::Kind::Chosen && choice.item.LuaVersion > 7));
  }
}

void CheckManifest(std::string_view bytes) {
  auto files = backend::ParseManifest(bytes);
  if (!files.ok()) {
    return;
  }
  Require(files.value().size() <= backend::ManifestLimits::kMaxFiles);
  for (const backend::ManifestFile& file : files.value()) {
    Require(backend::IsSafeManifestName(file.name));
    Require(file.name.front() != '/' && file.name.find('\\') == std::string_view::npos);
    const std::string padded = "/" + file.name + "/";
    Require(padded.find("/../") == std::string::npos && padded.find("/./") == std::string::npos &&
            padded.find("//") == std::string::npos);
    Require(file.md5.size() == 32);
  }
}

void CheckDecimal(std::string_view text) {
  auto a = backend::DecimalVersion::Parse(text);
  if (!a) {
    return;
  }
  Require(backend::DecimalVersion::Compare(*a, *a) == 0);
  auto again = backend::DecimalVersion::Parse(a->Text());
  Require(again && backend::DecimalVersion::Compare(*a, *again) == 0);
}

}  // namespace

// Refused strings would be logged once per input.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  google::protobuf::SetLogHandler(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckVersionList(input);
  CheckManifest(input);
  CheckDecimal(input);
  return 0;
}
