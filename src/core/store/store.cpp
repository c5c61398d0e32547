/*
 * Translates the store and its parts between memory and JSON through constant tables that pair
 * each member with its key and say when a key may be missing or stays unwritten. Reading hands the
 * text to the JSON helpers; writing first checks the path of each install record and formats the
 * text only when all pass. Picking an account's favourites works on the store in memory alone.
 */
#include "core/store/store.h"

#include "core/files/path_text.h"
#include "util/json/object_record.h"

namespace quv::core {

namespace {

using util::json::Emit;
using util::json::Field;
using util::json::field;
using util::json::Presence;
using util::json::Record;

// A flag that is false when left out and written only when true.
template<auto Member, typename Owner> constexpr Field<Owner> flag(std::string_view key)
{
    auto spec = field<Member>(key, Presence::defaulted, Emit::when_present);
    // A plain bool has no empty state, so its value decides: `disabled` at false leaves the key
    // out, and reading that text gives false again.
    spec.present = [](const Owner& owner) { return bool(owner.*Member); };
    return spec;
}

constexpr Record<Installed, 15> installed_record { "struct Installed",
    {
        field<&Installed::id>("id"),
        field<&Installed::item_id>("itemId"),
        field<&Installed::agent_id>("agentId"),
        field<&Installed::name>("name"),
        field<&Installed::type>("type"),
        field<&Installed::at>("at"),
        field<&Installed::path>("path"),
        field<&Installed::hash>("hash", Presence::optional),
        field<&Installed::revision>("revision", Presence::optional),
        field<&Installed::key>("key", Presence::optional),
        field<&Installed::config>("config", Presence::optional),
        flag<&Installed::created_map, Installed>("createdMap"),
        field<&Installed::archive_sha256>("archiveSha256", Presence::optional, Emit::when_present),
        field<&Installed::verified>("verified", Presence::optional, Emit::when_present),
        flag<&Installed::disabled, Installed>("disabled"),
    } };

constexpr Record<Activity, 5> activity_record { "struct Activity",
    {
        field<&Activity::id>("id"),
        field<&Activity::name>("name"),
        field<&Activity::agent_id>("agentId"),
        field<&Activity::action>("action"),
        field<&Activity::at>("at"),
    } };

constexpr Record<Preferences, 3> preferences_record { "struct Preferences",
    {
        field<&Preferences::theme>("theme", Presence::defaulted),
        field<&Preferences::layout>("layout", Presence::defaulted),
        field<&Preferences::target>("target", Presence::defaulted),
    } };

// Each key may be left out, so a bare `{}` reads as a store with nothing installed.
constexpr Record<Store, 6> store_record { "struct Store",
    {
        field<&Store::installed>("installed", Presence::defaulted),
        field<&Store::history>("history", Presence::defaulted),
        field<&Store::favorites>("favorites", Presence::defaulted),
        field<&Store::preferences>("preferences", Presence::defaulted),
        [] {
            auto spec = field<&Store::pins>("pins", Presence::defaulted, Emit::when_present);
            // An empty map is left out; since the key is defaulted, the text still reads back as
            // an empty map.
            spec.present = [](const Store& store) { return !store.pins.empty(); };
            return spec;
        }(),
        // Written only once an account has marked one, so that a store no
        // account has used keeps its layout.
        [] {
            auto spec = field<&Store::account_favorites>("accountFavorites", Presence::defaulted, Emit::when_present);
            spec.present = [](const Store& store) { return !store.account_favorites.empty(); };
            return spec;
        }(),
    } };

} // namespace

const util::json::Table<Installed> Installed::json_table = installed_record;

const util::json::Table<Activity> Activity::json_table = activity_record;

const util::json::Table<Preferences> Preferences::json_table = preferences_record;

// Always written as an object; an array or any other value is not a store
// and must not be mistaken for an empty one.
Status read_value(util::json::Value& value, Store& out, util::json::Cursor& cursor)
{
    return read_object_record(value, out, cursor, store_record);
}

const util::json::Table<Store> Store::json_table = store_record;

// The answer refers into `store` (or to the shared empty list), so it must not be used after the
// store is gone or that list is removed.
const std::vector<std::string>& favorites_of(const Store& store, std::string_view account)
{
    // Static because a reference to it is returned: a local list would be gone by the time the
    // caller reads it.
    static const std::vector<std::string> none;
    if (account.empty())
        return store.favorites;
    // The map compares keys as `std::string` only, hence the copy. An unknown account is looked up
    // without adding an entry for it.
    auto found = store.account_favorites.find(std::string(account));
    return found == store.account_favorites.end() ? none : found->second;
}

Result<Store> read_store(std::string_view text)
{
    return util::json::read_text<Store>(text);
}

Result<std::string> write_store(const Store& store)
{
    // A path on Linux may hold any bytes, but JSON text must be UTF-8. The first path that fails
    // ends the call before any text is made.
    for (const auto& record : store.installed)
        QUV_TRY(path_text(record.path));
    return util::json::write_text(store, util::json::Layout::pretty);
}

} // namespace quv::core
