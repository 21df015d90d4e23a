#include "backend/api/consts.h"

#include <gtest/gtest.h>

#include "backend/api/error.h"
#include "backend/api/number_cast.h"
#include "protocol/gs.pb.h"

namespace backend {
namespace {

TEST(ConstsTest, WrapAroundOrder) {
  struct Case {
    uint32_t a;
    uint32_t b;
    bool expected;
  };
  const Case cases[] = {
      {5, 5, true},
      {4, 5, true},
      {6, 5, false},
      {0xFFFFFFFF, 3, true},
      {3, 0xFFFFFFFF, false},
      {0x1FFFFFFF, 0xE0000000, false},
      {0x20000000, 0xE0000000, true},
      {0xDFFFFFFF, 0x1FFFFFFF, false},
      {0xE0000000, 0x1FFFFFFF, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Consts::IsALEThanBUint32MayRoll(c.a, c.b), c.expected)
        << std::hex << c.a << " " << c.b;
  }
}

TEST(ConstsTest, SequenceCounterWraps) {
  Consts::SetSeqId(0xFFFFFFFF);
  EXPECT_EQ(Consts::IncSeqId(), 0u);
  EXPECT_EQ(Consts::DecSeqId(), 0xFFFFFFFFu);
  Consts::SetSeqId(7);
  EXPECT_EQ(Consts::IncSeqId(), 8u);
}

TEST(ConstsTest, VersionTextAndHeaderForm) {
  EXPECT_EQ(Consts::FormatVersion(Consts::ParseVersion("1.10")), "1.1");
  EXPECT_EQ(Consts::FormatVersion(Consts::ParseVersion("1.5")), "1.5");
  EXPECT_EQ(Consts::FormatVersion(Consts::ParseVersion("2")), "2");
  EXPECT_EQ(Consts::FormatVersion(Consts::ParseVersion("0.1.0")), "0.1");
  EXPECT_EQ(Consts::ParseVersion("beta"), 0.0f);
}

TEST(ConstsTest, UrlsKeepOneSlashBeforeTheBundleId) {
  Consts::InitUrl("mod", "m", "http://services/", "http://download//", "FormalGlobal");
  EXPECT_EQ(Consts::HttpDownloadUrl(), "http://download");
  EXPECT_EQ(Consts::HttpTrueUrl(), "http://services/");
  EXPECT_EQ(Consts::LuaUpdateBaseUrl(),
            "http://download/" + Consts::BundleId() + "/FormalGlobal/lua");
}

TEST(ConstsTest, InitUserLoadsTheNewPlayersDeviceId) {
  std::map<uint32_t, uint32_t> stored = {{1, 11}, {2, 22}};
  int loads = 0;
  Consts::SetDeviceIdLoader([&](uint32_t pid) {
    ++loads;
    return stored.count(pid) ? stored[pid] : 0u;
  });
  Consts::InitUser(100, 1, "t1", "debug");
  EXPECT_EQ(Consts::DeviceId(), 11u);
  EXPECT_EQ(Consts::DeviceId(), 11u);
  EXPECT_EQ(loads, 1);
  Consts::InitUser(200, 2, "t2", "debug");
  EXPECT_EQ(Consts::DeviceId(), 22u);
  Consts::InitUser(300, 3, "t3", "debug");
  EXPECT_EQ(Consts::DeviceId(), 0u);  // none stored: asked again on every read
  EXPECT_EQ(Consts::DeviceId(), 0u);
  EXPECT_EQ(loads, 4);
  Consts::SetDeviceIdLoader(nullptr);
}

TEST(NumberCastTest, ScriptNumbersTruncateAndClamp) {
  struct Case {
    double value;
    int32_t int32;
    uint32_t uint32;
  };
  const Case cases[] = {
      {2.9, 2, 2},
      {-2.9, -2, 0},
      {1e20, INT32_MAX, UINT32_MAX},
      {-1e20, INT32_MIN, 0},
      {4294967295.5, INT32_MAX, UINT32_MAX},
      {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TruncToInt32(c.value), c.int32) << c.value;
    EXPECT_EQ(TruncToUint32(c.value), c.uint32) << c.value;
  }
  EXPECT_EQ(TruncToInt64(1e30), INT64_MAX);
}

TEST(ErrorTest, BuiltFromABusinessErrorItCopies) {
  Error error;
  {
    protocol::BizError biz;
    biz.set_code(12);
    biz.set_msg("no gold");
    error = Error(biz);
  }
  EXPECT_EQ(error.Code, 12);
  EXPECT_EQ(error.Msg, "no gold");
  EXPECT_EQ(Error::Ok().Code, 0);
  EXPECT_EQ(Error::Ok().Msg, "");
}

}  // namespace
}  // namespace backend
