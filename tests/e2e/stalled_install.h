#pragma once

// A window test whose install stays running: a site skill whose GitHub
// archive starts and then stalls, so the install job runs until the fake
// GitHub goes, long after the test has looked.

#include <optional>
#include <string>

#include "e2e/desktop_fixture.h"
#include "fakes/http/fake_github.h"

namespace quv::testing {

class StalledInstallFixture : public DesktopFixture {
protected:
    // Serves GitHub and the site on loopback and puts Claude in the home;
    // call from `before_driver_starts`.
    void serve_stalled_install();
    // The skill in the site's catalog and its page, which links its SKILL.md
    // at a pinned commit.
    void install_site_routes() override;
    void TearDown() override;

    // Installs the skill from Browse (through the destination dialog when it
    // asks); true once the card shows the install running.
    bool start_stalled_install();
    // Whether the card still shows the install running.
    bool install_runs();
    // Whether the application has asked for the archive yet.
    std::size_t archive_requests();
    // Lets every download held now go on: the stalled archive's rest is no
    // archive, so its install fails; a whole archive's install finishes.
    void let_held_downloads_go();
    // From now on the archive is a whole one holding the skill, held after
    // its first bytes until `let_held_downloads_go`.
    void hold_a_whole_archive();

    static inline const std::string repo = "owner/kit";
    static inline const std::string pin = "9d2f1ae187231d8199c64b5b762e1bdf2244733d";
    static inline const std::string skill_text = "---\nname: kit-tool\ndescription: Tools for kits.\n---\nUse the kit.\n";
    std::optional<fakes::FakeGitHub> github;
};

} // namespace quv::testing
