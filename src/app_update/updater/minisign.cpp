/*
 * Accepts an archive only when two Ed25519 signatures by the given key hold and the signed comment
 * names the expected file. Both base64 texts are unwrapped into lines, and the fixed-size packets
 * on those lines are cut into algorithm, key id and key or signature. The first signature covers
 * the archive, the second covers the first signature together with the trusted comment. The file
 * name is compared last, once the comment it comes from is proven.
 */
#include "app_update/updater/minisign.h"

#include <array>
#include <vector>

#include "util/crypto/base64.h"
#include "util/crypto/digest.h"
#include "util/crypto/ed25519.h"
#include "util/text/unicode.h"

namespace quv::app_update {
namespace {

using util::crypto::Bytes;

constexpr std::size_t key_id_size = 8;
constexpr std::string_view trusted_prefix = "trusted comment: ";

// Splits at "\n" and drops one "\r" before it; a final newline adds no empty line, so "a\r\nb\n"
// gives "a" and "b". The views point into `text`, which must outlive them.
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

Result<std::string> decoded_text(std::string_view base64, std::string_view what)
{
    auto bytes = util::crypto::base64_decode(util::text::trim(base64));
    if (!bytes)
        return fail(std::string(what) + " is not valid base64");
    return std::string(bytes->begin(), bytes->end());
}

// The exact size is checked here so that callers can index and slice the bytes without further
// checks.
Result<Bytes> decoded_line(std::string_view line, std::size_t size, std::string_view what)
{
    auto bytes = util::crypto::base64_decode(line);
    if (!bytes || bytes->size() != size)
        return fail(std::string("malformed ") + std::string(what));
    return bytes;
}

struct PublicKey {
    std::array<std::uint8_t, key_id_size> id {};
    Bytes key;
};

Result<PublicKey> read_public_key(std::string_view base64)
{
    auto text = QUV_TRY(decoded_text(base64, "the update public key"));
    auto lines = lines_of(text);
    if (lines.size() < 2 || !lines[0].starts_with("untrusted comment:"))
        return fail("malformed update public key");
    // Two algorithm letters, the key id and a 32-byte key: 2 + 8 + 32 = 42 bytes.
    auto bytes = QUV_TRY(decoded_line(lines[1], 2 + key_id_size + 32, "update public key"));
    if (bytes[0] != 'E' || bytes[1] != 'd')
        return fail("unsupported update public key algorithm");
    PublicKey key;
    std::copy_n(bytes.begin() + 2, key_id_size, key.id.begin());
    key.key.assign(bytes.begin() + 2 + key_id_size, bytes.end());
    return key;
}

// The value of the tab-separated `file:` field, or empty when there is none.
std::string_view file_field(std::string_view comment)
{
    while (true) {
        // For "timestamp:1\tfile:a.tar.gz" the second round returns "a.tar.gz"; the first `file:`
        // field wins.
        auto end = comment.find('\t');
        auto field = comment.substr(0, end);
        if (field.starts_with("file:"))
            return field.substr(5);
        if (end == std::string_view::npos)
            return {};
        comment.remove_prefix(end + 1);
    }
}

} // namespace

quv::Status verify_minisign(std::string_view public_key, std::string_view signature, std::string_view bytes,
    std::string_view file_name)
{
    auto key = QUV_TRY(read_public_key(public_key));
    auto text = QUV_TRY(decoded_text(signature, "the update signature"));
    auto lines = lines_of(text);
    if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:")
        || !lines[2].starts_with(trusted_prefix))
        return fail("malformed update signature");
    auto packet = QUV_TRY(decoded_line(lines[1], 2 + key_id_size + 64, "update signature"));
    auto global = QUV_TRY(decoded_line(lines[3], 64, "update signature"));
    std::string_view algorithm(reinterpret_cast<const char*>(packet.data()), 2);
    if (algorithm != "Ed" && algorithm != "ED")
        return fail("unsupported update signature algorithm");
    // The id only gives a clearer reason for a wrong key; the signature checks below decide.
    if (!std::equal(key.id.begin(), key.id.end(), packet.begin() + 2))
        return fail("the update was signed with another key");
    Bytes detached(packet.begin() + 2 + key_id_size, packet.end());

    // "ED" signs the archive's BLAKE2b-512, "Ed" the archive itself.
    auto digest = util::crypto::blake2b_512(bytes);
    // Both choices are views, so `digest` has to stay alive until the check is done.
    auto signed_bytes = algorithm == "ED" ? util::crypto::ByteView(digest) : util::crypto::ByteView(bytes);
    if (!util::crypto::ed25519_verify(key.key, signed_bytes, detached))
        return fail("the update signature does not match the archive");

    auto comment = lines[2].substr(trusted_prefix.size());
    // The signed text is the 64 raw signature bytes followed by the comment without its "trusted
    // comment: " prefix, which ties the comment to this one signature.
    std::string signed_comment(detached.begin(), detached.end());
    signed_comment += comment;
    if (!util::crypto::ed25519_verify(key.key, signed_comment, global))
        return fail("the update signature's trusted comment does not match");
    if (file_field(comment) != file_name)
        return fail("the update signature was made for another file: expected " + std::string(file_name));
    return {};
}

} // namespace quv::app_update
