/*
 * Runs Source against a local fake GitHub and a clock moved by hand, so that requests, stored
 * copies and their age can be checked exactly. get() refuses addresses off the configured
 * services, serves a fresh copy without a request, and otherwise fetches and stores the answer.
 * When a fetch fails, a readable older copy is returned as stale, with the text of the failure as
 * its warning. The fixture's source() builds a new Source on each call, so what carries over
 * between calls is the file on disk.
 */
#include "source/cache/source.h"

#include <fstream>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/support/owners.h"
#include "fakes/http/ca_bundle.h"
#include "fakes/http/fake_github.h"
#include "fakes/http/scripted_server.h"
#include "fakes/http/skills_registry.h"
#include "source/cache/cache_file.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"
#include "util/time/time_point.h"

namespace quv::source {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The base for the expected fetched_at values; the clock stands still until advance() moves it.
constexpr std::int64_t start_seconds = 1'700'000'000;
constexpr const char* not_found = "Kaynak bulunamadı veya herkese açık değil.";
constexpr const char* unavailable = "GitHub kaynağı şu anda yanıt veremiyor. Tekrar dene.";

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Makes the folders too, so that a test can plant a copy before any Source has written one.
void write_file(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class SourceTest : public ::testing::Test {
protected:
    void SetUp() override { github.start(); }

    // Two calls act like two runs of the program that share one support folder and one clock.
    Source source(bool refresh = false, SourceTimeouts timeouts = {})
    {
        auto made = Source::create(support(), refresh, github.endpoints(), clock, timeouts);
        EXPECT_TRUE(made) << (made ? "" : made.error());
        return std::move(made).value();
    }

    // The fixture does not create this folder, so a test can tell whether Source did.
    fs::path support() const { return temp.path() / "support"; }
    fs::path cache_folder() const { return support() / "source-cache"; }

    util::url::Url address(const std::string& target)
    {
        return util::url::Url::parse(github.server().base_url() + target).value();
    }
    // The name of a copy comes from the parsed address as href() writes it, not from the raw
    // target.
    fs::path file_of(const std::string& target) { return cache_file(cache_folder(), address(target).href()); }

    std::size_t hits(const std::string& target) { return github.server().hits(target); }

    void advance(std::int64_t seconds) { clock.advance(std::chrono::seconds(seconds)); }

    // Declared first because the fake server is given its path, and so also destroyed after it.
    testing::TempFolder temp;
    fakes::FakeGitHub github { temp.path() };
    util::time::ManualClock clock { util::time::TimePoint(std::chrono::seconds(start_seconds)) };
};

TEST_F(SourceTest, RefusesAddressesOffTheServicesWithoutTouchingAnything)
{
    auto port = github.server().port();
    // The first four differ from the fake's address in host, port, host name or scheme. The last
    // is the real GitHub, refused because the endpoints name the fake in its place.
    const std::string refused[] = {
        "https://example.com/repos/o/r",
        fmt::format("https://127.0.0.1:{}/repos/o/r", port + 1),
        fmt::format("https://localhost:{}/repos/o/r", port),
        fmt::format("http://127.0.0.1:{}/repos/o/r", port),
        "https://api.github.com/repos/o/r",
    };
    auto reader = source();
    for (const auto& text : refused) {
        auto url = util::url::Url::parse(text);
        ASSERT_TRUE(url) << text;
        QUV_ASSERT_ERROR(reader.get(*url), "Desteklenmeyen kaynak adresi.");
    }
    EXPECT_TRUE(github.server().requests().empty());
    // Neither creating a Source nor refusing an address may leave a folder behind.
    EXPECT_FALSE(fs::exists(support()));
}

TEST_F(SourceTest, StoresTheAnswerAndSendsTheServiceHeaders)
{
    github.answer("/repos/o/r", 200, R"({"name":"r","b":[1,2.5,"ü"]})");
    QUV_ASSERT_OK_AND_ASSIGN(auto envelope, source().get(address("/repos/o/r")));
    EXPECT_EQ(envelope.data, util::json::Ordered::parse(R"({"b":[1,2.5,"ü"],"name":"r"})"));
    EXPECT_EQ(envelope.fetched_at, std::uint64_t(start_seconds));
    EXPECT_FALSE(envelope.stale);
    EXPECT_FALSE(envelope.warning);

    // The copy holds the keys sorted, b before name, though the answer had them the other way
    // round. The ü stays unescaped.
    EXPECT_EQ(read_file(file_of("/repos/o/r")),
        fmt::format(
            R"({{"data":{{"b":[1,2.5,"ü"],"name":"r"}},"fetchedAt":{},"stale":false,"warning":null}})",
            start_seconds));
    auto sent = github.server().requests().at(0);
    EXPECT_EQ(sent.header("Accept"), "application/vnd.github+json");
    EXPECT_EQ(sent.header("X-GitHub-Api-Version"), "2022-11-28");
    EXPECT_EQ(sent.header("User-Agent"), "quvskills-source/0.4");
    EXPECT_FALSE(sent.headers.contains("Cookie"));
    EXPECT_FALSE(sent.headers.contains("Authorization"));
}

// Under sudo the cache folder and its copies are the user's whose folder
// holds them, so that the user's next run can still refresh them.
TEST_F(SourceTest, TheCacheTakesTheOwnerOfTheFolderItIsMadeIn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser hands a file to another user";
    // The folder has to exist with its new owner before the fetch, since the cache folder made
    // inside it takes the owner from there.
    fs::create_directories(support());
    ASSERT_EQ(::chown(support().c_str(), testing::nobody, testing::unknown_group), 0);
    github.answer("/repos/o/r", 200, R"({"name":"r"})");
    QUV_ASSERT_OK(source().get(address("/repos/o/r")));
    for (const auto& made : { cache_folder(), file_of("/repos/o/r") }) {
        SCOPED_TRACE(made);
        auto status = testing::status_of(made);
        EXPECT_EQ(status.st_uid, testing::nobody);
        EXPECT_EQ(status.st_gid, testing::unknown_group);
    }
}

TEST_F(SourceTest, RegistriesGetPlainJsonAccept)
{
    testing::TempFolder registry_folder;
    fakes::FakeSkillsRegistry registry(registry_folder.path());
    registry.publish("ann", "deck", R"({"skill":{"displayName":"Deck"}})", "");
    registry.start();
    auto endpoints = github.endpoints();
    endpoints.skills_registry = registry.server().base_url();
    // The endpoints hold a single CA file while each fake server has its own, so both are joined
    // into one bundle.
    endpoints.ca_file = temp.path() / "both.pem";
    write_file(
        *endpoints.ca_file, read_file(github.server().ca_file()) + read_file(registry.server().ca_file()));

    auto reader = Source::create(support(), false, endpoints, clock).value();
    auto url = util::url::Url::parse(registry.server().base_url() + "/api/v1/skills/deck?owner=ann").value();
    QUV_ASSERT_OK_AND_ASSIGN(auto envelope, reader.get(url));
    EXPECT_EQ(envelope.data["skill"]["displayName"], "Deck");
    auto sent = registry.server().requests().at(0);
    EXPECT_EQ(sent.header("Accept"), "application/json");
    EXPECT_EQ(sent.header("X-GitHub-Api-Version"), "");
}

// The seconds between two fetches, and whether the second one has to reach the server.
struct AgeCase {
    std::int64_t age;
    bool asks_again;
};

class SourceAgeTest : public SourceTest, public ::testing::WithParamInterface<AgeCase> { };

TEST_P(SourceAgeTest, ACopyIsFreshBelowHalfAnHour)
{
    github.answer("/repos/o/r", 200, R"({"v":1})");
    QUV_ASSERT_OK(source().get(address("/repos/o/r")));
    // The server's answer changes, so the value returned tells where it came from: 1 is the copy,
    // 2 the server.
    github.answer("/repos/o/r", 200, R"({"v":2})");
    advance(GetParam().age);

    QUV_ASSERT_OK_AND_ASSIGN(auto envelope, source().get(address("/repos/o/r")));
    EXPECT_EQ(hits("/repos/o/r"), GetParam().asks_again ? 2u : 1u);
    EXPECT_EQ(envelope.data["v"], GetParam().asks_again ? 2 : 1);
    // At 1799 seconds the copy is served with its old time. At 1800 the second request is stamped
    // 1'700'001'800.
    EXPECT_EQ(
        envelope.fetched_at, std::uint64_t(start_seconds + (GetParam().asks_again ? GetParam().age : 0)));
}

// 1800 seconds is already too old, so 1799 is the last fresh age.
INSTANTIATE_TEST_SUITE_P(Ages, SourceAgeTest,
    ::testing::Values(
        AgeCase { 0, false }, AgeCase { 1'799, false }, AgeCase { 1'800, true }, AgeCase { 86'400, true }));

TEST_F(SourceTest, RefreshSkipsAFreshCopyAndFallsBackToItOnFailure)
{
    github.answer("/repos/o/r", 200, R"({"v":1})");
    QUV_ASSERT_OK(source().get(address("/repos/o/r")));
    // One second is far below half an hour, so a plain get() would use the copy; the request below
    // comes from the refresh flag. It also makes the two fetch times differ.
    advance(1);

    github.answer("/repos/o/r", 200, R"({"v":2})");
    QUV_ASSERT_OK_AND_ASSIGN(auto refreshed, source(true).get(address("/repos/o/r")));
    EXPECT_EQ(refreshed.data["v"], 2);
    EXPECT_EQ(refreshed.fetched_at, std::uint64_t(start_seconds + 1));

    advance(1);
    github.answer("/repos/o/r", 500, R"({"message":"boom"})");
    // Taken before the failing refresh to show that a fallback leaves the file alone: the stale
    // mark and the warning are in the returned envelope, not on disk.
    auto stored = read_file(file_of("/repos/o/r"));
    QUV_ASSERT_OK_AND_ASSIGN(auto fallback, source(true).get(address("/repos/o/r")));
    EXPECT_EQ(fallback.data["v"], 2);
    EXPECT_EQ(fallback.fetched_at, std::uint64_t(start_seconds + 1));
    EXPECT_TRUE(fallback.stale);
    EXPECT_EQ(fallback.warning, unavailable);
    EXPECT_EQ(read_file(file_of("/repos/o/r")), stored);
    // The first fetch, the refresh and the failed refresh make three, so the 500 was not tried
    // again.
    EXPECT_EQ(hits("/repos/o/r"), 3u);
}

// A failing status and the text it gives, as the error when there is no copy and as the warning
// when there is one.
struct StatusCase {
    int status;
    const char* text;
};

class SourceStatusTest : public SourceTest, public ::testing::WithParamInterface<StatusCase> { };

TEST_P(SourceStatusTest, AFailedStatusIsItsTextOrTheStaleCopy)
{
    // A redirect needs a target, which answer() does not take. Although the target is on the same
    // server, the case expects the text that a 500 gives.
    if (GetParam().status == 301)
        github.redirect("/repos/o/r", 301, github.server().base_url() + "/repositories/1");
    else
        github.answer("/repos/o/r", GetParam().status, R"({"message":"no"})");
    // With no copy to fall back on, the text is the error, and the failed answer must not be
    // stored.
    QUV_ASSERT_ERROR(source().get(address("/repos/o/r")), GetParam().text);
    EXPECT_FALSE(fs::exists(file_of("/repos/o/r")));

    // Stamped 5 seconds after the epoch, so it is far too old to be fresh: get() asks again, fails
    // again and returns this copy.
    write_file(file_of("/repos/o/r"), R"({"data":{"v":1},"fetchedAt":5,"stale":false,"warning":null})");
    QUV_ASSERT_OK_AND_ASSIGN(auto fallback, source().get(address("/repos/o/r")));
    EXPECT_EQ(fallback.data["v"], 1);
    EXPECT_EQ(fallback.fetched_at, 5u);
    EXPECT_TRUE(fallback.stale);
    EXPECT_EQ(fallback.warning, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Statuses, SourceStatusTest,
    ::testing::Values(StatusCase { 404, not_found }, StatusCase { 301, unavailable },
        StatusCase { 401, "Bu kaynak herkese açık erişime izin vermiyor." },
        StatusCase { 403,
            "GitHub erişimi sınırlandırıldı. İstek limiti veya depo erişimi nedeniyle daha sonra tekrar "
            "dene." },
        StatusCase { 429,
            "GitHub erişimi sınırlandırıldı. İstek limiti veya depo erişimi nedeniyle daha sonra tekrar "
            "dene." },
        StatusCase { 500, unavailable }));

TEST_F(SourceTest, BodiesUpToTwoMebibytesAreRead)
{
    // 2'097'150 letters and two quotes are 2'097'152 bytes, exactly 2 MiB.
    std::string whole = "\"" + std::string(2'097'150, 'a') + "\"";
    github.answer("/whole", 200, whole);
    QUV_ASSERT_OK_AND_ASSIGN(auto envelope, source().get(address("/whole")));
    EXPECT_EQ(envelope.data.get<std::string>().size(), 2'097'150u);
    // The stored envelope of a full-size answer is still read back.
    advance(60);
    // The envelope wraps the body and so is larger than 2 MiB; the limit for reading a copy has to
    // leave room for that. A copy that was not read would show up as a second hit.
    QUV_ASSERT_OK(source().get(address("/whole")));
    EXPECT_EQ(hits("/whole"), 1u);

    // One letter more makes 2'097'153 bytes, the first size that is refused.
    github.answer("/over", 200, "\"" + std::string(2'097'151, 'a') + "\"");
    QUV_ASSERT_ERROR(source().get(address("/over")), "Kaynak yanıtı önizleme sınırını aşıyor. GitHub’da aç.");
    // The status is 200 but the body is not JSON, which has a text of its own.
    github.answer("/text", 200, "<html>rate limited</html>");
    QUV_ASSERT_ERROR(source().get(address("/text")), "GitHub geçersiz bir yanıt döndürdü.");
}

TEST_F(SourceTest, AStalledBodyTimesOut)
{
    // The server stalls for 10 seconds, longer than either limit given below, so the request has
    // to end by timing out.
    github.stall_in_body("/stalled", "[1,", 100, 10s);
    QUV_ASSERT_ERROR(
        source(false, { 8s, 300ms }).get(address("/stalled")), "Kaynak isteği zaman aşımına uğradı.");
}

TEST_F(SourceTest, AnUnreachableServiceHasItsOwnText)
{
    auto endpoints = github.endpoints();
    // The address belongs to a configured service and so passes the address check; what fails is
    // the connection.
    endpoints.github_api = fmt::format("https://127.0.0.1:{}", fakes::refused_port());
    auto reader = Source::create(support(), false, endpoints, clock).value();
    auto url = util::url::Url::parse(endpoints.github_api + "/repos/o/r").value();
    QUV_ASSERT_ERROR(reader.get(url), "GitHub'a ulaşılamadı. İnternet bağlantını kontrol et.");
}

// How many seconds the stamp lies ahead of the clock, and whether the copy is then too old to
// serve without asking.
struct FutureCase {
    std::int64_t ahead;
    bool asks_again;
};

class SourceFutureTest : public SourceTest, public ::testing::WithParamInterface<FutureCase> { };

// A copy stamped far ahead of the clock was written under a wrong clock: it
// must not stay fresh for ever, but it still serves when GitHub fails.
TEST_P(SourceFutureTest, ACopyFromTheFarFutureIsTooOld)
{
    write_file(file_of("/repos/o/r"),
        fmt::format(R"({{"data":{{"v":1}},"fetchedAt":{},"stale":false,"warning":null}})",
            start_seconds + GetParam().ahead));
    // Since the server fails, the copy is returned in each case. The hit count and the stale mark
    // tell whether it was taken as fresh.
    github.answer("/repos/o/r", 404, "{}");
    QUV_ASSERT_OK_AND_ASSIGN(auto envelope, source().get(address("/repos/o/r")));
    EXPECT_EQ(hits("/repos/o/r"), GetParam().asks_again ? 1u : 0u);
    EXPECT_EQ(envelope.data["v"], 1);
    EXPECT_EQ(envelope.stale, GetParam().asks_again);
}

// A stamp up to 300 seconds ahead still counts as fresh; 301 is the first that does not.
INSTANTIATE_TEST_SUITE_P(Ahead, SourceFutureTest,
    ::testing::Values(FutureCase { 1, false }, FutureCase { 300, false }, FutureCase { 301, true },
        FutureCase { 10'000'000, true }));

TEST_F(SourceTest, ACorruptOrOversizedCopyCountsAsNone)
{
    // With a 404, a bad copy that was accepted after all would show as a success instead of this
    // error.
    github.answer("/repos/o/r", 404, "{}");
    // A cut-off text, an object without its data, and an envelope that is valid and fresh but
    // padded with more than 2 MiB of spaces. Just the size rules out the last one, which would
    // otherwise be served without a request.
    for (const std::string& bad : { std::string("{\"data\":"), std::string(R"({"fetchedAt":1})"),
             std::string(R"({"data":1,"fetchedAt":)") + std::to_string(start_seconds)
                 + R"(,"stale":false,"warning":null})" + std::string(2'098'176, ' ') }) {
        write_file(file_of("/repos/o/r"), bad);
        QUV_ASSERT_ERROR(source().get(address("/repos/o/r")), not_found);
        // A failed fetch neither deletes nor rewrites the bad file.
        EXPECT_EQ(read_file(file_of("/repos/o/r")), bad);
    }
    github.answer("/repos/o/r", 200, R"({"v":3})");
    // A good answer replaces the bad file, which the read below confirms.
    QUV_ASSERT_OK(source().get(address("/repos/o/r")));
    QUV_ASSERT_OK_AND_ASSIGN(auto stored, read_envelope(read_file(file_of("/repos/o/r"))));
    EXPECT_EQ(stored.data["v"], 3);
}

TEST_F(SourceTest, ConcurrentFetchesLeaveOneCompleteFile)
{
    github.answer("/repos/o/r", 200, "\"" + std::string(100'000, 'x') + "\"");
    std::vector<std::thread> threads;
    // Each thread has its own Source with refresh on, so all four fetch and write the same file.
    for (int index = 0; index < 4; ++index)
        threads.emplace_back([this] { EXPECT_TRUE(source(true).get(address("/repos/o/r"))); });
    // The threads use the fixture, and the folder is listed once they have all finished writing.
    for (auto& thread : threads)
        thread.join();
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(cache_folder()))
        left.push_back(entry.path());
    // One entry also means that no temporary file was left. It is an ASSERT because left[0] is
    // read next.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], file_of("/repos/o/r"));
    // A file mixed from several writers, or cut short, would not parse as an envelope.
    EXPECT_TRUE(read_envelope(read_file(left[0])));
}

} // namespace
} // namespace quv::source
