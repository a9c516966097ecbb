/*
 * Builds a small certificate hierarchy in memory and writes it as PEM files. MakeTestCertificates
 * first makes two self-signed CAs, then signs three server certificates with the first one, each
 * with a fresh key of its own. NewCertificate makes both kinds, and the null or non-null arguments
 * it gets decide which. The CA keys are never written, so nothing more can be signed by these CAs
 * once the call returns. Require turns a failed check into an exception.
 */
#include "tests/support/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace test_support {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

void Require(bool done, const char* what) {
  if (!done) throw std::runtime_error(std::string("cannot make the test certificates: ") + what);
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  Require(key != nullptr, "no key");
  return key;
}

// The value is OpenSSL's configuration syntax, such as "critical,CA:TRUE". For a self-signed
// certificate, issuer and certificate are the same object.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  Require(extension != nullptr, "no extension");
  // X509_add_ext stores a copy, with -1 appending it at the end, so the extension made here still
  // has to be freed.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// Signed by `issuer` with `issuer_key`, or by itself when the issuer is null.
Certificate NewCertificate(EVP_PKEY* key, const char* common_name, X509* issuer,
                           EVP_PKEY* issuer_key, const char* alternative_names, long valid_from,
                           long valid_until) {
  // Shared by all calls in the process, so that certificates from the same issuer get different
  // serial numbers.
  static long serial = 1;
  Certificate certificate(X509_new(), &X509_free);
  // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
  // Both times are offsets in seconds from now, and negative ones lie in the past.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), valid_from);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), valid_until);
  X509_set_pubkey(certificate.get(), key);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  // A self-signed certificate takes its issuer name from its own subject, so the subject has to be
  // filled in before this.
  X509* signer = issuer != nullptr ? issuer : certificate.get();
  X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
  // Null alternative names select a CA; otherwise the result is a server certificate that cannot
  // sign others.
  if (alternative_names == nullptr) {
    AddExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate.get(), signer, NID_subject_alt_name, alternative_names);
    AddExtension(certificate.get(), signer, NID_ext_key_usage, "serverAuth");
  }
  // Signing comes last because the signature covers all the fields set above. X509_sign returns
  // the signature's size, or 0 on failure.
  Require(X509_sign(certificate.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256()) > 0,
          "no signature");
  return certificate;
}

void WriteCertificate(const std::string& file, X509* certificate) {
  FILE* out = std::fopen(file.c_str(), "w");
  Require(out != nullptr && PEM_write_X509(out, certificate) == 1, "certificate not written");
  std::fclose(out);
}

void WriteKey(const std::string& file, EVP_PKEY* key) {
  FILE* out = std::fopen(file.c_str(), "w");
  Require(out != nullptr, "key not written");
  // The mode is narrowed while the file is still empty, before the key is written to it.
  chmod(file.c_str(), 0600);
  // Without a cipher or passphrase the key is stored unencrypted, so a server can load it without
  // a prompt.
  Require(PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "key not written");
  std::fclose(out);
}

constexpr long kDay = 24 * 60 * 60;
constexpr const char* kLoopbackNames = "IP:127.0.0.1,DNS:localhost";

}  // namespace

TestCertificates MakeTestCertificates(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  auto in = [&](const char* name) { return (folder / name).string(); };
  // The initializers follow the order of the fields in TestCertificates; reordering those would
  // silently swap paths.
  TestCertificates made{in("ca.pem"),       in("service.pem"),    in("service.key"),
                        in("other-ca.pem"), in("other-host.pem"), in("other-host.key"),
                        in("expired.pem"),  in("expired.key")};

  Key ca_key = NewKey();
  Certificate ca =
      NewCertificate(ca_key.get(), "Outline Delta test CA", nullptr, nullptr, nullptr, -kDay, kDay);
  WriteCertificate(made.ca_file, ca.get());

  Key other_ca_key = NewKey();
  WriteCertificate(made.other_ca_file, NewCertificate(other_ca_key.get(), "Another test CA",
                                                      nullptr, nullptr, nullptr, -kDay, kDay)
                                           .get());

  // The file names are references into `made`, which has to outlive the loop.
  struct Leaf {
    const std::string& certificate_file;
    const std::string& key_file;
    const char* host;
    const char* names;
    long valid_from;
    long valid_until;
  };
  // The last entry runs from 172800 to 86400 seconds ago, so it expired a day ago although its
  // host names match.
  for (const Leaf& leaf : {Leaf{made.certificate_file, made.private_key_file, "127.0.0.1",
                                kLoopbackNames, -kDay, kDay},
                           Leaf{made.other_host_certificate_file, made.other_host_private_key_file,
                                "elsewhere.example", "DNS:elsewhere.example", -kDay, kDay},
                           Leaf{made.expired_certificate_file, made.expired_private_key_file,
                                "127.0.0.1", kLoopbackNames, -2 * kDay, -kDay}}) {
    Key key = NewKey();
    WriteCertificate(leaf.certificate_file,
                     NewCertificate(key.get(), leaf.host, ca.get(), ca_key.get(), leaf.names,
                                    leaf.valid_from, leaf.valid_until)
                         .get());
    WriteKey(leaf.key_file, key.get());
  }
  return made;
}

}  // namespace test_support
