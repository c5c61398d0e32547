#include "util/http/extra_ca.h"

#include <fmt/format.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>

namespace quv::util::http {

namespace {

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

} // namespace

Result<std::shared_ptr<const ExtraCa>> ExtraCa::load(const std::filesystem::path& path)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_file(path.c_str(), "rb"));
    if (!bio) {
        ERR_clear_error();
        return fail(fmt::format("could not read the CA file {}", path.string()));
    }
    auto extra = std::make_shared<ExtraCa>();
    while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        extra->m_certificates.emplace_back(certificate);
        unsigned char* encoded = nullptr;
        int length = i2d_X509(certificate, &encoded);
        if (length > 0)
            extra->m_fingerprint.append(
                reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
        OPENSSL_free(encoded);
    }
    // The loop always ends on a "no start line" error at the end of the text.
    ERR_clear_error();
    if (extra->m_certificates.empty())
        return fail(fmt::format("the CA file {} holds no certificate", path.string()));
    return std::shared_ptr<const ExtraCa>(std::move(extra));
}

void ExtraCa::add_to(X509_STORE* store) const
{
    for (const auto& certificate : m_certificates)
        X509_STORE_add_cert(store, certificate.get());
    // A certificate already in the store is refused with an error that means
    // nothing here; it must not linger in this thread's queue.
    ERR_clear_error();
}

} // namespace quv::util::http
