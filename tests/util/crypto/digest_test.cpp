/*
 * Checks the SHA-256 and BLAKE2b-512 functions against one table of known digests, and checks the
 * hex writer that makes the results comparable. Each table row runs twice, once through the
 * one-shot functions and once through the streaming hashers in pieces, so both paths must give the
 * same answer. The plain tests below cover what a hasher's state does after finish and after a
 * copy. They pick rows out of the table by position, so a new row belongs at its end.
 */
#include "util/crypto/digest.h"

#include <string>

#include <gtest/gtest.h>

#include "util/crypto/hex.h"

namespace quv::util::crypto {
namespace {

// The input is a std::string so that a row can be built at start-up, as the million-letter one is.
// Digests are lower-case hex, since they are compared as text with what to_hex writes.
struct DigestCase {
    const char* name;
    std::string input;
    const char* sha256;
    const char* blake2b_512;
};

// SHA-256: the FIPS 180-2 / NIST examples; BLAKE2b-512: RFC 7693 appendix A
// ("abc") and the reference implementation's answers for the rest.
const DigestCase digest_cases[] = {
    { "empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
        "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419"
        "d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce" },
    { "abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
        "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
        "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923" },
    { "two_blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
        "7285ff3e8bd768d69be62b3bf18765a325917fa9744ac2f582a20850bc2b1141"
        "ed1b3e4528595acc90772bdf2d37dc8a47130b44f33a02e8730e5ad8e166e888" },
    { "long_message",
        "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
        "mnopqrstn"
        "opqrstu",
        "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1",
        "ce741ac5930fe346811175c5227bb7bfcd47f42612fae46c0809514f9e0e3a11"
        "ee1773287147cdeaeedff50709aa716341fe65240f4ad6777d6bfaf9726e5e52" },
    { "million_a", std::string(1'000'000, 'a'),
        "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
        "98fb3efb7206fd19ebf69b6f312cf7b64e3b94dbe1a17107913975a793f177e1"
        "d077609d7fba363cbba00d05f7aa4e4fa8715d6428104c0a75643b0ff3fd3eaf" },
};

class DigestVectors : public ::testing::TestWithParam<DigestCase> { };

TEST_P(DigestVectors, OneShotMatchesPublishedDigest)
{
    const DigestCase& c = GetParam();
    // The direct hex form and the bytes passed through to_hex must agree with the same text, so a
    // fault in only one of the two routes shows up.
    EXPECT_EQ(sha256_hex(c.input), c.sha256);
    EXPECT_EQ(to_hex(sha256(c.input)), c.sha256);
    EXPECT_EQ(to_hex(blake2b_512(c.input)), c.blake2b_512);
}

// Uneven pieces cross the 64- and 128-byte block boundaries of both functions.
TEST_P(DigestVectors, StreamingInUnevenPiecesMatchesOneShot)
{
    const DigestCase& c = GetParam();
    Sha256 sha;
    Blake2b512 blake;
    std::string_view rest = c.input;
    // Piece sizes run 1, 4, 13, 40, 121 and so on, and substr shortens the last one: 56 bytes go
    // in as 1, 4, 13 and 38. For the empty row the loop never runs, so finish is called on hashers
    // that were fed nothing.
    for (std::size_t piece = 1; !rest.empty(); piece = piece * 3 + 1) {
        std::string_view part = rest.substr(0, piece);
        sha.update(part);
        blake.update(part);
        rest.remove_prefix(part.size());
    }
    EXPECT_EQ(to_hex(sha.finish()), c.sha256);
    EXPECT_EQ(to_hex(blake.finish()), c.blake2b_512);
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Published, DigestVectors, ::testing::ValuesIn(digest_cases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Hasher, FinishStartsOverWithNoInput)
{
    Sha256 sha;
    sha.update("not part of the second digest");
    sha.finish();
    sha.update("abc");
    EXPECT_EQ(to_hex(sha.finish()), digest_cases[1].sha256);
    // The second finish follows the first with no update between, so it must give the digest of
    // empty input, row 0, and not repeat that of "abc".
    EXPECT_EQ(to_hex(sha.finish()), digest_cases[0].sha256);
}

// A copy made mid-stream digests its own continuation; the original is not
// moved by what the copy is fed, nor the copy by the original.
TEST(Hasher, CopyGoesOnFromTheSharedStart)
{
    const auto& two_blocks = digest_cases[2].input;
    Sha256 shared;
    // Twenty bytes do not fill a 64-byte block, so the copy has to carry over pending input as
    // well as the running state.
    shared.update(std::string_view(two_blocks).substr(0, 20));
    Sha256 fork = shared;
    fork.update("different tail");
    shared.update(std::string_view(two_blocks).substr(20));
    EXPECT_EQ(to_hex(shared.finish()), digest_cases[2].sha256);
    EXPECT_EQ(fork.finish(), sha256(two_blocks.substr(0, 20) + "different tail"));
}

TEST(Digest, TextAndBytesOfTheSameContentAgree)
{
    Bytes bytes = { 'a', 'b', 'c' };
    std::string text = "abc";
    EXPECT_EQ(sha256(bytes), sha256(text));
    // The literal must count as three characters. Hashing its terminating zero as well would give
    // another digest.
    EXPECT_EQ(sha256(bytes), sha256("abc"));
}

TEST(Hex, WritesTwoLowerCaseDigitsPerByte)
{
    EXPECT_EQ(to_hex(Bytes {}), "");
    EXPECT_EQ(to_hex(Bytes { 0x00, 0x0f, 0xa5, 0xff }), "000fa5ff");
}

} // namespace
} // namespace quv::util::crypto
