#pragma once

// The window "main": a GTK window holding the web view that shows the
// embedded front end, with the IPC bridge to the command dispatcher. The
// bridge answers only our own document on app://localhost/; every other
// navigation and every new window is refused. When the page's process ends,
// the window brings the page back (see page_restarts.h), or shows its own
// widgets in its place when it keeps ending.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "desktop/linux/interface_look.h"
#include "desktop/linux/main_loop_outbox.h"
#include "desktop/linux/page_input_order.h"
#include "desktop/linux/page_restarts.h"
#include "desktop/linux/stopped_page.h"
#include "desktop/linux/unheard_installs.h"
#include "dispatch/dispatcher.h"
#include "util/time/time_point.h"

namespace quv::desktop::linux_host {

struct MainWindowOptions {
    std::filesystem::path data_folder;  // the page's persistent storage
    std::filesystem::path cache_folder;
    bool automation { false };          // test builds only: let WebDriver drive the view
    // Test builds only: whether keys and clicks keep their order (off for a
    // benchmark's comparison), and what the order's window tests set.
    bool keep_input_order { true };
    PageInputOrderTesting input_order_testing;
    // Test builds only: the folder of the window tests' own pages.
    std::optional<std::filesystem::path> test_pages;
    // Test builds only: the instant the page's clock reads at the start.
    std::optional<util::time::TimePoint> page_clock;
    std::string start_uri { "app://localhost/index.html" };
};

class MainWindow {
public:
    static std::unique_ptr<MainWindow> create(const MainWindowOptions& options);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    dispatch::Outbox& outbox() { return *m_outbox; }
    void set_dispatcher(dispatch::Dispatcher* dispatcher) { m_dispatcher = dispatcher; }
    GtkWindow* window() const { return m_window; }
    WebKitWebView* view() const { return m_view; }
    // The interface's language and theme, known even while the page is gone.
    const InterfaceLook& look() const { return *m_look; }
    void show();
    // Brings the window back to the front, for a second start of the
    // application; a close that was waiting for installs is called off.
    void bring_to_front();

    // The window facilities the page calls by name; they never reach the dispatcher.
    static bool is_window_facility(std::string_view name);

private:
    explicit MainWindow(MainWindowOptions options);
    void build();
    void fit_sizes_to_screen();

    void on_message(JSCValue* value, WebKitScriptMessageReply* reply);
    void run_window_facility(
        std::string_view name, const nlohmann::json& arguments, WebKitScriptMessageReply* reply, JSCContext* context);
    void deliver_answer(dispatch::CallId call, dispatch::Answer answer);
    void deliver_event(const std::string& name, const dispatch::AnswerValue& payload);
    void reply(WebKitScriptMessageReply* reply, JSCContext* context, const dispatch::AnswerValue& envelope);
    bool showing_our_document() const;

    static gboolean on_script_message(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static void on_close(WebKitWebView*, gpointer);
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer);
    std::size_t installs_running() const;
    void tell_page_closing(std::size_t installs);
    static gboolean on_button_press(GtkWidget*, GdkEventButton*, gpointer);
    static void on_page_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
    void restart_page();
    void show_stopped_page();
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession*, gpointer);
    static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer);

    MainWindowOptions m_options;
    std::unique_ptr<MainLoopOutbox> m_outbox;
    dispatch::Dispatcher* m_dispatcher { nullptr };
    GtkWindow* m_window { nullptr };
    WebKitWebView* m_view { nullptr };
    WebKitWebContext* m_context { nullptr };
    WebKitUserContentManager* m_content { nullptr };
    // A reply must be built in the context of the page that asked. Once
    // that page's process has ended, the call runs on but has nobody to
    // answer: `reply` and `context` are null.
    struct InstallAsked {
        // The page's name for the call; empty when it gave none, and then
        // no later page can tell which of its jobs the answer ends.
        std::string ticket;
    };
    struct PendingReply {
        WebKitScriptMessageReply* reply;
        JSCContext* context;
        std::optional<InstallAsked> install;
        void forget_page();
    };
    std::unordered_map<dispatch::CallId, PendingReply> m_pending;
    // Installs whose page's process ended before they answered: their
    // answers go to the page started in its place.
    UnheardInstalls m_unheard;
    dispatch::CallId m_next_call { 0 };
    std::optional<GdkEventButton> m_last_press;
    // The user closed the window while installs ran: it closes when the
    // last of them answers.
    bool m_closing { false };
    std::vector<std::pair<gpointer, gulong>> m_signals;
    std::unique_ptr<PageInputOrder> m_input_order;
    std::unique_ptr<InterfaceLook> m_look;
    PageRestarts m_restarts;
    // The page, or in its place the window's own widgets.
    GtkStack* m_stack { nullptr };
    std::unique_ptr<StoppedPage> m_stopped_page;
};

} // namespace quv::desktop::linux_host
