/*
 * Seals and opens messages with AES-256-GCM through OpenSSL. Both directions follow the same
 * order: set key and nonce, feed the associated data, feed the text, then finish with the tag.
 * Sealing writes nonce, ciphertext and tag into one buffer, and opening cuts the same three parts
 * out again. Each call makes its own cipher context, so calls share nothing but the key, which
 * they only read.
 */
#include "util/crypto/aes_gcm.h"

#include <algorithm>
#include <climits>

#include <openssl/crypto.h>

#include "util/crypto/openssl_ptr.h"
#include "util/crypto/random.h"

namespace quv::util::crypto {

namespace {

constexpr const char* sealing_failed = "sealing failed";
// One text for the failures past the length check, so a caller cannot tell a wrong key from a
// changed byte.
constexpr const char* does_not_open = "the data does not open with this key";

// OpenSSL counts lengths in int; larger inputs are refused, not truncated.
bool fits_int(ByteView bytes)
{
    return bytes.size() <= static_cast<std::size_t>(INT_MAX);
}

enum class Direction {
    Encrypt,
    Decrypt,
};

// Feeds associated data (no output) or text. Empty input is skipped: OpenSSL
// reads a null input pointer as the end of the message.
bool feed(EVP_CIPHER_CTX* context, Direction direction, std::uint8_t* out, ByteView in)
{
    if (in.empty())
        return true;
    int length = 0;
    int size = static_cast<int>(in.size());
    int status = direction == Direction::Encrypt ? EVP_EncryptUpdate(context, out, &length, in.data(), size)
                                                 : EVP_DecryptUpdate(context, out, &length, in.data(), size);
    // In GCM the output is as long as the input, so another count is a failure. For associated
    // data there is no output to compare.
    return status == 1 && (out == nullptr || length == size);
}

} // namespace

Result<Aes256Gcm> Aes256Gcm::create(ByteView key)
{
    // The constructor copies without a check of its own; this test keeps it from writing past the
    // end of m_key.
    if (key.size() != key_size)
        return fail("invalid key");
    return Aes256Gcm(key);
}

Aes256Gcm::Aes256Gcm(ByteView key)
{
    std::ranges::copy(key.span(), m_key.begin());
}

Aes256Gcm::~Aes256Gcm()
{
    // An ordinary fill of memory that is about to die may be optimized away; OPENSSL_cleanse is
    // not. Copies of the object hold their own key and wipe it themselves.
    OPENSSL_cleanse(m_key.data(), m_key.size());
}

Result<Bytes> Aes256Gcm::seal(ByteView plaintext, ByteView associated_data) const
{
    std::array<std::uint8_t, nonce_size> nonce {};
    // If this fails nothing is sealed; going on would use the all-zero nonce each time and repeat
    // it under one key.
    QUV_TRY(fill_random(nonce));
    return seal_with_nonce(nonce, plaintext, associated_data);
}

Result<Bytes> Aes256Gcm::seal_with_nonce(ByteView nonce, ByteView plaintext, ByteView associated_data) const
{
    if (nonce.size() != nonce_size)
        return fail("invalid nonce");
    // The plaintext limit leaves room for the 28 bytes of nonce and tag, so that the finished
    // message still passes the length check in open().
    if (!fits_int(plaintext) || !fits_int(associated_data)
        || plaintext.size() > INT_MAX - nonce_size - tag_size)
        return fail(sealing_failed);

    detail::CipherContextPtr context(EVP_CIPHER_CTX_new());
    // The nonce length is not set because OpenSSL's default for GCM is 12 bytes, the same as
    // nonce_size.
    if (!context
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, m_key.data(), nonce.data()) != 1)
        return fail(sealing_failed);

    // A plaintext of 5 bytes gives 33: the nonce at 0 to 11, the ciphertext at 12 to 16, the tag
    // at 17 to 32.
    Bytes message(nonce_size + plaintext.size() + tag_size);
    std::ranges::copy(nonce.span(), message.begin());
    std::uint8_t* ciphertext = message.data() + nonce_size;
    if (!feed(context.get(), Direction::Encrypt, nullptr, associated_data)
        || !feed(context.get(), Direction::Encrypt, ciphertext, plaintext))
        return fail(sealing_failed);
    // GCM is a stream mode: the final step only completes the tag.
    int final_length = 0;
    if (EVP_EncryptFinal_ex(context.get(), ciphertext + plaintext.size(), &final_length) != 1
        || final_length != 0)
        return fail(sealing_failed);
    // The tag exists only after the final step, so the order of these two calls matters.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tag_size, ciphertext + plaintext.size())
        != 1)
        return fail(sealing_failed);
    return message;
}

Result<Bytes> Aes256Gcm::open(ByteView message, ByteView associated_data) const
{
    // Exactly 28 bytes is valid: an empty plaintext, whose tag still covers the associated data.
    // The test also keeps the subtraction below from wrapping around.
    if (message.size() < nonce_size + tag_size)
        return fail("sealed data is too short");
    if (!fits_int(message) || !fits_int(associated_data))
        return fail(does_not_open);

    auto nonce = message.span().first(nonce_size);
    auto ciphertext = message.span().subspan(nonce_size, message.size() - nonce_size - tag_size);
    // OpenSSL takes the expected tag through a non-const pointer.
    std::array<std::uint8_t, tag_size> tag {};
    std::ranges::copy(message.span().last(tag_size), tag.begin());

    detail::CipherContextPtr context(EVP_CIPHER_CTX_new());
    if (!context
        || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, m_key.data(), nonce.data()) != 1)
        return fail(does_not_open);
    Bytes plaintext(ciphertext.size());
    if (!feed(context.get(), Direction::Decrypt, nullptr, associated_data)
        || !feed(context.get(), Direction::Decrypt, plaintext.data(), ciphertext))
        return fail(does_not_open);
    // The expected tag has to be in place before the final step, which compares it.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tag_size, tag.data()) != 1)
        return fail(does_not_open);
    // The plaintext is released only after the tag has been checked.
    std::uint8_t no_output = 0;
    int final_length = 0;
    // No bytes are left to write in GCM; this call gives the verdict on the tag.
    if (EVP_DecryptFinal_ex(context.get(), &no_output, &final_length) != 1) {
        // The buffer already holds decrypted but unauthenticated bytes, so it is wiped before it
        // is freed.
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        return fail(does_not_open);
    }
    return plaintext;
}

} // namespace quv::util::crypto
