#pragma once

// A workspace with Claude Code and Codex present and a loopback GitHub
// archive host, and the progress reports an install sends.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/install/progress.h"
#include "core/support/files.h"
#include "core/support/install_workspace.h"
#include "fakes/archive/zip_builder.h"
#include "fakes/http/https_server.h"
#include "support/result_assertions.h"
#include "util/http/endpoints.h"

namespace quv::testing {

inline constexpr const char* pinned_revision = "0123456789abcdef0123456789ABCDEF01234567";

class InstallFixture : public ::testing::Test {
protected:
    InstallFixture()
        : m_archives(m_workspace.root())
    {
        m_workspace.make_present("claude");
        m_workspace.make_present("codex");
        m_endpoints.github_archive = m_archives.base_url();
        m_endpoints.ca_file = m_archives.ca_file();
    }

    static core::Item github_item(std::string name = "demo")
    {
        auto made = item("skill:acme/tools:skills/demo/SKILL.md", std::move(name));
        made.install = nlohmann::json {
            { "kind", "skill" },
            { "repo", "acme/tools" },
            { "revision", pinned_revision },
            { "directory", "skills/demo" },
        };
        return made;
    }

    // Serves the pinned archive with a SKILL.md and an executable script
    // whose archive mode also asks for setuid.
    void serve_archive()
    {
        auto archive = fakes::ZipBuilder()
                           .folder("tools-0123/")
                           .file("tools-0123/skills/demo/SKILL.md", "# demo\n")
                           .file("tools-0123/skills/demo/scripts/run.sh", "#!/bin/sh\n", 0104755)
                           .file("tools-0123/README.md", "outside\n")
                           .build();
        m_archives.serve(std::string("/acme/tools/zip/") + pinned_revision, 200, archive, "application/zip");
    }

    core::ProgressCallback recorder()
    {
        return [this](core::Progress progress) { m_reports.push_back(std::move(progress)); };
    }

    std::vector<std::string> stages() const
    {
        std::vector<std::string> names;
        for (const auto& report : m_reports)
            names.push_back(report.stage);
        return names;
    }

    Result<core::Installed> install(core::Manager& manager, const core::Item& item,
        const std::string& agent = "claude", std::optional<bool> verdict = true)
    {
        return manager.install_checked(item, agent, verdict, recorder(), m_endpoints);
    }

    InstallWorkspace m_workspace;
    fakes::HttpsServer m_archives;
    util::http::Endpoints m_endpoints = util::http::Endpoints::compiled_in();
    std::vector<core::Progress> m_reports;
};

} // namespace quv::testing
