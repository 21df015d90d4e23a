// The rating prompt over the real back end and rule scripts: when it opens, its texts, rating
// with its reward, and closing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/api/class_config.h"
#include "backend/api/config.h"
#include "game/state/global_data.h"
#include "platform/core/preferences.h"
#include "platform/outside/recording_clients.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/host/sdk_host.h"
#include "sdk/zyl_analytics.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_rate.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "tests/ui/mail_panel_fixture.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_ui.h"
#include "ui/settings/rate_ui.h"
#include "ui/widgets/text_bt.h"

namespace ui {
namespace {

using sdk::ZylString;

// Analytics calls go to a recorder that the fixture shares with the SDK, so a test can read back
// which events were sent. The back end starts with an empty player, whose diamonds begin at zero.
class RatePanelTest : public panel_test::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    analytics_ = std::make_shared<platform::RecordingAnalytics>();
    sdk::ZylAnalytics::SetClient(analytics_);
    StartWith(protocol::Player());
  }
  void TearDown() override {
    // The client and the review flag are static and would otherwise carry over into the next test.
    sdk::ZylAnalytics::SetClient(nullptr);
    sdk::ZylConfig::SetIsReview(false);
    PanelFixture::TearDown();
  }
  // The values of the "rate" events so far.
  std::vector<std::string> RateEvents() const {
    std::vector<std::string> values;
    for (const platform::RecordedCall& call : analytics_->calls()) {
      if (call.operation == "LogEvent" && !call.arguments.empty() && call.arguments[0] == "rate") {
        // An event without a value is kept as an empty string, so it still shows when a test
        // compares the whole list.
        values.push_back(call.arguments.size() > 1 ? call.arguments[1] : "");
      }
    }
    return values;
  }
  int64_t VoteDiamond() const {
    // Read from the loaded configuration instead of written as a number, so the tests follow a
    // changed reward.
    return static_cast<int64_t>(backend::Config::GetInstance()->voteDiamond);
  }
  std::shared_ptr<platform::RecordingAnalytics> analytics_;
};

TEST_F(RatePanelTest, ThePromptOpensOnlyWhereRatingIsOffered) {
  struct OfferCase {
    const char* name;
    const char* channel;
    bool review;
    bool rated;
    bool shown;
  };
  const OfferCase cases[] = {{"a channel with rating", "Android_Google", false, false, true},
                             {"TapTap", "Android_TapTap", false, false, true},
                             {"a channel without rating", "Android", false, false, false},
                             {"under review", "Android_Google", true, false, false},
                             {"rated before", "Android_Google", false, true, false}};
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets the channel, the review flag and the mark anew, so none depends on the one
    // before.
    UseChannel(c.channel);
    sdk::ZylConfig::SetIsReview(c.review);
    RateUI::Rated(c.rated);
    RateUI* rate = GlobalUI::rateUI();
    rate->BuildRateUI();
    EXPECT_EQ(rate->node()->activeSelf(), c.shown);
    if (c.shown) {
      // The last sibling is drawn over the others, so this checks that the prompt lies on top.
      EXPECT_EQ(rate->node()->siblingIndex(), rate->node()->parent()->childCount() - 1);
    }
    // Hidden by hand so that the next case starts closed. This bypasses the close buttons, so no
    // "disagree" is reported and the list checked after the loop stays empty.
    rate->node()->SetActive(false);
  }
  EXPECT_TRUE(RateEvents().empty());
}

TEST_F(RatePanelTest, ThePromptNamesTheRewardInItsColour) {
  UseLanguage(sdk::ZylEnum::LanguageType::En);
  RateUI* rate = GlobalUI::rateUI();
  rate->BuildRateUI();
  EXPECT_EQ(rate->titleText->text(), ZylString::Translate("kRateTitle"));
  EXPECT_EQ(rate->rateBT->text->text(), ZylString::Translate("kRate"));
  // The English text has a space between the number and the word; the Chinese one checked further
  // down has none.
  const std::string reward =
      std::to_string(VoteDiamond()) + " " + ZylString::Translate("ResourceDiamond");
  EXPECT_EQ(rate->chatText->text(), sdk::ZylTranslate::Translate(
                                        "kRateContent", "<color=#FF5C00FF>" + reward + "</color>"));
  UseLanguage(sdk::ZylEnum::LanguageType::Zh_Hans);
  rate = GlobalUI::rateUI();
  rate->BuildRateUI();
  EXPECT_NE(rate->chatText->text().find(std::to_string(VoteDiamond()) + "钻石"), std::string::npos)
      << rate->chatText->text();
}

// Rating opens the store's page, reports "agree" only, hides the prompt and claims the reward.
TEST_F(RatePanelTest, RatingGrantsTheRewardOnce) {
  RateUI* rate = GlobalUI::rateUI();
  rate->BuildRateUI();
  Frame();  // the set-up wires the button
  rate->rateBT->button->Click();
  EXPECT_FALSE(rate->node()->activeSelf());
  // Two marks are in play: the SDK's, which rating sets, and the game's own behind RateUI::Rated,
  // which stays unset. The prompt looks at the second, which is why it can open again below.
  EXPECT_TRUE(sdk::ZylRate::Rated());
  ASSERT_EQ(host_->bridge->opened.size(), 1u);
  EXPECT_EQ(host_->bridge->opened[0], sdk::ZylConfig::RateURL());
  EXPECT_EQ(RateEvents(), (std::vector<std::string>{"value=agree"}));
  // The claim is still unanswered here, so its loading mark is up. The wait below lets the reply
  // in.
  EXPECT_TRUE(GlobalLoading::isLoading("评价"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(game::GlobalData::userData().voted());
  // The player began with no diamonds, so the balance equals exactly one reward.
  EXPECT_EQ(game::GlobalData::userData().diamond(), VoteDiamond());
  // The game never writes its own mark, so the prompt may come again; a second claim is refused.
  EXPECT_FALSE(RateUI::Rated());
  rate->BuildRateUI();
  Tap(rate->rateBT->node());
  ASSERT_TRUE(RunUntilIdle());
  // Had the second claim been granted, the balance would now be twice the reward.
  EXPECT_EQ(game::GlobalData::userData().diamond(), VoteDiamond());
  EXPECT_EQ(Toast(), ZylString::Translate("Error2021"));
}

// Closing the prompt, by its button or beside it, reports "disagree" each time.
TEST_F(RatePanelTest, ClosingReportsDisagreeEachTime) {
  RateUI* rate = GlobalUI::rateUI();
  rate->BuildRateUI();
  Tap(rate->closeBT->node());
  EXPECT_FALSE(rate->node()->activeSelf());
  rate->BuildRateUI();
  // The click below is made directly on the button, so a frame has to wire the reopened prompt
  // first.
  Frame();
  rate->closeMaskBT->Click();
  EXPECT_FALSE(rate->node()->activeSelf());
  EXPECT_EQ(RateEvents(), (std::vector<std::string>{"value=disagree", "value=disagree"}));
  EXPECT_FALSE(game::GlobalData::userData().voted());
}

TEST_F(RatePanelTest, TheMarkIsWrittenAndDeleted) {
  RateUI::Rated(true);
  EXPECT_EQ(platform::Preferences::Shared().GetInt(RateUI::kRate), 1);
  EXPECT_TRUE(RateUI::Rated());
  // Clearing removes the key instead of writing 0, so a cleared mark looks the same as one that
  // was never set.
  RateUI::Rated(false);
  EXPECT_FALSE(platform::Preferences::Shared().HasKey(RateUI::kRate));
}

}  // namespace
}  // namespace ui
