#include "app_update/updater/http_updater.h"

#include <gtest/gtest.h>

#include "app_update/cache.h"
#include "app_update/updater/manifest.h"
#include "fakes/http/https_server.h"
#include "support/temp_folder.h"
#include "support/test_signer.h"

namespace quv::app_update {
namespace {

using testing::TestSigner;

using nlohmann::json;

class HttpUpdaterTest : public ::testing::Test {
protected:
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

    json manifest(std::string version, std::string url, std::string signature = "c2ln") const
    {
        return json { { "version", version }, { "notes", "Fixes" }, { "pub_date", "2026-03-02T00:00:00Z" },
            { "platforms",
                { { std::string(platform_key()), { { "url", url }, { "signature", signature } } } } } };
    }

    void serve_manifest(const json& value)
    {
        server.serve("/app/latest.json", 200, value.dump(), "application/json");
    }

    testing::TempFolder folder;
    fakes::HttpsServer server { folder.path() };
    TestSigner signer;
};

TEST_F(HttpUpdaterTest, a_signed_release_is_found_downloaded_and_verified)
{
    const std::string archive(300'000, 'z');
    auto file = bundle_file_name(*parse("0.9.0"));
    serve_manifest(manifest("v0.9.0", server.base_url() + "/r/1", signer.sign(archive, file)));
    server.redirect("/r/1", 302, "/r/2");
    server.redirect("/r/2", 307, server.base_url() + "/files/archive.tar.gz");
    server.serve("/files/archive.tar.gz", 200, archive);
    server.start();

    auto updater = this->updater();
    auto found = updater.check();
    ASSERT_TRUE(found) << found.error();
    ASSERT_TRUE(*found);
    EXPECT_EQ((*found)->version, "v0.9.0");
    EXPECT_EQ((*found)->notes, "Fixes");
    EXPECT_EQ((*found)->raw["pub_date"], "2026-03-02T00:00:00Z");

    std::uint64_t received = 0;
    std::optional<std::uint64_t> total;
    auto bytes = updater.download(**found, [&](std::uint64_t length, std::optional<std::uint64_t> declared) {
        received += length;
        total = declared;
    });
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(*bytes, archive);
    EXPECT_EQ(received, archive.size());
    EXPECT_EQ(total, archive.size());
    EXPECT_TRUE(updater.verify(**found, *bytes));

    auto restored = updater.restore((*found)->raw);
    ASSERT_TRUE(restored && *restored);
    EXPECT_EQ((*restored)->url, (*found)->url);
}

TEST_F(HttpUpdaterTest, no_update)
{
    serve_manifest(manifest("0.8.3", "https://x.example/a"));
    server.start();
    auto found = updater().check();
    ASSERT_TRUE(found) << found.error();
    EXPECT_FALSE(*found);
}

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
    other_platform["platforms"]
        = { { "darwin-aarch64", { { "url", "https://x.example/a" }, { "signature", "s" } } } };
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
        auto bytes = updater().download(update, [&](std::uint64_t length, auto) { received += length; });
        ASSERT_FALSE(bytes) << row.path;
        EXPECT_TRUE(bytes.error().starts_with(row.error_start)) << row.path << ": " << bytes.error();
        EXPECT_EQ(received, 0u) << row.path;
    }
    EXPECT_EQ(server.hits("/loop"), 6u);
}

} // namespace
} // namespace quv::app_update
