/*
 * Checks the client of a skills registry against a local HTTPS server: reading the latest version,
 * downloading a package, and judging the package afterwards by its metadata and digest. In the
 * fixture tests skills are published, the registry is started, and a client made from its
 * endpoints sends the request. The results are then compared with the requests the server saw and
 * the progress reports in the log. The later tests need no server and call the checking functions
 * directly.
 */
#include <gtest/gtest.h>

#include "core/archive/clawhub.h"
#include "core/archive/progress_log.h"
#include "fakes/archive/zip_builder.h"
#include "fakes/http/scripted_server.h"
#include "fakes/http/skills_registry.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

namespace quv::core {
namespace {

using fakes::FakeSkillsRegistry;

// One message covers all the ways a version can't be read; it says that nothing is installed
// without a fixed version.
const std::string no_version
    = "[clawhub-no-version] 127.0.0.1 sürüm bilgisi okunamadı; sabit sürüm olmadan kurulum yapılmaz.";

class ClawhubTest : public ::testing::Test {
protected:
    // The registry works in the temporary folder, so m_folder has to stay declared before
    // m_registry: members are built in declaration order.
    ClawhubTest()
        : m_registry(m_folder.path())
    {
    }

    // Makes a new client from the registry's present endpoints. Tests that send it a request start
    // the registry first.
    Clawhub clawhub() { return QUV_MUST(Clawhub::create(m_registry.endpoints())); }

    testing::TempFolder m_folder;
    FakeSkillsRegistry m_registry;
    ProgressLog m_log;
};

TEST_F(ClawhubTest, ReadsTheLatestVersion)
{
    m_registry.publish("acme", "pdf-tools", FakeSkillsRegistry::version_json("1.0.0-beta+7"), "pkg");
    m_registry.start();

    QUV_ASSERT_OK_AND_ASSIGN(
        std::string version, clawhub().latest_version("acme", "pdf-tools", m_log.sink()));

    EXPECT_EQ(version, "1.0.0-beta+7");
    auto requests = m_registry.server().requests();
    // Stops here on a wrong count, because the checks below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/api/v1/skills/pdf-tools?owner=acme");
    EXPECT_EQ(requests[0].header("User-Agent"), "quvskills-desktop/0.4");
    EXPECT_EQ(m_log.reports,
        (std::vector<ProgressReport> {
            { "download", "Sürüm bilgisi 127.0.0.1 üzerinden okunuyor", 0, std::nullopt } }));
}

TEST_F(ClawhubTest, EncodesTheSlugAsOnePathSegmentAndTheOwnerAsAFormValue)
{
    m_registry.start();
    // Nothing is published, so the result is of no interest and only the request target is
    // checked. In the path a space becomes %20 and the slash %2F, which keeps the slug in one
    // segment; in the query a space becomes "+" and "&" becomes %26.
    auto ignored = clawhub().latest_version("a b&c", "x/y z", m_log.sink());
    EXPECT_EQ(m_registry.server().requests().at(0).target, "/api/v1/skills/x%2Fy%20z?owner=a+b%26c");
}

struct VersionCase {
    const char* name;
    // The whole response body, sent as the registry's answer about the skill.
    std::string answer;
};

class ClawhubNoVersionTest : public ClawhubTest, public ::testing::WithParamInterface<VersionCase> { };

TEST_P(ClawhubNoVersionTest, EveryFailureEndsTheSameWay)
{
    m_registry.publish("acme", "skill", GetParam().answer, "pkg");
    m_registry.start();
    QUV_ASSERT_ERROR(clawhub().latest_version("acme", "skill", m_log.sink()), no_version);
}

// The too_long version has 65 characters, a 1 and 64 zeros, one over the limit. In trailing_text
// the object is valid, but the "x" after it spoils the whole answer.
INSTANTIATE_TEST_SUITE_P(Answers, ClawhubNoVersionTest,
    ::testing::Values(VersionCase { "not_json", "<html>" }, VersionCase { "no_latest", R"({"skill":{}})" },
        VersionCase { "latest_not_object", R"({"latestVersion":"1.0.0"})" },
        VersionCase { "number", R"({"latestVersion":{"version":1}})" },
        VersionCase { "starts_with_letter", FakeSkillsRegistry::version_json("v1.0.0") },
        VersionCase { "bad_character", FakeSkillsRegistry::version_json("1.0_0") },
        VersionCase { "too_long", FakeSkillsRegistry::version_json("1" + std::string(64, '0')) },
        VersionCase { "trailing_text", FakeSkillsRegistry::version_json("1.0.0") + "x" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClawhubTest, AMissingSkillARedirectOrNoConnectionHasNoVersion)
{
    // The skill it points to is published below, so the refusal comes from the redirect and not
    // from a missing target.
    m_registry.server().redirect("/api/v1/skills/moved", 301, "/api/v1/skills/skill");
    m_registry.publish("acme", "skill", FakeSkillsRegistry::version_json("1.0.0"), "pkg");
    m_registry.start();
    QUV_ASSERT_ERROR(clawhub().latest_version("acme", "missing", m_log.sink()), no_version);
    QUV_ASSERT_ERROR(clawhub().latest_version("acme", "moved", m_log.sink()), no_version);

    auto endpoints = m_registry.endpoints();
    endpoints.skills_registry = "https://127.0.0.1:" + std::to_string(fakes::refused_port());
    auto offline = QUV_MUST(Clawhub::create(endpoints));
    QUV_ASSERT_ERROR(offline.latest_version("acme", "skill", m_log.sink()), no_version);
}

TEST_F(ClawhubTest, DownloadsThePackage)
{
    std::string package = fakes::ZipBuilder().file("SKILL.md", "s").build();
    m_registry.publish("acme", "pdf-tools", FakeSkillsRegistry::version_json("1.0.0"), package);
    m_registry.start();

    QUV_ASSERT_OK_AND_ASSIGN(
        ClawhubPackage fetched, clawhub().fetch_package("acme", "pdf-tools", m_log.sink()));

    EXPECT_EQ(fetched.bytes, package);
    // The length the server announced is kept beside the bytes, which lets a caller compare the
    // two.
    EXPECT_EQ(fetched.announced_length, package.size());
    EXPECT_EQ(m_registry.server().requests().at(0).target, "/api/v1/download?slug=pdf-tools&owner=acme");
    // The total is unknown when the download starts. The extract report comes after the last byte,
    // so both of its numbers are the package size.
    EXPECT_EQ(m_log.reports,
        (std::vector<ProgressReport> {
            { "download", "Skill arşivi 127.0.0.1 üzerinden indiriliyor", 0, std::nullopt },
            { "extract", "Skill dosyaları doğrulanıyor", package.size(), package.size() } }));
}

TEST_F(ClawhubTest, APackageRefusalNamesTheHostAndStatus)
{
    m_registry.start();
    QUV_ASSERT_ERROR(
        clawhub().fetch_package("acme", "missing", m_log.sink()), "127.0.0.1 indirmeyi reddetti (404).");
}

TEST_F(ClawhubTest, AnUnreachableRegistryNamesTheHost)
{
    auto endpoints = m_registry.endpoints();
    endpoints.skills_registry = "https://127.0.0.1:" + std::to_string(fakes::refused_port());
    auto offline = QUV_MUST(Clawhub::create(endpoints));
    QUV_ASSERT_ERROR(offline.fetch_package("acme", "skill", m_log.sink()),
        "127.0.0.1'ye ulaşılamadı. İnternet bağlantını kontrol et.");
}

TEST_F(ClawhubTest, APackageOverFortyMebibytesIsRefusedAnnouncedOrRead)
{
    // 40 × 1024 × 1024 bytes. The packages below are one byte larger, the smallest size that must
    // be refused.
    constexpr std::size_t limit = 41'943'040;
    m_registry.publish(
        "acme", "announced", FakeSkillsRegistry::version_json("1.0.0"), std::string(limit + 1, 'p'));
    m_registry.start();
    QUV_ASSERT_ERROR(
        clawhub().fetch_package("acme", "announced", m_log.sink()), "Arşiv boyutu sınırı aşıldı.");

    std::filesystem::create_directory(m_folder.path() / "unsized");
    fakes::HttpsServer unsized(m_folder.path() / "unsized");
    // Without an announced length the client can't refuse in advance and has to count the bytes as
    // it reads.
    unsized.serve_without_length("/api/v1/download", std::string(limit + 1, 'p'));
    unsized.start();
    auto endpoints = m_registry.endpoints();
    endpoints.skills_registry = unsized.base_url();
    // This server has its own certificate authority file, so the address and the file must be
    // changed together or the TLS connection would fail before the size matters.
    endpoints.ca_file = unsized.ca_file();
    QUV_ASSERT_ERROR(QUV_MUST(Clawhub::create(endpoints)).fetch_package("acme", "read", m_log.sink()),
        "Arşiv boyutu sınırı aşıldı.");
}

TEST(ClawhubVersion, CheckedVersions)
{
    EXPECT_EQ(checked_clawhub_version("1.0.0-beta+7"), "1.0.0-beta+7");
    EXPECT_EQ(checked_clawhub_version("2"), "2");
    // 64 characters is the longest version accepted; the list below starts with the two lengths
    // outside the range, 0 and 65.
    EXPECT_EQ(checked_clawhub_version(std::string(64, '9')), std::string(64, '9'));
    // The first character must be a digit, which rules out "v1" and "-1", although a hyphen is
    // accepted later in the text. A space, an underscore and a slash are refused anywhere.
    for (std::string refused : { std::string(), std::string(65, '9'), std::string("v1"), std::string("1 0"),
             std::string("1.0_0"), std::string("-1"), std::string("1/2") })
        EXPECT_EQ(checked_clawhub_version(refused), std::nullopt) << refused;
}

TEST(ClawhubPackageChecks, TheMetadataVersion)
{
    using fakes::ZipBuilder;
    // A version is returned only for a readable archive whose _meta.json holds it as a string. A
    // missing file or member, a number, invalid UTF-8 and bytes that are no archive all give an
    // empty result, not an error.
    EXPECT_EQ(
        clawhub_meta_version(ZipBuilder().file("_meta.json", R"({"version":"1.2.3"})").build()), "1.2.3");
    EXPECT_EQ(clawhub_meta_version(ZipBuilder().file("SKILL.md", "s").build()), std::nullopt);
    EXPECT_EQ(
        clawhub_meta_version(ZipBuilder().file("_meta.json", R"({"owner":"x"})").build()), std::nullopt);
    EXPECT_EQ(
        clawhub_meta_version(ZipBuilder().file("_meta.json", R"({"version":3})").build()), std::nullopt);
    EXPECT_EQ(clawhub_meta_version(ZipBuilder().file("_meta.json", "\xff{}").build()), std::nullopt);
    EXPECT_EQ(clawhub_meta_version("not a zip"), std::nullopt);
    // Well-formed JSON with a valid version, refused purely for its size of over 70,000 bytes.
    std::string big = R"({"version":"1.0.0","pad":")" + std::string(70'000, ' ') + "\"}";
    EXPECT_EQ(clawhub_meta_version(ZipBuilder().file("_meta.json", big).build()), std::nullopt);

    auto named = ZipBuilder().file("_meta.json", R"({"version":"1.0.0"})").build();
    QUV_ASSERT_OK(check_clawhub_meta_version(named, "1.0.0"));
    QUV_ASSERT_ERROR(check_clawhub_meta_version(named, "1.0.1"),
        "[clawhub-hash-changed] İndirilen arşiv beklenen sürüm değil; kurulum durduruldu.");
    // An archive without metadata passes for whatever version was expected, because there is
    // nothing to contradict it.
    QUV_ASSERT_OK(check_clawhub_meta_version(ZipBuilder().file("SKILL.md", "s").build(), "9.9.9"));
}

TEST(ClawhubPackageChecks, ThePinnedDigest)
{
    std::string key = clawhub_pin_key("acme", "pdf-tools", "1.0.0");
    EXPECT_EQ(key, "clawhub:acme/pdf-tools@1.0.0");
    // Maps a key to the digest recorded for it. The version is part of the key, so 1.0.1 has no
    // pin yet and passes with "bbbb", while the same digest is refused for 1.0.0, which is pinned
    // to "aaaa".
    std::map<std::string, std::string> pins { { key, "aaaa" } };
    QUV_ASSERT_OK(check_clawhub_pin(pins, key, "aaaa"));
    QUV_ASSERT_OK(check_clawhub_pin(pins, clawhub_pin_key("acme", "pdf-tools", "1.0.1"), "bbbb"));
    QUV_ASSERT_ERROR(check_clawhub_pin(pins, key, "bbbb"),
        "[clawhub-hash-changed] Bu sürümün arşivi ilk kurulumdakinden farklı; kurulum durduruldu.");
}

} // namespace
} // namespace quv::core
