/*
 * Keeps the answers of earlier pin checks in one JSON file. Each store is a full read, change and
 * write of that file, with no lock and no copy held in memory between calls.
 */
#include "pin_check/cache.h"

#include "core/files/read_optional.h"
#include "core/files/write_atomic.h"
#include "util/json/read.h"
#include "util/json/record.h"

namespace quv::pin_check {

namespace {

using util::json::field;

constexpr util::json::Record<Cached, 2> cached_record { "struct Cached",
    {
        field<&Cached::reachable>("reachable"),
        field<&Cached::at>("at"),
    } };

} // namespace

const util::json::Table<Cached> Cached::json_table = cached_record;

std::filesystem::path cache_path(const std::filesystem::path& support_folder)
{
    return support_folder / "pin-checks.json";
}

Cache load_cache(const std::filesystem::path& support_folder)
{
    auto bytes = core::read_optional(cache_path(support_folder));
    if (!bytes || !*bytes)
        return {};
    auto cache = util::json::read_text<Cache>(**bytes);
    return cache ? std::move(cache).value() : Cache {};
}

void store(const std::filesystem::path& support_folder, const std::string& key, Cached cached)
{
    Cache cache = load_cache(support_folder);
    cache[key] = cached;
    // One new key on a full cache makes 501 entries, so one goes; an oversized file is trimmed in
    // the same loop. Age alone decides, so confirmed commits are dropped too and are asked about
    // again.
    while (cache.size() > cache_capacity) {
        auto oldest = cache.begin();
        for (auto entry = cache.begin(); entry != cache.end(); ++entry) {
            // On equal times the strict comparison keeps the first entry in key order.
            if (entry->second.at < oldest->second.at)
                oldest = entry;
        }
        cache.erase(oldest);
    }
    auto written = core::write_atomic(
        cache_path(support_folder), util::json::write_text(cache, util::json::Layout::pretty));
    static_cast<void>(written);
}

} // namespace quv::pin_check
