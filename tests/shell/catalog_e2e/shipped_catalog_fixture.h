#pragma once

// The catalog and install commands as the application binds them, over the
// catalog compiled into the program, run by the real runtime in a temporary
// home with Claude Code present. Every peer is the loopback archive host; no
// test reaches the network.

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "core/builtin_catalog/builtin_catalog.h"
#include "core/catalog/item.h"
#include "core/support/test_machine.h"
#include "fakes/http/https_server.h"
#include "support/waiting_outbox.h"
#include "shell/commands/catalog_commands.h"
#include "shell/commands/install_commands.h"
#include "shell/runtime/runtime.h"
#include "support/temp_folder.h"
#include "util/http/endpoints.h"

namespace quv::testing {

// Read once per test program: the catalog is large and never changes. With
// the build's word starts, as the application shares it.
inline const Result<std::shared_ptr<const core::SharedCatalog>>& shipped_catalog()
{
    static const auto catalog = []() -> Result<std::shared_ptr<const core::SharedCatalog>> {
        auto read = QUV_TRY(core::read_builtin_catalog());
        auto packed = QUV_TRY(core::builtin_packed_part(read));
        return core::SharedCatalog::create(std::move(read), packed);
    }();
    return catalog;
}

class ShippedCatalogTest : public ::testing::Test {
protected:
    using json = nlohmann::ordered_json;

    void SetUp() override
    {
        const auto& catalog = shipped_catalog();
        ASSERT_TRUE(catalog) << catalog.error();
        std::filesystem::create_directories(home() / ".claude");
        m_native = std::make_shared<shell::Native>(
            test_machine(home()), m_temp.path() / "state", *catalog, std::nullopt);
        auto& native = m_native;
        auto runtime = shell::Runtime::create();
        ASSERT_TRUE(runtime) << runtime.error();
        m_runtime = std::move(*runtime);
        m_dispatcher = std::make_unique<dispatch::Dispatcher>(m_outbox, *m_runtime);
        ASSERT_TRUE(shell::bind_catalog_commands(*m_dispatcher, native));
        ASSERT_TRUE(shell::bind_install_commands(*m_dispatcher, native, endpoints(),
            [](const core::Agent&, const std::filesystem::path&) { return std::string("missing"); }));
    }

    void TearDown() override
    {
        // Commands still running finish before the peers they talk to go.
        if (m_runtime)
            m_runtime->shut_down();
    }

    std::filesystem::path home() const { return m_temp.path() / "home"; }

    // Every peer is the archive host, so that a request meant for any other
    // host fails here instead of leaving the machine.
    util::http::Endpoints endpoints() const
    {
        util::http::Endpoints endpoints;
        endpoints.site = endpoints.github_api = endpoints.github_web = endpoints.github_archive
            = endpoints.skills_registry = endpoints.mcp_registry = m_archives.base_url();
        endpoints.ca_file = m_archives.ca_file();
        return endpoints;
    }

    // Starts a command and answers its call id.
    dispatch::CallId start(std::string_view name, nlohmann::json arguments = nlohmann::json::object())
    {
        m_dispatcher->invoke(++m_next, name, arguments);
        return m_next;
    }

    dispatch::Answer answer_of(dispatch::CallId call)
    {
        auto answer = m_outbox.wait_for(call);
        if (!answer) {
            ADD_FAILURE() << "no answer for call " << call;
            return dispatch::Answer::failure_text("no answer");
        }
        return *answer;
    }

    dispatch::Answer call(std::string_view name, nlohmann::json arguments = nlohmann::json::object())
    {
        return answer_of(start(name, std::move(arguments)));
    }

    // The first item of a query, or null when nothing matched.
    json top_hit(const nlohmann::json& query)
    {
        auto page = call("query_catalog", { { "query", query } });
        EXPECT_TRUE(page.ok) << page.value.dump();
        return page.ok && !page.value["items"].empty() ? page.value["items"][0] : json();
    }

    TempFolder m_temp;
    WaitingOutbox m_outbox;
    fakes::HttpsServer m_archives { m_temp.path() };
    std::shared_ptr<shell::Native> m_native;
    std::unique_ptr<shell::Runtime> m_runtime;
    std::unique_ptr<dispatch::Dispatcher> m_dispatcher;
    dispatch::CallId m_next { 0 };
};

} // namespace quv::testing
