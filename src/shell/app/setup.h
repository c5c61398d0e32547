#pragma once

// The setup hook's work that needs no window: the folders, the
// single-instance lock, the compiled-in catalog and the main state, and the
// commands bound to them.

#include <filesystem>
#include <memory>

#include "app_update/app_update.h"
#include "app_update/updater.h"
#include "core/environment/environment.h"
#include "dispatch/dispatcher.h"
#include "platform/folder_picker.h"
#include "platform/opener.h"
#include "platform/restarter.h"
#include "shell/app/background.h"
#include "shell/native/native.h"
#include "site/commands/site_state.h"
#include "util/http/endpoints.h"
#include "util/result/result.h"

namespace quv::shell {

struct ApplicationFolders {
    std::filesystem::path home;
    std::filesystem::path state;
    std::filesystem::path cache;
    // Where exported files are saved; ~/Downloads when left empty.
    std::filesystem::path downloads;
};

// Resolves the folders without creating anything.
Result<ApplicationFolders> resolve_folders(const core::Environment& environment);

struct Application {
    ApplicationFolders folders;
    // Where every peer is; decided once, at start.
    util::http::Endpoints endpoints;
    std::shared_ptr<const Native> native;
    // Seals the install credentials of the report store.
    std::shared_ptr<site::vault::keyed::KeyStore> keys;
    // The site client shared by the site commands and the web flow window.
    std::shared_ptr<site::commands::SiteState> site;
    // The self-update's record, cache and log.
    std::shared_ptr<app_update::AppUpdate> update;
    std::shared_ptr<app_update::Updater> updater;
    // What runs beside the commands; shut down after them, before the
    // process ends.
    std::shared_ptr<Background> background;
};

// Creates the state folder, takes the single-instance lock, reads the
// compiled-in catalog and creates the site state, whose session is sealed
// with keys from `keys`; the first failing step's text is the answer. Every
// user of `keys` reaches it through one `KeyringGate`, so that a missing
// keyring is found and reported once per run. Only a start-up that succeeds
// starts the background work, the login shell's probe among it.
Result<Application> set_up(ApplicationFolders folders, std::shared_ptr<site::vault::keyed::KeyStore> keys);

// Binds every command this build serves that needs no window; links and
// folders open through `opener`, an installed update restarts through
// `restarter`, and the finder asks for a project folder through `picker`.
Status bind_application_commands(dispatch::Dispatcher& dispatcher, const Application& application,
    platform::Opener& opener, platform::Restarter& restarter, platform::FolderPicker& picker);

} // namespace quv::shell
