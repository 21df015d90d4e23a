#pragma once

#include <string>
#include <vector>

#include "platform/core/application.h"

namespace game {

// The loader's clean-up at exit, as a persistent object of the running application: when the
// application quits it deletes the temporary library copies listed in temp_libs (each logged
// as "Cleaning up " and the path), then closes every library FunctionLoader opened.
class LibAutoReload : public platform::Behaviour {
 public:
  // Paths of temporary library copies; nothing adds one yet.
  static std::vector<std::string>& temp_libs();

  // The library to open for a path: the path itself.
  static std::string GetUniqueLibraryInstance(const std::string& origPath);

  void OnApplicationQuit() override;
};

}  // namespace game
