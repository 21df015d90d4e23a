#include "standin/servers/http_server.h"

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace standin {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Parser = http::request_parser<http::string_body>;

// After a refused head: how long, and how much, of what the client goes on sending is dropped.
constexpr std::chrono::seconds kLinger{1};
constexpr size_t kLingerBytes = 4 * 1024 * 1024;

// Open connections, in all and per peer address.
class ConnectionCounts {
 public:
  // A place for one connection, given back when the slot goes.
  class Slot {
   public:
    Slot(ConnectionCounts* counts, std::string address)
        : counts_(counts), address_(std::move(address)) {}
    Slot(Slot&& other) noexcept : counts_(other.counts_), address_(std::move(other.address_)) {
      other.counts_ = nullptr;
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    Slot& operator=(Slot&&) = delete;
    ~Slot() {
      if (counts_ != nullptr) {
        counts_->Release(address_);
      }
    }

   private:
    ConnectionCounts* counts_;
    std::string address_;
  };

  ConnectionCounts(size_t perAddress, size_t total) : perAddress_(perAddress), total_(total) {}

  std::optional<Slot> Take(const std::string& address) {
    std::lock_guard lock(mutex_);
    size_t& count = byAddress_[address];
    if (count >= perAddress_ || open_ >= total_) {
      if (count == 0) {
        byAddress_.erase(address);
      }
      return std::nullopt;
    }
    ++count;
    ++open_;
    return Slot(this, address);
  }

 private:
  void Release(const std::string& address) {
    std::lock_guard lock(mutex_);
    --open_;
    auto it = byAddress_.find(address);
    if (it != byAddress_.end() && --it->second == 0) {
      byAddress_.erase(it);
    }
  }

  const size_t perAddress_;
  const size_t total_;
  std::mutex mutex_;
  std::unordered_map<std::string, size_t> byAddress_;  // guarded by mutex_
  size_t open_ = 0;                                    // guarded by mutex_
};

bool ParseTarget(std::string_view target, HttpRequest& req) {
  const size_t question = target.find('?');
  if (!PercentDecode(target.substr(0, question), false, &req.path)) {
    return false;
  }
  if (question == std::string_view::npos) {
    return true;
  }
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) {
      continue;
    }
    const size_t equals = part.find('=');
    std::string key;
    std::string value;
    if (!PercentDecode(part.substr(0, equals), true, &key) ||
        (equals != std::string_view::npos &&
         !PercentDecode(part.substr(equals + 1), true, &value))) {
      return false;
    }
    req.params.emplace(std::move(key), std::move(value));
  }
  return true;
}

HttpResponse StatusOnly(int status) {
  HttpResponse res;
  res.status = status;
  return res;
}

struct Shared {
  const HttpRouter& router;
  const HttpLimits& limits;
  asio::thread_pool& workers;
};

// One connection: reads requests one after another, each under its deadlines, hands each to a
// worker and writes its answer. Stream is a TCP stream or a TLS stream over one.
template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
 public:
  static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

  Session(Stream stream, Shared shared, ConnectionCounts::Slot slot, std::string address)
      : stream_(std::move(stream)),
        shared_(shared),
        slot_(std::move(slot)),
        address_(std::move(address)) {}

  void Start() {
    if constexpr (kTls) {
      Tcp().expires_after(shared_.limits.headDeadline);
      stream_.async_handshake(ssl::stream_base::server,
                              beast::bind_front_handler(&Session::OnHandshake, Self()));
    } else {
      ReadHead();
    }
  }

 private:
  std::shared_ptr<Session> Self() { return this->shared_from_this(); }
  beast::tcp_stream& Tcp() { return beast::get_lowest_layer(stream_); }

  void OnHandshake(beast::error_code ec) {
    if (ec) {
      return Close();
    }
    ReadHead();
  }

  void ReadHead() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_.limits.maxHeadBytes));
    parser_->body_limit(shared_.limits.maxBodyBytes);
    Tcp().expires_after(shared_.limits.headDeadline);
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&Session::OnHead, Self()));
  }

  void OnHead(beast::error_code ec, size_t) {
    if (ec == http::error::body_limit) {
      return Refuse(StatusOnly(413));  // a declared length over the limit
    }
    if (ec) {
      return Close();
    }
    const auto& head = parser_->get();
    version_ = head.version();
    keepAlive_ = head.keep_alive();
    request_ = HttpRequest();
    request_.method = std::string(head.method_string());
    request_.remoteAddress = address_;
    for (const auto& field : head) {
      request_.headers.emplace(std::string(field.name_string()), std::string(field.value()));
    }
    if (!ParseTarget(std::string_view(head.target().data(), head.target().size()), request_)) {
      return Refuse(StatusOnly(400));
    }
    if (head.find(http::field::transfer_encoding) != head.end()) {
      return Refuse(StatusOnly(411));
    }
    if (auto encoding = head.find(http::field::content_encoding);
        encoding != head.end() && !beast::iequals(encoding->value(), "identity")) {
      return Refuse(StatusOnly(415));
    }
    if (parser_->content_length().value_or(0) > shared_.limits.maxBodyBytes) {
      return Refuse(StatusOnly(413));
    }
    if (!shared_.router.HasHeadCheck()) {
      return AfterHead();
    }
    // The check may look into a store: it runs on a worker, never on a socket thread.
    asio::post(shared_.workers, [self = Self()] {
      std::optional<HttpResponse> refusal = self->shared_.router.CheckHead(self->request_);
      asio::post(self->stream_.get_executor(), [self, refusal = std::move(refusal)]() mutable {
        if (refusal) {
          return self->Refuse(std::move(*refusal));
        }
        self->AfterHead();
      });
    });
  }

  void AfterHead() {
    const auto& head = parser_->get();
    if (auto expect = head.find(http::field::expect);
        expect != head.end() && beast::iequals(expect->value(), "100-continue")) {
      auto proceed =
          std::make_shared<http::response<http::empty_body>>(http::status::continue_, version_);
      Tcp().expires_after(shared_.limits.writeDeadline);
      return http::async_write(stream_, *proceed,
                               [self = Self(), proceed](beast::error_code failed, size_t) {
                                 failed ? self->Close() : self->ReadBody();
                               });
    }
    ReadBody();
  }

  void ReadBody() {
    Tcp().expires_after(shared_.limits.bodyDeadline);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&Session::OnBody, Self()));
  }

  void OnBody(beast::error_code ec, size_t) {
    if (ec == http::error::body_limit) {
      return Refuse(StatusOnly(413));
    }
    if (ec) {
      return Close();
    }
    request_.body = parser_->release().body();
    parser_.reset();
    asio::post(shared_.workers, [self = Self()] {
      HttpResponse response;
      self->shared_.router.Dispatch(self->request_, response);

      asio::post(self->stream_.get_executor(), [self, answer = std::move(response)]() mutable {
        self->Write(std::move(answer));
      });
    });
  }

  // Answers without reading the body, then closes.
  void Refuse(HttpResponse response) {
    keepAlive_ = false;
    refused_ = true;
    Write(std::move(response));
  }

  // What the client sent after a refused head is read and dropped for a moment before the
  // close, so that the close does not reset the connection under the answer.
  void Linger() {
    if constexpr (!kTls) {
      beast::error_code ignored;
      Tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
    Tcp().expires_after(kLinger);
    Discard();
  }

  void Discard() {
    stream_.async_read_some(asio::buffer(discard_),
                            [self = Self()](beast::error_code ec, size_t read) {
                              self->discarded_ += read;
                              if (ec || self->discarded_ > kLingerBytes) {
                                return self->Close();
                              }
                              self->Discard();
                            });
  }

  void Write(HttpResponse response) {
    auto message = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(response.status), version_);
    if (!response.contentType.empty()) {
      message->set(http::field::content_type, response.contentType);
    }
    for (const auto& [name, value] : response.headers) {
      message->insert(name, value);
    }
    message->body() = std::move(response.body);
    message->keep_alive(keepAlive_);
    message->prepare_payload();
    Tcp().expires_after(shared_.limits.writeDeadline);
    http::async_write(stream_, *message, [self = Self(), message](beast::error_code ec, size_t) {
      if (!ec && self->refused_) {
        return self->Linger();
      }
      if (ec || !self->keepAlive_) {
        return self->Close();
      }
      self->ReadHead();
    });
  }

  void Close() {
    if constexpr (kTls) {
      Tcp().expires_after(std::chrono::seconds(1));
      stream_.async_shutdown([self = Self()](beast::error_code) { self->Tcp().close(); });
    } else {
      beast::error_code ignored;
      Tcp().socket().shutdown(tcp::socket::shutdown_both, ignored);
      Tcp().close();
    }
  }

  Stream stream_;
  Shared shared_;
  ConnectionCounts::Slot slot_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  HttpRequest request_;
  unsigned version_ = 11;
  bool keepAlive_ = false;
  bool refused_ = false;
  std::array<char, 16 * 1024> discard_;
  size_t discarded_ = 0;
};

}  // namespace

struct HttpServer::Impl {
  explicit Impl(HttpLimits l)
      : limits(l),
        counts(limits.connectionsPerAddress, limits.maxConnections),
        tls(ssl::context::tls_server),
        acceptor(asio::make_strand(io)),
        retry(acceptor.get_executor()),
        workers(static_cast<size_t>(std::max(1, limits.workerThreads))) {}

  Shared Parts() { return {router, limits, workers}; }

  void Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
      OnAccept(ec, std::move(socket));
    });
  }

  void OnAccept(beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) {
      return;
    }
    if (ec) {
      // Out of descriptors or the like: try again shortly instead of spinning.
      retry.expires_after(std::chrono::milliseconds(50));
      retry.async_wait([this](beast::error_code failed) {
        if (!failed) {
          Accept();
        }
      });
      return;
    }
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    const tcp::endpoint peer = socket.remote_endpoint(ignored);
    const std::string address = peer.address().to_string();
    std::optional<ConnectionCounts::Slot> slot = counts.Take(address);
    if (!slot) {
      socket.close(ignored);
    } else if (withTls) {
      std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
          beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), tls), Parts(),
          std::move(*slot), address)
          ->Start();
    } else {
      std::make_shared<Session<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), Parts(),
                                                   std::move(*slot), address)
          ->Start();
    }
    Accept();
  }

  // Declared in the order that lets each part go after everything that uses it.
  HttpRouter router;
  HttpLimits limits;
  ConnectionCounts counts;
  ssl::context tls;
  bool withTls = false;
  asio::io_context io;
  tcp::acceptor acceptor;
  asio::steady_timer retry;
  asio::thread_pool workers;
  std::vector<std::thread> threads;
};

HttpServer::HttpServer(HttpLimits limits) : impl_(std::make_unique<Impl>(limits)) {}

HttpServer::~HttpServer() {
  Stop();
}

bool HttpServer::Listen(int port, const Tls* tls, std::string* error) {
  Impl& impl = *impl_;
  beast::error_code ec;
  if (tls != nullptr) {
    impl.tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1);
    impl.tls.use_certificate_chain_file(tls->certificateFile.string(), ec);
    if (!ec) {
      impl.tls.use_private_key_file(tls->keyFile.string(), ssl::context::pem, ec);
    }
    if (ec) {
      *error = "cannot load the certificate: " + ec.message();
      return false;
    }
    impl.withTls = true;
  }
  const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                               static_cast<unsigned short>(port));
  impl.acceptor.open(endpoint.protocol(), ec);
  if (!ec) {
    impl.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  }
  if (!ec) {
    impl.acceptor.bind(endpoint, ec);
  }
  if (!ec) {
    impl.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  }
  if (ec) {
    *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
    beast::error_code ignored;
    impl.acceptor.close(ignored);
    return false;
  }
  port_ = impl.acceptor.local_endpoint(ec).port();
  return true;
}

void HttpServer::Serve(HttpRouter router) {
  Impl& impl = *impl_;
  impl.router = std::move(router);
  impl.Accept();
  for (int i = 0; i < std::max(1, impl.limits.ioThreads); ++i) {
    impl.threads.emplace_back([&impl] { impl.io.run(); });
  }
}

void HttpServer::Stop() {
  Impl& impl = *impl_;
  if (impl.threads.empty()) {
    return;
  }
  asio::post(impl.acceptor.get_executor(), [&impl] {
    beast::error_code ignored;
    impl.acceptor.close(ignored);
    impl.retry.cancel();
  });
  impl.workers.stop();
  impl.workers.join();
  impl.io.stop();
  for (std::thread& thread : impl.threads) {
    thread.join();
  }
  impl.threads.clear();
}

}  // namespace standin
