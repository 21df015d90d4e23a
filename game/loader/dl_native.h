#pragma once

#include <filesystem>
#include <string>

#include "platform/core/result.h"

namespace game {

// The operating system's dynamic linking, narrowed to what the loader may do: it opens only
// shared libraries inside the program's own folder, given by absolute path and named as Linux
// names them ("name.so", "name.so.1.2"), each with every symbol resolved at once. Failures are
// results whose messages carry the system's own text.
class dl_native {
 public:
  using Handle = void*;

  // Logs "LoadLibrary:" and the path, then opens the library. A refused path or a failed open is
  // "dlopen failed: PATH : REASON".
  static platform::Result<Handle> LoadLibrary(const std::string& fileName);
  // The symbol's address, which may be null for a symbol whose value is null; a symbol the
  // library lacks is "dlsym: REASON".
  static platform::Result<void*> GetProcAddress(Handle handle, const std::string& name);
  // Closes the library; a failure is logged as an error ("FreeLibrary:" and the reason).
  static void FreeLibrary(Handle handle);
  // The system's text of the last dynamic-linking error; empty when there is none.
  static std::string GetError();

  // The folder of the running program, with every link resolved.
  static std::filesystem::path ProgramFolder();
  // The path as it will be opened (every link resolved), or why it may not be.
  static platform::Result<std::filesystem::path> CheckLibraryPath(const std::string& fileName);
};

}  // namespace game
