/*
 * Turns the manifest text into an offer, an empty result or a failure with its reason. The text is
 * read through the two record tables into typed fields and once more as generic JSON, which
 * travels along in the result. The checks run in a fixed order: version, comparison with the
 * running one, platform entry, address. A manifest that is not newer therefore ends as "no update"
 * even if its entry for this platform is missing or bad.
 */
#include "app_update/updater/manifest.h"

#include <map>

#include <fmt/format.h>

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/url/url.h"

namespace quv::app_update {
namespace {

using util::json::field;
using util::json::Presence;

struct PlatformEntry {
    std::string url;
    std::string signature;

    static const util::json::Table<PlatformEntry> json_table;
};

struct Manifest {
    std::string version;
    std::optional<std::string> notes;
    std::map<std::string, PlatformEntry> platforms;

    static const util::json::Table<Manifest> json_table;
};

constexpr util::json::Record<PlatformEntry, 2> entry_record { "struct PlatformEntry",
    {
        field<&PlatformEntry::url>("url"),
        field<&PlatformEntry::signature>("signature"),
    } };

constexpr util::json::Record<Manifest, 3> manifest_record { "struct Manifest",
    {
        field<&Manifest::version>("version"),
        field<&Manifest::notes>("notes", Presence::defaulted),
        field<&Manifest::platforms>("platforms", Presence::defaulted),
    } };

// Defined down here because the record takes pointers to the struct's members, which needs the
// complete struct.
const util::json::Table<PlatformEntry> PlatformEntry::json_table = entry_record;

const util::json::Table<Manifest> Manifest::json_table = manifest_record;

} // namespace

std::string_view platform_key()
{
#if defined(__x86_64__)
    return "linux-x86_64";
#elif defined(__aarch64__)
    return "linux-aarch64";
#else
#error "releases are built for x86_64 and aarch64 only"
#endif
}

Result<std::optional<Update>> read_manifest(std::string_view text, const Version& current)
{
    auto manifest = util::json::read_text<Manifest>(text);
    if (!manifest)
        return fail("the update manifest could not be read: " + manifest.error());
    auto raw = QUV_TRY(util::json::read_text<nlohmann::json>(text));
    auto version = parse(manifest->version);
    if (!version)
        return fail(fmt::format("the update manifest has an invalid version: {}", manifest->version));
    // An equal version is no update either. Build metadata counts: against 0.8.3, 0.8.3+1 is newer
    // and is offered.
    if (!(*version > current))
        return std::optional<Update>();
    auto entry = manifest->platforms.find(std::string(platform_key()));
    if (entry == manifest->platforms.end())
        return fail(fmt::format("the update manifest has no release for {}", platform_key()));
    auto url = util::url::Url::parse(entry->second.url);
    if (!url || url->scheme() != "https")
        return fail(fmt::format("the update's address is not an https address: {}", entry->second.url));
    // `version` keeps the manifest's own spelling, such as a leading "v", while `url` is the
    // parsed address written out again.
    return std::optional<Update>(Update {
        .version = manifest->version,
        .notes = manifest->notes,
        .raw = std::move(raw),
        .url = url->href(),
        .signature = entry->second.signature,
    });
}

} // namespace quv::app_update
