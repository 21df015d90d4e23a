#include "tests/support/loopback_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace testing_support {
namespace {

struct PemWriter {
  explicit PemWriter(const std::filesystem::path& path) : file(std::fopen(path.c_str(), "w")) {
    if (file == nullptr) {
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  ~PemWriter() { std::fclose(file); }
  FILE* file;
};

void Check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string("cannot make the test certificates: ") + what);
  }
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  Check(extension != nullptr, value);
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// A certificate for key, named commonName, signed by issuerKey (itself when issuer is null).
X509* MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                      long serial) {
  X509* certificate = X509_new();
  Check(certificate != nullptr, "X509_new");
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 2 * 24 * 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer != nullptr ? issuer : certificate;
  X509_set_issuer_name(certificate, X509_get_subject_name(signer));
  AddExtension(certificate, signer, NID_subject_key_identifier, "hash");
  if (issuer == nullptr) {
    AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate, signer, NID_authority_key_identifier, "keyid");
    AddExtension(certificate, signer, NID_subject_alt_name, "IP:127.0.0.1");
    AddExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
  }
  Check(X509_sign(certificate, issuer != nullptr ? issuerKey : key, EVP_sha256()) > 0, "sign");
  return certificate;
}

}  // namespace

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackServer::LoopbackServer(const std::filesystem::path& certificate,
                               const std::filesystem::path& key)
    : server_(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str())), tls_(true) {}

LoopbackServer::~LoopbackServer() {
  Stop();
}

void LoopbackServer::Start() {
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    throw std::runtime_error("cannot bind a loopback port");
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  for (int i = 0; i < 2000 && !server_->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void LoopbackServer::Stop() {
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

std::string LoopbackServer::Url(std::string_view path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
         std::string(path);
}

TestCertificates MakeTestCertificates(const std::filesystem::path& folder) {
  TestCertificates files{folder / "ca.pem", folder / "server.pem", folder / "server.key"};
  EVP_PKEY* caKey = EVP_EC_gen("P-256");
  EVP_PKEY* serverKey = EVP_EC_gen("P-256");
  Check(caKey != nullptr && serverKey != nullptr, "key generation");
  X509* ca = MakeCertificate(caKey, "Farm Test CA", nullptr, nullptr, 1);
  X509* server = MakeCertificate(serverKey, "127.0.0.1", ca, caKey, 2);
  {
    PemWriter out(files.ca);
    PEM_write_X509(out.file, ca);
  }
  {
    PemWriter out(files.certificate);
    PEM_write_X509(out.file, server);
  }
  {
    PemWriter out(files.key);
    PEM_write_PrivateKey(out.file, serverKey, nullptr, nullptr, 0, nullptr, nullptr);
  }
  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(serverKey);
  EVP_PKEY_free(caKey);
  return files;
}

}  // namespace testing_support
