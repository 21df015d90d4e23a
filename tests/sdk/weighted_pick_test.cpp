#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sdk/zyl_math.h"
#include "tests/sdk/fake_host.h"

namespace {

using sdk::ZylMath;

constexpr int kDraws = 8000;
constexpr double kTolerance = 0.025;
constexpr const char* kUnparsed = "权重随机需实现ToString方法,IntParse错误";

// An item whose text form is its weight, as the game's configuration rows have it.
struct Row {
  int kind = 0;
  int weight = 0;
  std::string ToString() const { return std::to_string(weight); }
};

class WeightedPickTest : public testing::Test {
 protected:
  void SetUp() override { ZylMath::SetRandomSeed(20240501); }

  // How often each index came out of kDraws picks, as a share; -1 counts the draws that picked
  // nothing.
  template <typename Pick>
  static std::map<int, double> Shares(Pick pick) {
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) {
      ++counts[pick()];
    }
    std::map<int, double> shares;
    for (const auto& [index, count] : counts) {
      shares[index] = static_cast<double>(count) / kDraws;
    }
    return shares;
  }

  static void ExpectShares(const std::map<int, double>& shares, const std::vector<int>& weights) {
    double sum = 0;
    for (int weight : weights) {
      sum += weight;
    }
    EXPECT_EQ(shares.count(-1), 0u) << "a draw picked nothing";
    for (size_t i = 0; i < weights.size(); ++i) {
      const double expected = weights[i] / sum;
      const auto found = shares.find(static_cast<int>(i));
      const double share = found == shares.end() ? 0 : found->second;
      if (weights[i] == 0) {
        EXPECT_EQ(share, 0) << "index " << i;
      } else {
        EXPECT_NEAR(share, expected, kTolerance) << "index " << i;
      }
    }
  }

  sdk_test::FakeHost host_;
};

const std::vector<std::vector<int>> kWeightTables = {
    {1, 1}, {1, 3}, {4, 5}, {0, 2, 0, 6}, {10000, 10001, 10002, 10003, 10004},
};

TEST_F(WeightedPickTest, EachFormPicksInProportionToTheWeights) {
  for (const auto& weights : kWeightTables) {
    SCOPED_TRACE(testing::PrintToString(weights));
    std::vector<Row> rows;
    std::vector<std::string> texts;
    std::vector<ZylMath::WeightAction> actions;
    int invoked = -1;
    for (size_t i = 0; i < weights.size(); ++i) {
      rows.push_back({static_cast<int>(i), weights[i]});
      texts.push_back(" " + std::to_string(weights[i]) + " ");
      actions.push_back({weights[i], [&invoked, i] { invoked = static_cast<int>(i); }});
    }

    ExpectShares(Shares([&] {
                   const Row* row = ZylMath::randomWeight(rows);
                   return row == nullptr ? -1 : row->kind;
                 }),
                 weights);
    ExpectShares(Shares([&] {
                   const std::string* text = ZylMath::randomWeight(texts);
                   return text == nullptr ? -1 : static_cast<int>(text - texts.data());
                 }),
                 weights);
    ExpectShares(Shares([&] { return ZylMath::randomWeight(weights); }), weights);
    ExpectShares(Shares([&] {
                   invoked = -1;
                   ZylMath::randomWeight(actions);
                   return invoked;
                 }),
                 weights);
  }
  EXPECT_TRUE(host_.errors.empty());
}

TEST_F(WeightedPickTest, NothingToPick) {
  EXPECT_EQ(ZylMath::randomWeight(std::vector<Row>{}), nullptr);
  EXPECT_EQ(ZylMath::randomWeight(std::vector<Row>{{7, 0}, {8, 0}}), nullptr);
  EXPECT_EQ(ZylMath::randomWeight(std::vector<int>{}), -1);
  EXPECT_EQ(ZylMath::randomWeight(std::vector<int>{0, 0}), -1);
  // A single element is the pick whatever its weight.
  EXPECT_EQ(ZylMath::randomWeight(std::vector<int>{0}), 0);

  int calls = 0;
  ZylMath::randomWeight(std::vector<ZylMath::WeightAction>{});
  ZylMath::randomWeight(std::vector<ZylMath::WeightAction>{{0, [&calls] { ++calls; }}});
  ZylMath::randomWeight(std::vector<ZylMath::WeightAction>{{3, nullptr}});
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(host_.errors.empty());
}

TEST_F(WeightedPickTest, ATextThatIsNoWholeNumberPicksNothingAndIsLogged) {
  const char* const unparsed[] = {"", " ", "2.5", "x", "3x", "- 1", "2147483648"};
  for (const char* text : unparsed) {
    host_.errors.clear();
    const std::vector<std::string> texts = {"5", text};
    EXPECT_EQ(ZylMath::randomWeight(texts), nullptr) << '"' << text << '"';
    EXPECT_EQ(host_.errors, std::vector<std::string>{kUnparsed}) << '"' << text << '"';
  }
  // The limits of 32 bits still read; a negative weight only lowers the sum.
  host_.errors.clear();
  const std::vector<std::string> limits = {"2147483647", "-2147483648", "+2147483647"};
  for (int i = 0; i < 50; ++i) {
    ASSERT_NE(ZylMath::randomWeight(limits), nullptr);
  }
  EXPECT_TRUE(host_.errors.empty());
}

}  // namespace
