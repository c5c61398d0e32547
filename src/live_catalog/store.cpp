/*
 * Keeps catalog records in two places: a bounded list in memory, the last remembered first, and
 * one JSON file for each item id. find looks in the list and then on disk, and overlays what the
 * local catalog says about the same id before it answers. remember only updates the list, while
 * persist writes the file. A recipe found earlier survives a fresh listing through keep_resolved.
 */
#include <algorithm>
#include <fstream>

#include "core/files/write_atomic.h"
#include "live_catalog/live_catalog.h"
#include "util/crypto/digest.h"
#include "util/json/read.h"
#include "util/json/record.h"

namespace quv::live_catalog {

namespace {

constexpr util::json::Record<LiveRecord, 2> live_record_record { "struct LiveRecord",
    {
        util::json::field<&LiveRecord::item>("item"),
        util::json::field<&LiveRecord::slug>("slug"),
    } };

std::optional<std::string> read_at_most(const std::filesystem::path& path, std::size_t limit)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes(limit, '\0');
    file.read(bytes.data(), std::streamsize(limit));
    // A file shorter than the limit sets eofbit and failbit, which is normal here; only badbit
    // means a read error. gcount then cuts the buffer to the bytes that came.
    if (file.bad())
        return std::nullopt;
    bytes.resize(std::size_t(file.gcount()));
    return bytes;
}

// An earlier version kept a registry recipe beside the site page a later
// listing gave as the source. That recipe never installs, so such a record is
// read without it and resolved again.
bool registry_recipe_beside_another_source(const core::Item& item)
{
    if (!item.install || !item.install->is_object())
        return false;
    auto provider = item.install->find("provider");
    return provider != item.install->end() && *provider == "clawhub"
        && item.install != core::clawhub_recipe(item);
}

} // namespace

void keep_resolved(LiveRecord& record, const LiveRecord& kept)
{
    // Fills a gap and never replaces a recipe. Slug and repository must both agree, or the recipe
    // could belong to another item.
    if (record.item.install || !kept.item.install || kept.slug != record.slug
        || kept.item.repo != record.item.repo)
        return;
    record.item.install = kept.item.install;
    // The source moves with the recipe, because a registry recipe only holds beside the source it
    // was built from.
    record.item.source = kept.item.source;
}

util::http::ClientSettings client_settings(const util::http::Endpoints& endpoints)
{
    return {
        .user_agent = "quvskills-desktop/0.5",
        .connect_timeout = std::chrono::seconds(3),
        // A peer that drips bytes must not hold a caller (and the counts
        // lock) for long.
        .total_timeout = std::chrono::seconds(15),
        .idle_timeout = std::chrono::seconds(7),
        .body_cap = max_body_bytes + 1,
        .ca_file = endpoints.ca_file,
    };
}

const util::json::Table<LiveRecord> LiveRecord::json_table = live_record_record;

LiveCatalog::LiveCatalog(std::filesystem::path folder, util::http::Client client,
    util::http::Endpoints endpoints, std::shared_ptr<const core::SharedCatalog> catalog,
    std::shared_ptr<const util::time::Clock> clock)
    : m_folder(std::move(folder))
    , m_client(std::move(client))
    , m_endpoints(std::move(endpoints))
    , m_catalog(std::move(catalog))
    , m_clock(std::move(clock))
{
}

const LocalIndex& LiveCatalog::index() const
{
    return m_index.get_or_init([this] { return build_index(m_catalog->items()); });
}

Result<std::shared_ptr<LiveCatalog>> LiveCatalog::create(const std::filesystem::path& state_folder,
    std::shared_ptr<const core::SharedCatalog> catalog, const util::http::Endpoints& endpoints,
    std::shared_ptr<const util::time::Clock> clock)
{
    auto client = QUV_TRY(util::http::Client::create(client_settings(endpoints)));
    return std::make_shared<LiveCatalog>(
        records_folder(state_folder), std::move(client), endpoints, std::move(catalog), std::move(clock));
}

std::filesystem::path LiveCatalog::record_path(std::string_view id) const
{
    // Hashing gives a file name of fixed length and plain characters, so slashes or other odd
    // characters in an id do not matter.
    return m_folder / (util::crypto::sha256_hex(util::crypto::ByteView(id)) + ".json");
}

// A record filed under a compiled-in id keeps the display fields the site
// gave, but never an older recipe than the program carries, nor other pick
// details.
LiveRecord LiveCatalog::with_local_install(LiveRecord record) const
{
    const auto& items = m_catalog->items();
    auto local = std::ranges::find(items, record.item.id, &core::Item::id);
    if (local == items.end())
        return record;
    if (local->install) {
        record.item.install = local->install;
        record.item.source = local->source;
    }
    // Set even when the local item has no pick, which clears one that came with the record.
    record.item.pick = local->pick;
    return record;
}

std::optional<LiveRecord> LiveCatalog::find(std::string_view id) const
{
    // The lock covers only the search of the list and ends before the file is read. If the lock
    // cannot be had, the file can still answer.
    if (auto records = m_records.lock()) {
        auto found = std::ranges::find(
            **records, id, [](const LiveRecord& record) -> std::string_view { return record.item.id; });
        if (found != (*records)->end())
            return with_local_install(*found);
    }
    auto stored = read_record_file(id);
    if (!stored)
        return std::nullopt;
    return with_local_install(std::move(*stored));
}

std::optional<LiveRecord> LiveCatalog::read_record_file(std::string_view id) const
{
    auto bytes = read_at_most(record_path(id), max_body_bytes);
    if (!bytes)
        return std::nullopt;
    auto record = util::json::read_text<LiveRecord>(*bytes);
    // The file name is only a hash, so the id inside must be compared with the one asked for. The
    // slug is checked again because it later goes into a page address.
    if (!record || record->item.id != id || !valid_slug(record->slug))
        return std::nullopt;
    if (registry_recipe_beside_another_source(record->item))
        record->item.install.reset();
    return std::move(*record);
}

Status LiveCatalog::persist(const LiveRecord& record) const
{
    return core::write_atomic(record_path(record.item.id), util::json::write_text(record));
}

void LiveCatalog::remember(LiveRecord record)
{
    auto records = m_records.lock();
    if (!records)
        return;
    auto& list = **records;
    auto same = std::ranges::find(list, record.item.id, [](const LiveRecord& kept) { return kept.item.id; });
    if (same != list.end()) {
        // Must come before the erase, because same points into the list. Replacing a record leaves
        // the length as it was, so this path needs no trimming.
        keep_resolved(record, *same);
        list.erase(same);
        list.push_front(std::move(record));
        return;
    }
    list.push_front(std::move(record));
    // New records enter at the front, so the back holds the one remembered longest ago.
    while (list.size() > max_records)
        list.pop_back();
}

std::optional<std::string> LiveCatalog::live_slug(std::string_view id) const
{
    // An id with the live prefix carries its slug, so neither the list nor the disk is needed.
    if (id.starts_with(live_id_prefix) && valid_slug(id.substr(live_id_prefix.size())))
        return std::string(id.substr(live_id_prefix.size()));
    if (auto record = find(id))
        return std::move(record->slug);
    return std::nullopt;
}

} // namespace quv::live_catalog
