/*
 * Pins down the JSON form of the update record and how it is read back. Reading gives a Record and
 * no error: text that breaks the format yields the default one, as does a missing file. Writing
 * does report failure, and what it writes must read back as an equal record.
 */
#include "app_update/record.h"

#include <fstream>

#include <gtest/gtest.h>

#include "core/support/files.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

namespace quv::app_update {
namespace {

using testing::read_file;

struct RecordCase {
    std::string_view name;
    std::string_view text;
    Record expected;
};

TEST(Record, reading)
{
    Attempt attempt { "0.9.0", "0.8.3", 5, "Fixes" };
    // One bad field discards the whole record: with auto as a string, the valid lastChecked of 7
    // is dropped too. Null counts as absent, and a repeated key is refused even when both values
    // agree. The array form fills the fields in order, so [false,12] sets auto_update and
    // last_checked, and a fifth element is one too many.
    const RecordCase cases[] = {
        { "only auto", R"({"auto":false})", Record { .auto_update = false } },
        { "auto as a string", R"({"auto":"no","lastChecked":7})", Record {} },
        { "negative lastChecked", R"({"lastChecked":-1})", Record {} },
        { "null lastChecked", R"({"auto":false,"lastChecked":null})", Record { .auto_update = false } },
        { "unknown keys", R"({"auto":false,"colour":[1,{}]})", Record { .auto_update = false } },
        { "duplicate key", R"({"auto":false,"auto":false})", Record {} },
        { "not JSON", "{\"auto\":false", Record {} },
        { "empty", "", Record {} },
        { "array form", R"([false,12])", Record { .auto_update = false, .last_checked = 12 } },
        { "array too long", R"([false,12,null,[],1])", Record {} },
        { "attempt without notes", R"({"attempts":[{"version":"0.9.0","from":"0.8.3","at":5}]})",
            Record { .attempts = { Attempt { "0.9.0", "0.8.3", 5, std::nullopt } } } },
        { "attempt without at", R"({"attempts":[{"version":"0.9.0","from":"0.8.3"}]})", Record {} },
        { "full",
            R"({"auto":true,"lastChecked":1,"lastRunVersion":"0.8.3","attempts":[{"version":"0.9.0","from":"0.8.3","at":5,"notes":"Fixes"}]})",
            Record { .last_checked = 1, .last_run_version = "0.8.3", .attempts = { attempt } } },
    };
    for (const auto& row : cases) {
        testing::TempFolder temp;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read.
        std::ofstream(temp.path() / "app-update.json") << row.text;
        EXPECT_EQ(read_record(temp.path() / "app-update.json"), row.expected) << row.name;
    }
}

TEST(Record, a_missing_file_or_a_folder_reads_as_the_default)
{
    testing::TempFolder temp;
    EXPECT_EQ(read_record(temp.path() / "app-update.json"), Record {});
    std::filesystem::create_directories(temp.path() / "app-update.json");
    EXPECT_EQ(read_record(temp.path() / "app-update.json"), Record {});
}

TEST(Record, written_and_read_back_byte_for_byte)
{
    testing::TempFolder temp;
    auto path = temp.path() / "app-update.json";
    // The times need more than 32 bits, and the two attempts cover absent notes, written as null,
    // and notes outside ASCII, written unescaped.
    Record record { .auto_update = false,
        .last_checked = 1767225600000,
        .last_run_version = "0.8.3",
        .attempts = { Attempt { "0.9.0", "0.8.3", 1767225600001, std::nullopt },
            Attempt { "0.9.1", "0.8.3", 1767225600002, "Ünïcode notes" } } };
    QUV_ASSERT_OK(write_record(path, record));
    auto text = read_file(path);
    // The exact text fixes key order, two-space indent and the lack of a final newline.
    EXPECT_EQ(text,
        "{\n"
        "  \"auto\": false,\n"
        "  \"lastChecked\": 1767225600000,\n"
        "  \"lastRunVersion\": \"0.8.3\",\n"
        "  \"attempts\": [\n"
        "    {\n"
        "      \"version\": \"0.9.0\",\n"
        "      \"from\": \"0.8.3\",\n"
        "      \"at\": 1767225600001,\n"
        "      \"notes\": null\n"
        "    },\n"
        "    {\n"
        "      \"version\": \"0.9.1\",\n"
        "      \"from\": \"0.8.3\",\n"
        "      \"at\": 1767225600002,\n"
        "      \"notes\": \"Ünïcode notes\"\n"
        "    }\n"
        "  ]\n"
        "}");
    EXPECT_EQ(read_record(path), record);
    // Writing over the existing file with what was read from it must change no byte.
    QUV_ASSERT_OK(write_record(path, read_record(path)));
    EXPECT_EQ(read_file(path), text);
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "app-update.json.tmp"));
}

TEST(Record, writing_over_a_folder_fails_with_the_system_text)
{
    testing::TempFolder temp;
    std::filesystem::create_directories(temp.path() / "app-update.json");
    auto written = write_record(temp.path() / "app-update.json", Record {});
    ASSERT_FALSE(written);
    // The wording comes from the system and may differ, so only its presence is tested.
    EXPECT_FALSE(written.error().empty());
}

} // namespace
} // namespace quv::app_update
