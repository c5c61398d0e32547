/*
 * Reads archives made by libarchive and by the tests' own builder, some of them damaged by hand. A
 * reader is opened on the bytes, next_entry() is called up to entry_count() times, and read()
 * fetches an entry's data up to a given limit. Errors appear at different steps: a cut archive
 * fails in open(), while a bad checksum or local header is noticed only in read().
 */
#include <string>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include "core/archive/zip_reader.h"
#include "fakes/archive/zip_builder.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

// The mode carries the file type as well as the permissions. With a link target set, the entry is
// written as a link and its data is left empty.
struct WrittenEntry {
    std::string name;
    std::string data;
    unsigned mode;
    const char* link_target = nullptr;
};

// An archive written by libarchive, an archiver independent of the reader
// and of the tests' own builder.
std::string libarchive_zip(const std::vector<WrittenEntry>& entries, const char* options = nullptr)
{
    // libarchive writes into this fixed buffer and does not grow it, so an archive must fit in 4
    // MiB.
    std::string out(4 * 1024 * 1024, '\0');
    size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    if (options) {
        EXPECT_EQ(archive_write_set_options(writer, options), ARCHIVE_OK) << archive_error_string(writer);
    }
    EXPECT_EQ(archive_write_open_memory(writer, out.data(), out.size(), &used), ARCHIVE_OK);
    for (const auto& written : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, written.name.c_str());
        archive_entry_set_mode(entry, written.mode);
        // These fields go into the header, so they must be set before archive_write_header is
        // called.
        if (written.link_target)
            archive_entry_set_symlink(entry, written.link_target);
        else
            archive_entry_set_size(entry, static_cast<la_int64_t>(written.data.size()));
        EXPECT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << archive_error_string(writer);
        if (!written.data.empty())
            archive_write_data(writer, written.data.data(), written.data.size());
        archive_entry_free(entry);
    }
    // Closing writes the central directory and brings the used count up to date, so it must come
    // before the buffer is cut to that size.
    archive_write_close(writer);
    archive_write_free(writer);
    out.resize(used);
    return out;
}

// Takes the entries in order and reads each before moving to the next. The limit of 1 << 20 =
// 1,048,576 bytes is well above the largest test entry of 100,000, so no data is cut.
Result<std::vector<std::pair<ZipEntry, std::string>>> read_all(std::string_view archive)
{
    auto reader = QUV_TRY(ZipReader::open(archive));
    std::vector<std::pair<ZipEntry, std::string>> entries;
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i) {
        auto entry = QUV_TRY(reader.next_entry());
        auto data = QUV_TRY(reader.read(entry, 1 << 20));
        entries.emplace_back(std::move(entry), std::move(data));
    }
    return entries;
}

class ZipReaderInterop : public ::testing::TestWithParam<const char*> { };

TEST_P(ZipReaderInterop, ReadsWhatLibarchiveWrites)
{
    // Every seventh byte is replaced by a changing letter, so that the content is not one uniform
    // run and misplaced data would show.
    std::string text(100'000, 'x');
    for (std::size_t i = 0; i < text.size(); i += 7)
        text[i] = static_cast<char>('a' + i % 26);
    auto archive = libarchive_zip(
        { { "top/SKILL.md", "# hello", AE_IFREG | 0644 }, { "top/run.sh", text, AE_IFREG | 0755 },
            { "top/link", "", AE_IFLNK | 0777, "SKILL.md" } },
        GetParam());

    QUV_ASSERT_OK_AND_ASSIGN(auto entries, read_all(archive));

    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first.name, "top/SKILL.md");
    EXPECT_EQ(entries[0].second, "# hello");
    EXPECT_EQ(entries[0].first.unix_mode(), AE_IFREG | 0644);
    EXPECT_EQ(entries[1].second, text);
    EXPECT_EQ(entries[1].first.unix_mode(), AE_IFREG | 0755);
    // The mask 0170000 keeps only the file type; the permissions of a link are not compared. The
    // data of a link is its target.
    EXPECT_EQ(*entries[2].first.unix_mode() & 0170000, static_cast<unsigned>(AE_IFLNK));
    EXPECT_EQ(entries[2].second, "SKILL.md");
}

INSTANTIATE_TEST_SUITE_P(Options, ZipReaderInterop,
    ::testing::Values(nullptr, "zip:compression=store", "zip:zip64"), [](const auto& info) {
        // A null option string stands for the default settings. Test names may not contain ':' or
        // '=', so "zip:compression=store" becomes "zip_compression_store".
        std::string name = info.param ? info.param : "default";
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(ZipReader, ReadStopsAtTheLimit)
{
    // Reading 10 of 1000 bytes is a success and raises no checksum error for the part left unread.
    // The second pass shows that a partly read entry does not disturb the next one.
    auto archive
        = fakes::ZipBuilder().file("a", std::string(1000, 'a')).stored("b", std::string(1000, 'b')).build();
    auto reader = QUV_MUST(ZipReader::open(archive));
    for (int i = 0; i < 2; ++i) {
        auto entry = QUV_MUST(reader.next_entry());
        QUV_ASSERT_OK_AND_ASSIGN(std::string head, reader.read(entry, 10));
        EXPECT_EQ(head.size(), 10u);
    }
}

TEST(ZipReader, DamagedDataFailsTheChecksum)
{
    // Stored data appears literally in the archive, so find() can locate it. "tampered" has the
    // same 8 letters as "original" in number, which keeps sizes and offsets right and leaves only
    // the checksum wrong.
    auto archive = fakes::ZipBuilder().stored("a.txt", "original").build();
    archive.replace(archive.find("original"), 8, "tampered");
    auto reader = QUV_MUST(ZipReader::open(archive));
    auto entry = QUV_MUST(reader.next_entry());
    QUV_ASSERT_ERROR(reader.read(entry, 100), "invalid Zip archive: invalid checksum of a.txt");
}

TEST(ZipReader, ACutArchiveIsRefused)
{
    auto archive = fakes::ZipBuilder().file("a.txt", "data").build();
    // The closing record of a zip without a comment is 22 bytes long, so cutting 30 removes it
    // whole.
    QUV_ASSERT_ERROR(ZipReader::open(archive.substr(0, archive.size() - 30)),
        "invalid Zip archive: could not find central directory end");
    QUV_ASSERT_ERROR(ZipReader::open(""), "invalid Zip archive: could not find central directory end");
}

TEST(ZipReader, AnEntryPointingOutsideTheArchiveIsRefused)
{
    auto archive = fakes::ZipBuilder().file("a.txt", "data").build();
    // Make the central directory claim a local header far beyond the end.
    auto directory = archive.find("PK\x01\x02");
    // Byte 42 is the lowest of the four little-endian bytes of the local header offset, so 0
    // becomes 127, past the end of this tiny archive. Opening and listing use only the central
    // directory and still succeed.
    archive[directory + 42] = '\x7f';
    auto reader = QUV_MUST(ZipReader::open(archive));
    auto entry = QUV_MUST(reader.next_entry());
    QUV_ASSERT_ERROR(reader.read(entry, 100), "invalid Zip archive: invalid local file header");
}

} // namespace
} // namespace quv::core
