/*
 * Builds the state that commands share and answers the lookups that combine several parts of it.
 * The catalogs and item references are fixed at construction, whereas `snapshot` and `skill_index`
 * load the install data again on each call.
 */
#include "shell/native/native.h"

#include <algorithm>

#include "util/http/endpoints.h"

namespace quv::shell {
namespace {

// The site whose pages name catalog items: the live catalog's, else the one
// compiled in.
std::string site_of(const live_catalog::LiveCatalog* live)
{
    return live ? live->endpoints().site : util::http::Endpoints::compiled_in().site;
}

} // namespace

// Fields are initialised in the order the class declares them. The report lock reads the machine
// and state folder, the references read both catalogs, and the measurement sources read all of
// these, so each must stay declared after what it uses. `catalog` must not be null. The references
// get a pointer to its item list that shares ownership of the whole catalog, which keeps the list
// alive.
Native::Native(core::Machine machine, std::filesystem::path state,
    std::shared_ptr<const core::SharedCatalog> catalog, std::optional<InstanceLock> lock,
    std::shared_ptr<live_catalog::LiveCatalog> live)
    : m_machine(std::move(machine))
    , m_state(std::move(state))
    , m_catalog(std::move(catalog))
    , m_workspace(std::make_shared<Workspace>())
    , m_install_jobs(std::make_shared<InstallJobs>())
    , m_reports(std::make_shared<ReportsLock>(m_machine.home(), m_state))
    , m_sender(std::make_shared<reports::SenderLock>())
    , m_wake(std::make_shared<reports::MeasurementWake>())
    , m_lock(std::move(lock))
    , m_live(std::move(live))
    , m_refs(std::make_shared<const reports::measurement::inventory::CatalogRefs>(
          reports::measurement::inventory::CatalogRefs::on_first_use(
              std::shared_ptr<const core::CatalogItems>(m_catalog, &m_catalog->items()),
              site_of(m_live.get()))))
    , m_measurement(m_machine, m_state, m_catalog, m_live, m_refs)
{
}

Result<core::Item> Native::item(std::string_view id) const
{
    // A live record hides the compiled-in item of the same id; an id the live catalog lacks falls
    // through to the search below.
    if (m_live)
        if (auto record = m_live->find(id))
            return std::move(record->item);
    const auto& items = m_catalog->items();
    auto found
        = std::find_if(items.begin(), items.end(), [&](const core::Item& item) { return item.id == id; });
    if (found == items.end())
        return fail("Catalog entry was not found.");
    return *found;
}

Result<core::Manager> Native::snapshot() const
{
    return core::Manager::load(m_machine, m_state, m_catalog);
}

reports::SkillIndex Native::skill_index() const
{
    // The span below only points into `records`, which must outlive the build.
    auto records = m_measurement.records();
    auto index = reports::build_skill_index(
        records ? std::span<const core::Installed>(*records) : std::span<const core::Installed>(),
        m_live.get());
    index.refs = m_refs;
    return index;
}

void Native::wake_measurement() const
{
    m_wake->wake();
}

} // namespace quv::shell
