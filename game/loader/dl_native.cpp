/*
 * Wraps the system's dlopen family behind a path check. LoadLibrary sends the given name through
 * CheckLibraryPath, which resolves links and compares the outcome with ProgramFolder, and then
 * opens the resolved path rather than the given one. Failure texts come from dlerror, which
 * forgets an error once read, so GetError has to follow the failed call directly and be called
 * once.
 */
#include "game/loader/dl_native.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "platform/core/engine_log.h"

namespace game {
namespace {

// A version suffix after ".so": empty, or "." followed by dot-separated numbers.
bool IsVersionSuffix(std::string_view version) {
  // ".1.2" passes; "1", "." and ".1..2" do not.
  if (version.empty()) {
    return true;
  }
  if (version.front() != '.' || version.back() == '.') {
    return false;
  }
  bool lastWasDot = false;
  for (char c : version) {
    const bool dot = c == '.';
    // The cast is needed because std::isdigit is undefined for negative char values.
    if ((dot && lastWasDot) || (!dot && !std::isdigit(static_cast<unsigned char>(c)))) {
      return false;
    }
    lastWasDot = dot;
  }
  return true;
}

// "name.so" or "name.so." followed by version numbers ("name.so.1.2").
bool IsLinuxLibraryName(std::string_view name) {
  // Starting at 1 demands at least one character before ".so". Later matches are tried too: in
  // "a.so.so.1" the first leaves ".so.1", which is no version, and the second leaves ".1".
  for (size_t so = name.find(".so", 1); so != std::string_view::npos;
       so = name.find(".so", so + 1)) {
    if (IsVersionSuffix(name.substr(so + 3))) {
      return true;
    }
  }
  return false;
}

// Whether path lies below folder, compared name by name.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  // Comparing whole names keeps "/opt/farm2/a.so" out of "/opt/farm", which a text prefix would
  // let in. The folder itself does not count as inside.
  auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end() && pathAt != path.end();
}

}  // namespace

// Empty when the link cannot be resolved; CheckLibraryPath then refuses the library.
std::filesystem::path dl_native::ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

platform::Result<std::filesystem::path> dl_native::CheckLibraryPath(const std::string& fileName) {
  const std::filesystem::path given(fileName);
  // A NUL inside the string would end it early at the C interface, so the name checked and the
  // name opened could differ.
  if (fileName.find('\0') != std::string::npos || !given.is_absolute()) {
    return platform::Result<std::filesystem::path>::Error("not an absolute path");
  }
  // The name as given and the name of the file it leads to must both be a library's.
  if (!IsLinuxLibraryName(given.filename().string())) {
    return platform::Result<std::filesystem::path>::Error("not a shared library's name");
  }
  std::error_code error;
  // canonical needs an existing file, so a missing library ends here with the system's message. It
  // also makes the comparison with the folder meaningful, as both sides are free of links and
  // "..".
  const std::filesystem::path resolved = std::filesystem::canonical(given, error);
  if (error) {
    return platform::Result<std::filesystem::path>::Error(error.message());
  }
  const std::filesystem::path folder = ProgramFolder();
  if (folder.empty() || !IsInside(resolved, folder)) {
    return platform::Result<std::filesystem::path>::Error("outside the program's folder");
  }
  if (!IsLinuxLibraryName(resolved.filename().string())) {
    return platform::Result<std::filesystem::path>::Error("not a shared library's name");
  }
  // A folder may also be named like a library, "x.so" for instance.
  if (!std::filesystem::is_regular_file(resolved, error)) {
    return platform::Result<std::filesystem::path>::Error("not a file");
  }
  return resolved;
}

platform::Result<dl_native::Handle> dl_native::LoadLibrary(const std::string& fileName) {
  platform::EngineLog::Log("LoadLibrary:" + fileName);
  const auto path = CheckLibraryPath(fileName);
  if (!path.ok()) {
    return platform::Result<Handle>::Error("dlopen failed: " + fileName + " : " + path.message());
  }
  // What opens is the path as checked, every link already resolved.
  Handle handle = dlopen(path.value().c_str(), RTLD_NOW);
  if (handle == nullptr) {
    return platform::Result<Handle>::Error("dlopen failed: " + fileName + " : " + GetError());
  }
  return handle;
}

platform::Result<void*> dl_native::GetProcAddress(Handle handle, const std::string& name) {
  // Clears any earlier error. dlsym may return null for a symbol that exists, so only a fresh
  // dlerror tells failure apart.
  dlerror();
  void* address = dlsym(handle, name.c_str());
  if (const char* error = dlerror()) {
    return platform::Result<void*>::Error(std::string("dlsym: ") + error);
  }
  return address;
}

void dl_native::FreeLibrary(Handle handle) {
  if (dlclose(handle) != 0) {
    platform::EngineLog::Error("FreeLibrary:" + GetError());
  }
}

std::string dl_native::GetError() {
  const char* error = dlerror();
  // dlerror returns null when there is no error, and a std::string must not be built from null.
  return error != nullptr ? error : "";
}

}  // namespace game
