#pragma once

#include <map>
#include <string>
#include <type_traits>

#include "game/loader/dl_native.h"
#include "platform/core/result.h"

namespace game {

// Functions of native shared libraries by library path and name, each library opened once and
// kept open until FreeLibraries. Nothing of the game loads through it yet. Main thread only:
// the cache is not locked.
class FunctionLoader {
 public:
  // The function as a typed pointer, T being its function type (e.g. int(int, int)). The
  // library opens on its first use; an open that fails caches nothing. A symbol the library
  // lacks, or one whose address is null, is an error: never a pointer that would be called.
  template <typename T>
  static platform::Result<T*> LoadFunction(const std::string& dllPath,
                                           const std::string& functionName) {
    static_assert(std::is_function_v<T>, "T is the function's type");
    platform::Result<void*> address = Address(dllPath, functionName);
    if (!address.ok()) {
      return platform::Result<T*>::Error(address.message());
    }
    return reinterpret_cast<T*>(address.value());
  }

  // Closes every cached library and empties the cache, whatever the closes report.
  static void FreeLibraries();

  // Library path to its open handle.
  static std::map<std::string, dl_native::Handle>& handles();

 private:
  static platform::Result<void*> Address(const std::string& dllPath,
                                         const std::string& functionName);
};

}  // namespace game
