/*
 * Records entries in call order and has libarchive turn them into a gzip-compressed tar held in a
 * string. The adding methods only store a description and return the builder for chaining; names
 * and link targets are kept as given. All writing happens in build(), which changes no entry and
 * so can be called again after more are added.
 */
#include "fakes/archive/tar_builder.h"

#include <archive.h>
#include <archive_entry.h>
#include <stdexcept>

namespace quv::fakes {

TarBuilder& TarBuilder::file(std::string name, std::string data, std::uint32_t mode)
{
    m_entries.push_back({ std::move(name), AE_IFREG, mode, std::move(data), {} });
    return *this;
}

TarBuilder& TarBuilder::folder(std::string name)
{
    m_entries.push_back({ std::move(name), AE_IFDIR, 0755, {}, {} });
    return *this;
}

TarBuilder& TarBuilder::symlink(std::string name, std::string target)
{
    m_entries.push_back({ std::move(name), AE_IFLNK, 0777, {}, std::move(target) });
    return *this;
}

TarBuilder& TarBuilder::hardlink(std::string name, std::string target)
{
    // Typed as a regular file; the final `true` is what makes build() treat the target as a hard
    // link.
    m_entries.push_back({ std::move(name), AE_IFREG, 0644, {}, std::move(target), true });
    return *this;
}

TarBuilder& TarBuilder::fifo(std::string name)
{
    m_entries.push_back({ std::move(name), AE_IFIFO, 0644, {}, {} });
    return *this;
}

std::string TarBuilder::build() const
{
    // Room for every entry stored uncompressed, with headers to spare.
    std::size_t room = 1 << 20;
    // The writer gets a fixed block of memory that cannot grow. Two entries of 100 bytes reserve
    // 1048576 + 2 * 1124 = 1050824 bytes.
    for (const auto& entry : m_entries)
        room += entry.data.size() + 1024;
    std::string out(room, '\0');
    std::size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    archive_write_set_format_pax_restricted(writer);
    if (archive_write_open_memory(writer, out.data(), out.size(), &used) != ARCHIVE_OK)
        throw std::runtime_error("cannot open the tar writer");
    for (const auto& spec : m_entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, spec.name.c_str());
        archive_entry_set_filetype(entry, spec.type);
        archive_entry_set_perm(entry, spec.mode);
        archive_entry_set_size(entry, static_cast<la_int64_t>(spec.data.size()));
        // Hard links are told apart by the flag, symbolic links by the type.
        if (spec.hard_link)
            archive_entry_set_hardlink(entry, spec.link.c_str());
        else if (spec.type == AE_IFLNK)
            archive_entry_set_symlink(entry, spec.link.c_str());
        archive_write_header(writer, entry);
        if (!spec.data.empty())
            archive_write_data(writer, spec.data.data(), spec.data.size());
        archive_entry_free(entry);
    }
    // Closing writes the end of the archive and the last compressed bytes, so `used` is final only
    // after this, and the string is cut to it afterwards.
    archive_write_close(writer);
    archive_write_free(writer);
    out.resize(used);
    return out;
}

} // namespace quv::fakes
