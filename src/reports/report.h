#pragma once

// A kept report as the outbox holds it: its compact JSON text, unchanged from
// what the ingest built, and the few facts that the listing and the
// statistics look at, read once. Keeping the text spares a tree of every
// report when the whole outbox is read for a summary.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json/cursor.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::reports {

struct ReportFacts {
    // Empty when not a string.
    std::string id;
    // A whole number that fits 64 signed bits, else 0.
    std::int64_t at { 0 };
    std::optional<std::string> agent;
    std::vector<std::string> skills;
    bool completed { false };
    // A non-negative whole number.
    std::optional<std::uint64_t> rating;
    // `input` plus `output` when `tokens` is an object.
    std::optional<std::uint64_t> tokens;
};

class Report {
public:
    Report() = default;

    // A JSON object's text; fails on anything else.
    [[nodiscard]] static Result<Report> from_text(std::string_view text);
    // The same taking the string over instead of copying it.
    [[nodiscard]] static Result<Report> adopt_text(std::string text);
    // Written compactly, keys in their order.
    [[nodiscard]] static Report from_json(const util::json::Ordered& report);

    const std::string& text() const { return m_text; }
    const ReportFacts& facts() const { return m_facts; }
    // The report as a JSON value, for answers.
    [[nodiscard]] util::json::Ordered json() const;

    friend bool operator==(const Report& a, const Report& b) { return a.m_text == b.m_text; }

private:
    std::string m_text { "{}" };
    ReportFacts m_facts;
};

[[nodiscard]] Status read_value(util::json::Value& value, Report& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const Report& report);

} // namespace quv::reports
