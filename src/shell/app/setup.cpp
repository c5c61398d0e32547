/*
 * Builds the application's long-lived objects in the order they depend on each other, then
 * connects them to the dispatcher's commands. The paths from `resolve_folders` go into `set_up`,
 * which returns an `Application`; `bind_application_commands` shares that object's pointers with
 * the command closures. The instance lock comes before the work on files in the state folder and
 * is handed to `Native`. A step under `QUV_TRY` ends the start-up when it fails, while the staff
 * picks and the packed search index are reported on standard error and done without.
 */
#include "shell/app/setup.h"

#include <optional>

#include <fmt/format.h>

#include "app_update/commands/bind.h"
#include "app_update/support.h"
#include "app_update/updater/http_updater.h"
#include "app_update/updater/install_folder.h"
#include "core/agents/agents.h"
#include "core/builtin_catalog/builtin_catalog.h"
#include "picks/picks.h"
#include "shell/app/diagnostic_commands.h"
#include "shell/app/write_leftovers.h"
#include "shell/commands/catalog_commands.h"
#include "shell/commands/download_commands.h"
#include "shell/commands/find_commands.h"
#include "shell/commands/install_commands.h"
#include "shell/commands/link_commands.h"
#include "shell/commands/live_commands.h"
#include "shell/commands/report_commands.h"
#include "shell/commands/source_commands.h"
#include "shell/startup/folders.h"
#include "site/commands/bind.h"
#include "site/communities/bind.h"
#include "site/manage/bind.h"
#include "site/official/bind.h"
#include "site/people/bind.h"
#include "site/support/bind.h"
#include "site/updates/bind.h"
#include "site/vault/keyed/keyring_gate.h"
#include "util/time/clock.h"

namespace quv::shell {

using dispatch::Dispatcher;

Result<ApplicationFolders> resolve_folders(const core::Environment& environment)
{
    // The home folder is the one step here that can fail; the other three paths are derived from
    // it and the environment.
    auto home = QUV_TRY(home_folder(environment));
    return ApplicationFolders { home, state_folder(environment, home), cache_folder(environment, home),
        download_folder(environment, home) };
}

Result<Application> set_up(ApplicationFolders folders, std::shared_ptr<site::vault::keyed::KeyStore> keys)
{
    // The keyring is asked while the rest starts, so that it has usually
    // answered before anything needs it; neither building the site client
    // nor the page's first screen waits for it.
    auto gate = std::make_shared<site::vault::keyed::KeyringGate>(std::move(keys));
    gate->ask_ahead();
    // The pointer passed in was moved into the gate, so `keys` is empty until this line. From here
    // the name means the gate, and the site state, the background work and the returned
    // `Application` all share it.
    keys = gate;
    // A second instance has to fail here, before the clean-up below, or it could delete the
    // temporary file of a write the running instance has under way.
    auto lock = QUV_TRY(InstanceLock::take_in_state(folders.state));
    // A process killed while writing left its temporary file; only the lock's
    // holder writes here, so what matches the naming now is a leftover.
    remove_write_leftovers(folders.state);
    auto machine = core::Machine::for_process(folders.home);
    // Start-up goes on without picks when they do not read.
    auto picks = picks::bundled();
    if (!picks)
        fmt::print(stderr, "QUV skills could not load the staff picks: {}\n", picks.error());
    // Failed picks become an empty list, so only an error from building the catalog itself ends
    // the start-up.
    auto catalog = QUV_TRY(picks::builtin_catalog_with(picks ? std::move(*picks) : std::vector<core::Item> {}));
    // Without the build's word starts the first searches read the items.
    auto packed = core::builtin_packed_part(catalog);
    if (!packed)
        fmt::print(stderr, "QUV skills could not use the built-in search index: {}\n", packed.error());
    auto endpoints = util::http::Endpoints::current();
    // This moves the catalog away, which is why the packed part is made from it beforehand. A part
    // that failed is passed as `nullopt`, not as an error.
    auto shared = core::SharedCatalog::create(
        std::move(catalog), packed ? std::optional(std::move(*packed)) : std::nullopt);
    auto live = QUV_TRY(live_catalog::LiveCatalog::create(folders.state, shared, endpoints));
    // The live catalog took its copy of `shared` first, since this call moves the pointer; both
    // then work on the same catalog object. The lock moves in as well, so it is not released when
    // this function returns.
    auto native = std::make_shared<const Native>(
        std::move(machine), folders.state, std::move(shared), std::move(lock), std::move(live));
    auto probe = app_update::SupportProbe::for_process();
    auto update = app_update::AppUpdate::start(
        folders.state, app_update::running_version(), probe, std::make_shared<util::time::SystemClock>());
    auto executable = probe.executable();
    // With an executable at `/opt/quv/bin/app` this is `/opt/quv/bin`; when the executable is
    // unknown it stays empty.
    auto installed = executable ? executable->parent_path() : std::filesystem::path();
    // The removal needs both a reason that permits it and a known folder, because an empty path
    // names no install folder to clean.
    if (app_update::removes_update_leftovers(update->reason()) && !installed.empty())
        app_update::remove_install_leftovers(installed);
    auto updater = std::make_shared<app_update::HttpUpdater>(
        app_update::UpdaterSettings::from(endpoints, app_update::running_version(), installed));
    auto site = QUV_TRY(site::commands::SiteState::create(folders.state, endpoints, keys));
    // Last, once nothing can fail any more, so that a start-up that fails
    // leaves nothing running.
    auto background = Background::start(native, keys, endpoints);
    // The locals are moved only now because the steps above still read them. `background` is the
    // last member, so an `Application` being destroyed lets go of it first.
    return Application { std::move(folders), std::move(endpoints), std::move(native), std::move(keys),
        std::move(site), std::move(update), std::move(updater), std::move(background) };
}

// Binding stops at the first failure and returns its error. The closures written here hold copies
// of the shared pointers instead of the `application` reference, but `restarter` is captured by
// reference and must outlive the bound commands.
Status bind_application_commands(Dispatcher& dispatcher, const Application& application,
    platform::Opener& opener, platform::Restarter& restarter, platform::FolderPicker& picker)
{
    QUV_TRY(bind_diagnostic_commands(dispatcher));
    // An account is known by its user id; a user the site sent without one,
    // by its e-mail address.
    QUV_TRY(bind_catalog_commands(dispatcher, application.native, [site = application.site] {
        // The status is read at each call, so signing in or out takes effect without binding
        // again. No user gives the empty string, which stands for the signed-out account.
        auto user = site->client->status().user;
        if (!user)
            return std::string();
        // An id that is present but empty counts as missing: id "42" yields "42", while id ""
        // yields the e-mail address.
        return user->id && !user->id->empty() ? *user->id : user->email;
    }));
    QUV_TRY(bind_download_commands(dispatcher,
        application.folders.downloads.empty() ? application.folders.home / "Downloads"
                                              : application.folders.downloads));
    // The agent's state comes from the agent and a copy of the machine; the path argument is
    // ignored.
    QUV_TRY(bind_install_commands(dispatcher, application.native, application.endpoints,
        [machine = application.native->machine()](const core::Agent& agent, const std::filesystem::path&) {
            return report_skill::agent_state(agent, machine);
        }));
    QUV_TRY(bind_live_commands(dispatcher, application.native));
    QUV_TRY(bind_report_commands(
        dispatcher, application.native, ReportUpload { application.keys, application.endpoints }));
    QUV_TRY(bind_find_commands(dispatcher, application.native, application.endpoints, picker));
    QUV_TRY(site::commands::bind_site_commands(dispatcher, application.site));
    QUV_TRY(app_update::bind_update_commands(dispatcher,
        app_update::UpdateServices {
            .state = application.update,
            .updater = application.updater,
            .workspace = application.native->workspace(),
            .installs = application.native->install_jobs(),
            // The restart ends the process at once: the background work
            // ends first, as at every other way out.
            .restart =
                [&restarter, background = application.background] {
                    // Returns only after the jobs and the measurement loop have ended. The
                    // destructor's later call does no harm, as shutting down twice is allowed.
                    background->shut_down();
                    restarter.restart();
                },
        }));
    QUV_TRY(bind_source_commands(
        dispatcher, application.native, application.endpoints, std::make_shared<util::time::SystemClock>()));
    QUV_TRY(site::support::bind_support_commands(dispatcher, application.site));
    QUV_TRY(site::official::bind_official_commands(dispatcher, application.site));
    QUV_TRY(site::manage::bind_manage_commands(dispatcher, application.site));
    QUV_TRY(site::updates::bind_update_commands(dispatcher, application.site));
    QUV_TRY(site::people::bind_people_commands(dispatcher, application.site));
    QUV_TRY(site::communities::bind_community_commands(dispatcher, application.site));
    // A local copy lets the two closures below own a share of `Native` rather than refer to
    // `application`.
    auto native = application.native;
    return bind_link_commands(dispatcher,
        LinkTargets {
            .site_url = application.endpoints.site,
            .state_folder = native->state(),
            .item_source = [native](const std::string& id) -> Result<std::string> {
                // An id that is not found passes its error on to the link command in place of a
                // source.
                return QUV_TRY(native->item(id)).source;
            },
            .agents = [native] { return core::agents(native->machine()); },
        },
        opener);
}

} // namespace quv::shell
