/*
 * Checks how a downloaded bundle and its description, pending.json, are read back, pruned and
 * named, and how notes and dates are cleaned up. A cached download counts only if the description
 * parses, names the expected bundle for a version newer than the running one, and that bundle
 * exists. Pruning takes the result of such a read and keeps just the files belonging to it.
 */
#include "app_update/cache.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quv::app_update {
namespace {

const Version running = *parse("0.8.3");

std::string bundle(std::string_view version)
{
    return bundle_file_name(*parse(version));
}

void write(const std::filesystem::path& path, std::string_view text)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. The parent folder must already exist.
    std::ofstream(path) << text;
}

std::string pending(std::string_view version, std::string_view file)
{
    // Builds a complete description whose raw manifest repeats the version as given, so a leading
    // "v" or an unparsable text reaches both places.
    return nlohmann::json {
        { "version", version }, { "notes", "n" }, { "date", nullptr }, { "file", file },
        { "raw", { { "version", version } } }
    }.dump();
}

TEST(Cache, bundle_name)
{
#if defined(__x86_64__)
    // The processor type is part of the name, so the literal holds on x86-64 only; the comparison
    // below works on every platform.
    EXPECT_EQ(bundle("0.9.0"), "QUV-skills_0.9.0_amd64.tar.gz");
#endif
    EXPECT_EQ(bundle("v1.0.0-rc.1+b"), bundle("1.0.0-rc.1+b"));
}

// One row of the reading test: pending is the text of pending.json, and bundle_present puts the
// 0.9.0 archive beside it.
struct ReadCase {
    std::string_view name;
    std::string pending;
    bool bundle_present;
    bool valid;
};

TEST(Cache, reading)
{
    // Two rows are valid in unusual forms: a version written with "v" still matches the plain file
    // name, and an array is read by position as version, notes, date, file and raw. The cut-short
    // row keeps 30 characters, which leaves the JSON unclosed; it must read as no download instead
    // of raising an error.
    const ReadCase cases[] = {
        { "valid", pending("0.9.0", bundle("0.9.0")), true, true },
        { "canonical version written with v", pending("v0.9.0", bundle("0.9.0")), true, true },
        { "bundle missing", pending("0.9.0", bundle("0.9.0")), false, false },
        { "same version as running", pending("0.8.3", bundle("0.8.3")), true, false },
        { "older version", pending("0.8.2", bundle("0.8.2")), true, false },
        { "file outside the folder", pending("0.9.0", "../x"), true, false },
        { "another version's file", pending("0.9.0", bundle("0.9.1")), true, false },
        { "unparsable version", pending("nine", bundle("0.9.0")), true, false },
        { "array form",
            nlohmann::json::array({ "0.9.0", nullptr, nullptr, bundle("0.9.0"), nlohmann::json::object() })
                .dump(),
            true, true },
        { "no raw", R"({"version":"0.9.0","file":")" + bundle("0.9.0") + R"("})", true, false },
        { "cut short", pending("0.9.0", bundle("0.9.0")).substr(0, 30), true, false },
        { "not an object", "[]", true, false },
    };
    for (const auto& row : cases) {
        // Each row gets its own folder, so no bundle is left over from the row before.
        testing::TempFolder temp;
        write(temp.path() / "pending.json", row.pending);
        if (row.bundle_present)
            write(temp.path() / bundle("0.9.0"), "archive");
        write(temp.path() / "x", "outside");
        auto cached = read_cache(temp.path(), running);
        EXPECT_EQ(cached.has_value(), row.valid) << row.name;
    }
}

TEST(Cache, a_valid_download_reads_with_its_description)
{
    testing::TempFolder temp;
    write(temp.path() / "pending.json", pending("0.9.0", bundle("0.9.0")));
    write(temp.path() / bundle("0.9.0"), "archive");
    auto cached = read_cache(temp.path(), running);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->release(), (Release { "0.9.0", "n", std::nullopt }));
    EXPECT_EQ(cached->raw, nlohmann::json({ { "version", "0.9.0" } }));
    // The same files stop being valid once 0.9.0 itself runs, because the version must be strictly
    // newer.
    EXPECT_FALSE(read_cache(temp.path(), *parse("0.9.0")));
}

TEST(Cache, pruning_keeps_the_download_and_sub_folders)
{
    testing::TempFolder temp;
    write(temp.path() / "pending.json", pending("0.9.0", bundle("0.9.0")));
    write(temp.path() / bundle("0.9.0"), "archive");
    // This name is well formed but belongs to another version than the one kept, so it must go.
    write(temp.path() / bundle("0.8.9"), "old archive");
    write(temp.path() / "stray.tmp", "");
    std::filesystem::create_directories(temp.path() / "folder" / "inner");
    write(temp.path() / "folder" / "inner" / "file", "");

    auto kept = read_cache(temp.path(), running);
    ASSERT_TRUE(kept);
    prune_cache(temp.path(), &*kept);
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "pending.json"));
    EXPECT_TRUE(std::filesystem::exists(temp.path() / bundle("0.9.0")));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / bundle("0.8.9")));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "stray.tmp"));
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "folder" / "inner" / "file"));

    // Without a download to keep, the description and its bundle go as well, while folders stay.
    prune_cache(temp.path(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "pending.json"));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / bundle("0.9.0")));
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "folder" / "inner" / "file"));

    // A folder that does not exist is accepted; an exception here would fail the test.
    prune_cache(temp.path() / "missing", nullptr);
}

TEST(Cache, clipping_notes)
{
    std::string long_notes;
    // In UTF-8 each "é" takes two bytes, so the notes are 5000 bytes long and the 4000 kept are
    // 2000 whole characters. The leading blanks must go before the cut; otherwise they would use
    // up two of those bytes.
    for (int i = 0; i < 2500; ++i)
        long_notes += "é";
    auto clipped = clip_notes("  " + long_notes + "\n");
    ASSERT_TRUE(clipped);
    EXPECT_EQ(*clipped, std::string(long_notes, 0, 4000));
    // The no-break space counts as blank too, and notes with nothing else in them become absent,
    // not empty.
    EXPECT_EQ(clip_notes(std::string(" \n\t\u00a0\n ")), std::nullopt);
    EXPECT_EQ(clip_notes(std::nullopt), std::nullopt);
    EXPECT_EQ(clip_notes(std::string(" Fixes ")), "Fixes");
}

TEST(Cache, publication_date_only_as_a_string)
{
    EXPECT_EQ(publication_date({ { "pub_date", "2026-03-01T00:00:00Z" } }), "2026-03-01T00:00:00Z");
    // A number is not converted to a date, and a manifest that is not an object has none.
    EXPECT_EQ(publication_date({ { "pub_date", 1772323200 } }), std::nullopt);
    EXPECT_EQ(publication_date(nlohmann::json::array()), std::nullopt);
}

} // namespace
} // namespace quv::app_update
