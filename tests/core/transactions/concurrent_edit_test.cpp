#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/install/install_request.h"
#include "core/query/shared_catalog.h"
#include "core/transactions/frame.h"
#include "core/transactions/transaction_fixture.h"

namespace quv::core::transactions {
namespace {

constexpr const char* changed_by_another
    = "Ayar dosyası başka bir uygulama tarafından değiştirildi. Tekrar deneyin.";

Item server(const std::string& name)
{
    return testing::mcp_item("mcp:" + name, name);
}

Result<Installed> install_server(Manager& manager, const Item& item)
{
    return manager.install_checked(item, "claude", std::nullopt, {}, util::http::Endpoints::compiled_in());
}

bool has_entry(const std::string& text, const std::string& name)
{
    return text.find(install::mcp_entry_key("mcp:" + name)) != std::string::npos;
}

// Two processes of the application with their own state folders and one
// home install into the same agent file at the same moment: each edit is
// made on the other's result, or refused with nothing changed.
TEST(ConcurrentEdit, TwoProcessesNeverLoseAnEntry)
{
    auto catalog = SharedCatalog::create(testing::catalog_of({}));
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        testing::TransactionFixture fixture;
        const auto& workspace = fixture.workspace();
        const std::string names[] = { "first", "second" };
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = ::fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                ::close(go[1]);
                char byte;
                (void)!::read(go[0], &byte, 1);
                auto state = workspace.root() / ("state-" + names[i]);
                auto manager = Manager::load(workspace.machine(), state, catalog);
                auto installed
                    = manager ? install_server(*manager, server(names[i])) : Result<Installed>(fail(""));
                ::_exit(installed ? 0 : installed.error() == changed_by_another ? 3 : 1);
            }
        }
        ::close(go[0]);
        ::close(go[1]); // both start now
        int outcome[2];
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
            ASSERT_TRUE(WIFEXITED(status));
            outcome[i] = WEXITSTATUS(status);
        }
        auto text = testing::read_file(fixture.claude_config());
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(outcome[i] == 0 || outcome[i] == 3) << names[i] << " exited with " << outcome[i];
            auto reloaded = QUV_MUST(
                Manager::load(workspace.machine(), workspace.root() / ("state-" + names[i]), catalog));
            EXPECT_EQ(has_entry(text, names[i]), outcome[i] == 0) << text;
            EXPECT_EQ(reloaded.store().installed.size(), outcome[i] == 0 ? 1u : 0u);
            EXPECT_FALSE(std::filesystem::exists(pending_path(reloaded)));
        }
        EXPECT_NE(text.find("\"theme\": \"dark\""), std::string::npos);
    }
}

// Writes the agent file the way another program does, in a loop on its own
// thread, until stopped.
class LoopingWriter {
public:
    explicit LoopingWriter(std::filesystem::path file)
        : m_file(std::move(file))
        , m_thread([this] {
            while (!m_stop)
                write_next();
        })
    {
    }
    ~LoopingWriter() { stop(); }

    // Ends the loop; the last write is complete when this returns.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    void write_next()
    {
        auto next = m_file;
        next += ".next";
        testing::write_file(next, fmt::format("{{\"n\": {}}}", ++m_written));
        std::filesystem::rename(next, m_file);
    }

    std::string last() const { return fmt::format("{{\"n\": {}}}", m_written.load()); }

private:
    std::filesystem::path m_file;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_written { 0 };
    std::thread m_thread;
};

// The file is compared with what the edit started from after the new content
// is flushed, right before the rename: a program that keeps writing the file
// through the read, the edit and the flush has its content kept, and the
// install is refused with nothing changed.
TEST(ConcurrentEdit, AProgramWritingThroughTheFlushIsNeverOverwritten)
{
    testing::TransactionFixture fixture;
    auto manager = fixture.workspace().load();
    LoopingWriter writer(fixture.claude_config());
    set_crash_hook([&writer](CrashPoint point) {
        if (point == CrashPoint::before_check) {
            writer.stop();
            writer.write_next();
        }
        return false;
    });
    auto installed = install_server(manager, server("demo"));
    set_crash_hook({});

    QUV_ASSERT_ERROR(installed, changed_by_another);
    EXPECT_EQ(testing::read_file(fixture.claude_config()), writer.last());
    EXPECT_TRUE(manager.store().installed.empty());
    EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));

    // Once the program is done, the install goes through and keeps its content.
    QUV_ASSERT_OK(install_server(manager, server("demo")));
    auto text = testing::read_file(fixture.claude_config());
    EXPECT_TRUE(has_entry(text, "demo"));
    EXPECT_NE(text.find(writer.last().substr(1, writer.last().size() - 2)), std::string::npos) << text;
}

} // namespace
} // namespace quv::core::transactions
