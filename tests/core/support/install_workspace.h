#pragma once

// A temporary home and state folder with a manager over them, for the tests
// of the install operations, their transactions and the health view. Agents
// count as present once their root folder exists.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/agents/agents.h"
#include "core/catalog/item.h"
#include "core/manager/manager.h"
#include "core/query/shared_catalog.h"
#include "core/support/catalog_items.h"
#include "core/support/test_machine.h"
#include "support/temp_folder.h"

namespace quv::testing {

class InstallWorkspace {
public:
    InstallWorkspace()
        : m_catalog(core::SharedCatalog::create(catalog_of({})))
    {
        std::filesystem::create_directories(home());
    }

    std::filesystem::path home() const { return m_root.path() / "home"; }
    std::filesystem::path state() const { return m_root.path() / "state"; }
    std::filesystem::path root() const { return m_root.path(); }
    core::Machine machine() const { return test_machine(home()); }

    // A manager loaded afresh from disk, as after a restart.
    core::Manager load() const { return QUV_MUST(core::Manager::load(machine(), state(), m_catalog)); }

    core::Agent agent(std::string_view id) const
    {
        auto table = core::agents(machine());
        const auto* found = core::find_agent(table, id);
        if (!found)
            ADD_FAILURE() << "no agent " << id;
        return found ? *found : core::Agent {};
    }

    // Makes the agent's root folder, so that detection finds it.
    void make_present(std::string_view id) const { std::filesystem::create_directories(agent(id).root); }

private:
    TempFolder m_root;
    std::shared_ptr<const core::SharedCatalog> m_catalog;
};

// Whether anything named like a transaction's working folder is in the folder.
inline bool has_working_folders(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        auto name = entry.path().filename().string();
        if (name.starts_with(".quv-stage-") || name.starts_with(".quv-remove-"))
            return true;
    }
    return false;
}

} // namespace quv::testing
