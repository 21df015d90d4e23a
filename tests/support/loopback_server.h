#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace testing_support {

// An HTTP server for tests on 127.0.0.1 at a free port, on a thread of its own. Register the
// handlers on server() first, then Start(); the destructor stops it.
class LoopbackServer {
 public:
  LoopbackServer();  // plain HTTP
  // HTTPS with the given certificate chain and key files (PEM).
  LoopbackServer(const std::filesystem::path& certificate, const std::filesystem::path& key);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return *server_; }
  void Start();  // returns once the server accepts connections
  void Stop();

  int port() const { return port_; }
  // The address of a path on this server, e.g. Url("/version") is "http://127.0.0.1:PORT/version".
  std::string Url(std::string_view path = "/") const;

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  bool tls_ = false;
};

// A certificate authority and a server certificate for 127.0.0.1 (P-256 keys, valid two days)
// signed by it, written into folder: ca.pem (what a client trusts), server.pem and server.key.
struct TestCertificates {
  std::filesystem::path ca;
  std::filesystem::path certificate;
  std::filesystem::path key;
};
TestCertificates MakeTestCertificates(const std::filesystem::path& folder);

}  // namespace testing_support
