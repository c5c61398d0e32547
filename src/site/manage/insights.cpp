/*
 * Reads the site's insights answer into typed records and writes it back out as JSON. Constant
 * tables tie each JSON key to a struct member, and one template gives the day, the totals and the
 * previous period their nine shared counts. `manage_insights` checks its arguments, then fetches
 * the answer, which fills an `Insights` through these tables; `to_value` writes it through the
 * same ones. The previous period takes a longer way: it is read whole as a JSON value, turned back
 * to text and read again through a wrapper type.
 */
#include "site/manage/insights.h"

#include "site/communities/key.h"
#include "site/manage/numbers.h"
#include "site/manage/path.h"
#include "util/json/record.h"

#include <array>

#include <fmt/format.h>

namespace quv::site::manage {

namespace {

using util::json::Cursor;
using util::json::Emit;
using util::json::field;
using util::json::Field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;

// One of the counts that `Counts` of a record holds, read by `lenient_i64`
// and written at the record's top level.
template<auto Counts, auto Count> constexpr auto count_field(std::string_view key)
{
    using Owner = typename util::json::detail::MemberOf<decltype(Counts)>::Owner;
    // Both member pointers are template arguments, so the lambdas capture nothing and the whole
    // field can be a compile-time constant. Each lambda goes from the owner to its counts and from
    // there to the one count.
    return Field<Owner> {
        { key, defaulted, Emit::always, {} },
        [](util::json::Value& value, Owner& owner, Cursor& cursor) -> Status {
            nlohmann::json raw;
            // The value is taken whole, whatever its type, and only then judged: the string "12"
            // gives 12, true gives 1 and null gives 0. A count of an unexpected type therefore
            // does not fail the record.
            QUV_TRY(util::json::read_value(value, raw, cursor));
            (owner.*Counts).*Count = lenient_i64(raw);
            return {};
        },
        [](util::json::Ordered& out, const Owner& owner) { out = (owner.*Counts).*Count; },
        [](const Owner&) { return true; },
    };
}

// The nine counts of a record, after the fields in `before` and before
// those in `after`.
template<auto Counts, typename Owner, std::size_t B, std::size_t A>
constexpr std::array<Field<Owner>, B + 9 + A> with_counts(
    std::array<Field<Owner>, B> before, std::array<Field<Owner>, A> after)
{
    std::array<Field<Owner>, 9> counts {
        count_field<Counts, &InsightCounts::views>("views"),
        count_field<Counts, &InsightCounts::visitors>("visitors"),
        count_field<Counts, &InsightCounts::joins>("joins"),
        count_field<Counts, &InsightCounts::leaves>("leaves"),
        count_field<Counts, &InsightCounts::requests>("requests"),
        count_field<Counts, &InsightCounts::topics>("topics"),
        count_field<Counts, &InsightCounts::replies>("replies"),
        count_field<Counts, &InsightCounts::votes>("votes"),
        count_field<Counts, &InsightCounts::messages>("messages"),
    };
    // The size is the sum of the three parts: 1 + 9 + 0 = 10 for a day, 0 + 9 + 0 = 9 for the
    // totals, 0 + 9 + 1 = 10 for the previous period. The sizes given to the records below must
    // agree with these sums.
    std::array<Field<Owner>, B + 9 + A> out {};
    // Runs on through all three loops, so the parts follow each other without a gap and the last
    // slot filled is B + 9 + A - 1.
    std::size_t next = 0;
    for (const auto& f : before)
        out[next++] = f;
    for (const auto& f : counts)
        out[next++] = f;
    for (const auto& f : after)
        out[next++] = f;
    return out;
}

constexpr Record<InsightDay, 10> day_record { "struct InsightDay",
    with_counts<&InsightDay::counts>(
        std::array { field<&InsightDay::day>("day", defaulted) }, std::array<Field<InsightDay>, 0> {}) };

constexpr Record<InsightTotals, 9> totals_record { "struct InsightTotals",
    with_counts<&InsightTotals::counts>(std::array<Field<InsightTotals>, 0> {}, std::array<Field<InsightTotals>, 0> {}) };

constexpr Record<InsightPrevious, 10> previous_record { "struct InsightPrevious",
    with_counts<&InsightPrevious::counts>(std::array<Field<InsightPrevious>, 0> {},
        std::array { field<&InsightPrevious::days>("days", defaulted) }) };

// The previous period read by its record alone, from a value already
// checked to be an object.
struct HeldPrevious {
    // A type of its own leads `read_text` to the overload below. Read as an `InsightPrevious`, the
    // dumped text would come back to the reader that dumped it, and the two would call each other
    // without end.
    InsightPrevious previous;
};

Status read_value(util::json::Value& value, HeldPrevious& out, Cursor& cursor)
{
    return util::json::read_record(value, out.previous, cursor, previous_record);
}

// The id and title go through the plain field reader, the rest through lenient ones. `at` stays
// optional, so a topic without a time differs from one at 0.
constexpr Record<InsightTopic, 6> topic_record { "struct InsightTopic",
    {
        field<&InsightTopic::id>("id", defaulted),
        field<&InsightTopic::title>("title", defaulted),
        models::lenient_field<&InsightTopic::replies, lenient_i64>("replies"),
        models::lenient_field<&InsightTopic::votes, lenient_i64>("votes"),
        models::lenient_field<&InsightTopic::solved, models::lenient_bool>("solved"),
        models::lenient_field<&InsightTopic::at, lenient_opt_i64>("at"),
    } };

constexpr Record<InsightMember, 9> member_record { "struct InsightMember",
    {
        field<&InsightMember::id>("id", defaulted),
        field<&InsightMember::name>("name", defaulted),
        field<&InsightMember::handle>("handle", defaulted),
        field<&InsightMember::mate>("mate", defaulted),
        field<&InsightMember::avatar>("avatar", defaulted),
        models::lenient_field<&InsightMember::staff, models::lenient_bool>("staff"),
        models::lenient_field<&InsightMember::topics, lenient_i64>("topics"),
        models::lenient_field<&InsightMember::replies, lenient_i64>("replies"),
        models::lenient_field<&InsightMember::messages, lenient_i64>("messages"),
    } };

// The maps and the heat rows are read by functions that answer a wrong shape with an empty
// container: `tabs` sent as an array gives an empty map and the other fields still load.
constexpr Record<Insights, 11> insights_record { "struct Insights",
    {
        field<&Insights::days>("days", defaulted),
        field<&Insights::totals>("totals", defaulted),
        field<&Insights::previous>("previous", defaulted),
        models::lenient_field<&Insights::tabs, lenient_i64_map>("tabs"),
        models::lenient_field<&Insights::sources, lenient_i64_map>("sources"),
        models::lenient_field<&Insights::clicks, lenient_i64_map>("clicks"),
        models::lenient_field<&Insights::heat, lenient_i64_rows>("heat"),
        field<&Insights::top_topics>("topTopics", defaulted),
        field<&Insights::top_members>("topMembers", defaulted),
        models::lenient_field<&Insights::members, lenient_i64>("members"),
        models::lenient_field<&Insights::since, lenient_i64>("since"),
    } };

} // namespace

const util::json::Table<InsightDay> InsightDay::json_table = day_record;

const util::json::Table<InsightTotals> InsightTotals::json_table = totals_record;

// Read as one value, where the last of a repeated key counts, and only from
// an object.
Status read_value(util::json::Value& value, InsightPrevious& out, Cursor& cursor)
{
    auto type = value.type();
    // The error is tested first, since the unsafe value means something only when there is none.
    if (type.error() || type.value_unsafe() != simdjson::ondemand::json_type::object)
        return fail(cursor.invalid_type(value, "struct InsightPrevious"));
    nlohmann::json raw;
    // The JSON value holds one entry per key, so {"views":1,"views":5} is already a single `views`
    // of 5 when the record reads it.
    QUV_TRY(util::json::read_value(value, raw, cursor));
    // Offsets in this dumped text do not match places in the site's answer, so they stay hidden
    // and a failure is reported through the outer cursor.
    auto read = util::json::read_text<HeldPrevious>(raw.dump(), util::json::Positions::hidden);
    if (!read)
        return fail(cursor.after_consumed(read.error()));
    // Assigned only after the whole read succeeded; on a failure `out` keeps what it held.
    out = std::move(read->previous);
    return {};
}
const util::json::Table<InsightPrevious> InsightPrevious::json_table = previous_record;

const util::json::Table<InsightTopic> InsightTopic::json_table = topic_record;

const util::json::Table<InsightMember> InsightMember::json_table = member_record;

const util::json::Table<Insights> Insights::json_table = insights_record;

util::json::Ordered Insights::to_value() const
{
    return util::json::to_json(*this);
}

client::SiteResult<Insights> manage_insights(client::SiteClient& client, std::string_view community, std::uint32_t days)
{
    auto key = QUV_TRY(communities::community_key(community));
    // Other periods, such as 0 or 31, are refused here without a request.
    if (days != 7 && days != 30 && days != 90)
        return fail(error::SiteError::invalid("gecersiz", "days"));
    // The number is one of three known values and needs no escaping; 30 gives "/icgoru?gun=30".
    return client.get_json<Insights>(community_path(key, fmt::format("/icgoru?gun={}", days)));
}

} // namespace quv::site::manage
