/*
 * Loads the store from disk, changes it with rollback, and answers queries from it and the shared
 * catalog. `load` is the way in, as the constructor is private and reads nothing; `update_store`
 * then changes the store and calls `save`, while `query` and `overview` work from the store in
 * memory.
 */
#include "core/manager/manager.h"

#include "core/builtin_catalog/builtin_catalog.h"
#include "core/files/folder_owner.h"
#include "core/files/read_optional.h"
#include "core/files/write_atomic.h"

namespace quv::core {

Manager::Manager(Machine machine, std::filesystem::path state_dir, Store store,
    std::shared_ptr<const SharedCatalog> catalog)
    : m_machine(std::move(machine))
    , m_state_dir(std::move(state_dir))
    , m_store(std::move(store))
    , m_catalog(std::move(catalog))
{
}

Result<Manager> Manager::load(
    Machine machine, std::filesystem::path state_dir, std::shared_ptr<const SharedCatalog> catalog)
{
    QUV_TRY(make_folders(state_dir));

    auto bytes = QUV_TRY(read_optional(state_dir / state_file_name));
    Store store;
    if (bytes) {
        auto read = read_store(*bytes);
        if (!read)
            return fail("Kurulum kaydı okunamadı: " + read.error());
        store = std::move(*read);
    }
    return Manager(std::move(machine), std::move(state_dir), std::move(store), std::move(catalog));
}

Status Manager::save() const
{
    auto text = QUV_TRY(write_store(m_store));
    return write_atomic(state_file(), text);
}

Status Manager::update_store(const std::function<void(Store&)>& change)
{
    // A full copy, because `change` may touch any part of the store and `save` writes `m_store`
    // itself, so the change must be in memory before the save can succeed or fail.
    auto before = m_store;
    change(m_store);
    auto saved = save();
    if (!saved)
        m_store = std::move(before);
    return saved;
}

CatalogPage Manager::query(const Query& query, std::string_view account) const
{
    return run_query(*m_catalog, favorites_of(m_store, account), query);
}

Overview Manager::overview(std::string_view account) const
{
    std::optional<CountedRun> counted;
    // The counts are passed on when the catalog has a compiled-in run and its counts exist;
    // otherwise `counted` stays empty.
    if (auto first = m_catalog->compiled_in_from())
        if (const auto* counts = builtin_catalog_counts())
            counted = CountedRun { *first, counts };
    auto overview = build_overview(catalog(), m_store, m_machine, m_state_dir, counted);
    overview.favorites = favorites_of(m_store, account);
    return overview;
}

} // namespace quv::core
