#include "platform/core/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using testing_support::LoopbackServer;

// Holds slow handlers until the test lets them go (at the latest when it ends).
class Gate {
 public:
  void Wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, limit, [this] { return open_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

struct Seen {
  std::string method;
  std::string body;
  httplib::Headers headers;
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      seen_.push_back({req.method, req.body, req.headers});
      res.set_content("answer to " + req.method, "text/plain");
    };
    server_.server().Get("/echo", record);
    server_.server().Post("/echo", record);
    server_.server().Put("/echo", record);
    server_.server().Delete("/echo", record);
    server_.server().Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(R"({"code":10007,"msg":"busy"})", "application/json");
    });
    server_.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(1000, 'x'), "text/plain");
    });
    server_.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      gate_.Wait(std::chrono::seconds(5));
      res.set_content("late", "text/plain");
    });
    server_.Start();
  }
  void TearDown() override {
    gate_.Open();
    server_.Stop();
  }

  HttpRequest Request(HttpMethod method, const std::string& path) const {
    HttpRequest request;
    request.method = method;
    request.url = server_.Url(path);
    request.timeoutSeconds = 5;
    return request;
  }

  // Polls an asynchronous call as the frame loop would.
  static const HttpResult& Await(const std::shared_ptr<HttpCall>& call) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!call->Done() && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(call->Done());
    return call->Result();
  }

  LoopbackServer server_;
  Gate gate_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

TEST_F(HttpClientTest, EveryMethodSendsItsHeadersAndBody) {
  const struct {
    HttpMethod method;
    const char* name;
    std::string body;
  } cases[] = {{HttpMethod::Get, "GET", ""},
               {HttpMethod::Post, "POST", "{\"a\":1}"},
               {HttpMethod::Put, "PUT", std::string("\x01\x00\x02", 3)},
               {HttpMethod::Delete, "DELETE", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request = Request(c.method, "/echo");
    request.body = c.body;
    request.headers = {{"Authorization", ""}, {"Uid", "42"}, {"CV", "1.1"}};
    const HttpResult result = HttpClient::Perform(request);
    ASSERT_TRUE(result.Succeeded()) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, std::string("answer to ") + c.name);
    std::lock_guard lock(mutex_);
    ASSERT_FALSE(seen_.empty());
    const Seen& seen = seen_.back();
    EXPECT_EQ(seen.method, c.name);
    EXPECT_EQ(seen.body, c.body);
    EXPECT_EQ(seen.headers.find("Uid")->second, "42");
    EXPECT_EQ(seen.headers.find("CV")->second, "1.1");
    EXPECT_EQ(seen.headers.count("Content-Type"), 0u) << "no header the caller did not give";
  }
}

// The test server drops headers without a value, so this one reads the request as it arrives.
TEST(HttpWireTest, HeaderWithAnEmptyValueIsSent) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::string head;
  std::thread peer([&] {
    const int connection = ::accept(listener, nullptr, nullptr);
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) {
        break;
      }
      head.append(buffer, static_cast<size_t>(n));
    }
    const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::send(connection, reply, sizeof reply - 1, 0);
    ::close(connection);
  });
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  request.headers = {{"Authorization", ""}, {"Uid", "0"}};
  const HttpResult result = HttpClient::Perform(request);
  peer.join();
  ::close(listener);
  EXPECT_TRUE(result.Succeeded()) << result.error;
  EXPECT_NE(head.find("\r\nAuthorization:\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nUid: 0\r\n"), std::string::npos) << head;
}

TEST_F(HttpClientTest, StatusFromFourHundredKeepsBodyAndStatusLine) {
  const HttpResult result = HttpClient::Perform(Request(HttpMethod::Get, "/fail"));
  EXPECT_FALSE(result.transportFailed);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.status, 500);
  EXPECT_EQ(result.body, R"({"code":10007,"msg":"busy"})");
  EXPECT_EQ(result.error.rfind("HTTP/1.1 500", 0), 0u) << result.error;

  const HttpResult missing = HttpClient::Perform(Request(HttpMethod::Get, "/nothing-here"));
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(missing.transportFailed);
}

TEST_F(HttpClientTest, TimeOutEndsTheExchange) {
  HttpRequest request = Request(HttpMethod::Get, "/slow");
  request.timeoutSeconds = 0.2;
  const auto start = Clock::now();
  const HttpResult result = HttpClient::Perform(request);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(result.transportFailed);
  EXPECT_TRUE(result.timedOut);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(result.status, 0);
}

TEST_F(HttpClientTest, RefusedConnectionIsATransportFailure) {
  int freePort = 0;
  {
    LoopbackServer closed;
    closed.Start();
    freePort = closed.port();
  }
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(freePort) + "/";
  const HttpResult result = HttpClient::Perform(request);
  EXPECT_TRUE(result.transportFailed);
  EXPECT_FALSE(result.timedOut);
  EXPECT_FALSE(result.error.empty());
}

TEST_F(HttpClientTest, BodyCapFailsTheRequest) {
  HttpRequest request = Request(HttpMethod::Get, "/big");
  request.maxResponseBytes = 1000;
  EXPECT_TRUE(HttpClient::Perform(request).Succeeded()) << "exactly the cap is fine";
  request.maxResponseBytes = 999;
  const HttpResult result = HttpClient::Perform(request);
  EXPECT_TRUE(result.transportFailed);
  EXPECT_NE(result.error.find("larger than 999"), std::string::npos) << result.error;
  EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpClientTest, AbortFromAnotherThreadEndsABlockingRequestPromptly) {
  HttpAbort abort;
  HttpRequest request = Request(HttpMethod::Get, "/slow");
  request.timeoutSeconds = 20;
  HttpResult result;
  Clock::time_point ended;
  std::thread worker([&] {
    result = HttpClient::Perform(request, &abort);
    ended = Clock::now();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto aborted = Clock::now();
  abort.Abort();
  worker.join();
  EXPECT_LT(ended - aborted, std::chrono::milliseconds(500));
  EXPECT_TRUE(result.aborted);
  EXPECT_TRUE(result.transportFailed);

  // The signal stays set: a request started after the abort ends at once, until Reset.
  EXPECT_TRUE(HttpClient::Perform(Request(HttpMethod::Get, "/echo"), &abort).aborted);
  abort.Reset();
  EXPECT_TRUE(HttpClient::Perform(Request(HttpMethod::Get, "/echo"), &abort).Succeeded());
}

TEST_F(HttpClientTest, AsynchronousCallsRunSideBySideAndCanBeAborted) {
  HttpClient client;
  auto slow = client.Send(Request(HttpMethod::Get, "/slow"));
  std::vector<std::shared_ptr<HttpCall>> calls;
  for (int i = 0; i < 5; ++i) {
    HttpRequest request = Request(HttpMethod::Post, "/echo");
    request.body = std::to_string(i);
    calls.push_back(client.Send(request));
  }
  for (const auto& call : calls) {
    const HttpResult& result = Await(call);
    EXPECT_TRUE(result.Succeeded()) << result.error;
    EXPECT_EQ(result.body, "answer to POST");
  }
  EXPECT_FALSE(slow->Done()) << "the slow one does not hold the others back";
  slow->Abort();
  EXPECT_TRUE(Await(slow).aborted);
}

// The test server keeps connections open between requests. A request on a kept connection
// must not wait for anything but the answer, on either path, and a client that goes away closes
// what it kept (the server's stop waits out its keep-alive read on every open connection).
TEST_F(HttpClientTest, RequestsInARowOnAKeptConnectionAreQuick) {
  std::vector<int> ports;
  std::mutex portsMutex;
  server_.server().Put("/kept", [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(portsMutex);
      ports.push_back(req.remote_port);
    }
    res.set_content("kept " + req.body, "text/plain");
  });
  server_.server().Get("/kept", [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(portsMutex);
      ports.push_back(req.remote_port);
    }
    res.set_content("kept ", "text/plain");
  });
  const struct {
    const char* name;
    bool blocking;
  } paths[] = {{"blocking", true}, {"asynchronous", false}};
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    {
      std::lock_guard lock(portsMutex);
      ports.clear();
    }
    {
      HttpClient client;
      // Fewer than the five requests the server answers on one connection.
      for (int i = 0; i < 4; ++i) {
        HttpRequest request = Request(i % 2 == 0 ? HttpMethod::Get : HttpMethod::Put, "/kept");
        request.body = i % 2 == 0 ? "" : std::to_string(i);
        const auto start = Clock::now();
        const HttpResult result =
            path.blocking ? HttpClient::Perform(request) : Await(client.Send(request));
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500)) << "request " << i;
        ASSERT_TRUE(result.Succeeded()) << result.error;
        EXPECT_EQ(result.body, "kept " + request.body);
      }
    }
    {
      std::lock_guard lock(portsMutex);
      ASSERT_EQ(ports.size(), 4u);
      if (!path.blocking) {
        EXPECT_EQ(std::count(ports.begin(), ports.end(), ports.front()), 4)
            << "the asynchronous client keeps its connection";
      }
    }
  }
  const auto stopping = Clock::now();
  server_.Stop();
  EXPECT_LT(Clock::now() - stopping, std::chrono::seconds(1)) << "a connection was left open";
}

// A server with a thread per connection holds each kept connection's thread until the
// connection's idle time runs out. Calls sent all at once (the script files of a first start)
// must reuse the connections they kept instead of waiting for those time-outs on new ones.
TEST(HttpParallelTest, ManyCallsAtOnceAreNotHeldByKeptConnections) {
  constexpr int kServerThreads = 8;
  constexpr int kCalls = 4 * kServerThreads;
  LoopbackServer server;
  server.server().new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  server.server().set_keep_alive_timeout(3);
  server.server().Get("/file", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("script bytes", "text/plain");
  });
  server.Start();
  HttpClient client;
  const auto start = Clock::now();
  std::vector<std::shared_ptr<HttpCall>> calls;
  for (int i = 0; i < kCalls; ++i) {
    HttpRequest request;
    request.url = server.Url("/file");
    request.timeoutSeconds = 10;
    calls.push_back(client.Send(request));
  }
  for (const auto& call : calls) {
    while (!call->Done() && Clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(call->Done());
    EXPECT_TRUE(call->Result().Succeeded()) << call->Result().error;
  }
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500))
      << "calls waited for the server's kept connections to time out";
}

TEST_F(HttpClientTest, PlainHttpOnlyToLoopback) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"http://127.0.0.1:20001/api", true},
      {"http://127.5.6.7/", true},
      {"http://localhost:8080/", true},
      {"http://[::1]:80/", true},
      {"https://example.com/", true},
      {"http://example.com/", false},
      {"http://10.0.0.1/", false},
      {"http://128.0.0.1/", false},
      {"http://localhost.example.com/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"not a url", false},
      {"", false},
  };
  HttpClient client;
  for (const auto& c : cases) {
    EXPECT_EQ(HttpClient::CheckUrl(c.url).ok(), c.allowed) << c.url;
  }
  HttpRequest request;
  request.url = "http://example.com/";
  const HttpResult blocking = HttpClient::Perform(request);
  EXPECT_TRUE(blocking.transportFailed);
  EXPECT_NE(blocking.error.find("not loopback"), std::string::npos);
  auto call = client.Send(request);
  EXPECT_TRUE(call->Done()) << "refused before anything is sent";
  EXPECT_TRUE(call->Result().transportFailed);
}

TEST_F(HttpClientTest, HeaderWithLineBreakIsRefused) {
  HttpRequest request = Request(HttpMethod::Get, "/echo");
  request.headers = {{"Uid", "1\r\nX-Injected: yes"}};
  const HttpResult result = HttpClient::Perform(request);
  EXPECT_TRUE(result.transportFailed);
  std::lock_guard lock(mutex_);
  EXPECT_TRUE(seen_.empty());
}

TEST(HttpsTest, VerificationIsOnAndTheExtraAuthorityIsTrusted) {
  testing_support::TempDir dir;
  const auto certificates = testing_support::MakeTestCertificates(dir.path());
  LoopbackServer server(certificates.certificate, certificates.key);
  server.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secure", "text/plain");
  });
  server.Start();
  HttpRequest request;
  request.url = server.Url("/");
  request.timeoutSeconds = 5;

  HttpClient::SetExtraCaFile({});
  const HttpResult untrusted = HttpClient::Perform(request);
  EXPECT_TRUE(untrusted.transportFailed) << "an unknown authority is not accepted";

  HttpClient::SetExtraCaFile(certificates.ca);
  const HttpResult trusted = HttpClient::Perform(request);
  HttpClient::SetExtraCaFile({});
  ASSERT_TRUE(trusted.Succeeded()) << trusted.error;
  EXPECT_EQ(trusted.body, "secure");

  // The name must match as well: "localhost" is not in the certificate.
  HttpClient::SetExtraCaFile(certificates.ca);
  request.url = "https://localhost:" + std::to_string(server.port()) + "/";
  EXPECT_TRUE(HttpClient::Perform(request).transportFailed);
  HttpClient::SetExtraCaFile({});
}

}  // namespace
}  // namespace platform
