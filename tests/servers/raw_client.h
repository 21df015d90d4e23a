#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace servers_test {

// A connection to a loopback port that sends exactly the bytes it is given, as slowly as a test
// likes (from any address of 127.0.0.0/8), and reads what comes back within a time. TLS when a
// CA file is given. One thread.
class RawClient {
 public:
  // Connected (and, with a CA file, through the TLS handshake) or not: see Connected().
  RawClient(int port, const std::string& from = "127.0.0.1",
            const std::filesystem::path& caFile = {});
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return fd_ >= 0 && (!tls_ || ssl_ != nullptr); }
  bool Send(const std::string& bytes);
  // What arrives within `wait`, until the peer closes or `enough` bytes have come.
  std::string Read(std::chrono::milliseconds wait, size_t enough = 1 << 20);
  // Whether the peer closes the connection within `wait` (what it sends meanwhile is dropped).
  bool ClosedWithin(std::chrono::milliseconds wait);

 private:
  // Bytes of one read, 0 when the peer closed, -1 when nothing came within `wait`.
  long ReadSome(char* buffer, size_t size, std::chrono::milliseconds wait);

  int fd_ = -1;
  bool tls_ = false;
  void* context_ = nullptr;  // SSL_CTX
  void* ssl_ = nullptr;      // SSL
};

}  // namespace servers_test
