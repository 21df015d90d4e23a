#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "backend/luasup/update/proto.pb.h"
#include "platform/core/http_client.h"
#include "standin/servers/download_host.h"
#include "standin/servers/script_publisher.h"
#include "standin/servers/servers_app.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class DownloadHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(testing_support::SourceDir() / "standin/rules", rules_.path(),
             fs::copy_options::recursive);
    fs::create_directories(rules_.path() / "extra");
    std::ofstream(rules_.path() / "extra" / "nested.lua") << "return 'nested'\n";
  }

  bool Start(std::string* error) {
    standin::ServersApp::Options options;
    options.dataDir = data_.path();
    options.port = 0;
    options.rulesDir = rules_.path();
    return servers_.Start(options, error);
  }

  platform::HttpResult Get(const std::string& path) {
    platform::HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(servers_.Port()) +
                  standin::DownloadHost::DefaultBasePath() + path;
    request.timeoutSeconds = 5;
    return platform::HttpClient::Perform(request);
  }

  testing_support::TempDir data_;
  testing_support::TempDir rules_;
  standin::ServersApp servers_;
};

TEST_F(DownloadHostTest, PublishesTheRulesUnderTheDevPath) {
  std::string error;
  ASSERT_TRUE(Start(&error)) << error;
  EXPECT_EQ(standin::DownloadHost::DefaultBasePath(), "/com.sorrelgrove.farm/Dev/lua");

  platform::HttpResult list = Get("/version");
  ASSERT_TRUE(list.Succeeded()) << list.error;
  EXPECT_EQ(list.body.rfind("3,0,", 0), 0u) << list.body;

  platform::HttpResult manifest = Get("/3/update");
  ASSERT_TRUE(manifest.Succeeded()) << manifest.error;
  update::UpdateInfos infos;
  ASSERT_TRUE(infos.ParseFromString(manifest.body));
  std::set<std::string> names;
  for (const auto& item : infos.files()) {
    names.insert(item.name());
    EXPECT_EQ(item.md5().size(), 32u);
  }
  for (const char* name : {"loader.lua.out", "config.lua.out", "codeversion.lua.out",
                           "sow_board.lua.out", "extra/nested.lua.out"}) {
    EXPECT_TRUE(names.count(name)) << name;
  }

  EXPECT_EQ(Get("/3/codeversion.lua.out").body, "config.version=3");
  std::ifstream loader(rules_.path() / "loader.lua", std::ios::binary);
  std::string expected((std::istreambuf_iterator<char>(loader)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Get("/3/loader.lua.out").body, expected);
}

TEST_F(DownloadHostTest, ServesOnlyWhatItPublished) {
  std::ofstream(data_.path() / "secret.txt") << "not for download";
  std::string error;
  ASSERT_TRUE(Start(&error)) << error;
  for (const char* path : {"/4/update", "/3/missing.lua.out", "/3/loader.lua",
                           "/3/../../secret.txt", "/3/%2e%2e/secret.txt", "/x/update"}) {
    platform::HttpResult result = Get(path);
    EXPECT_FALSE(result.Succeeded()) << path;
    EXPECT_NE(result.body, "not for download") << path;
  }
}

TEST_F(DownloadHostTest, RaisingTheVersionPublishesANewRelease) {
  {
    std::ifstream in(rules_.path() / "config.lua");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.replace(text.find("version = 3,"), 12, "version = 5,");
    std::ofstream(rules_.path() / "config.lua", std::ios::trunc) << text;
  }
  std::string error;
  ASSERT_TRUE(Start(&error)) << error;
  EXPECT_EQ(Get("/version").body.rfind("5,0,", 0), 0u);
  EXPECT_EQ(Get("/5/codeversion.lua.out").body, "config.version=5");
}

TEST_F(DownloadHostTest, ScriptsWithoutAVersionAreNotPublished) {
  std::ofstream(rules_.path() / "config.lua", std::ios::trunc) << "config = { maxEnergy = 1 }\n";
  std::string error;
  EXPECT_FALSE(Start(&error));
  EXPECT_NE(error.find("config.version"), std::string::npos) << error;
}

}  // namespace
