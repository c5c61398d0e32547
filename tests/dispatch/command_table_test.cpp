/*
 * Checks the command table as data, without running a command. Two tests walk the whole table for
 * the form and uniqueness of names and argument keys; the others compare selected commands with
 * hand-written rows for how they run, which arguments they take and what their records are called.
 * Those rows go through find_command, and an unknown name stops the test because the spec is read
 * right after. A command new to the table is covered by the two walks alone until it gets a row of
 * its own.
 */
#include "dispatch/command_table.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace quv::dispatch {
namespace {

TEST(CommandTable, NamesAreUniqueSnakeCase)
{
    // Holds views and not copies, so the names have to stay in place for the whole loop. A name
    // met a second time makes insert report false.
    std::set<std::string_view> seen;
    for (const CommandSpec& spec : command_table()) {
        EXPECT_TRUE(seen.insert(spec.name).second) << spec.name;
        // The bounds fit the names in use: site_me has 7 characters and
        // site_people_connection_states has 29. A shorter or longer name fails until the bounds
        // are changed with it.
        EXPECT_GE(spec.name.size(), 7u) << spec.name;
        EXPECT_LE(spec.name.size(), 29u) << spec.name;
        // Digits and upper-case letters fail here too, not only other punctuation.
        for (char c : spec.name)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_') << spec.name;
        // An equality, so it holds both ways: a site_ command must fail with the site's error
        // form, and a command without that prefix must not.
        EXPECT_EQ(spec.failure == FailureForm::site_error, spec.name.starts_with("site_")) << spec.name;
    }
}

TEST(CommandTable, ExecutionOfTheSpecialCommands)
{
    struct Case {
        std::string_view name;
        Execution execution;
    };
    // A main_thread command is answered before invoke returns, while the other two kinds are
    // handed to the executor. The prefix does not settle the kind: site_session is a task, but
    // site_ticket_reply is blocking.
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
        ASSERT_NE(spec, nullptr) << c.name;
        EXPECT_EQ(spec->execution, c.execution) << c.name;
    }
}

std::string_view kind_name(ArgKind kind)
{
    // There is no default, so a compiler that warns about unhandled enumerators can point to a
    // kind added without a name here.
    switch (kind) {
    case ArgKind::text:
        return "text";
    case ArgKind::boolean:
        return "boolean";
    case ArgKind::unsigned_integer:
        return "u64";
    case ArgKind::unsigned_32:
        return "u32";
    case ArgKind::integer:
        return "i64";
    case ArgKind::number:
        return "number";
    case ArgKind::text_list:
        return "texts";
    case ArgKind::list:
        return "list";
    case ArgKind::object:
        return "object";
    case ArgKind::integer_map:
        return "integers";
    case ArgKind::record:
        return "record";
    case ArgKind::any:
        return "any";
    }
    // Reached only by a kind with no case above. In a signature it stands alone after the key, as
    // in "page ?", while the mark of an optional key follows a kind, as in "page u32?".
    return "?";
}

// "key kind" per argument, in reading order; "?" marks an optional key.
std::string signature(const CommandSpec& spec)
{
    std::string out;
    for (const ArgSpec& arg : spec.args) {
        // An empty string means the first argument, since each entry adds at least the space
        // between key and kind. A command without arguments therefore gives "".
        if (!out.empty())
            out += ", ";
        // The views are turned into strings first because + does not join a std::string and a
        // string_view in the standards before C++26.
        out += std::string(arg.key) + " " + std::string(kind_name(arg.kind));
        if (arg.presence == Presence::optional)
            out += "?";
    }
    return out;
}

TEST(CommandTable, DeclaredArgumentsPerSubsystem)
{
    struct Case {
        std::string_view name;
        std::string_view signature;
    };
    // The signature is compared as one string, so a changed order, kind or presence fails just as
    // a missing key does. A record shows only as "record"; its name is checked in the next test.
    const Case cases[] = {
        { "window_toggle_maximize", "" },
        { "smoke_complete", "report any" },
        { "open_document_link", "url text" },
        { "query_catalog", "query object" },
        { "add_favorites", "ids texts" },
        { "save_download", "name text, text text" },
        { "install_item", "id text, agentId text" },
        { "repair_install", "recordId text" },
        { "read_benchmark", "query record" },
        { "read_community", "query record" },
        { "read_community_comments", "topic text?" },
        { "source_read", "id text, section text, path text, revision text, page u32, refresh boolean" },
        { "benchmark_results", "" },
        { "reports_list", "limit u64?" },
        { "measurement_feedback", "itemId text, useful boolean, agentId text?" },
        { "app_update_set_auto", "enabled boolean" },
        { "app_update_check", "" },
        { "find_inspect", "folder text, agent text?, resume boolean, useSkill boolean" },
        { "find_lookup", "needs list, agent text?, folder text" },
        { "site_login", "email text, password text, locale text?" },
        { "site_bundle", "id text, page u32?" },
        { "site_comment_create", "comment record" },
        { "site_submit_free", "repo text, note text?, agents texts?" },
        { "site_topic_update", "id text, action record" },
        { "site_flow_open", "request record" },
        { "site_session", "" },
        { "site_messages_report", "id i64, message i64?, reason text, note text?" },
        { "site_messages_thread", "id i64, after i64?, before i64?" },
        { "site_people_connection_states", "users texts" },
        { "site_people_profile_update", "edit record" },
        { "site_people_settings_update", "patch integers" },
        { "site_communities", "q text?, category text?, newest boolean?, before text?" },
        { "site_community_topics", "id text, q text?, sort text?, page u32?" },
        { "site_community_chat_report", "id text, message i64, reason text, note text?" },
        { "site_manage_members", "id text, list text, team boolean?, before text?" },
        { "site_manage_media_upload", "id text, kind text, dataUrl text" },
        { "site_manage_insights", "id text, days u32" },
        { "site_manage_member", "id text, action record" },
        { "site_community_visit", "id text, visit record" },
        { "site_official_publishers", "filter text?, page u32?" },
        { "site_community_chat_delete", "id text, message i64" },
        { "site_announce_update", "skill text, version text?, note text" },
        { "site_ticket_create", "ticket record" },
        { "site_follows", "users texts" },
    };
    for (const Case& c : cases) {
        const CommandSpec* spec = find_command(c.name);
        ASSERT_NE(spec, nullptr) << c.name;
        EXPECT_EQ(signature(*spec), c.signature) << c.name;
    }
}

TEST(CommandTable, RecordsNameThemselvesInTypeErrors)
{
    struct Case {
        std::string_view command;
        // This name ends up in the refusal of a value that is neither map nor sequence, as in
        // "expected struct NewComment".
        std::string_view record;
    };
    const Case cases[] = {
        { "site_checkout_start", "CheckoutItem" },
        { "site_comment_create", "NewComment" },
        { "site_submit_paid", "PaidSubmission" },
        { "site_community_create", "NewCommunity" },
        { "site_people_profile_update", "ProfileEdit" },
    };
    for (const Case& c : cases) {
        const CommandSpec* spec = find_command(c.command);
        ASSERT_NE(spec, nullptr) << c.command;
        // Has to stop the test, as args[0] of an empty list would be read out of range.
        ASSERT_EQ(spec->args.size(), 1u) << c.command;
        EXPECT_EQ(spec->args[0].record_name, c.record) << c.command;
    }
}

TEST(CommandTable, EveryKeyIsCamelCaseAsciiAndDeclaredOnce)
{
    // Plain ASCII ranges do not depend on the locale and are defined for negative chars, which
    // std::islower is not.
    auto is_lower = [](char c) { return c >= 'a' && c <= 'z'; };
    auto is_upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    for (const CommandSpec& spec : command_table()) {
        // A new set for each command: id may appear in many commands, but only once within one.
        std::set<std::string_view> keys;
        for (const ArgSpec& arg : spec.args) {
            EXPECT_TRUE(keys.insert(arg.key).second) << spec.name << " " << arg.key;
            // Must come before front(), which is undefined on an empty view.
            ASSERT_FALSE(arg.key.empty()) << spec.name;
            EXPECT_TRUE(is_lower(arg.key.front())) << spec.name << " " << arg.key;
            for (char c : arg.key)
                EXPECT_TRUE(is_lower(c) || is_upper(c) || is_digit(c)) << spec.name << " " << arg.key;
            // The rule runs one way: only a record may have a name, but a record may go without
            // one, and its type error then says "expected a map or a sequence".
            EXPECT_TRUE(arg.record_name.empty() || arg.kind == ArgKind::record)
                << spec.name << " " << arg.key;
        }
    }
}

} // namespace
} // namespace quv::dispatch
