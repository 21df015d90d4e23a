/*
 * Finds functions by library path and symbol name over a process-wide cache of open handles, which
 * Address fills and FreeLibraries empties.
 */
#include "game/loader/function_loader.h"

namespace game {

std::map<std::string, dl_native::Handle>& FunctionLoader::handles() {
  static std::map<std::string, dl_native::Handle> cache;
  return cache;
}

platform::Result<void*> FunctionLoader::Address(const std::string& dllPath,
                                                const std::string& functionName) {
  auto cached = handles().find(dllPath);
  if (cached == handles().end()) {
    platform::Result<dl_native::Handle> opened = dl_native::LoadLibrary(dllPath);
    if (!opened.ok()) {
      return platform::Result<void*>::Error(opened.message());
    }
    // The key is the path's text, so two spellings of one file get an entry and a close each.
    cached = handles().emplace(dllPath, opened.value()).first;
  }
  platform::Result<void*> address = dl_native::GetProcAddress(cached->second, functionName);
  if (address.ok() && address.value() == nullptr) {
    return platform::Result<void*>::Error("dlsym: " + functionName + " has a null address");
  }
  return address;
}

void FunctionLoader::FreeLibraries() {
  for (const auto& [path, handle] : handles()) {
    dl_native::FreeLibrary(handle);
  }
  // Pointers handed out earlier are no longer valid; the next lookup opens its library anew.
  handles().clear();
}

}  // namespace game
