/*
 * Checks signature verification by signing a short text with a test key and then changing one
 * input at a time. The verifier gets the key and the signature as base64 text, the archive bytes,
 * and the file name that the signature's trusted comment has to carry. Every refusal has its own
 * message, compared in full, so a row also shows which check caught it.
 */
#include "app_update/updater/minisign.h"

#include <gtest/gtest.h>

#include "app_update/cache.h"
#include "app_update/updater/release_key.h"
#include "support/test_signer.h"
#include "util/crypto/base64.h"

namespace quv::app_update {
namespace {

using testing::TestSigner;

const std::string archive = "release archive bytes";
const std::string name_090 = bundle_file_name(*parse("0.9.0"));
const std::string name_091 = bundle_file_name(*parse("0.9.1"));

// The signature file with one line replaced.
std::string with_line(const std::string& signature, std::size_t index, const std::string& line)
{
    auto decoded = *util::crypto::base64_decode(signature);
    std::string text(decoded.begin(), decoded.end());
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string each; std::getline(in, each);)
        lines.push_back(each);
    // The index counts from zero, so 2 is the trusted comment in a minisign file; at() throws if
    // the signature has fewer lines.
    lines.at(index) = line;
    std::string out;
    for (const auto& each : lines)
        out += each + "\n";
    return util::crypto::base64_encode(out);
}

TEST(Minisign, accepts_both_signature_forms)
{
    TestSigner signer;
    EXPECT_TRUE(verify_minisign(signer.public_key(), signer.sign(archive, name_090), archive, name_090));
    // The last argument of sign asks for the legacy form.
    EXPECT_TRUE(
        verify_minisign(signer.public_key(), signer.sign(archive, name_090, true), archive, name_090));
}

TEST(Minisign, refusals)
{
    TestSigner signer;
    TestSigner other;
    auto good = signer.sign(archive, name_090);
    auto changed = archive;
    // Flips the lowest bit of the fourth byte, turning the e into a d; the length stays the same.
    changed[3] ^= 1;
    struct Row {
        std::string name;
        std::string key;
        std::string signature;
        std::string bytes;
        std::string error;
    };
    // The edited comment keeps the right file name and changes only the rest, so the name check
    // passes and the signature over the comment has to catch it. Another key is told apart from a
    // changed archive by its own message.
    const Row rows[] = {
        { "a changed byte", signer.public_key(), good, changed,
            "the update signature does not match the archive" },
        { "a changed byte, legacy", signer.public_key(), signer.sign(archive, name_090, true), changed,
            "the update signature does not match the archive" },
        { "another key", other.public_key(), good, archive, "the update was signed with another key" },
        { "another version's comment", signer.public_key(), signer.sign(archive, name_091), archive,
            "the update signature was made for another file: expected " + name_090 },
        { "an edited trusted comment", signer.public_key(),
            with_line(good, 2, "trusted comment: timestamp:1\tfile:" + name_090 + "\thashed"), archive,
            "the update signature's trusted comment does not match" },
        { "not base64", signer.public_key(), "%%%", archive, "the update signature is not valid base64" },
        { "too few lines", signer.public_key(), util::crypto::base64_encode("untrusted comment: x\n"),
            archive, "malformed update signature" },
        { "a malformed key", util::crypto::base64_encode("untrusted comment: x\nAAAA\n"), good, archive,
            "malformed update public key" },
    };
    for (const auto& row : rows) {
        auto verified = verify_minisign(row.key, row.signature, row.bytes, name_090);
        ASSERT_FALSE(verified) << row.name;
        EXPECT_EQ(verified.error(), row.error) << row.name;
    }
}

TEST(Minisign, the_release_key_reads_as_a_key)
{
    EXPECT_EQ(release_public_key.size(), 152u);
    TestSigner signer;
    // A malformed key would be reported as such, so reaching the message about another key shows
    // that the built-in one was parsed.
    EXPECT_EQ(verify_minisign(release_public_key, signer.sign(archive, name_090), archive, name_090).error(),
        "the update was signed with another key");
}

} // namespace
} // namespace quv::app_update
