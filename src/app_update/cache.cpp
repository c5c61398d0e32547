/*
 * Names, reads back and empties the update cache folder, and shapes the notes and date shown with
 * a release. The bundle's file name is built from the version and the architecture of this build,
 * and read_cache builds it again to test what the description claims, so both must go on using
 * bundle_file_name. prune_cache takes the same description to know which bundle stays.
 */
#include "app_update/cache.h"

#include <cerrno>
#include <sys/stat.h>

#include "app_update/state_file.h"
#include "core/files/file_status.h"
#include "core/files/open_regular.h"
#include "core/files/os_error.h"
#include "util/json/record.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::app_update {
namespace {

using util::json::field;
using util::json::Presence;

// Only the two optional fields are defaulted. An install needs the other three: version and file
// lead to the bundle, raw restores the update.
constexpr util::json::Record<Cached, 5> cached_record { "struct Cached",
    {
        field<&Cached::version>("version"),
        field<&Cached::notes>("notes", Presence::defaulted),
        field<&Cached::date>("date", Presence::defaulted),
        field<&Cached::file>("file"),
        field<&Cached::raw>("raw"),
    } };

constexpr std::string_view debian_architecture()
{
#if defined(__x86_64__)
    return "amd64";
#elif defined(__aarch64__)
    return "arm64";
#else
#error "releases are built for amd64 and arm64 only"
#endif
}

} // namespace

const util::json::Table<Cached> Cached::json_table = cached_record;

std::string bundle_file_name(const Version& version)
{
    return "QUV-skills_" + version.text() + "_" + std::string(debian_architecture()) + ".tar.gz";
}

std::optional<Cached> read_cache(const std::filesystem::path& updates, const Version& current)
{
    auto cached = read_state_file<Cached>(updates / pending_file);
    if (!cached)
        return std::nullopt;
    auto version = parse(cached->version);
    // A bundle of the running version counts as none: with 1.4.0 running, a cached 1.4.0 is passed
    // over and a cached 1.5.0 goes on to the file checks.
    if (!version || !(*version > current))
        return std::nullopt;
    // The name must equal the built one, so a description cannot point at some other file or path.
    if (cached->file != bundle_file_name(*version))
        return std::nullopt;
    if (!core::regular_file_at(updates / cached->file))
        return std::nullopt;
    return cached;
}

Result<std::string> read_bundle(const std::filesystem::path& file)
{
    auto opened = QUV_TRY(core::open_regular(file));
    if (!opened)
        return fail(core::os_error_text(ENOENT));
    // The size is asked of the opened file, not of the path, so it belongs to the file that is
    // then read. A bundle of exactly bundle_limit bytes still passes.
    struct stat status { };
    if (::fstat(opened->get(), &status) == 0 && static_cast<std::uint64_t>(status.st_size) > bundle_limit)
        return fail(std::string(bundle_too_large));
    return core::read_whole(*opened, file, bundle_limit);
}

void prune_cache(const std::filesystem::path& updates, const Cached* keep)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(updates, error);
    if (error)
        return;
    for (const auto& entry : entries) {
        std::error_code status_error;
        // The status of the entry itself is taken, so a link to a folder is removed as a link and
        // its target is left alone.
        if (entry.symlink_status(status_error).type() == std::filesystem::file_type::directory)
            continue;
        if (status_error)
            continue;
        auto name = util::text::lossy_utf8(entry.path().filename().string());
        // Without a kept download the description goes too, as does a partial download in either
        // case.
        if (keep && (name == keep->file || name == pending_file))
            continue;
        std::error_code ignored;
        std::filesystem::remove(entry.path(), ignored);
    }
}

std::optional<std::string> clip_notes(const std::optional<std::string>& notes)
{
    if (!notes)
        return std::nullopt;
    // Trimming comes before the cut, so leading white space does not use up the limit.
    auto trimmed = util::text::trim(*notes);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(util::text::first_code_points(trimmed, notes_limit));
}

std::optional<std::string> publication_date(const nlohmann::json& manifest)
{
    if (!manifest.is_object())
        return std::nullopt;
    auto date = manifest.find("pub_date");
    if (date == manifest.end() || !date->is_string())
        return std::nullopt;
    return date->get<std::string>();
}

} // namespace quv::app_update
