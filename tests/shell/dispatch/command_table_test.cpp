/*
 * Walks the whole command table for rules that hold for each entry, then looks up chosen commands
 * by name and compares how each one executes. The first test reads the table directly; the second
 * goes through find_command, so it covers the lookup too.
 */
#include "shell/dispatch/command_table.h"

#include <set>

#include <gtest/gtest.h>

namespace quv::shell {
namespace {

TEST(CommandTable, NamesAreUniqueSnakeCase)
{
    std::set<std::string_view> seen;
    for (const CommandSpec& spec : command_table()) {
        // insert reports false in its second member when the name is already in the set, so a
        // duplicate fails here.
        EXPECT_TRUE(seen.insert(spec.name).second) << spec.name;
        EXPECT_GE(spec.name.size(), 7u) << spec.name;
        EXPECT_LE(spec.name.size(), 29u) << spec.name;
        for (char c : spec.name)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_') << spec.name;
        // Compares two booleans, so it fails both ways: a site_ command with another failure form,
        // or site_error on a command without the prefix.
        EXPECT_EQ(spec.failure == FailureForm::site_error, spec.name.starts_with("site_")) << spec.name;
    }
}

TEST(CommandTable, ExecutionOfTheSpecialCommands)
{
    struct Case {
        std::string_view name;
        Execution execution;
    };
    const Case cases[] = {
        { "get_item", Execution::main_thread },
        { "open_source", Execution::main_thread },
        { "open_folder", Execution::main_thread },
        { "open_document_link", Execution::main_thread },
        { "window_toggle_maximize", Execution::main_thread },
        { "smoke_complete", Execution::main_thread },
        { "smoke_enabled", Execution::main_thread },
        { "app_update_info", Execution::main_thread },
        { "app_update_set_auto", Execution::main_thread },
        { "site_session", Execution::task },
        { "site_flow_open", Execution::task },
        { "site_flow_close", Execution::task },
        { "app_update_check", Execution::task },
        { "app_update_download", Execution::task },
        { "install_item", Execution::blocking },
        { "site_ticket_reply", Execution::blocking },
    };
    for (const Case& c : cases) {
        const CommandSpec* spec = find_command(c.name);
        // Ends the test at a name the table lacks, since the next line dereferences the pointer.
        ASSERT_NE(spec, nullptr) << c.name;
        EXPECT_EQ(spec->execution, c.execution) << c.name;
    }
}

} // namespace
} // namespace quv::shell
