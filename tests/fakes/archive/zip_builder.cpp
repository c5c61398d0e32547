/*
 * Collects entry descriptions in call order and lays them out in build(): a local header, name and
 * data for each entry, then the central directory, then the end record. The other adding methods
 * go through entry(), and nothing is compressed before build(). One loop pass fills both the local
 * header and the directory record, so their sizes, checksum and flags agree.
 */
#include "fakes/archive/zip_builder.h"

#include <cstdlib>
#include <stdexcept>

#include <zlib.h>

namespace quv::fakes {

namespace {

// Appends the low `size` bytes, least significant first, and drops higher ones silently:
// 0x04034b50 in 4 bytes becomes 50 4B 03 04.
void put(std::string& out, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        out += static_cast<char>(value & 0xFF);
        value >>= 8;
    }
}

std::string raw_deflate(const std::string& data)
{
    z_stream stream {};
    // Negative window bits select raw deflate without the zlib header and trailer, which is the
    // form zip method 8 holds.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    // deflateBound gives room for the whole result, so a single Z_FINISH call must end the stream.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

ZipBuilder& ZipBuilder::file(std::string name, std::string data, std::uint32_t mode)
{
    return entry({ std::move(name), std::move(data), mode });
}

ZipBuilder& ZipBuilder::stored(std::string name, std::string data)
{
    return entry({ .name = std::move(name), .data = std::move(data), .deflate = false });
}

ZipBuilder& ZipBuilder::folder(std::string name)
{
    // The mode holds the file type as well as the permissions: 040000 marks a directory.
    return entry({ .name = std::move(name), .unix_mode = 040755, .deflate = false });
}

ZipBuilder& ZipBuilder::symlink(std::string name, std::string target)
{
    // A symbolic link keeps its target as the entry's data, and 0120000 in the mode marks it as a
    // link.
    return entry(
        { .name = std::move(name), .data = std::move(target), .unix_mode = 0120777, .deflate = false });
}

ZipBuilder& ZipBuilder::entry(ZipEntrySpec spec)
{
    m_entries.push_back(std::move(spec));
    return *this;
}

std::string ZipBuilder::build() const
{
    std::string archive;
    std::string directory;
    for (const auto& spec : m_entries) {
        std::string compressed = spec.deflate ? raw_deflate(spec.data) : spec.data;
        // The checksum covers the uncompressed data, whichever method is used.
        auto crc = crc32(
            0L, reinterpret_cast<const Bytef*>(spec.data.data()), static_cast<uInt>(spec.data.size()));
        std::uint16_t method = spec.deflate ? 8 : 0;
        std::uint16_t flags = spec.utf8_flag ? 0x0800 : 0;
        // Taken before the local header is appended, since the directory record must point at its
        // first byte.
        std::uint64_t offset = archive.size();

        put(archive, 0x04034b50, 4);
        put(archive, 20, 2);
        put(archive, flags, 2);
        put(archive, method, 2);
        put(archive, 0, 4); // time and date
        put(archive, crc, 4);
        put(archive, compressed.size(), 4);
        put(archive, spec.data.size(), 4);
        put(archive, spec.name.size(), 2);
        put(archive, 0, 2);
        archive += spec.name;
        archive += compressed;

        // The high byte 3 names Unix as the host, which tells readers to look for a mode in the
        // upper 16 bits of the attributes: 0100644 is 0x81A4 and becomes 0x81A40000.
        std::uint16_t made_by = spec.unix_mode ? (3 << 8) | 20 : 20;
        std::uint32_t attributes = spec.unix_mode ? (*spec.unix_mode << 16) : 0;
        put(directory, 0x02014b50, 4);
        put(directory, made_by, 2);
        put(directory, 20, 2);
        put(directory, flags, 2);
        put(directory, method, 2);
        put(directory, 0, 4);
        put(directory, crc, 4);
        put(directory, compressed.size(), 4);
        put(directory, spec.data.size(), 4);
        put(directory, spec.name.size(), 2);
        put(directory, 0, 2); // extra
        put(directory, 0, 2); // comment
        put(directory, 0, 2); // disk
        put(directory, 0, 2); // internal attributes
        put(directory, attributes, 4);
        put(directory, offset, 4);
        directory += spec.name;
    }
    // The end record counts entries in two bytes; 65536 would be written as 0.
    if (m_entries.size() > 0xFFFF)
        throw std::length_error("zip builder: too many entries for a plain end record");
    std::uint64_t directory_offset = archive.size();
    archive += directory;
    put(archive, 0x06054b50, 4);
    put(archive, 0, 2);
    put(archive, 0, 2);
    put(archive, m_entries.size(), 2);
    put(archive, m_entries.size(), 2);
    put(archive, directory.size(), 4);
    put(archive, directory_offset, 4);
    put(archive, 0, 2);
    return archive;
}

ZipBuilder github_archive(const std::vector<std::pair<std::string, std::string>>& files)
{
    // Only the top folder gets an entry of its own; deeper folders are implied by the file paths.
    ZipBuilder builder;
    builder.folder("repo-0123456/");
    for (const auto& [path, data] : files)
        builder.file("repo-0123456/" + path, data);
    return builder;
}

} // namespace quv::fakes
