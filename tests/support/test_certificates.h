// Certificates for a catalog service that a test starts on the loopback
// address, made with OpenSSL for each test: a CA, the service's certificate
// for 127.0.0.1 and localhost signed by it, and the ways a certificate can be
// wrong.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

struct TestCertificates {
  std::string ca_file;
  std::string certificate_file;
  std::string private_key_file;
  // A CA that signed nothing the service shows.
  std::string other_ca_file;
  // Signed by the CA, for another host only.
  std::string other_host_certificate_file;
  std::string other_host_private_key_file;
  // Signed by the CA, for 127.0.0.1, but no longer valid.
  std::string expired_certificate_file;
  std::string expired_private_key_file;
};

// Writes them all into `folder`, the private keys with mode 0600.
TestCertificates MakeTestCertificates(const std::filesystem::path& folder);

}  // namespace test_support
