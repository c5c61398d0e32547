/*
 * Downloads archives with fetch_github_archive from fake servers and checks the request, the
 * progress reports, the size limit and the error texts. The fixture owns the server, the endpoints
 * that point to it and the log of reports; a test registers its replies, starts the server and
 * then fetches. Downloading does not judge the content: malformed or crafted archives arrive as
 * plain bytes and are refused only when extract_skill opens them.
 */
#include <gtest/gtest.h>

#include "core/archive/extract.h"
#include "core/archive/fetch_github.h"
#include "core/archive/progress_log.h"
#include "fakes/archive/zip_builder.h"
#include "fakes/http/https_server.h"
#include "fakes/http/scripted_server.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

namespace quv::core {
namespace {

using namespace std::chrono_literals;

constexpr const char* revision = "0123456789abcdef0123456789abcdef01234567";
// 100 * 1024 * 1024 bytes, the largest archive accepted.
constexpr std::uint64_t limit = 104'857'600;
// What the server must answer for fetch(): the repository, "/zip/" and the revision. It has to
// change together with the arguments in fetch().
const std::string path = std::string("/acme/tools/zip/") + revision;

class FetchGithubArchiveTest : public ::testing::Test {
protected:
    FetchGithubArchiveTest()
        : m_server(m_folder.path())
    {
        // Both fields are needed: the address leads to the fake server, and the CA file lets its
        // certificate pass verification.
        m_endpoints.github_archive = m_server.base_url();
        m_endpoints.ca_file = m_server.ca_file();
    }

    // Reads m_endpoints at the time of the call, so a test may change them first. Reports are
    // appended to m_log, which is not cleared between calls.
    Result<std::string> fetch()
    {
        return fetch_github_archive(m_endpoints, "acme/tools", revision, m_log.sink());
    }

    // Declared before the server, which is constructed with its path; members are destroyed in
    // reverse, so the folder also outlives the server.
    testing::TempFolder m_folder;
    fakes::HttpsServer m_server;
    util::http::Endpoints m_endpoints = util::http::Endpoints::compiled_in();
    ProgressLog m_log;
};

TEST_F(FetchGithubArchiveTest, DownloadsThePinnedRevisionWithItsUserAgent)
{
    std::string archive = fakes::github_archive({ { "SKILL.md", "# s" } }).build();
    m_server.serve(path, 200, archive, "application/zip");
    m_server.start();

    QUV_ASSERT_OK_AND_ASSIGN(std::string bytes, fetch());

    EXPECT_EQ(bytes, archive);
    auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, path);
    EXPECT_EQ(requests[0].header("User-Agent"), "quvskills-desktop/0.2");
    // A small archive gives just the opening and the closing report. The total is unknown in the
    // first and equals the received size in the second.
    EXPECT_EQ(m_log.reports,
        (std::vector<ProgressReport> {
            { "download", "Sabit sürüm GitHub üzerinden indiriliyor", 0, std::nullopt },
            { "extract", "Skill ve yardımcı dosyalar doğrulanıyor", archive.size(), archive.size() } }));
}

TEST_F(FetchGithubArchiveTest, ReportsOnceEveryHalfMebibyte)
{
    // 1,000,000 bytes pass the mark at 524,288 but not the next at 1,048,576, so one report falls
    // between the first and the last. The bounds below let it overshoot the mark by less than 64
    // KiB, and the total stays empty because no length was announced.
    m_server.serve_without_length(path, std::string(1'000'000, 'a'));
    m_server.start();

    QUV_ASSERT_OK(fetch());

    ASSERT_EQ(m_log.reports.size(), 3u);
    EXPECT_EQ(m_log.reports[1].stage, "download");
    EXPECT_EQ(m_log.reports[1].message, "Arşiv indiriliyor");
    EXPECT_GE(m_log.reports[1].bytes, 524'288u);
    EXPECT_LT(m_log.reports[1].bytes, 524'288u + 65'536u);
    EXPECT_EQ(m_log.reports[1].total, std::nullopt);
    EXPECT_EQ(m_log.reports[2],
        (ProgressReport { "extract", "Skill ve yardımcı dosyalar doğrulanıyor", 1'000'000, std::nullopt }));
}

TEST_F(FetchGithubArchiveTest, AcceptsExactlyTheLimitAndRefusesOneByteMoreWithoutAnnouncedLength)
{
    // Two halves of 52,428,800 bytes make exactly the limit; the second archive has one byte more.
    // Chunked replies announce no length, so the excess can only be found by counting what
    // arrives.
    m_server.serve_chunked("/acme/exact/zip/" + std::string(revision),
        { std::string(limit / 2, 'e'), std::string(limit / 2, 'e') });
    m_server.serve_chunked("/acme/over/zip/" + std::string(revision),
        { std::string(limit / 2, 'o'), std::string(limit / 2 + 1, 'o') });
    m_server.start();

    auto exact = fetch_github_archive(m_endpoints, "acme/exact", revision, m_log.sink());
    ASSERT_TRUE(exact.has_value()) << exact.error();
    EXPECT_EQ(exact->size(), limit);
    QUV_ASSERT_ERROR(fetch_github_archive(m_endpoints, "acme/over", revision, m_log.sink()),
        "Arşiv boyutu sınırı aşıldı.");
}

TEST_F(FetchGithubArchiveTest, RefusesAnAnnouncedLengthOverTheLimitBeforeReading)
{
    // Announces limit + 1 = 104,857,601 bytes but supplies only "PK" before stalling. The refusal
    // must therefore rest on the announced length, and the log holds nothing beyond the first
    // report.
    m_server.stall_in_body(path, "PK", limit + 1, 30s);
    m_server.start();
    QUV_ASSERT_ERROR(fetch(), "Arşiv boyutu sınırı aşıldı.");
    EXPECT_EQ(m_log.reports.size(), 1u);
}

TEST_F(FetchGithubArchiveTest, AnErrorStatusIsARefusalByGitHubWithoutTheAddress)
{
    m_server.serve(path, 404, "Not Found");
    m_server.start();
    QUV_ASSERT_ERROR(fetch(), "GitHub refused the download (404).");
}

TEST_F(FetchGithubArchiveTest, ARedirectIsTakenAsTheBodyAndFailsToOpen)
{
    m_server.redirect(path, 302, "https://elsewhere.test/archive.zip");
    m_server.start();
    // A 302 is neither followed nor treated as an error like the 404 above: the fetch succeeds
    // with the redirect's own body, and the failure shows only when that body is opened as a zip.
    QUV_ASSERT_OK_AND_ASSIGN(std::string body, fetch());
    EXPECT_EQ(body, "moved");
    QUV_ASSERT_ERROR(extract_skill(body, "."), "invalid Zip archive: could not find central directory end");
}

struct CraftedCase {
    const char* name;
    std::string archive;
    std::string error;
};

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in a second copy of that base.
class CraftedArchiveTest : public FetchGithubArchiveTest,
                           public ::testing::WithParamInterface<CraftedCase> { };

TEST_P(CraftedArchiveTest, IsDownloadedAndThenRefused)
{
    m_server.serve(path, 200, GetParam().archive, "application/zip");
    m_server.start();
    QUV_ASSERT_OK_AND_ASSIGN(std::string bytes, fetch());
    QUV_ASSERT_ERROR(extract_skill(bytes, "."), GetParam().error);
}

// In cp437_collision, byte 0x80 is Ç in code page 437 and the bytes C3 A7 are ç in UTF-8. The
// names differ only in case once each is decoded in its own way, which a comparison of raw bytes
// would miss.
INSTANTIATE_TEST_SUITE_P(Host, CraftedArchiveTest,
    ::testing::Values(CraftedCase { "symbolic_link",
                          fakes::ZipBuilder().file("r/SKILL.md", "s").symlink("r/x", "/etc").build(),
                          "Arşiv sembolik bağlantı içeriyor." },
        CraftedCase { "case_collision",
            fakes::github_archive({ { "SKILL.md", "s" }, { "a.md", "1" }, { "A.md", "2" } }).build(),
            "Arşivde çakışan dosya adları var." },
        CraftedCase { "cp437_collision",
            fakes::ZipBuilder()
                .file("r/SKILL.md", "s")
                .file("r/\x80.md", "1")
                .file("r/\xc3\xa7.md", "2")
                .build(),
            "Arşivde çakışan dosya adları var." }),
    [](const auto& info) { return std::string(info.param.name); });

// What the user reads when the download fails on the way: a short text that
// names GitHub, never the address the archive was fetched from.
TEST_F(FetchGithubArchiveTest, TransportFailuresReadAsShortTextsWithoutTheAddress)
{
    const std::string unreachable = "GitHub could not be reached. Check your internet connection.";
    // A valid reply is in place so that the certificate row could succeed if the certificate were
    // not checked.
    m_server.serve(path, 200, "PK");
    m_server.start();
    // Announces 100 bytes but sends only the 12 of "PK only part".
    auto cut = fakes::ScriptedServer::replying("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nPK only part");

    struct Case {
        const char* name;
        std::string archive_host;
        std::optional<std::filesystem::path> ca_file;
        std::string error;
    };
    // An unverifiable certificate reads the same as a refused connection. The last row uses plain
    // http, so it needs no CA file.
    for (const auto& row : {
             Case { "refused connection", "https://127.0.0.1:" + std::to_string(fakes::refused_port()),
                 m_server.ca_file(), unreachable },
             Case { "certificate of an unknown authority", m_server.base_url(), std::nullopt, unreachable },
             Case { "body cut short", cut.url("http", ""), std::nullopt,
                 "The download from GitHub was cut off. Check your connection and try again." },
         }) {
        // Both fields are set for every row, so no row inherits the endpoint of the one before.
        m_endpoints.github_archive = row.archive_host;
        m_endpoints.ca_file = row.ca_file;
        auto fetched = fetch();
        ASSERT_FALSE(fetched.has_value()) << row.name;
        EXPECT_EQ(fetched.error(), row.error) << row.name;
    }
}

} // namespace
} // namespace quv::core
