#include "tests/servers/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servers_test {
namespace {

SSL* AsSsl(void* ssl) {
  return static_cast<SSL*>(ssl);
}

bool WaitReadable(int fd, std::chrono::milliseconds wait) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, static_cast<int>(wait.count())) > 0;
}

}  // namespace

RawClient::RawClient(int port, const std::string& from, const std::filesystem::path& caFile)
    : tls_(!caFile.empty()) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) {
    return;
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  if (!tls_) {
    return;
  }
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  context_ = context;
  if (context == nullptr || SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr) != 1) {
    return;
  }
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  SSL* ssl = SSL_new(context);
  SSL_set_fd(ssl, fd_);
  if (SSL_connect(ssl) != 1) {
    SSL_free(ssl);
    return;
  }
  ssl_ = ssl;
}

RawClient::~RawClient() {
  if (ssl_ != nullptr) {
    SSL_free(AsSsl(ssl_));
  }
  if (context_ != nullptr) {
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
  }
  if (fd_ >= 0) {
    close(fd_);
  }
}

bool RawClient::Send(const std::string& bytes) {
  if (!Connected()) {
    return false;
  }
  size_t sent = 0;
  while (sent < bytes.size()) {
    const long n =
        tls_ ? SSL_write(AsSsl(ssl_), bytes.data() + sent, static_cast<int>(bytes.size() - sent))
             : ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

long RawClient::ReadSome(char* buffer, size_t size, std::chrono::milliseconds wait) {
  if (tls_ && SSL_pending(AsSsl(ssl_)) == 0 && !WaitReadable(fd_, wait)) {
    return -1;
  }
  if (!tls_ && !WaitReadable(fd_, wait)) {
    return -1;
  }
  const long n =
      tls_ ? SSL_read(AsSsl(ssl_), buffer, static_cast<int>(size)) : ::recv(fd_, buffer, size, 0);
  return n < 0 ? 0 : n;
}

std::string RawClient::Read(std::chrono::milliseconds wait, size_t enough) {
  std::string received;
  if (!Connected()) {
    return received;
  }
  const auto until = std::chrono::steady_clock::now() + wait;
  char buffer[16 * 1024];
  while (received.size() < enough) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    const long n = ReadSome(buffer, sizeof buffer, left);
    if (n <= 0) {
      break;
    }
    received.append(buffer, static_cast<size_t>(n));
  }
  return received;
}

bool RawClient::ClosedWithin(std::chrono::milliseconds wait) {
  if (fd_ < 0) {
    return true;
  }
  const auto until = std::chrono::steady_clock::now() + wait;
  char buffer[16 * 1024];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    // Below TLS: the peer's close shows on the socket itself.
    if (!WaitReadable(fd_, left)) {
      return false;
    }
    const long n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
      return true;
    }
  }
}

}  // namespace servers_test
