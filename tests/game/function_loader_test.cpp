#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/loader/dl_native.h"
#include "game/loader/function_loader.h"
#include "game/loader/lib_auto_reload.h"
#include "platform/core/application.h"
#include "tests/platform/core/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using game::FunctionLoader;
using game::LibAutoReload;

const std::string kLibrary = FARM_LOADER_TEST_LIBRARY;

// Whether the library at path is loaded in the process, without loading it.
bool IsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    return false;
  }
  dlclose(handle);
  return true;
}

int CountLogs(const platform_test::LogCapture& log, const std::string& text) {
  int count = 0;
  for (const auto& message : log.Messages()) {
    count += message.text == text ? 1 : 0;
  }
  return count;
}

class FunctionLoaderTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(IsLoaded(kLibrary)); }
  void TearDown() override {
    FunctionLoader::FreeLibraries();
    LibAutoReload::temp_libs().clear();
  }
  platform_test::LogCapture log_;
};

TEST_F(FunctionLoaderTest, AFunctionIsFoundAndCalledFromALibraryOpenedOnce) {
  auto add = FunctionLoader::LoadFunction<int(int, int)>(kLibrary, "loader_test_add");
  ASSERT_TRUE(add.ok()) << add.message();
  EXPECT_EQ(add.value()(2, 3), 5);
  auto name = FunctionLoader::LoadFunction<const char*()>(kLibrary, "loader_test_name");
  ASSERT_TRUE(name.ok()) << name.message();
  EXPECT_STREQ(name.value()(), "loader test library");

  EXPECT_EQ(FunctionLoader::handles().size(), 1u);
  EXPECT_EQ(CountLogs(log_, "LoadLibrary:" + kLibrary), 1);
  EXPECT_TRUE(IsLoaded(kLibrary));
  EXPECT_EQ(LibAutoReload::GetUniqueLibraryInstance(kLibrary), kLibrary);
}

TEST_F(FunctionLoaderTest, AMissingOrNullSymbolIsAnErrorNeverAPointer) {
  auto absent = FunctionLoader::LoadFunction<void()>(kLibrary, "loader_test_absent");
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.message().rfind("dlsym: ", 0), 0u) << absent.message();
  EXPECT_NE(absent.message().find("loader_test_absent"), std::string::npos) << absent.message();

  // The system finds this one, but at a null address: calling it would crash.
  auto null = FunctionLoader::LoadFunction<void()>(kLibrary, "loader_test_null");
  ASSERT_FALSE(null.ok());
  EXPECT_EQ(null.message(), "dlsym: loader_test_null has a null address");

  // The library itself opened and stays cached for its other functions.
  EXPECT_EQ(FunctionLoader::handles().size(), 1u);
  EXPECT_TRUE(FunctionLoader::LoadFunction<int(int, int)>(kLibrary, "loader_test_add").ok());
}

TEST_F(FunctionLoaderTest, OnlyLibrariesOfTheProgramsOwnFolderOpen) {
  testing_support::TempDir outside;
  const std::filesystem::path copy = outside.path() / "libloader_test_library.so";
  std::filesystem::copy_file(kLibrary, copy);
  const std::filesystem::path link = outside.path() / "libpointing.so";
  std::filesystem::create_symlink(copy, link);
  const std::filesystem::path folder = game::dl_native::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(std::filesystem::path(kLibrary).parent_path(), folder);
  // The copy again, reached by climbing out of the program's folder.
  std::filesystem::path climb = folder;
  for ([[maybe_unused]] const auto& part : folder.relative_path()) {
    climb /= "..";
  }
  climb /= copy.relative_path();

  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {"libloader_test_library.so", "not an absolute path"},
      {"", "not an absolute path"},
      {std::string("/lib\0.so", 8), "not an absolute path"},
      {copy.string(), "outside the program's folder"},
      {link.string(), "outside the program's folder"},
      {climb.string(), "outside the program's folder"},
      {(folder / "farm_game_loader_test").string(), "not a shared library's name"},
      {(folder / "libnothing_here.so").string(), "No such file or directory"},
      {folder.string(), "not a shared library's name"},
  };
  for (const auto& c : cases) {
    auto loaded = FunctionLoader::LoadFunction<int(int, int)>(c.path, "loader_test_add");
    ASSERT_FALSE(loaded.ok()) << c.path;
    EXPECT_EQ(loaded.message(), "dlopen failed: " + c.path + " : " + c.reason);
  }
  EXPECT_TRUE(FunctionLoader::handles().empty());
  EXPECT_FALSE(IsLoaded(copy.string()));
  EXPECT_FALSE(IsLoaded(kLibrary));
}

TEST_F(FunctionLoaderTest, OnlyTheLibraryNamesOfLinuxOpen) {
  struct Case {
    const char* name;
    bool library;
  };
  const Case cases[] = {
      {"libx.so", true},        {"libx.so.1", true},
      {"libx.so.1.22.3", true}, {"libx.something.so", true},
      {"libx.dylib", false},    {"x.dll", false},
      {"libx.so.", false},      {"libx.so.1..2", false},
      {"libx.so.a", false},     {".so", false},
      {"libx.sox", false},      {"libx", false},
  };
  const std::filesystem::path folder = game::dl_native::ProgramFolder();
  for (const auto& c : cases) {
    // None of these files exists: a library's name gets as far as looking for it.
    auto checked = game::dl_native::CheckLibraryPath((folder / c.name).string());
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.message(),
              c.library ? "No such file or directory" : "not a shared library's name")
        << c.name;
  }
}

TEST_F(FunctionLoaderTest, AtExitTemporaryCopiesGoAndEveryLibraryCloses) {
  testing_support::TempDir temp;
  const std::filesystem::path leftover = temp.path() / "libcopy.so";
  std::ofstream(leftover) << "copy";
  LibAutoReload::temp_libs().push_back(leftover.string());

  platform::Application app;
  app.AddPersistent(std::make_shared<LibAutoReload>());
  app.RunFrame(0.016);
  ASSERT_TRUE(FunctionLoader::LoadFunction<int(int, int)>(kLibrary, "loader_test_add").ok());
  ASSERT_TRUE(IsLoaded(kLibrary));

  app.Quit();
  app.RunFrame(0.016);
  EXPECT_TRUE(FunctionLoader::handles().empty());
  EXPECT_FALSE(IsLoaded(kLibrary));
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_EQ(CountLogs(log_, "Cleaning up " + leftover.string()), 1);
  EXPECT_EQ(log_.Count(platform::LogType::Error), 0);
}

}  // namespace
