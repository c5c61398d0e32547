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

constexpr Record<Transfer, 2> transfer_record { "struct Transfer",
    {
        field<&Transfer::to>("to", Presence::defaulted),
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
    if (page.transfer && page.transfer->to.empty())
        page.transfer.reset();
    return page;
}

} // namespace quv::site::manage
