#pragma once

// The install manager: the in-memory form of `state.json` together with the
// machine and the catalog it was loaded for. The workspace is one manager
// kept for the life of the process behind the workspace lock; a snapshot is a
// manager loaded afresh for reading and never saved. The manager holds no
// lock of its own.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/agents/machine.h"
#include "core/catalog/item.h"
#include "core/overview/overview.h"
#include "core/query/query.h"
#include "core/query/shared_catalog.h"
#include "core/store/store.h"
#include "util/result/result.h"

namespace quv::util::http {
struct Endpoints;
}

namespace quv::core {

struct Agent;
struct Progress;
using ProgressCallback = std::function<void(Progress)>;

inline constexpr std::string_view state_file_name = "state.json";

// An empty folder that a recovery found at a skill's name and left there,
// since it could not prove the folder its own: the change that was moving
// the skill into place, which never got there.
struct LeftFolder {
    std::filesystem::path path;
    std::string skill;
    Action action { Action::install };

    friend bool operator==(const LeftFolder&, const LeftFolder&) = default;
};

class Manager {
public:
    // Creates the state folder when missing and reads `state.json` from it; a
    // missing file is the empty store. A file that cannot be read fails with
    // the system's text, one that does not parse with "Kurulum kaydı
    // okunamadı: " and the reader's description; the file is never touched.
    [[nodiscard]] static Result<Manager> load(
        Machine machine, std::filesystem::path state_dir, std::shared_ptr<const SharedCatalog> catalog);

    // Writes the whole store to `state.json` atomically.
    [[nodiscard]] Status save() const;

    // Applies a change to the store and saves it; when the save fails the
    // store is put back as it was and the save's error is returned. Every
    // change to the store goes through here.
    [[nodiscard]] Status update_store(const std::function<void(Store&)>& change);

    // Checks and stores new interface preferences; "Geçersiz uygulama
    // tercihi." for a value outside its allowed set.
    [[nodiscard]] Result<Preferences> preferences(const Preferences& preferences);
    // The favourites below are those of `account`, a site account's user id,
    // or, for the empty text, those marked while no one was signed in. An
    // account that changes its favourites first takes over the ones marked
    // while no one was signed in, in the same save.

    // Appends the live-catalog ids ("quv-live:<slug>") not yet among the
    // favourites; other ids are skipped. Saves only when something changed.
    [[nodiscard]] Result<std::vector<std::string>> add_favorites(
        const std::vector<std::string>& ids, std::string_view account = {});
    // Removes every entry equal to the id, or appends it when absent.
    [[nodiscard]] Result<std::vector<std::string>> favorite_known(const std::string& id, std::string_view account = {});
    // Moves the favourites marked while no one was signed in to the end of
    // the account's, leaving out those it holds already; saves only when
    // there were any. Nothing for the empty account.
    [[nodiscard]] Status adopt_signed_out_favorites(std::string_view account);

    // The operations that change agent files, each a recorded transaction;
    // defined in core/install and core/transactions. Each first settles an
    // interrupted change with `recover_pending`.
    [[nodiscard]] Status recover_pending();
    [[nodiscard]] Result<Installed> install_checked(const Item& item, const std::string& agent_id,
        std::optional<bool> verdict, const ProgressCallback& progress,
        const util::http::Endpoints& endpoints);
    [[nodiscard]] Status remove(const std::string& record_id);
    [[nodiscard]] Result<Installed> set_enabled(const std::string& record_id, bool enabled);
    [[nodiscard]] Result<Installed> repair_checked(const std::string& record_id, const Item& item,
        std::optional<bool> verdict, const ProgressCallback& progress,
        const util::http::Endpoints& endpoints);

    // Favourites-only queries and the overview hold the favourites of
    // `account`, as above.
    [[nodiscard]] CatalogPage query(const Query& query, std::string_view account = {}) const;
    [[nodiscard]] Overview overview(std::string_view account = {}) const;

    [[nodiscard]] const Machine& machine() const { return m_machine; }
    [[nodiscard]] const std::filesystem::path& home() const { return m_machine.home(); }
    [[nodiscard]] const std::filesystem::path& state_dir() const { return m_state_dir; }
    [[nodiscard]] std::filesystem::path state_file() const { return m_state_dir / state_file_name; }
    [[nodiscard]] const Store& store() const { return m_store; }
    // For the transactions, which change the store in memory before their
    // own save step.
    [[nodiscard]] Store& store() { return m_store; }
    [[nodiscard]] const Catalog& catalog() const { return m_catalog->catalog(); }
    [[nodiscard]] const std::shared_ptr<const SharedCatalog>& shared_catalog() const { return m_catalog; }

    // The empty folders the recoveries of this manager left at a skill's
    // name, kept for the life of the workspace so that the person is told
    // of them while they stay (`transactions::left_folder_notes`).
    [[nodiscard]] std::vector<LeftFolder>& left_folders() { return m_left_folders; }

private:
    Manager(Machine machine, std::filesystem::path state_dir, Store store,
        std::shared_ptr<const SharedCatalog> catalog);

    Machine m_machine;
    std::filesystem::path m_state_dir;
    Store m_store;
    std::shared_ptr<const SharedCatalog> m_catalog;
    std::vector<LeftFolder> m_left_folders;
};

} // namespace quv::core
