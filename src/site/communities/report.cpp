/*
 * Checks the kind, the id and the reason with its note, in that order, and only then posts them as
 * one JSON body.
 */
#include "site/communities/report.h"

#include "site/client/checks.h"
#include "site/commands/applied.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <array>

namespace quv::site::communities {

namespace {

using error::SiteError;

constexpr std::array<std::string_view, 4> report_kinds = { "konu", "yorum", "sohbet", "topluluk" };
constexpr std::size_t max_reported_id_bytes = 64;

} // namespace

SiteResult<void> community_report(SiteClient& client, std::string_view kind, std::string_view id,
    std::string_view reason, const std::optional<std::string>& note)
{
    if (std::find(report_kinds.begin(), report_kinds.end(), kind) == report_kinds.end())
        return fail(SiteError::invalid("gecersiz", "kind"));
    // The size is measured after trimming and in bytes: 64 ASCII letters between blanks pass, 33
    // two-byte letters (66 bytes) do not.
    auto reported = util::text::trim(id);
    if (reported.empty() || reported.size() > max_reported_id_bytes)
        return fail(SiteError::invalid("gecersiz", "id"));
    auto checked_note = QUV_TRY(client::reason_note(reason, note));
    // Carries the trimmed id and the checked note, while kind and reason go out as the caller gave
    // them.
    nlohmann::json body
        = { { "id", reported }, { "kind", kind }, { "note", checked_note }, { "reason", reason } };
    return commands::send_applied(client, transport::Method::Post, "api/reports", body);
}

} // namespace quv::site::communities
