/*
 * Fetches the site's benchmark answer and rebuilds it in a fixed shape, with defaults for missing
 * or mistyped members. The `kinds` table drives the work: `summary_of` walks it to read each row
 * list, and `row_of` looks up its entry to decide which figures a row carries. Numbers pass
 * through `count`, which falls back to 0, or `figure`, which falls back to null.
 */
#include "site/updates/summary.h"

#include "site/models/lenient.h"
#include "site/updates/posts.h"
#include "util/text/unicode.h"

#include <array>
#include <cmath>
#include <limits>

namespace quv::site::updates {

namespace {

constexpr std::int64_t default_window = 30;

// `list` names the array in both the answer and the output, and `name` the member that labels a
// row. The flags add columns beyond the reports and success that each row has.
struct SummaryKind {
    RowKind kind;
    std::string_view list;
    std::string_view name;
    bool rating;
    bool tokens;
    bool installs;
};

constexpr std::array<SummaryKind, 4> kinds { {
    { RowKind::agent, "agents", "agent", true, true, false },
    { RowKind::model, "models", "model", true, false, false },
    { RowKind::day, "days", "day", false, false, false },
    { RowKind::skill, "skills", "skill", true, true, true },
} };

const nlohmann::json* summary_member_of(const nlohmann::json& value, std::string_view member)
{
    if (!value.is_object())
        return nullptr;
    auto found = value.find(member);
    return found == value.end() ? nullptr : &*found;
}

// Rounded half away from zero, negatives as 0, saturating.
std::int64_t count(const nlohmann::json& value, std::string_view member)
{
    const auto* found = summary_member_of(value, member);
    if (!found || !found->is_number())
        return 0;
    double number = found->get<double>();
    if (!std::isfinite(number) || number <= 0)
        return 0;
    // 2.5 becomes 3 and 0.4 becomes 0.
    number = std::round(number);
    // As a double the literal is 2 to the power of 63, one more than the largest 64-bit integer.
    // From there on the cast below would overflow.
    if (number >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(number);
}

// Any finite number as a float; null otherwise.
nlohmann::json figure(const nlohmann::json& value, std::string_view member)
{
    const auto* found = summary_member_of(value, member);
    if (!found || !found->is_number())
        return nullptr;
    double number = found->get<double>();
    if (!std::isfinite(number))
        return nullptr;
    return number;
}

std::int64_t window_of(const nlohmann::json& answer)
{
    const auto* found = summary_member_of(answer, "window_days");
    if (!found || !found->is_number())
        return default_window;
    double days = found->get<double>();
    // Less than a whole day counts as no window, so 0.5 and -7 both give 30.
    if (!std::isfinite(days) || days < 1.0)
        return default_window;
    return models::lenient_int(nlohmann::json(days));
}

const SummaryKind& kind_of(RowKind kind)
{
    for (const auto& known : kinds)
        if (known.kind == kind)
            return known;
    // Reached only by a kind without an entry in the table; the four enumerators each have one.
    return kinds.front();
}

} // namespace

// The name is tested trimmed but stored as sent, outer spaces included; a numeric name is stored
// as its JSON text.
std::optional<nlohmann::json> row_of(RowKind kind, const nlohmann::json& element)
{
    const auto& spec = kind_of(kind);
    auto name = string(element, spec.name);
    if (!name || util::text::trim(*name).empty())
        return std::nullopt;
    // Each inner pair starts with a string, so nlohmann reads the list as an object and not as an
    // array.
    nlohmann::json row { { std::string(spec.name), *name }, { "reports", count(element, "reports") },
        { "success", figure(element, "success") } };
    if (spec.rating)
        row["rating"] = figure(element, "rating");
    if (spec.tokens)
        row["tokens"] = figure(element, "tokens");
    if (spec.installs)
        row["installs"] = count(element, "installs");
    return row;
}

nlohmann::json summary_of(const nlohmann::json& answer)
{
    // `value` throws on anything but an object, so a caller must check that first, as
    // `benchmark_summary` does. Missing totals become null, from which `count` gives 0 and
    // `figure` gives null.
    const nlohmann::json totals = answer.value("totals", nlohmann::json());
    nlohmann::json out { { "window_days", window_of(answer) },
        { "totals",
            { { "reports", count(totals, "reports") }, { "installs", count(totals, "installs") },
                { "success", figure(totals, "success") }, { "rating", figure(totals, "rating") },
                { "tokens", figure(totals, "tokens") } } } };
    for (const auto& spec : kinds) {
        nlohmann::json rows = nlohmann::json::array();
        const auto* list = summary_member_of(answer, spec.list);
        if (list && list->is_array())
            for (const auto& element : *list)
                if (auto row = row_of(spec.kind, element))
                    rows.push_back(std::move(*row));
        // Written even when the site sent no such array, so a reader finds an empty list under
        // each of the four keys.
        out[std::string(spec.list)] = std::move(rows);
    }
    return out;
}

client::SiteResult<nlohmann::json> benchmark_summary(client::SiteClient& client)
{
    auto answer = QUV_TRY(client.get_json<nlohmann::json>("api/benchmark?sira=sonuclar"));
    if (!answer.is_object())
        return fail(error::SiteError::bad_response(200));
    return summary_of(answer);
}

} // namespace quv::site::updates
