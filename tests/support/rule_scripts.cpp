#include "tests/support/rule_scripts.h"

#include "tests/support/temp_dir.h"

namespace testing_support {

void InstallRuleScripts(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& entry : std::filesystem::directory_iterator(SourceDir() / "standin/rules")) {
    if (entry.path().extension() == ".lua") {
      std::filesystem::copy_file(entry.path(), folder / (entry.path().stem().string() + ".lua.out"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
}

}  // namespace testing_support
