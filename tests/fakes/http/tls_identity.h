#pragma once

// A certificate authority and a server certificate for 127.0.0.1 and
// localhost, made fresh for a test run so that no key ever sits in the tree.

#include <filesystem>
#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace quv::fakes {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

struct TlsIdentity {
    X509Ptr ca_certificate;
    PkeyPtr ca_key;
    X509Ptr server_certificate;
    PkeyPtr server_key;

    // Aborts the test binary when OpenSSL refuses; nothing can run without it.
    static TlsIdentity make();
    // A new identity that several servers can share, so that one CA signs
    // every fake a process runs.
    static std::shared_ptr<const TlsIdentity> make_shared();

    // The CA certificate as PEM text.
    std::string ca_pem() const;

    // Writes the CA certificate as a PEM file that clients are told to trust.
    void write_ca_file(const std::filesystem::path& path) const;
};

} // namespace quv::fakes
