#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "sdk/host/log_mask.h"
#include "sdk/host/sdk_log.h"
#include "tests/sdk/fake_host.h"

namespace {

// Every log line of the login flows that carries a URL, a body or a reply hides the player's
// address and verification code as well as the token and password.
TEST(LogMaskLoginTest, AddressesAndVerificationCodesAreMasked) {
  const std::pair<std::string, std::string> cases[] = {
      // The existence checks carry the address in the query.
      {"ZylSDK,Get:http://h/api/sg/account/mobile/exist?mobile=13800000000&module=sg",
       "ZylSDK,Get:http://h/api/sg/account/mobile/exist?mobile=***&module=sg"},
      {"ZylSDK,Get:http://h/api/sg/account/email/exist?email=me@farm.test&module=sg",
       "ZylSDK,Get:http://h/api/sg/account/email/exist?email=***&module=sg"},
      // Registration and new-password bodies: the code follows the address.
      {R"({"mobile":"13800000000","code":123456,"password":"pw1234","module":"sg"})",
       R"({"mobile":"***","code":***,"password":"***","module":"sg"})"},
      {R"({"email":"me@farm.test", "code": 42, "newPassword":"n3w-pass"})",
       R"({"email":"***", "code": ***, "newPassword":"***"})"},
      // A bound-logins reply lists the addresses.
      {R"({"code":0,"msg":"ok","data":{"has_password":true,"mobile":"138","email":"a@b.c"}})",
       R"({"code":0,"msg":"ok","data":{"has_password":true,"mobile":"***","email":"***"}})"},
      // The result code of a reply envelope stays readable.
      {R"(OK
{"code":102,"data":null,"msg":"error"})",
       R"(OK
{"code":102,"data":null,"msg":"error"})"},
  };
  for (const auto& [text, masked] : cases) {
    EXPECT_EQ(sdk::MaskForLog(text), masked) << text;
  }
}

TEST(LogMaskLoginTest, SdkLogLinesGoThroughTheMask) {
  sdk_test::FakeHost host;
  sdk::SdkLog::Error(R"(OK
{"mobile":"13800000000","code":654321})");
  ASSERT_FALSE(host.errors.empty());
  EXPECT_EQ(host.errors.back().find("13800000000"), std::string::npos);
  EXPECT_EQ(host.errors.back().find("654321"), std::string::npos);
}

}  // namespace
