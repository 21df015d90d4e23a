#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "sdk/host/sdk_host.h"
#include "sdk/loading_hook.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"
#include "tests/sdk/fake_host.h"
#include "tests/support/free_port.h"

namespace {

using sdk::Json;
using sdk::ZylSDKHttp;
using HttpCode = sdk::ZylSDKHttp::HttpCode;

// A loopback server whose routes a test scripts; it records the headers of every request.
class ScriptedServer {
 public:
  ScriptedServer() {
    server_.set_keep_alive_max_count(1);  // no idle connection holds up the stop
    port_ = server_.bind_to_any_port("127.0.0.1");
    server_.Get("/json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"code":0,"msg":"ok","data":{"x":1}})", "application/json");
    });
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("not json", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content(R"({"code":0})", "application/json");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("{}", "application/json");
    });
    server_.Delete("/json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"code":0})", "application/json");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "application/json");
    });
    server_.Get(R"(/com\.sorrelgrove\.farm/Android_Google/review\.json)",
                [this](const httplib::Request&, httplib::Response& res) {
                  std::lock_guard lock(mutex_);
                  ++reviewFetches_;
                  if (review_.empty()) {
                    res.status = 404;
                  } else {
                    res.set_content(review_, "application/json");
                  }
                });
    server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
      std::lock_guard lock(mutex_);
      last_ = req.headers;
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop that comes before the listening starts would be lost, and the join would hang.
    while (!server_.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~ScriptedServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  httplib::Headers LastHeaders() {
    std::lock_guard lock(mutex_);
    return last_;
  }
  void SetReview(std::string text) {
    std::lock_guard lock(mutex_);
    review_ = std::move(text);
  }
  int ReviewFetches() {
    std::lock_guard lock(mutex_);
    return reviewFetches_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  httplib::Headers last_;
  std::string review_;
  int reviewFetches_ = 0;
};

// Steps the client until nothing is in flight (or the time is up).
void RunUntilIdle(double stepSeconds = 0.01) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ZylSDKHttp::TasksInFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ZylSDKHttp::Step(stepSeconds);
  }
}

struct Outcome {
  HttpCode code = HttpCode::TimeOut;
  Json payload;
  int calls = 0;
};

ZylSDKHttp::Callback Record(Outcome& outcome) {
  return [&outcome](HttpCode code, const Json& payload) {
    outcome.code = code;
    outcome.payload = payload;
    ++outcome.calls;
  };
}

std::string Header(const httplib::Headers& headers, const std::string& name) {
  auto it = headers.find(name);
  return it == headers.end() ? "<none>" : it->second;
}

// A port nothing listens on.
std::string ClosedUrl() {
  return "http://127.0.0.1:" + std::to_string(testing_support::FreeLoopbackPort()) + "/";
}

class ZylSDKHttpTest : public testing::Test {
 protected:
  void SetUp() override {
    ZylSDKHttp::HttpURL = server_.Url();
    sdk::SdkSettings::Current().configHost = server_.Url();
    sdk::IdentityHook::Set([] { return sdk::SdkIdentity{"tok-123", 3000000001u, false}; });
  }
  sdk_test::FakeHost host_;
  ScriptedServer server_;
};

TEST_F(ZylSDKHttpTest, HeadersOnServicesHostsOnly) {
  Outcome outcome;
  ZylSDKHttp::Get(server_.Url() + "json", Record(outcome));
  RunUntilIdle();
  ASSERT_EQ(outcome.code, HttpCode::OK);
  auto headers = server_.LastHeaders();
  EXPECT_EQ(Header(headers, "Authorization"), "tok-123");
  EXPECT_EQ(Header(headers, "Uid"), "3000000001");
  EXPECT_EQ(Header(headers, "CV"), "1.0.1");
  EXPECT_EQ(Header(headers, "Channel"), "Android_Google");

  // The same server reached as another host is not a services host: no credentials.
  const std::string other = "http://localhost:" + server_.Url().substr(17);
  ZylSDKHttp::Get(other + "json", Record(outcome));
  RunUntilIdle();
  ASSERT_EQ(outcome.code, HttpCode::OK);
  headers = server_.LastHeaders();
  EXPECT_EQ(Header(headers, "Authorization"), "<none>");
  EXPECT_EQ(Header(headers, "Uid"), "<none>");
  EXPECT_EQ(Header(headers, "Channel"), "Android_Google");
}

TEST_F(ZylSDKHttpTest, OutcomesAndPayloads) {
  Outcome json, text, missing, deleted, posted;
  ZylSDKHttp::Get(server_.Url() + "json", Record(json));
  ZylSDKHttp::Get(server_.Url() + "text", Record(text));
  ZylSDKHttp::Get(server_.Url() + "missing", Record(missing));
  ZylSDKHttp::Delete(server_.Url() + "json", Record(deleted));
  Json body = Json::object();
  body["b"] = 1;
  body["a"] = "x";
  ZylSDKHttp::Post(server_.Url() + "echo", body, Record(posted));
  RunUntilIdle();
  EXPECT_EQ(json.code, HttpCode::OK);
  EXPECT_EQ(ZylSDKHttp::ReplyCode(json.payload), 0);
  EXPECT_EQ(text.code, HttpCode::OK);
  EXPECT_TRUE(text.payload.is_null());
  EXPECT_FALSE(ZylSDKHttp::ReplyCode(text.payload));
  EXPECT_EQ(missing.code, HttpCode::Error);  // an HTTP status of 400 or above; body unread
  EXPECT_TRUE(missing.payload.is_string());
  EXPECT_EQ(deleted.code, HttpCode::OK);
  EXPECT_EQ(ZylSDKHttp::ReplyCode(deleted.payload), 0) << "a DELETE's reply is read";
  EXPECT_EQ(posted.payload.dump(), R"({"b":1,"a":"x"})");
  for (const auto* o : {&json, &text, &missing, &deleted, &posted}) {
    EXPECT_EQ(o->calls, 1);
  }
}

// A time-out is its own outcome: TimeOut with no payload (typed: the message "time out"), and
// like every failure it flips the failover flag.
TEST_F(ZylSDKHttpTest, TimeOutOfGet) {
  Outcome outcome;
  const auto start = std::chrono::steady_clock::now();
  ZylSDKHttp::Get(server_.Url() + "slow", 1, Record(outcome));
  RunUntilIdle();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(outcome.code, HttpCode::TimeOut);
  EXPECT_TRUE(outcome.payload.is_null());
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(ZylSDKHttp::IsHttpAbled);
  EXPECT_LT(took, std::chrono::milliseconds(1450));

  using Resp = ZylSDKHttp::HttpResp;
  ZylSDKHttp::HttpTimeOut = 1;
  std::optional<HttpCode> typedCode;
  std::string message;
  ZylSDKHttp::Get<Resp>(server_.Url() + "slow",
                        [&](HttpCode code, const std::string& m, const std::optional<Resp>& r) {
                          typedCode = code;
                          message = m;
                          EXPECT_FALSE(r.has_value());
                        });
  RunUntilIdle();
  ZylSDKHttp::HttpTimeOut = 10;
  EXPECT_EQ(typedCode, HttpCode::TimeOut);
  EXPECT_EQ(message, "time out");
  EXPECT_TRUE(ZylSDKHttp::IsHttpAbled);
}

TEST_F(ZylSDKHttpTest, TypedCalls) {
  using Resp = ZylSDKHttp::HttpResp;
  std::optional<Resp> got;
  std::string message = "unset";
  ZylSDKHttp::Get<Resp>(server_.Url() + "json",
                        [&](HttpCode, const std::string& m, const std::optional<Resp>& r) {
                          message = m;
                          got = r;
                        });
  RunUntilIdle();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->code, 0);
  EXPECT_EQ(got->msg, "ok");
  EXPECT_EQ(message, "");

  ZylSDKHttp::Get<Resp>(server_.Url() + "missing",
                        [&](HttpCode code, const std::string& m, const std::optional<Resp>& r) {
                          EXPECT_EQ(code, HttpCode::Error);
                          message = m;
                          got = r;
                        });
  RunUntilIdle();
  EXPECT_FALSE(got);
  EXPECT_FALSE(message.empty());

  // A typed POST sends the record and reads the envelope back; missing keys keep defaults.
  using Data = ZylSDKHttp::HttpRespOf<std::vector<std::string>>;
  std::optional<Data> data;
  Json record = Json::object();
  record["code"] = 5;
  record["data"] = Json::array({"a", "b"});
  ZylSDKHttp::Post<Data>(
      server_.Url() + "echo", record,
      [&](HttpCode, const std::string&, const std::optional<Data>& r) { data = r; });
  RunUntilIdle();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->code, 5);
  EXPECT_EQ(data->msg, "");
  EXPECT_EQ(data->data, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ZylSDKHttpTest, FailoverAlternatesOnEveryFailure) {
  const std::string closed = ClosedUrl();
  ZylSDKHttp::HttpURL = closed;
  ZylSDKHttp::HttpOtherURL = server_.Url();
  EXPECT_EQ(ZylSDKHttp::HttpTrueURL(), closed);

  Outcome first;
  ZylSDKHttp::Get(ZylSDKHttp::ApiURL(""), [&](HttpCode code, const Json& payload) {
    Record(first)(code, payload);
    // A retry from the callback is built before the flag flips.
    EXPECT_EQ(ZylSDKHttp::HttpTrueURL(), closed);
  });
  RunUntilIdle();
  EXPECT_EQ(first.code, HttpCode::Error);
  EXPECT_EQ(ZylSDKHttp::HttpTrueURL(), server_.Url());

  Outcome ok;
  ZylSDKHttp::Get(server_.Url() + "json", Record(ok));
  RunUntilIdle();
  EXPECT_EQ(ok.code, HttpCode::OK);
  EXPECT_EQ(ZylSDKHttp::HttpTrueURL(), server_.Url()) << "a success leaves the flag";

  Outcome second;
  ZylSDKHttp::Get(server_.Url() + "missing", Record(second));
  RunUntilIdle();
  EXPECT_EQ(ZylSDKHttp::HttpTrueURL(), closed);

  // Two failures finishing in the same step leave the flag as it was.
  Outcome a, b;
  ZylSDKHttp::Get(closed + "x", Record(a));
  ZylSDKHttp::Get(closed + "y", Record(b));
  while (a.calls + b.calls < 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ZylSDKHttp::Step(0.05);
  }
  EXPECT_EQ(ZylSDKHttp::HttpTrueURL(), closed);
}

// A transport that answers at once: a failure for a path ending in "fail", else an empty
// JSON object.
class AnsweringTransport : public sdk::HttpTransport {
 public:
  std::shared_ptr<sdk::HttpExchange> Send(sdk::HttpRequest request) override {
    auto answered = std::make_shared<Answered>();
    if (request.url.ends_with("fail")) {
      answered->result.failed = true;
      answered->result.errorText = "refused";
    } else {
      answered->result.status = 200;
      answered->result.body = "{}";
    }
    return answered;
  }

 private:
  struct Answered : sdk::HttpExchange {
    sdk::HttpResult result;
    bool Done() override { return true; }
    sdk::HttpResult Result() override { return result; }
  };
};

// A transport that answers at once and keeps every request.
class RecordingTransport : public sdk::HttpTransport {
 public:
  std::vector<sdk::HttpRequest> requests;
  std::shared_ptr<sdk::HttpExchange> Send(sdk::HttpRequest request) override {
    requests.push_back(request);
    return std::make_shared<Answered>();
  }

 private:
  struct Answered : sdk::HttpExchange {
    bool Done() override { return true; }
    sdk::HttpResult Result() override { return {false, "", 200, "{}"}; }
  };
};

// A callback that throws costs the other exchanges that finished in the same step nothing:
// they get their callbacks and their failover flip, and the exception still leaves the step.
TEST_F(ZylSDKHttpTest, AThrowingCallbackCostsTheOthersNothing) {
  auto transport = std::make_shared<AnsweringTransport>();
  sdk::SdkHost::SetHttp(transport);
  Outcome failed;
  ZylSDKHttp::Get("http://127.0.0.1:1/ok",
                  [](HttpCode, const Json&) { throw std::runtime_error("the callback broke"); });
  ZylSDKHttp::Get("http://127.0.0.1:1/fail", Record(failed));
  EXPECT_THROW(ZylSDKHttp::Step(0.01), std::runtime_error);
  sdk::SdkHost::SetHttp(nullptr);
  EXPECT_EQ(failed.calls, 1);
  EXPECT_EQ(failed.code, HttpCode::Error);
  EXPECT_FALSE(ZylSDKHttp::IsHttpAbled);
  EXPECT_EQ(ZylSDKHttp::TasksInFlight(), 0u);
}

TEST_F(ZylSDKHttpTest, TimeOutsPerCall) {
  auto transport = std::make_shared<RecordingTransport>();
  sdk::SdkHost::SetHttp(transport);
  Outcome ignored;
  ZylSDKHttp::Get("http://127.0.0.1:1/a", 0, Record(ignored));
  ZylSDKHttp::Get("http://127.0.0.1:1/b", -5, Record(ignored));
  ZylSDKHttp::Get("http://127.0.0.1:1/c", 3, Record(ignored));
  ZylSDKHttp::Delete("http://127.0.0.1:1/d", Record(ignored));
  ZylSDKHttp::Post("http://127.0.0.1:1/e", Json::object(), Record(ignored));
  ZylSDKHttp::GetQQInfo(Record(ignored));
  RunUntilIdle();
  sdk::SdkHost::SetHttp(nullptr);
  ASSERT_EQ(transport->requests.size(), 6u);
  const int expected[] = {10, 10, 3, 10, 10, 3};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(transport->requests[i].timeoutSeconds, expected[i]) << i;
  }
  const auto& post = transport->requests[4];
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.body, "{}");
  EXPECT_EQ(post.headers.back(),
            (std::pair<std::string, std::string>{"Content-Type", "application/json"}));
  EXPECT_EQ(transport->requests[3].method, "DELETE");
  EXPECT_EQ(ignored.calls, 6);
}

class ReviewTest : public ZylSDKHttpTest {
 protected:
  void SetUp() override {
    ZylSDKHttpTest::SetUp();
    sdk::ZylServer::InitServerType(sdk::ZylEnum::ServerType::Dev);
    ZylSDKHttp::HttpURL = server_.Url();
  }
  int RunReview() {
    int calls = 0;
    ZylSDKHttp::InitReview([&calls] { ++calls; });
    RunUntilIdle(0.25);
    return calls;
  }
};

TEST_F(ReviewTest, MatchingVersionSwitchesToTheReviewHost) {
  server_.SetReview(R"({"version":"1.0.1","hostPort":"http://127.0.0.1:4567"})");
  EXPECT_EQ(RunReview(), 1);
  EXPECT_TRUE(sdk::ZylConfig::IsReview());
  EXPECT_TRUE(sdk::ZylConfig::IsReviewRequest());
  EXPECT_TRUE(ZylSDKHttp::isNetworkOk);
  EXPECT_EQ(sdk::ZylServer::GetServerType(), sdk::ZylEnum::ServerType::Review);
  EXPECT_EQ(ZylSDKHttp::HttpURL, "http://127.0.0.1:4567/");
  EXPECT_FALSE(ZylSDKHttp::HttpOtherURL);
  EXPECT_EQ(host_.prefs->GetString("kReviewJsonVersion"), "1.0.1");
}

TEST_F(ReviewTest, UnsafeOrMalformedReviewHostIsIgnored) {
  for (const char* host : {"http://review.example.test:80", "https://h.example.test/path",
                           "javascript:alert(1)", "https://u@h.example.test"}) {
    SCOPED_TRACE(host);
    ZylSDKHttp::HttpURL = server_.Url();
    server_.SetReview(std::string(R"({"version":"1.0.1","hostPort":")") + host + "\"}");
    EXPECT_EQ(RunReview(), 1);
    EXPECT_TRUE(sdk::ZylConfig::IsReview());
    EXPECT_EQ(ZylSDKHttp::HttpURL, server_.Url());
  }
}

TEST_F(ReviewTest, OtherVersionOrTestFlightLeavesUrls) {
  server_.SetReview(R"({"version":"9.9.9","hostPort":"http://127.0.0.1:4567"})");
  EXPECT_EQ(RunReview(), 1);
  EXPECT_FALSE(sdk::ZylConfig::IsReview());
  EXPECT_TRUE(sdk::ZylConfig::IsReviewRequest());
  EXPECT_EQ(ZylSDKHttp::HttpURL, server_.Url());
  EXPECT_EQ(sdk::ZylServer::GetServerType(), sdk::ZylEnum::ServerType::Dev);
}

TEST_F(ReviewTest, CachedCopyOfThisVersionIsUsedWhenTheHostFails) {
  host_.prefs->SetString("kReviewJsonVersion", "1.0.1");
  host_.prefs->SetString("kReviewJson", R"({"version":"1.0.1"})");
  EXPECT_EQ(RunReview(), 1);
  EXPECT_TRUE(sdk::ZylConfig::IsReview());
  EXPECT_FALSE(ZylSDKHttp::isNetworkOk);
  EXPECT_FALSE(ZylSDKHttp::IsHttpAbled) << "the failed fetch flips the failover flag";
  EXPECT_TRUE(host_.Logged("审核服信息使用缓存数据:"));
}

class RecordingLoading : public sdk::LoadingHook {
 public:
  std::vector<std::string> events;
  void Loading(LoadingType, const std::string& id, bool network) override {
    events.push_back("open " + id + (network ? " network" : ""));
  }
  void Hide(const std::string& id) override { events.push_back("hide " + id); }
};

TEST_F(ReviewTest, RetriesEverySecondUntilTheHostAnswers) {
  // A cache from another version does not count.
  host_.prefs->SetString("kReviewJsonVersion", "1.0.0");
  host_.prefs->SetString("kReviewJson", R"({"version":"1.0.1"})");
  auto loading = std::make_shared<RecordingLoading>();
  sdk::LoadingHook::Set(loading);
  int calls = 0;
  ZylSDKHttp::InitReview([&calls] { ++calls; });
  // Fail twice (nothing served yet), stepping a quarter second per frame.
  while (server_.ReviewFetches() < 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ZylSDKHttp::Step(0.25);
  }
  EXPECT_EQ(calls, 0);
  server_.SetReview(R"({"version":"2.0.0"})");
  RunUntilIdle(0.25);
  EXPECT_EQ(calls, 1);
  EXPECT_GE(server_.ReviewFetches(), 3);
  EXPECT_FALSE(sdk::ZylConfig::IsReview());
  ASSERT_GE(loading->events.size(), 4u);
  EXPECT_EQ(loading->events[0], "open SDK审核服信息");
  EXPECT_EQ(loading->events[1], "hide SDK审核服信息");
  EXPECT_EQ(loading->events[2], "open SDK审核服信息 network");
  EXPECT_EQ(loading->events.back(), "hide SDK审核服信息");
}

}  // namespace
