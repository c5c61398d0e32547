/*
 * Drives an updater through check, download, verify and restore against an HTTPS server whose
 * routes each test sets up first. The fixture shares one server, one signing key and one temporary
 * folder, and the updater's settings point at them, so routes are registered, the server is
 * started, and only then is the updater asked. The manifest served at /app/latest.json yields an
 * Update; its url feeds the download, and the downloaded bytes go back to the updater for
 * verification. Refusals are judged by their error text and, for downloads, often also by how many
 * bytes reached the callback or the target file.
 */
#include "app_update/updater/http_updater.h"

#include <functional>
#include <stop_token>
#include <thread>

#include <gtest/gtest.h>

#include "app_update/cache.h"
#include "app_update/updater/manifest.h"
#include "fakes/http/https_server.h"
#include "fakes/http/scripted_server.h"
#include "support/poll.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"
#include "support/test_signer.h"

namespace quv::app_update {
namespace {

using testing::TestSigner;

using nlohmann::json;

class HttpUpdaterTest : public ::testing::Test {
protected:
    // Builds a new updater on each call. Settings not named here keep their defaults, so tests
    // that need a small size limit, a short stall period or a stop token fill in UpdaterSettings
    // themselves.
    HttpUpdater updater() const
    {
        return HttpUpdater(UpdaterSettings {
            .site = server.base_url(),
            .ca_file = server.ca_file(),
            .current = *parse("0.8.3"),
            .installed_folder = folder.path() / "QUV-skills",
            .public_key = signer.public_key(),
        });
    }

    // The single release is filed under platform_key(), so a check finds it on whichever platform
    // the tests run. Tests that end before verification leave the signature at its default.
    json manifest(std::string version, std::string url, std::string signature = "c2ln") const
    {
        // The extra pair of braces around the platform entry matters: nlohmann::json turns a list
        // of string-led pairs into an object, while the bare pair would become a two-element
        // array.
        return json { { "version", version }, { "notes", "Fixes" }, { "pub_date", "2026-03-02T00:00:00Z" },
            { "platforms",
                { { std::string(platform_key()), { { "url", url }, { "signature", signature } } } } } };
    }

    void serve_manifest(const json& value)
    {
        server.serve("/app/latest.json", 200, value.dump(), "application/json");
    }

    // Declaration order counts: server and target are both initialised from folder.path(), so
    // folder has to come first, and it is then also destroyed last, after the server.
    testing::TempFolder folder;
    fakes::HttpsServer server { folder.path() };
    TestSigner signer;
    std::filesystem::path target = folder.path() / "download.part";
};

TEST_F(HttpUpdaterTest, a_signed_release_is_found_downloaded_and_verified)
{
    const std::string archive(300'000, 'z');
    auto file = bundle_file_name(*parse("0.9.0"));
    // The signature is made for the file name of 0.9.0 while the manifest says v0.9.0.
    // Verification passes only if the updater arrives at the same file name in spite of the
    // leading v.
    serve_manifest(manifest("v0.9.0", server.base_url() + "/r/1", signer.sign(archive, file)));
    // One relative and one absolute Location, with two different status codes. The client has to
    // resolve /r/2 against the address that answered before it can follow the second hop.
    server.redirect("/r/1", 302, "/r/2");
    server.redirect("/r/2", 307, server.base_url() + "/files/archive.tar.gz");
    server.serve("/files/archive.tar.gz", 200, archive);
    server.start();

    auto updater = this->updater();
    auto found = updater.check();
    // The result has two levels: the outer one says whether the check itself worked, the inner one
    // whether there is an update. Both must be tested before the Update is read.
    ASSERT_TRUE(found) << found.error();
    ASSERT_TRUE(*found);
    EXPECT_EQ((*found)->version, "v0.9.0");
    EXPECT_EQ((*found)->notes, "Fixes");
    EXPECT_EQ((*found)->raw["pub_date"], "2026-03-02T00:00:00Z");

    std::uint64_t received = 0;
    std::optional<std::uint64_t> total;
    auto downloaded
        = updater.download(**found, target, [&](std::uint64_t length, std::optional<std::uint64_t> declared) {
              // The first argument is the length of one piece, not a running total, so it is
              // summed. The sum is 300,000 only if nothing from the two redirect answers is passed
              // on as archive data.
              received += length;
              total = declared;
          });
    ASSERT_TRUE(downloaded) << downloaded.error();
    QUV_ASSERT_OK_AND_ASSIGN(auto bytes, read_bundle(target));
    EXPECT_EQ(bytes, archive);
    EXPECT_EQ(received, archive.size());
    EXPECT_EQ(total, archive.size());
    EXPECT_TRUE(updater.verify(**found, bytes));

    // The raw manifest kept in the Update is enough to rebuild it, so a caller may hold on to the
    // JSON alone and still get the same download address.
    auto restored = updater.restore((*found)->raw);
    ASSERT_TRUE(restored && *restored);
    EXPECT_EQ((*restored)->url, (*found)->url);
}

// A release equal to the running version is a successful check with an empty inner value, not an
// error.
TEST_F(HttpUpdaterTest, no_update)
{
    serve_manifest(manifest("0.8.3", "https://x.example/a"));
    server.start();
    auto found = updater().check();
    ASSERT_TRUE(found) << found.error();
    EXPECT_FALSE(*found);
}

// An empty 204 body must not reach the manifest parser, where it would end as a read error instead
// of as no update.
TEST_F(HttpUpdaterTest, no_content_is_no_update)
{
    server.serve("/app/latest.json", 204, "");
    server.start();
    auto found = updater().check();
    ASSERT_TRUE(found) << found.error();
    EXPECT_FALSE(*found);
}

TEST_F(HttpUpdaterTest, manifest_refusals)
{
    struct Row {
        std::string name;
        int status;
        std::string body;
        std::string error_start;
    };
    auto other_platform = manifest("0.9.0", "https://x.example/a");
    // Replaces the whole platforms object, so the entry for the running platform is gone. The row
    // relies on the tests not running on darwin-aarch64, where a release would be found.
    other_platform["platforms"]
        = { { "darwin-aarch64", { { "url", "https://x.example/a" }, { "signature", "s" } } } };
    // Only the start of each error is compared, because the rest may hold text from the JSON
    // parser or the HTTP client.
    const Row rows[] = {
        { "no platform entry", 200, other_platform.dump(),
            "the update manifest has no release for " + std::string(platform_key()) },
        { "an http url", 200, manifest("0.9.0", "http://x.example/a").dump(),
            "the update's address is not an https address: http://x.example/a" },
        { "a bad version", 200, manifest("nine", "https://x.example/a").dump(),
            "the update manifest has an invalid version: nine" },
        { "not a manifest", 200, "[1]", "the update manifest could not be read: " },
        { "404", 404, "missing", "HTTP status client error (404" },
        { "500", 500, "broken", "HTTP status server error (500" },
    };
    // Every row answers the same path differently, so each gets a server of its own, and with it
    // its own address and CA file.
    for (const auto& row : rows) {
        testing::TempFolder each_folder;
        fakes::HttpsServer each(each_folder.path());
        each.serve("/app/latest.json", row.status, row.body, "application/json");
        each.start();
        HttpUpdater updater(UpdaterSettings {
            .site = each.base_url(), .ca_file = each.ca_file(), .current = *parse("0.8.3") });
        auto found = updater.check();
        ASSERT_FALSE(found) << row.name;
        EXPECT_TRUE(found.error().starts_with(row.error_start)) << row.name << ": " << found.error();
    }
}

TEST_F(HttpUpdaterTest, download_refusals)
{
    server.redirect("/loop", 302, "/loop");
    // Nothing has to listen on port 1: the redirect is refused for its scheme, and a failed
    // connection would give an error with another beginning.
    server.redirect("/plain", 302, "http://127.0.0.1:1/archive");
    server.serve("/missing", 404, "no");
    server.serve("/broken", 500, "no");
    server.start();
    struct Row {
        std::string path;
        std::string error_start;
    };
    const Row rows[] = {
        { "/loop", "the update download was redirected more than 5 times" },
        { "/plain", "the update download was redirected to a non-https address" },
        { "/missing", "HTTP status client error (404" },
        { "/broken", "HTTP status server error (500" },
    };
    for (const auto& row : rows) {
        Update update { .version = "0.9.0", .url = server.base_url() + row.path };
        std::uint64_t received = 0;
        auto downloaded
            = updater().download(update, target, [&](std::uint64_t length, auto) { received += length; });
        ASSERT_FALSE(downloaded) << row.path;
        EXPECT_TRUE(downloaded.error().starts_with(row.error_start))
            << row.path << ": " << downloaded.error();
        // The bodies of the 404 and 500 answers must not be handed on as pieces of an archive.
        EXPECT_EQ(received, 0u) << row.path;
    }
    // The first request plus five followed redirects make six hits; the sixth 302 is the one
    // refused.
    EXPECT_EQ(server.hits("/loop"), 6u);
}

// A body that never ends, in pieces of 16 KiB.
void serve_endless(fakes::HttpsServer& server, const std::string& path)
{
    // The provider never calls sink.done(), so httplib keeps asking for more until a write fails,
    // which happens once the client has dropped the connection.
    server.routes().Get(path, [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
                static const std::string piece(16'384, 'e');
                return sink.write(piece.data(), piece.size());
            });
    });
}

struct LimitCase {
    std::string path;
    // Bytes the file may hold after the refusal, at most.
    std::uint64_t written_at_most;
};

TEST_F(HttpUpdaterTest, an_archive_over_the_limit_is_refused_while_it_streams)
{
    constexpr std::uint64_t limit = 100'000;
    // One byte over the limit, the smallest size that must be refused; /exact below shows that the
    // limit itself is still allowed.
    const std::string over(limit + 1, 'o');
    server.serve("/announced", 200, over);
    server.serve_without_length("/unannounced", over);
    // The first chunk fills the limit exactly, so the refusal has to come from the single byte of
    // the second.
    server.serve_chunked("/chunked", { std::string(limit, 'c'), "c" });
    serve_endless(server, "/endless");
    server.serve("/exact", 200, std::string(limit, 'x'));
    server.start();
    auto settings = UpdaterSettings { .site = server.base_url(),
        .ca_file = server.ca_file(),
        .current = *parse("0.8.3"),
        .bundle_limit = limit };

    // Where the length is announced, nothing may be written at all. The other three give no length
    // beforehand, so up to 100,000 bytes may be on disk before the excess shows.
    const LimitCase refused[] = {
        { "/announced", 0 },
        { "/unannounced", limit },
        { "/chunked", limit },
        { "/endless", limit },
    };
    for (const auto& row : refused) {
        std::uint64_t received = 0;
        auto downloaded = HttpUpdater(settings).download(Update { .url = server.base_url() + row.path },
            target, [&](std::uint64_t length, auto) { received += length; });
        ASSERT_FALSE(downloaded) << row.path;
        EXPECT_EQ(downloaded.error(), bundle_too_large) << row.path;
        EXPECT_LE(std::filesystem::file_size(target), row.written_at_most) << row.path;
        // The target is shared by all rows, so this also shows that each download starts the file
        // afresh: bytes kept from the row before would make the file larger than what was
        // received.
        EXPECT_EQ(received, std::filesystem::file_size(target)) << row.path;
    }

    auto exact = HttpUpdater(settings).download(
        Update { .url = server.base_url() + "/exact" }, target, [](auto, auto) {});
    ASSERT_TRUE(exact) << exact.error();
    EXPECT_EQ(std::filesystem::file_size(target), limit);
}

TEST_F(HttpUpdaterTest, a_huge_announced_length_is_refused_before_anything_is_kept)
{
    // Announces 2^60 bytes but sends only eleven, so the refusal must come from the header. The
    // peer speaks plain http, which download takes for the Update's own address; the https rule
    // shows in check and on redirects.
    auto peer = fakes::ScriptedServer::replying(
        "HTTP/1.1 200 OK\r\nContent-Length: 1152921504606846976\r\n\r\nfirst bytes");
    server.start();
    auto downloaded = updater().download(Update { .url = peer.url("http", "/archive.tar.gz") }, target,
        [](auto, auto) { ADD_FAILURE() << "a piece was kept"; });
    ASSERT_FALSE(downloaded);
    EXPECT_EQ(downloaded.error(), bundle_too_large);
    // file_size would throw for a missing file, so the target is expected to exist and be empty.
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
}


TEST_F(HttpUpdaterTest, a_download_from_a_host_that_drips_or_never_answers_stalls)
{
    // Ten bytes every 100 ms, and a head that never comes; each far longer
    // than the stall period under test.
    server.serve_chunked("/drip", std::vector<std::string>(600, std::string(10, 'd')), std::chrono::milliseconds(100));
    server.stall_before_head("/silent", std::chrono::seconds(60));
    server.start();
    // The drip brings about 100 bytes a second, well under 1024, and would last 60 seconds.
    // /silent sends nothing, so the one-second period has to cover the wait for the head too.
    auto settings = UpdaterSettings { .site = server.base_url(),
        .ca_file = server.ca_file(),
        .current = *parse("0.8.3"),
        .archive_low_speed = { .bytes_per_second = 1024, .period = std::chrono::seconds(1) } };

    for (const auto* path : { "/drip", "/silent" }) {
        auto downloaded = HttpUpdater(settings).download(
            Update { .url = server.base_url() + path }, target, [](auto, auto) {});
        ASSERT_FALSE(downloaded) << path;
        EXPECT_EQ(downloaded.error(), download_stalled) << path;
    }
}

TEST_F(HttpUpdaterTest, a_stop_cuts_a_check_or_a_download_under_way_and_says_so)
{
    server.stall_before_head("/app/latest.json", std::chrono::seconds(60));
    server.stall_before_head("/archive.tar.gz", std::chrono::seconds(60));
    server.start();
    struct Row {
        const char* path;
        std::function<quv::Status(HttpUpdater&)> run;
    };
    // The check's value is mapped away so that both operations return a plain Status and can share
    // one loop.
    const Row rows[] = {
        { "/app/latest.json", [](HttpUpdater& updater) { return updater.check().map([](auto) {}); } },
        { "/archive.tar.gz",
            [this](HttpUpdater& updater) {
                return updater.download(
                    Update { .url = server.base_url() + "/archive.tar.gz" }, target, [](auto, auto) {});
            } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        // A stop source cannot be reset once used, so each row needs a new one and an updater
        // built with its token.
        std::stop_source stop;
        HttpUpdater stoppable(UpdaterSettings {
            .site = server.base_url(), .ca_file = server.ca_file(), .current = *parse("0.8.3"), .stop = stop.get_token() });
        // The count is read before the thread starts. The thread asks for the stop only once the
        // server has seen a new request, so the transfer is cut while under way and not before it
        // begins. After a minute it asks anyway, so the join at the end of the loop body cannot
        // hang.
        auto before = server.hits(row.path);
        std::jthread stopper([&] {
            testing::poll_until([&] { return server.hits(row.path) != before; }, std::chrono::minutes(1));
            stop.request_stop();
        });
        EXPECT_FALSE(stoppable.stopped());

        auto outcome = row.run(stoppable);

        ASSERT_FALSE(outcome);
        // Cut, long before the site's time-outs could end it.
        EXPECT_NE(outcome.error().find("the transfer was stopped"), std::string::npos) << outcome.error();
        EXPECT_TRUE(stoppable.stopped());
    }
}

} // namespace
} // namespace quv::app_update
