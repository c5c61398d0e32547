#pragma once

// A reader of zip archives held in memory, down to what the skill extraction
// checks before it trusts an entry: the name's raw bytes, the compressed size
// the archive records, the Unix mode in the external attributes, and the
// entries in central-directory order. libarchive hides the first three (its
// names pass through the process locale), so the central directory is read
// here and the data is inflated with zlib.
//
// Not a general archive library: no multi-disk archives, no encryption, and
// only the stored and deflate methods, which is what GitHub and the skills
// registry produce.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/result/result.h"

namespace quv::core {

struct ZipEntry {
    // The name's bytes as stored; see `decode_zip_name`.
    std::string name;
    std::uint16_t flags { 0 };
    std::uint16_t method { 0 };
    std::uint32_t crc32 { 0 };
    std::uint64_t compressed_size { 0 };
    std::uint64_t uncompressed_size { 0 };
    std::uint64_t local_header_offset { 0 };
    // The system byte of "version made by" (3 is Unix).
    std::uint8_t made_by { 0 };
    std::uint32_t external_attributes { 0 };

    // The Unix file mode recorded for the entry (upper half of the external
    // attributes), only for entries made on Unix.
    [[nodiscard]] std::optional<std::uint32_t> unix_mode() const;
};

class ZipReader {
public:
    // Finds the end of the central directory (zip64 included); fails with
    // "invalid Zip archive: ..." when there is none.
    [[nodiscard]] static Result<ZipReader> open(std::string_view bytes);

    // The number of entries the archive declares, folders included.
    [[nodiscard]] std::uint64_t entry_count() const { return m_entry_count; }

    // The next entry of the central directory, in order. Call at most
    // `entry_count()` times.
    [[nodiscard]] Result<ZipEntry> next_entry();

    // The entry's contents, decompressed, stopping once `limit` bytes are
    // out: a longer entry answers exactly `limit` bytes. A whole entry is
    // checked against its CRC-32.
    [[nodiscard]] Result<std::string> read(const ZipEntry& entry, std::uint64_t limit) const;

private:
    ZipReader(std::string_view bytes, std::uint64_t entry_count, std::uint64_t directory_offset)
        : m_bytes(bytes)
        , m_entry_count(entry_count)
        , m_cursor(directory_offset)
    {
    }

    std::string_view m_bytes;
    std::uint64_t m_entry_count;
    std::uint64_t m_cursor;
};

// An entry name as text: its bytes when they are valid UTF-8, else the bytes
// read as code page 437 (the zip format's original character set).
[[nodiscard]] std::string decode_zip_name(std::string_view bytes);

} // namespace quv::core
