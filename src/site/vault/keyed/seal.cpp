/*
 * Seals and opens bytes through one shared path: check the purpose, fetch its key from the store,
 * build the cipher, and pass the purpose along as associated data. The two are not exact mirrors,
 * since seal puts the header in front and open expects it already removed.
 */
#include "site/vault/keyed/seal.h"

#include "util/crypto/aes_gcm.h"
#include "util/crypto/random.h"

#include <algorithm>

namespace quv::site::vault::keyed {

namespace {

using util::crypto::Aes256Gcm;

constexpr std::size_t max_purpose_bytes = 128;

} // namespace

bool is_valid_purpose(std::string_view purpose)
{
    // Bytes above 0x7E fail whether char is signed or not: they are either negative or too large.
    return !purpose.empty() && purpose.size() <= max_purpose_bytes
        && std::all_of(purpose.begin(), purpose.end(), [](char c) { return c >= 0x21 && c <= 0x7E; });
}

Result<Key> new_key()
{
    Key key {};
    QUV_TRY(util::crypto::fill_random(key));
    return key;
}

Result<util::crypto::Bytes> seal(KeyStore& keys, std::string_view purpose, util::crypto::ByteView plaintext)
{
    if (!is_valid_purpose(purpose))
        return fail("invalid purpose");
    auto key = QUV_TRY(keys.key(purpose, Create::Yes));
    // The store's interface allows success without a key, so this is tested even after
    // Create::Yes.
    if (!key)
        return fail("no key");
    auto cipher = QUV_TRY(Aes256Gcm::create(*key));
    auto sealed = QUV_TRY(cipher.seal(plaintext, purpose));

    // An empty plaintext still gives 30 bytes: 2 of header, 12 of nonce and 16 of tag.
    util::crypto::Bytes message(sealed_header.begin(), sealed_header.end());
    message.insert(message.end(), sealed.begin(), sealed.end());
    return message;
}

Result<util::crypto::Bytes> open(KeyStore& keys, std::string_view purpose, util::crypto::ByteView message)
{
    // The length is judged before the purpose, whatever the purpose is.
    if (message.size() < Aes256Gcm::nonce_size + Aes256Gcm::tag_size)
        return fail("sealed data is too short");
    if (!is_valid_purpose(purpose))
        return fail("invalid purpose");
    // A newly made key could not open data sealed earlier, so a missing one is an error here.
    auto key = QUV_TRY(keys.key(purpose, Create::No));
    if (!key)
        return fail("no key for this purpose");
    auto cipher = QUV_TRY(Aes256Gcm::create(*key));
    return cipher.open(message, purpose);
}

} // namespace quv::site::vault::keyed
