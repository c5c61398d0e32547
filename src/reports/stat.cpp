/*
 * Condenses a group of entries into one row of figures and writes that row as JSON. Ratings and
 * token counts are averaged only over the reports that carry them, so their divisors can be
 * smaller than the report count.
 */
#include "reports/stat.h"

#include <cmath>

namespace quv::reports {
namespace {

// Halves away from zero, as std::llround does for these non-negative means.
std::uint64_t rounded(long double value)
{
    return std::uint64_t(std::llroundl(value));
}

} // namespace

Stat Stat::of(std::string key, std::span<const Entry* const> entries)
{
    Stat stat { std::move(key), entries.size(), std::nullopt, std::nullopt, std::nullopt };
    // Returning here keeps the success division below from dividing by zero; the three figures
    // stay empty.
    if (entries.empty())
        return stat;
    std::uint64_t completed = 0;
    long double rating_sum = 0, token_sum = 0;
    std::uint64_t ratings = 0, token_reports = 0;
    for (const Entry* entry : entries) {
        const ReportFacts& facts = entry->report.facts();
        completed += facts.completed ? 1 : 0;
        if (facts.rating) {
            rating_sum += (long double)*facts.rating;
            ++ratings;
        }
        if (facts.tokens) {
            token_sum += (long double)*facts.tokens;
            ++token_reports;
        }
    }
    // Two completed of three give 66.67, stored as 67.
    stat.success = std::uint32_t(rounded((long double)completed * 100 / (long double)entries.size()));
    // Scaled by 100 before rounding to keep two decimals: ratings 4, 4 and 5 give 433.33, then
    // 433, then 4.33.
    if (ratings > 0)
        stat.rating = double(rounded(rating_sum / (long double)ratings * 100)) / 100;
    if (token_reports > 0)
        stat.tokens = rounded(token_sum / (long double)token_reports);
    return stat;
}

void write_value(util::json::Ordered& out, const Stat& stat)
{
    out = util::json::Ordered::object();
    util::json::write_value(out["key"], stat.key);
    util::json::write_value(out["reports"], stat.reports);
    util::json::write_value(out["success"], stat.success);
    util::json::write_value(out["rating"], stat.rating);
    util::json::write_value(out["tokens"], stat.tokens);
}

} // namespace quv::reports
