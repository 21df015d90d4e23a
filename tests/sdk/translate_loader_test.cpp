#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/task.h"
#include "platform/screen/resources.h"
#include "sdk/zyl_translate.h"
#include "tests/sdk/fake_host.h"
#include "tests/support/temp_dir.h"

namespace {

using Language = sdk::ZylEnum::LanguageType;
using sdk::ZylTranslate;

// The loader over real files in a resources folder of its own, driven frame by frame.
class TranslateLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    // The SDK's own tables load from the real resources before the root moves.
    ASSERT_TRUE(ZylTranslate::HasTranslate("sdkOK"));
    originalRoot_ = platform::Resources::Root();
    platform::Resources::SetRoot(dir_.path());
    ZylTranslate::ClearTranslate(false);
    ZylTranslate::SetSensitiveWordSink(
        [this](const std::vector<std::string>& words) { words_.push_back(words); });
    host_.logs.clear();
  }
  void TearDown() override {
    ZylTranslate::SetSensitiveWordSink(nullptr);
    ZylTranslate::ClearTranslate(false);
    platform::Resources::SetRoot(originalRoot_);
  }
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir_.path() / "CSV");
    std::ofstream(dir_.path() / "CSV" / (name + ".csv"), std::ios::binary) << text;
  }
  void Frame() {
    frame_.frameCount += 1;
    scheduler_.Step(frame_);
  }

  sdk_test::FakeHost host_;
  testing_support::TempDir dir_;
  std::filesystem::path originalRoot_;
  platform::TaskScheduler scheduler_;
  platform::FrameTime frame_;
  std::vector<std::vector<std::string>> words_;
};

// One flow, since the loader's done flag lives for the process.
TEST_F(TranslateLoaderTest, LoadsEachTableAFrameThenTheWordsAndIsDoneOnce) {
  Write("translate_guide", "Key,En,Hans,Hant,Id,Th\nguideHi,Hi，you,你好，,,,\ntwice,first,,,,");
  Write("translate_game", "Key,En,Hans,Hant,Id,Th\ntwice,second,,,,\ngameGo,Go【】now,,,,");
  Write("words", "badword\nother\r\n");
  int called = 0;

  EXPECT_FALSE(ZylTranslate::IsInit());
  platform::TaskHandle handle = scheduler_.Start(
      ZylTranslate::InitZylTranslate({"guide", "missing", "game"}, [&called] { ++called; }));
  EXPECT_TRUE(host_.Logged("开始CSV翻译数据读取"));
  // The first table is in at once; the others follow a frame each.
  EXPECT_EQ(ZylTranslate::Translate("guideHi", Language::En), "Hi,you");
  EXPECT_EQ(ZylTranslate::Translate("guideHi", Language::Zh_Hans), "你好，");
  EXPECT_FALSE(ZylTranslate::HasTranslate("gameGo"));
  Frame();
  EXPECT_TRUE(host_.Logged("翻译表不存在：CSV/translate_missing"));
  EXPECT_FALSE(ZylTranslate::HasTranslate("gameGo"));
  EXPECT_EQ(called, 0);
  Frame();
  EXPECT_EQ(ZylTranslate::Translate("gameGo", Language::En), "Go\nnow");
  EXPECT_EQ(ZylTranslate::Translate("twice", Language::En), "first");
  EXPECT_TRUE(host_.Logged("翻译数据异常:twice"));
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(ZylTranslate::IsInit());
  Frame();
  ASSERT_TRUE(handle.Done());
  EXPECT_FALSE(handle.Failed());
  EXPECT_EQ(words_, (std::vector<std::vector<std::string>>{{"badword", "other\r", ""}}));
  EXPECT_TRUE(host_.Logged("完成CSV翻译数据读取"));
  EXPECT_TRUE(ZylTranslate::IsInit());
  EXPECT_EQ(called, 1);

  // Done once: a second run calls back at once and reads nothing.
  ZylTranslate::ClearTranslate(false);
  host_.logs.clear();
  handle = scheduler_.Start(ZylTranslate::InitZylTranslate({"guide"}, [&called] { ++called; }));
  EXPECT_TRUE(handle.Done());
  EXPECT_EQ(called, 2);
  EXPECT_TRUE(host_.Logged("CSV翻译数据已读取"));
  EXPECT_FALSE(ZylTranslate::HasTranslate("guideHi"));
  EXPECT_EQ(words_.size(), 1u);
}

}  // namespace
