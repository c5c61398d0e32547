#include "desktop/linux/run.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string_view>
#include <thread>

#include <glib-unix.h>
#include <gtk/gtk.h>

#include "desktop/linux/display_loss.h"
#include "desktop/linux/flow_shell.h"
#include "desktop/linux/front_requests.h"
#include "desktop/linux/gio_opener.h"
#include "desktop/linux/gtk_folder_picker.h"
#include "desktop/linux/login_keychain.h"
#include "desktop/linux/main_window.h"
#include "desktop/linux/page_painting.h"
#include "desktop/linux/process_restarter.h"
#include "desktop/linux/window_toggle.h"
#include "shell/app/setup.h"
#include "shell/runtime/runtime.h"
#include "shell/startup/folders.h"
#include "shell/startup/start_failure.h"
#include "site/commands/flow_commands.h"
#include "site/commands/keyring_follow_up.h"
#include "util/http/endpoints.h"
#include "util/http/quit.h"

namespace quv::desktop::linux_host {
namespace {

// WebDriver starts the program with --automation; only test builds obey it.
bool automation_requested(int argc, char** argv)
{
#ifdef QUV_TEST_ENDPOINTS
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--automation")
            return true;
#else
    (void)argc;
    (void)argv;
#endif
    return false;
}

int fail_start(std::string_view failure)
{
    std::fprintf(stderr, "%s\n", shell::start_failure_lines(failure).c_str());
    return 1;
}

// The web flow window: a second window for sign-in, Whop, checkout and site
// pages, reporting to the main window.
Status bind_site_flow(dispatch::Dispatcher& dispatcher, shell::Runtime& runtime,
    const shell::Application& application, MainWindow& window)
{
    const auto& endpoints = application.endpoints;
    return site::commands::bind_flow_commands(dispatcher, runtime, application.site,
        std::make_shared<GtkFlowShell>(window.window(), window.look(), window.outbox(), endpoints.ca_file),
        site::flow::FlowHosts::from_urls(endpoints.site, endpoints.github_sign_in));
}

// Commands still running (and a flow's finish) may be waiting for a step on
// the main loop (the flow window's), so the loop keeps turning until the
// runtime has stopped. Then the background work ends, as in every other
// way out of the process. Transfers under way are cut first, so that no
// peer, however slow, holds the process (and its instance lock) after its
// window went; a file write under way finishes.
void shut_down_serving_main_loop(shell::Runtime& runtime, shell::Background& background)
{
    util::http::quit_all_transfers();
    std::atomic<bool> stopped { false };
    std::thread stopper([&] {
        runtime.shut_down();
        stopped = true;
        g_main_context_wakeup(nullptr);
    });
    while (!stopped)
        g_main_context_iteration(nullptr, TRUE);
    stopper.join();
    background.shut_down();
}

// A request to end the process (a logout, a kill, Ctrl+C in a terminal)
// destroys the window as its close does when nothing keeps it, so the
// process takes the one orderly way out. Requests that come once the window
// is gone are taken and dropped until the process ends, so none cuts a file
// write of the shut-down short.
class EndRequests {
public:
    explicit EndRequests(GtkWindow* window)
        : m_window(window)
    {
        g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
            static_cast<EndRequests*>(self)->m_window = nullptr;
        }),
            this);
        for (std::size_t i = 0; i < m_sources.size(); ++i)
            m_sources[i] = g_unix_signal_add(signals[i], &EndRequests::on_signal, this);
    }
    ~EndRequests()
    {
        for (guint source : m_sources)
            if (source != 0)
                g_source_remove(source);
    }
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

private:
    static constexpr std::array<int, 3> signals { SIGTERM, SIGINT, SIGHUP };

    static gboolean on_signal(gpointer data)
    {
        auto* self = static_cast<EndRequests*>(data);
        if (self->m_window)
            gtk_widget_destroy(GTK_WIDGET(self->m_window));
        return G_SOURCE_CONTINUE;
    }

    GtkWindow* m_window;
    std::array<guint, signals.size()> m_sources {};
};

} // namespace

int run(int argc, char** argv)
{
    choose_page_painting();
    bool automation = automation_requested(argc, argv);
    // Taken before GTK removes its own options, so that a restart repeats
    // the command line as given.
    auto restarter = ProcessRestarter::for_process(argc, argv);
    if (!gtk_init_check(&argc, &argv))
        return fail_start("no display could be opened");

    core::ProcessEnvironment environment;
    auto folders = shell::resolve_folders(environment);
    if (!folders)
        return fail_start(folders.error());

    // A second start shows the running instance's window and ends.
    auto front_socket = front_request_socket(folders->state);
    if (ask_running_instance_to_show(front_socket))
        return 0;

    auto test_settings = util::http::Endpoints::current();
    auto window = MainWindow::create({
        .data_folder = folders->state / shell::webview_data_folder,
        .cache_folder = folders->cache,
        .automation = automation,
        .keep_input_order = test_settings.keep_input_order,
        .input_order_testing = { test_settings.input_log, test_settings.page_hello_after_keys },
        .test_pages = test_settings.test_pages,
        .page_clock = test_settings.page_clock,
    });
    auto state = shell::set_up(*folders, std::make_shared<site::vault::keychain::LoginKeychain>());
    if (!state) {
        // The running instance may have been starting itself when first asked.
        if (ask_running_instance_to_show(front_socket))
            return 0;
        return fail_start(state.error());
    }

    auto runtime = shell::Runtime::create();
    if (!runtime)
        return fail_start(runtime.error());
    dispatch::Dispatcher dispatcher(window->outbox(), **runtime);
    shell::SavedFrame saved_frame;
    GioOpener opener;
    GtkFolderPicker picker(window->window(), window->look(), state->endpoints.picked_folder);
    auto bound
        = shell::bind_application_commands(dispatcher, *state, opener, restarter, picker)
              .and_then([&] { return bind_window_commands(dispatcher, window->window(), saved_frame); })
              .and_then([&] { return bind_site_flow(dispatcher, **runtime, *state, *window); });
    if (!bound)
        return fail_start(bound.error());
    window->set_dispatcher(&dispatcher);
    end_orderly_when_display_is_lost([&runtime, background = state->background] {
        (*runtime)->shut_down();
        background->shut_down();
    });
    // The page's first `site_session` does not wait for the keyring; what
    // the keyring's answer changes reaches it later. The runtime is shut
    // down before the window and its outbox go.
    site::commands::follow_keyring_decision(**runtime, window->outbox(), state->site);

    std::unique_ptr<FrontRequests> front_requests;
    // From the window's end on, a new start must not be answered by this
    // instance: it would wait for a window that is gone.
    g_signal_connect(window->window(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer requests) {
        static_cast<std::unique_ptr<FrontRequests>*>(requests)->reset();
        gtk_main_quit();
    }),
        &front_requests);
    EndRequests end_requests(window->window());
    window->show();
    if (auto listening = FrontRequests::listen(front_socket, [&window] { window->bring_to_front(); }))
        front_requests = std::move(*listening);
    else
        std::fprintf(stderr, "QUV skills: a second start cannot show this window: %s\n", listening.error().c_str());
    gtk_main();
    window->set_dispatcher(nullptr);
    // A folder chooser still open would hold its command, and the way out,
    // until someone answered it.
    picker.close();
    // Commands still running finish against a live window before it goes.
    shut_down_serving_main_loop(**runtime, *state->background);
    return 0;
}

} // namespace quv::desktop::linux_host
