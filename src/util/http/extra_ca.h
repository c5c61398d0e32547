#pragma once

// Certificate authorities trusted in addition to the system's store. The test
// build uses them to trust the loopback fakes; a release build has none
// unless QUV_CA_FILE is honoured.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <openssl/x509.h>

#include "util/result/result.h"

namespace quv::util::http {

class ExtraCa {
public:
    // Reads every certificate of a PEM bundle; a bundle without one fails.
    [[nodiscard]] static Result<std::shared_ptr<const ExtraCa>> load(const std::filesystem::path& path);

    // Adds the certificates to a store of trusted certificates.
    void add_to(X509_STORE* store) const;

    // The certificates' encodings one after another: two bundles with the
    // same certificates in the same order have the same fingerprint.
    [[nodiscard]] const std::string& fingerprint() const { return m_fingerprint; }

private:
    struct X509Deleter {
        void operator()(X509* certificate) const { X509_free(certificate); }
    };

    std::vector<std::unique_ptr<X509, X509Deleter>> m_certificates;
    std::string m_fingerprint;
};

} // namespace quv::util::http
