/*
 * Reads the picks linked into the program as JSON and returns those that keep the pick rules. A
 * document that cannot be read fails as a whole, while a single item that breaks a rule is dropped
 * without an error.
 */
#include <fmt/format.h>

#include "picks/picks.h"
#include "util/json/read.h"
#include "util/json/record.h"

// Laid down by bundled_picks.S, which also adds the reader's padding.
extern "C" const char quv_bundled_picks_begin[];
extern "C" const char quv_bundled_picks_end[];

namespace quv::picks {

namespace {

// The document as read; members other than "items" are ignored.
struct Bundle {
    std::vector<core::Item> items;

    static const util::json::Table<Bundle> json_table;
};

constexpr util::json::Record<Bundle, 1> bundle_record { "struct Bundle",
    { util::json::field<&Bundle::items>("items") } };

const util::json::Table<Bundle> Bundle::json_table = bundle_record;

bool keeps_pick_rules(const core::Item& item)
{
    auto slug = well_formed_slug(item);
    // The slug is tested first, so the pick is looked at only after a well-formed slug was found.
    // An item that brings its own recipe is left out.
    return slug && !item.install && item.pick->id == *slug;
}

} // namespace

Result<std::vector<core::Item>> read_bundle(simdjson::padded_string_view text)
{
    auto bundle = util::json::read_padded<Bundle>(text);
    if (!bundle)
        return fail(fmt::format("Bundled picks could not be read: {}", bundle.error()));
    std::vector<core::Item> kept;
    for (auto& item : bundle->items)
        if (keeps_pick_rules(item))
            kept.push_back(std::move(item));
    return kept;
}

Result<std::vector<core::Item>> bundled()
{
    std::size_t length = std::size_t(quv_bundled_picks_end - quv_bundled_picks_begin);
    // The capacity counts the padding after the text, since simdjson may read beyond the last
    // byte.
    return read_bundle(
        simdjson::padded_string_view(quv_bundled_picks_begin, length, length + simdjson::SIMDJSON_PADDING));
}

} // namespace quv::picks
