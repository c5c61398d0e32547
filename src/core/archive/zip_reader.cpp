/*
 * Reads a zip archive held in memory by walking its records by offset. Opening finds the end
 * record by scanning backwards, takes the entry count and directory offset from it or from its
 * zip64 counterpart, and sets a cursor that each successful `next_entry` moves to the following
 * header. `read` then takes such an entry and follows its local header offset to the data, which
 * it copies or inflates. The reader holds a view of the archive, so those bytes must outlive it.
 * Offsets taken from the archive are range-checked before the bytes there are read.
 */
#include "core/archive/zip_reader.h"

#include <algorithm>

#include <fmt/format.h>
#include <zlib.h>

namespace quv::core {

namespace {

constexpr std::uint32_t end_signature = 0x06054b50;
constexpr std::uint32_t zip64_locator_signature = 0x07064b50;
constexpr std::uint32_t zip64_end_signature = 0x06064b50;
constexpr std::uint32_t central_signature = 0x02014b50;
constexpr std::uint32_t local_signature = 0x04034b50;
constexpr std::size_t end_record_size = 22;
constexpr std::size_t central_header_size = 46;
constexpr std::size_t local_header_size = 30;
constexpr std::uint16_t zip64_extra_tag = 0x0001;
constexpr std::uint16_t encrypted_flag = 0x0001;
constexpr std::uint16_t method_stored = 0;
constexpr std::uint16_t method_deflate = 8;
constexpr std::uint8_t system_unix = 3;

auto invalid(std::string_view what)
{
    return fail(fmt::format("invalid Zip archive: {}", what));
}

// Little-endian fields at an offset, checked against the end of the bytes.
class Bytes {
public:
    explicit Bytes(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    // Subtracting instead of adding keeps a huge size from wrapping round. In 100 bytes, offset 90
    // with a size of 2^64 - 1 would sum to 89 and seem to fit, while here the size is compared
    // with the 10 bytes left.
    bool has(std::uint64_t offset, std::uint64_t size) const
    {
        return offset <= m_bytes.size() && size <= m_bytes.size() - offset;
    }

    // Starts at the highest byte and shifts each lower one in, so the bytes 50 4b 05 06 give
    // 0x06054b50. There is no range check here: callers establish the range with `has` or the
    // known size first.
    std::uint64_t number(std::uint64_t offset, int size) const
    {
        std::uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(m_bytes[offset + i]);
        return value;
    }
    std::uint16_t u16(std::uint64_t offset) const { return static_cast<std::uint16_t>(number(offset, 2)); }
    std::uint32_t u32(std::uint64_t offset) const { return static_cast<std::uint32_t>(number(offset, 4)); }
    std::uint64_t u64(std::uint64_t offset) const { return number(offset, 8); }

    std::string_view slice(std::uint64_t offset, std::uint64_t size) const
    {
        return m_bytes.substr(offset, size);
    }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::string_view m_bytes;
};

std::optional<std::uint64_t> find_end_record(const Bytes& bytes)
{
    if (bytes.size() < end_record_size)
        return std::nullopt;
    // The record ends with a comment of at most 65,535 bytes.
    std::uint64_t last = bytes.size() - end_record_size;
    // Searching from the back finds the end record closest to the end of the file. For a
    // 100,000-byte archive the offsets run from 99,978 down to 34,443. With exactly 22 bytes, only
    // offset 0 is tried.
    std::uint64_t first = last > 0xFFFF ? last - 0xFFFF : 0;
    for (std::uint64_t offset = last + 1; offset-- > first;) {
        if (bytes.u32(offset) == end_signature)
            return offset;
    }
    return std::nullopt;
}

// Reads the zip64 values that replace 0xFFFF... markers in a central
// directory header, in the order the format fixes.
Status apply_zip64_extra(std::string_view extra, ZipEntry& entry)
{
    Bytes fields(extra);
    std::uint64_t offset = 0;
    while (fields.has(offset, 4)) {
        std::uint16_t tag = fields.u16(offset);
        std::uint16_t size = fields.u16(offset + 2);
        if (!fields.has(offset + 4, size))
            return invalid("extra field extends past its header");
        if (tag == zip64_extra_tag) {
            std::uint64_t at = offset + 4;
            std::uint64_t end = at + size;
            // Only fields holding the marker have a value in the extra field, so `at` advances for
            // those alone. If just the compressed size is marked, the first 8 bytes belong to it,
            // not to the uncompressed size.
            for (std::uint64_t* value :
                { &entry.uncompressed_size, &entry.compressed_size, &entry.local_header_offset }) {
                if (*value != 0xFFFFFFFF)
                    continue;
                if (at + 8 > end)
                    return invalid("zip64 extra field is too short");
                *value = fields.u64(at);
                at += 8;
            }
        }
        offset += 4 + size;
    }
    return {};
}

// Inflates until the stream ends or `limit` bytes are out, whichever comes first. Stopping at the
// limit is a success, and a limit of 0 gives an empty string without looking at the data.
Result<std::string> inflate_entry(std::string_view data, const ZipEntry& entry, std::uint64_t limit)
{
    z_stream stream {};
    // Negative window bits tell zlib to expect raw deflate data, which is what zip stores, without
    // a zlib header or trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return fail("could not start decompression");
    std::string out;
    std::string chunk(64 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (out.size() < limit) {
        // Capping the output space keeps the result from passing the limit. With a limit of
        // 100,000, the first round offers 65,536 bytes and the second at most 34,464.
        std::uint64_t room = std::min<std::uint64_t>(chunk.size(), limit - out.size());
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk.data(), room - stream.avail_out);
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK) {
            std::string reason = stream.msg ? stream.msg : "corrupt deflate stream";
            inflateEnd(&stream);
            return fail(fmt::format("invalid Zip archive: {} in {}", reason, entry.name));
        }
        // Input used up with output space to spare means the stream stopped before its end marker.
        // A full chunk proves nothing, since zlib may still hold output for the next round.
        if (stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            return fail(fmt::format("invalid Zip archive: compressed data of {} ends early", entry.name));
        }
    }
    inflateEnd(&stream);
    return out;
}

} // namespace

std::optional<std::uint32_t> ZipEntry::unix_mode() const
{
    if (made_by != system_unix || external_attributes == 0)
        return std::nullopt;
    // For example, 0x81A40000 gives 0x81A4, octal 100644: a regular file with mode 644.
    return external_attributes >> 16;
}

Result<ZipReader> ZipReader::open(std::string_view data)
{
    Bytes bytes(data);
    auto end = find_end_record(bytes);
    if (!end)
        return invalid("could not find central directory end");
    // The end record was found with its 22 bytes inside the archive, so its fixed fields need no
    // further range check.
    std::uint64_t count = bytes.u16(*end + 10);
    std::uint64_t directory_offset = bytes.u32(*end + 16);
    if (bytes.u16(*end + 4) != 0 || bytes.u16(*end + 6) != 0)
        return fail("unsupported Zip archive: multi-disk archives are not supported");

    if (count == 0xFFFF || directory_offset == 0xFFFFFFFF) {
        // The locator takes the 20 bytes just before the end record. Testing `*end` first keeps
        // the subtraction from wrapping below zero.
        if (*end < 20 || bytes.u32(*end - 20) != zip64_locator_signature)
            return invalid("zip64 end of central directory locator not found");
        std::uint64_t record = bytes.u64(*end - 20 + 8);
        if (!bytes.has(record, 56) || bytes.u32(record) != zip64_end_signature)
            return invalid("zip64 end of central directory record not found");
        count = bytes.u64(record + 32);
        directory_offset = bytes.u64(record + 48);
    }
    // A size of 0 checks the position alone, so an empty directory at the very end passes.
    // `next_entry` checks each header as it reaches it.
    if (!bytes.has(directory_offset, 0))
        return invalid("central directory lies outside the archive");
    return ZipReader(data, count, directory_offset);
}

Result<ZipEntry> ZipReader::next_entry()
{
    Bytes bytes(m_bytes);
    std::uint64_t at = m_cursor;
    if (!bytes.has(at, central_header_size) || bytes.u32(at) != central_signature)
        return invalid("invalid central directory file header");
    ZipEntry entry;
    entry.made_by = static_cast<std::uint8_t>(bytes.u16(at + 4) >> 8);
    entry.flags = bytes.u16(at + 8);
    entry.method = bytes.u16(at + 10);
    entry.crc32 = bytes.u32(at + 16);
    entry.compressed_size = bytes.u32(at + 20);
    entry.uncompressed_size = bytes.u32(at + 24);
    std::uint64_t name_size = bytes.u16(at + 28);
    std::uint64_t extra_size = bytes.u16(at + 30);
    std::uint64_t comment_size = bytes.u16(at + 32);
    entry.external_attributes = bytes.u32(at + 38);
    entry.local_header_offset = bytes.u32(at + 42);
    // Three 16-bit lengths added in 64 bits cannot overflow, and checking their sum once covers
    // the name and extra slices below.
    std::uint64_t variable = name_size + extra_size + comment_size;
    if (!bytes.has(at + central_header_size, variable))
        return invalid("central directory entry extends past the archive");
    entry.name = std::string(bytes.slice(at + central_header_size, name_size));
    auto zip64 = apply_zip64_extra(bytes.slice(at + central_header_size + name_size, extra_size), entry);
    if (!zip64)
        return fail(std::move(zip64).error());
    // Moved only after the whole header has been accepted, so a failed call leaves the cursor
    // where it was.
    m_cursor = at + central_header_size + variable;
    return entry;
}

// The limit alone bounds the output; the entry's declared uncompressed size is not consulted. The
// checksum is compared only for results shorter than the limit: with a limit of 100, 99 bytes are
// checked and 100 are not, as that length does not tell a whole entry from a cut one.
Result<std::string> ZipReader::read(const ZipEntry& entry, std::uint64_t limit) const
{
    Bytes bytes(m_bytes);
    std::uint64_t at = entry.local_header_offset;
    if (!bytes.has(at, local_header_size) || bytes.u32(at) != local_signature)
        return invalid("invalid local file header");
    if (entry.flags & encrypted_flag)
        return fail("unsupported Zip archive: encrypted files are not supported");
    // The name and extra lengths come from the local header because its extra field may differ
    // from the directory's. A header at 0 with a 5-byte name and no extra field puts the data at
    // 35. The compressed size comes from the directory entry, as a local header may leave it zero.
    std::uint64_t data_offset = at + local_header_size + bytes.u16(at + 26) + bytes.u16(at + 28);
    if (!bytes.has(data_offset, entry.compressed_size))
        return invalid("file data extends past the archive");
    std::string_view data = bytes.slice(data_offset, entry.compressed_size);

    std::string contents;
    if (entry.method == method_stored) {
        contents = std::string(data.substr(0, std::min<std::uint64_t>(data.size(), limit)));
    } else if (entry.method == method_deflate) {
        contents = QUV_TRY(inflate_entry(data, entry, limit));
    } else {
        return fail(
            fmt::format("unsupported Zip archive: compression method {} is not supported", entry.method));
    }
    // A cut entry cannot be checked; its caller refuses it for its size.
    if (contents.size() < limit) {
        auto crc
            = crc32(0L, reinterpret_cast<const Bytef*>(contents.data()), static_cast<uInt>(contents.size()));
        if (crc != entry.crc32)
            return fail(fmt::format("invalid Zip archive: invalid checksum of {}", entry.name));
    }
    return contents;
}

} // namespace quv::core
