/*
 * Builds a throwaway certificate chain in memory with OpenSSL: a self-signed CA, then a server
 * certificate signed by it. new_certificate() prepares the part both share, and make() adds issuer
 * and extensions before it signs. A client gets only the CA certificate, as text or as a file, and
 * can then verify the server. A step that fails a check() ends the process.
 */
#include "fakes/http/tls_identity.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace quv::fakes {

namespace {

[[noreturn]] void die(const char* what)
{
    // Prints OpenSSL's queued errors before aborting, since they hold the actual cause.
    std::fprintf(stderr, "test TLS identity: %s failed\n", what);
    ERR_print_errors_fp(stderr);
    std::abort();
}

void check(bool ok, const char* what)
{
    if (!ok)
        die(what);
}

PkeyPtr new_key()
{
    PkeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EC key generation");
    return key;
}

// The context names issuer and subject because some values are computed from them: "hash" from the
// subject's public key, "keyid" from the issuer's key identifier.
void add_extension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "certificate extension");
    check(X509_add_ext(certificate, extension, -1) == 1, "adding an extension");
    // X509_add_ext() stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// The result has no issuer, extensions or signature yet; the caller adds them in that order.
X509Ptr new_certificate(EVP_PKEY* key, const char* common_name)
{
    X509Ptr certificate(X509_new());
    check(certificate != nullptr, "X509_new");
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(certificate.get(), 2);
    unsigned char serial[8];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial number");
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    // Valid from an hour ago, which tolerates a slightly late clock, until seven days (604800
    // seconds) from now.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7 * 24 * 3600);
    check(X509_set_pubkey(certificate.get(), key) == 1, "setting the public key");
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    return certificate;
}

} // namespace

TlsIdentity TlsIdentity::make()
{
    TlsIdentity identity;
    identity.ca_key = new_key();
    identity.ca_certificate = new_certificate(identity.ca_key.get(), "QUV skills test CA");
    X509* ca = identity.ca_certificate.get();
    // Issuer and subject are the same name, as a self-signed root needs.
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    add_extension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Must be in place before the server certificate is built, whose "keyid" is read from it.
    add_extension(ca, ca, NID_subject_key_identifier, "hash");
    // The signature covers the fields and extensions above, so signing comes last.
    check(X509_sign(ca, identity.ca_key.get(), EVP_sha256()) > 0, "signing the CA");

    identity.server_key = new_key();
    identity.server_certificate = new_certificate(identity.server_key.get(), "127.0.0.1");
    X509* server = identity.server_certificate.get();
    X509_set_issuer_name(server, X509_get_subject_name(ca));
    add_extension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(server, ca, NID_key_usage, "critical,digitalSignature");
    add_extension(server, ca, NID_ext_key_usage, "serverAuth");
    // Clients match the host they dialled against these names, so both spellings of loopback are
    // listed.
    add_extension(server, ca, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    add_extension(server, ca, NID_authority_key_identifier, "keyid");
    check(X509_sign(server, identity.ca_key.get(), EVP_sha256()) > 0, "signing the server certificate");
    return identity;
}

std::shared_ptr<const TlsIdentity> TlsIdentity::make_shared()
{
    return std::make_shared<const TlsIdentity>(make());
}

std::string TlsIdentity::ca_pem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    check(bio != nullptr && PEM_write_bio_X509(bio, ca_certificate.get()) == 1, "writing the CA as PEM");
    char* data = nullptr;
    // The data still belongs to the BIO, so it is copied before the BIO is freed.
    long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

void TlsIdentity::write_ca_file(const std::filesystem::path& path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << ca_pem();
    // A file that could not be opened leaves the stream failed too, so one check covers both.
    check(static_cast<bool>(file), "writing the CA file");
}

} // namespace quv::fakes
