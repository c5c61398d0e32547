/*
 * Walks a zip archive once, in order, and turns the entries that belong to the skill into a list
 * of paths, bytes and executable flags. Both public functions share one loop and differ in how an
 * entry name maps to a path. Names are settled before contents are read, and sizes are checked
 * both before and after unpacking. One bad entry among the skill's own refuses the whole archive,
 * so a caller gets a full list or a failure.
 */
#include "core/archive/extract.h"

#include <optional>
#include <set>

#include "core/archive/archive_limits.h"
#include "core/archive/zip_reader.h"
#include "core/files/path_rules.h"
#include "util/text/unicode.h"

namespace quv::core {

namespace {

// The file type sits in the high bits of a Unix mode, so a link with mode 0120777 masks to
// 0120000, whatever its permissions.
constexpr std::uint32_t file_type_mask = 0170000;
constexpr std::uint32_t symbolic_link_type = 0120000;
constexpr std::uint32_t owner_execute = 0100;

enum class Layout {
    // GitHub: one top folder, then the repository; a recipe directory picks
    // a subtree.
    UnderTopFolder,
    // Registry: the skill's files at the root, beside the registry's own
    // "_meta.json".
    Flat,
};

// The relative path an entry lands at, or none when the entry is not part of
// the skill.
std::optional<std::string> relative_path(std::string name, Layout layout, std::string_view prefix)
{
    if (layout == Layout::Flat) {
        if (name == "_meta.json")
            return std::nullopt;
        return name;
    }
    // With prefix "skills/x/", "repo-1/skills/x/SKILL.md" loses "repo-1/" and then the prefix,
    // leaving "SKILL.md". A name without a slash lies outside the top folder and is dropped.
    auto slash = name.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    std::string_view rest = std::string_view(name).substr(slash + 1);
    if (!rest.starts_with(prefix))
        return std::nullopt;
    return std::string(rest.substr(prefix.size()));
}

Result<std::vector<ExtractedFile>> extract(std::string_view archive, Layout layout, std::string_view prefix)
{
    auto reader = QUV_TRY(ZipReader::open(archive));
    // The count covers folders and skipped entries too, which bounds the loop itself.
    if (reader.entry_count() > archive_limits::entries)
        return fail("Arşiv çok fazla dosya içeriyor.");

    std::vector<ExtractedFile> files;
    std::set<std::string> seen;
    std::uint64_t accepted = 0;
    for (std::uint64_t index = 0; index < reader.entry_count(); ++index) {
        ZipEntry entry = QUV_TRY(reader.next_entry());
        if (entry.name.ends_with('/') || entry.name.ends_with('\\'))
            continue;
        auto path = relative_path(decode_zip_name(entry.name), layout, prefix);
        // Skipping comes before the checks below, so a symbolic link elsewhere in the repository
        // does not refuse this skill.
        if (!path)
            continue;
        if (auto safe = safe_relative(*path); !safe)
            return fail(std::move(safe).error());
        auto mode = entry.unix_mode();
        if (mode && (*mode & file_type_mask) == symbolic_link_type)
            return fail("Arşiv sembolik bağlantı içeriyor.");
        // Names are compared in lower case because "README.md" and "readme.md" would be one file
        // on a case-insensitive file system.
        if (!seen.insert(util::text::to_lower(*path)).second)
            return fail("Arşivde çakışan dosya adları var.");
        // A cheap test that turns down an entry before it is unpacked. The unpacked size can be
        // far larger, so it is tested again after reading.
        if (entry.compressed_size > archive_limits::file_bytes
            || accepted + entry.compressed_size > archive_limits::total_bytes)
            return fail("Skill boyutu sınırı aşıldı.");

        // The extra byte lets a file of exactly 20,971,520 bytes pass while a longer one can still
        // be seen to exceed the limit.
        std::string bytes = QUV_TRY(reader.read(entry, archive_limits::file_bytes + 1));
        if (bytes.size() > archive_limits::file_bytes)
            return fail("Skill dosyası çok büyük.");
        if (accepted + bytes.size() > archive_limits::total_bytes)
            return fail("Skill boyutu sınırı aşıldı.");
        accepted += bytes.size();
        bool executable = mode && (*mode & owner_execute);
        files.push_back({ std::move(*path), std::move(bytes), executable });
    }
    // The match is exact and at the root: "skill.md" or "docs/SKILL.md" does not satisfy it.
    for (const auto& file : files) {
        if (file.path == "SKILL.md")
            return files;
    }
    return fail("Arşivde SKILL.md bulunamadı.");
}

} // namespace

Result<std::vector<ExtractedFile>> extract_skill(std::string_view archive, std::string_view directory)
{
    std::string prefix;
    if (directory != ".") {
        if (auto safe = safe_relative(directory); !safe)
            return fail(std::move(safe).error());
        // The closing slash keeps "skills/a" from also matching "skills/ab/SKILL.md". For "." the
        // prefix stays empty and matches every path.
        prefix = std::string(directory) + "/";
    }
    return extract(archive, Layout::UnderTopFolder, prefix);
}

Result<std::vector<ExtractedFile>> extract_skill_flat(std::string_view package)
{
    return extract(package, Layout::Flat, "");
}

} // namespace quv::core
