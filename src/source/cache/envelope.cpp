/*
 * Turns an envelope into JSON and back. Writing fills an ordered object key by key, while reading
 * goes through a private mirror struct and its field table before the values move into the public
 * type. The key names in the writer and in the table must match, or a written envelope can no
 * longer be read back.
 */
#include "source/cache/envelope.h"

#include <nlohmann/json.hpp>

#include "util/json/read.h"
#include "util/json/record.h"

namespace quv::source {

namespace {

using util::json::field;
using util::json::Presence;

// The envelope as the reader sees it: the data stays as sent.
struct StoredEnvelope {
    nlohmann::json data;
    std::uint64_t fetched_at { 0 };
    bool stale { false };
    std::optional<std::string> warning;

    static const util::json::Table<StoredEnvelope> json_table;
};

// The 4 counts the listed fields, so adding one changes both. Only `warning` is marked as
// optional.
constexpr util::json::Record<StoredEnvelope, 4> stored_record { "struct Envelope",
    {
        field<&StoredEnvelope::data>("data"),
        field<&StoredEnvelope::fetched_at>("fetchedAt"),
        field<&StoredEnvelope::stale>("stale"),
        field<&StoredEnvelope::warning>("warning", Presence::optional),
    } };

const util::json::Table<StoredEnvelope> StoredEnvelope::json_table = stored_record;

} // namespace

void write_value(util::json::Ordered& out, const Envelope& envelope)
{
    out = util::json::Ordered::object();
    out["data"] = envelope.data;
    out["fetchedAt"] = envelope.fetched_at;
    out["stale"] = envelope.stale;
    // Indexing creates the key even when there is no warning, so all four keys are written.
    util::json::write_value(out["warning"], envelope.warning);
}

Result<Envelope> read_envelope(std::string_view text)
{
    auto stored = QUV_TRY(util::json::read_text<StoredEnvelope>(text));
    return Envelope { util::json::Ordered(stored.data), stored.fetched_at, stored.stale,
        std::move(stored.warning) };
}

} // namespace quv::source
