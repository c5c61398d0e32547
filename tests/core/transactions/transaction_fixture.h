#pragma once

// A workspace with Claude Code present, a skill and an MCP item, and the
// helpers that put one install of each in place without any network.

#include <fcntl.h>
#include <sys/file.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/agent_config/agent_config.h"
#include "core/archive/extract.h"
#include "core/files/file_descriptor.h"
#include "core/install/skill_target.h"
#include "core/install/stage_skill.h"
#include "core/support/files.h"
#include "core/support/install_workspace.h"
#include "core/transactions/fingerprint.h"
#include "core/transactions/frame.h"
#include "support/result_assertions.h"
#include "util/http/endpoints.h"

namespace quv::testing {

inline constexpr const char* skill_record_id = "0b7f4a52-3c1e-4d2a-9a55-6f1d2e3c4b5a";

class TransactionFixture {
public:
    TransactionFixture()
    {
        m_workspace.make_present("claude");
        write_file(claude_config(), config_text);
    }

    static constexpr const char* config_text = "{\n  \"theme\": \"dark\",\n  \"tips\": [1, 2]\n}\n";

    InstallWorkspace& workspace() { return m_workspace; }
    const InstallWorkspace& workspace() const { return m_workspace; }
    core::Agent claude() const { return m_workspace.agent("claude"); }
    std::filesystem::path claude_config() const { return m_workspace.home() / ".claude.json"; }
    std::filesystem::path skill_folder() const { return claude().skills / "demo"; }

    static std::vector<core::ExtractedFile> skill_files()
    {
        return { { "SKILL.md", "# demo\n", false }, { "scripts/run.sh", "#!/bin/sh\necho hi\n", true } };
    }

    // The record of the skill before it is staged.
    static core::Installed skill_record()
    {
        core::Installed record;
        record.id = skill_record_id;
        record.item_id = "skill:acme/tools:demo/SKILL.md";
        record.agent_id = "claude";
        record.name = "demo";
        record.type = "skill";
        record.at = "2026-11-08T15:58:35.116354Z";
        return record;
    }

    // The skill installed as the GitHub road would, without a download.
    Status install_skill(core::Manager& manager) const
    {
        auto record = skill_record();
        auto agent = claude();
        auto target = QUV_TRY(core::skill_target(agent, "demo"));
        return core::stage_skill(manager, agent, record, target, skill_files(), std::string(40, 'a'));
    }

    Status install_mcp(core::Manager& manager) const
    {
        auto installed = manager.install_checked(
            mcp_item(), "claude", std::nullopt, {}, util::http::Endpoints::compiled_in());
        if (!installed)
            return fail(installed.error());
        return {};
    }

    // The first record of that type.
    static std::optional<core::Installed> record_of(const core::Manager& manager, std::string_view type)
    {
        for (const auto& record : manager.store().installed) {
            if (record.type == type)
                return record;
        }
        return std::nullopt;
    }

    bool entry_present(const core::Installed& record) const
    {
        auto config = core::read_config(claude());
        return core::find_server(config, claude(), record.key.value_or("")).has_value();
    }

private:
    InstallWorkspace m_workspace;
};

// Another program's save under way at `path`: a file of its own, made new
// and empty there, held open and locked for as long as the descriptor lives.
inline core::FileDescriptor hold_save_under_way(const std::filesystem::path& path)
{
    core::FileDescriptor save(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    EXPECT_GE(save.get(), 0) << path;
    EXPECT_EQ(::flock(save.get(), LOCK_EX), 0) << path;
    return save;
}

// Cuts the next transaction short at the point, in this process: the change
// returns at once with nothing cleaned up.
class CrashOnce {
public:
    explicit CrashOnce(core::transactions::CrashPoint point)
    {
        core::transactions::set_crash_hook(
            [point, fired = false](core::transactions::CrashPoint reached) mutable {
                if (fired || reached != point)
                    return false;
                fired = true;
                return true;
            });
    }
    CrashOnce(const CrashOnce&) = delete;
    CrashOnce& operator=(const CrashOnce&) = delete;
    ~CrashOnce() { core::transactions::set_crash_hook({}); }
};

} // namespace quv::testing
