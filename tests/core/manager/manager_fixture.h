#pragma once

#include <gtest/gtest.h>

#include "core/manager/manager.h"
#include "core/support/catalog_items.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "support/result_assertions.h"

namespace quv::core {

// A manager over a temporary home and state folder.
class ManagerTest : public ::testing::Test {
protected:
    std::filesystem::path state_dir() const { return root.path() / "support/com.quvskills.desktop"; }
    std::filesystem::path state_file() const { return state_dir() / "state.json"; }

    Result<Manager> load() const
    {
        return Manager::load(quv::testing::test_machine(root.path() / "home"), state_dir(), catalog);
    }

    // Makes every later save fail: the state file becomes a link the writer
    // refuses to write through.
    void break_saving() const
    {
        std::filesystem::create_directories(state_dir());
        std::filesystem::remove(state_file());
        quv::testing::make_user_link(root.path() / "elsewhere.json", state_file());
    }

    quv::testing::TempFolder root;
    std::shared_ptr<const SharedCatalog> catalog = SharedCatalog::create(quv::testing::catalog_of(
        { quv::testing::item("skill:a/b:x/SKILL.md", "x"), quv::testing::item("mcp:io.x/y", "y", "mcp") }));
};

} // namespace quv::core
