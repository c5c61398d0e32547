/*
 * Fetches a community's management page and answers it with its transfer, or with none when the
 * transfer names nobody.
 */
#include "site/manage/page.h"

#include "site/communities/key.h"
#include "site/manage/numbers.h"
#include "site/manage/path.h"
#include "util/json/record.h"

namespace quv::site::manage {

namespace {

using util::json::field;
using util::json::Presence;
using util::json::Record;

// The site sends a transfer to nobody with "to" null or empty; both read as
// the empty text, which the page answers as no transfer.
constexpr util::json::Field<Transfer> recipient_field()
{
    // Starts from the ordinary field and replaces its reader alone, so the key, the default and
    // the writing stay as they are.
    auto recipient = field<&Transfer::to>("to", Presence::defaulted);
    recipient.read = [](util::json::Value& value, Transfer& out, util::json::Cursor& cursor) -> Status {
        // Reading into an optional first lets null through as an absent value, which then becomes
        // the empty text.
        std::optional<std::string> to;
        QUV_TRY(read_value(value, to, cursor));
        out.to = std::move(to).value_or(std::string());
        return {};
    };
    return recipient;
}

constexpr Record<Transfer, 2> transfer_record { "struct Transfer",
    {
        recipient_field(),
        models::lenient_field<&Transfer::until, lenient_i64>("until"),
    } };

constexpr Record<ManagePage, 1> page_record { "struct ManagePage",
    {
        field<&ManagePage::transfer>("transfer", Presence::defaulted),
    } };

} // namespace

const util::json::Table<Transfer> Transfer::json_table = transfer_record;

const util::json::Table<ManagePage> ManagePage::json_table = page_record;

util::json::Ordered ManagePage::to_value() const
{
    return util::json::to_json(*this);
}

client::SiteResult<ManagePage> manage_page(client::SiteClient& client, std::string_view community)
{
    auto key = QUV_TRY(communities::community_key(community));
    auto page = QUV_TRY(client.get_json<ManagePage>(community_path(key)));
    // The field reader sees only `to` and cannot remove the transfer around it, so that happens
    // here once the page is read: {"to":null,"until":5} arrives with an empty `to` and is dropped,
    // its `until` with it.
    if (page.transfer && page.transfer->to.empty())
        page.transfer.reset();
    return page;
}

} // namespace quv::site::manage
