#include "desktop/linux/main_window.h"

#include <array>
#include <utility>

#include "desktop/linux/app_scheme.h"
#include "desktop/linux/context_menu.h"
#include "desktop/linux/gobject_ptr.h"
#include "desktop/linux/option_menu_popover.h"
#include "desktop/linux/page_clock.h"
#include "desktop/linux/window_geometry.h"
#include "util/json/read.h"

namespace quv::desktop::linux_host {
namespace {

constexpr std::string_view app_origin = "app://localhost/";
constexpr std::uint32_t default_width = 1500;
constexpr std::uint32_t default_height = 980;
constexpr std::uint32_t minimum_width = 1180;
constexpr std::uint32_t minimum_height = 760;

// An install cut off by the process ending would leave an agent's files
// half written; closing the window waits for these.
constexpr std::string_view install_command = "install_item";

constexpr std::array window_facilities { std::string_view("window_close"), std::string_view("window_minimize"),
    std::string_view("window_start_drag"), std::string_view("window_keep_open"),
    std::string_view("window_unheard_installs"), std::string_view("window_unheard_install_taken") };

// The page's name for an install call, which the window hands back with the
// answer should the page end before it: a random UUID, so anything longer
// was not made by the page.
constexpr std::size_t longest_ticket = 64;

// The ticket `holder` gives under "ticket"; empty when it gives none the page could have made.
std::string ticket_in(const nlohmann::json& holder)
{
    if (!holder.is_object() || !holder.contains("ticket") || !holder["ticket"].is_string())
        return {};
    auto ticket = holder["ticket"].get<std::string>();
    return ticket.size() <= longest_ticket ? ticket : std::string();
}

bool is_our_uri(const char* uri) { return uri != nullptr && std::string_view(uri).starts_with(app_origin); }

// The page started again after its process ended: the mark tells it so, and
// it says so and goes back to where the person was; a close that waits for
// installs, which the page shows, is told along.
std::string restarted_uri(const std::string& start_uri, std::size_t closing_installs)
{
    std::string uri = start_uri + (start_uri.find('?') == std::string::npos ? "?" : "&") + "restarted";
    if (closing_installs > 0)
        uri += "&closing=" + std::to_string(closing_installs);
    return uri;
}

constexpr const char* window_title = "QUV skills";
constexpr const char* page_child = "page";
constexpr const char* stopped_child = "stopped";

} // namespace

bool MainWindow::is_window_facility(std::string_view name)
{
    for (std::string_view facility : window_facilities)
        if (facility == name)
            return true;
    return false;
}

MainWindow::MainWindow(MainWindowOptions options)
    : m_options(std::move(options))
{
    m_outbox = std::make_unique<MainLoopOutbox>(MainLoopOutbox::Delivery {
        [this](dispatch::CallId call, dispatch::Answer answer) { deliver_answer(call, std::move(answer)); },
        [this](
            const std::string& name, const dispatch::AnswerValue& payload) { deliver_event(name, payload); },
    });
}

std::unique_ptr<MainWindow> MainWindow::create(const MainWindowOptions& options)
{
    std::unique_ptr<MainWindow> window(new MainWindow(options));
    window->build();
    return window;
}

void MainWindow::build()
{
    std::string data = m_options.data_folder.string();
    std::string cache = m_options.cache_folder.string();
    GObjectPtr<WebKitWebsiteDataManager> storage(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    m_context = webkit_web_context_new_with_website_data_manager(storage.get());
    register_app_scheme(m_context, m_options.test_pages);

    m_content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(m_content, "quv", nullptr);
    m_signals.emplace_back(m_content,
        g_signal_connect(m_content, "script-message-with-reply-received::quv", G_CALLBACK(on_script_message), this));
    if (m_options.page_clock)
        set_page_clock(m_content, *m_options.page_clock);

    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context, "user-content-manager",
        m_content, "is-controlled-by-automation", m_options.automation ? TRUE : FALSE, nullptr));
    // Our own reference keeps the view alive until the destructor has
    // disconnected its handlers, whatever GTK does with the window first.
    g_object_ref_sink(m_view);
    WebKitSettings* settings = webkit_web_view_get_settings(m_view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    GdkRGBA background { 0x07 / 255.0, 0x07 / 255.0, 0x09 / 255.0, 1.0 };
    webkit_web_view_set_background_color(m_view, &background);

    m_signals.emplace_back(m_view, g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this));
    m_signals.emplace_back(m_view, g_signal_connect(m_view, "create", G_CALLBACK(on_create), this));
    // WebDriver ends its session by closing the view; the window goes with it.
    m_signals.emplace_back(m_view, g_signal_connect(m_view, "close", G_CALLBACK(on_close), this));
    m_signals.emplace_back(
        m_view, g_signal_connect(m_view, "button-press-event", G_CALLBACK(on_button_press), this));
    m_signals.emplace_back(
        m_view, g_signal_connect(m_view, "show-option-menu", G_CALLBACK(show_option_menu_in_window), nullptr));
    m_look = std::make_unique<InterfaceLook>(m_view, m_content);
    m_signals.emplace_back(
        m_view, g_signal_connect(m_view, "context-menu", G_CALLBACK(show_trimmed_context_menu), m_look.get()));
    m_signals.emplace_back(
        m_view, g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(on_page_process_ended), this));

    if (m_options.automation) {
        webkit_web_context_set_automation_allowed(m_context, TRUE);
        m_signals.emplace_back(m_context,
            g_signal_connect(m_context, "automation-started", G_CALLBACK(on_automation_started), this));
    }

    m_window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(m_window, window_title);
    // Not kept for disconnection: the window goes before this object does.
    g_signal_connect(m_window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(m_window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
        static_cast<MainWindow*>(self)->m_restarts.window_going();
    }),
        this);
    m_stopped_page = std::make_unique<StoppedPage>(
        [this] {
            m_restarts.forget();
            restart_page();
        },
        [this] { gtk_window_close(m_window); });
    m_stack = GTK_STACK(gtk_stack_new());
    gtk_stack_add_named(m_stack, GTK_WIDGET(m_view), page_child);
    gtk_stack_add_named(m_stack, m_stopped_page->widget(), stopped_child);
    gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_stack));
    if (m_options.keep_input_order)
        m_input_order
            = std::make_unique<PageInputOrder>(m_window, m_view, m_content, m_options.input_order_testing);
    fit_sizes_to_screen();
}

// A window larger than its screen, or a minimum that holds it so, would
// push it off the screen: both sizes are cut to the work area of the
// monitor the window opens on.
void MainWindow::fit_sizes_to_screen()
{
    shell::SizeLimits limits { { default_width, default_height }, { minimum_width, minimum_height } };
    if (auto work = window_work_area(m_window); work && work->width > 0 && work->height > 0)
        limits = shell::fit_size_limits(limits.initial, limits.minimum, *work);
    gtk_window_set_default_size(
        m_window, static_cast<gint>(limits.initial.width), static_cast<gint>(limits.initial.height));
    GdkGeometry geometry {};
    geometry.min_width = static_cast<gint>(limits.minimum.width);
    geometry.min_height = static_cast<gint>(limits.minimum.height);
    gtk_window_set_geometry_hints(m_window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
}

MainWindow::~MainWindow()
{
    m_input_order.reset();
    // Disconnect first so that no callback reaches a half-destroyed object.
    // The window's destruction destroys the view with it, which already
    // removed the view's handlers.
    for (auto [object, handler] : m_signals)
        if (g_signal_handler_is_connected(object, handler))
            g_signal_handler_disconnect(object, handler);
    for (auto& [call, pending] : m_pending)
        pending.forget_page();
    m_look.reset();
    if (m_view != nullptr)
        g_object_unref(m_view);
    if (m_content != nullptr)
        g_object_unref(m_content);
    if (m_context != nullptr)
        g_object_unref(m_context);
}

void MainWindow::show()
{
    gtk_widget_show_all(GTK_WIDGET(m_window));
    fit_window(m_window, shell::Placement::centre);
    // Placed, the window may be on another monitor than the first guess.
    fit_sizes_to_screen();
    webkit_web_view_load_uri(m_view, m_options.start_uri.c_str());
}

bool MainWindow::showing_our_document() const { return is_our_uri(webkit_web_view_get_uri(m_view)); }

gboolean MainWindow::on_script_message(
    WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer self)
{
    static_cast<MainWindow*>(self)->on_message(value, reply);
    return TRUE;
}

void MainWindow::on_message(JSCValue* value, WebKitScriptMessageReply* reply)
{
    // WebKit does not say which frame posted; the policy and navigation
    // lock-down leave our own document as the only possible sender, and a
    // call while anything else is shown is refused.
    JSCContext* context = jsc_value_get_context(value);
    if (!showing_our_document()) {
        this->reply(reply, context, { { "ok", false }, { "error", "The bridge answers only the application's own page." } });
        return;
    }
    GCharPtr text(jsc_value_to_json(value, 0));
    // Read like any JSON from outside: nested beyond the kit's limit, a call is
    // refused before anything walks it.
    auto read = util::json::read_text<nlohmann::json>(text ? text.get() : "null");
    if (!read) {
        this->reply(reply, context,
            { { "ok", false }, { "error", "The page sent an unreadable call: " + read.error() } });
        return;
    }
    nlohmann::json message = std::move(*read);
    if (!message.is_object() || !message.contains("name") || !message["name"].is_string()) {
        this->reply(reply, context, { { "ok", false }, { "error", "The page sent a call without a command name." } });
        return;
    }
    std::string name = message["name"].get<std::string>();
    nlohmann::json arguments = message.contains("args") ? message["args"] : nlohmann::json::object();
    if (is_window_facility(name)) {
        run_window_facility(name, arguments, reply, context);
        return;
    }
    if (m_dispatcher == nullptr) {
        this->reply(reply, context, { { "ok", false }, { "error", dispatch::command_not_found_text(name) } });
        return;
    }
    dispatch::CallId call = ++m_next_call;
    std::optional<InstallAsked> install;
    if (name == install_command)
        install = InstallAsked { ticket_in(message) };
    m_pending.emplace(call,
        PendingReply { webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context)), std::move(install) });
    m_dispatcher->invoke(call, name, arguments);
}

void MainWindow::run_window_facility(
    std::string_view name, const nlohmann::json& arguments, WebKitScriptMessageReply* reply, JSCContext* context)
{
    if (name == "window_close")
        gtk_window_close(m_window);
    else if (name == "window_minimize")
        gtk_window_iconify(m_window);
    else if (name == "window_keep_open" && std::exchange(m_closing, false))
        tell_page_closing(0);
    else if (name == "window_start_drag" && m_last_press)
        gtk_window_begin_move_drag(m_window, static_cast<gint>(m_last_press->button),
            static_cast<gint>(m_last_press->x_root), static_cast<gint>(m_last_press->y_root), m_last_press->time);
    else if (name == "window_unheard_installs") {
        this->reply(reply, context, { { "ok", true }, { "value", m_unheard.listed() } });
        return;
    }
    else if (name == "window_unheard_install_taken")
        m_unheard.taken(ticket_in(arguments));
    this->reply(reply, context, { { "ok", true }, { "value", nullptr } });
}

void MainWindow::deliver_answer(dispatch::CallId call, dispatch::Answer answer)
{
    auto pending = m_pending.find(call);
    if (pending == m_pending.end())
        return;
    PendingReply waiting = pending->second;
    m_pending.erase(pending);
    dispatch::AnswerValue envelope = answer.ok
        ? dispatch::AnswerValue { { "ok", true }, { "value", std::move(answer.value) } }
        : dispatch::AnswerValue { { "ok", false }, { "error", std::move(answer.value) } };
    if (waiting.reply != nullptr)
        reply(waiting.reply, waiting.context, envelope);
    else if (auto told = waiting.install ? m_unheard.answered(call, envelope) : std::nullopt)
        deliver_event("unheard-install", *told);
    waiting.forget_page();
    if (m_closing && waiting.install) {
        std::size_t left = installs_running();
        if (left == 0)
            gtk_window_close(m_window);
        else
            tell_page_closing(left);
    }
}

std::size_t MainWindow::installs_running() const
{
    std::size_t count = 0;
    for (const auto& [call, pending] : m_pending)
        count += pending.install ? 1 : 0;
    return count;
}

// The page shows the waiting close, and takes it away on zero; so do the
// window's own widgets, when they stand in for the page.
void MainWindow::tell_page_closing(std::size_t installs)
{
    deliver_event("window-closing", dispatch::AnswerValue { { "installs", installs } });
    m_stopped_page->word(m_look->language(), installs);
}

void MainWindow::PendingReply::forget_page()
{
    if (reply != nullptr)
        webkit_script_message_reply_unref(std::exchange(reply, nullptr));
    if (context != nullptr)
        g_object_unref(std::exchange(context, nullptr));
}

// The page's process ended: what it held in memory is gone, and the window
// would keep its last picture, deaf to every click and key. The calls it
// made run on, since the back end's work (an install under way above all)
// must finish as it would have. Their answers are dropped rather than given
// to the next page, which never asked, save an install's: the next page
// shows the queue the page before kept, that install under way in it, and
// learns its end from the window. Nothing is asked again on its behalf: the
// next page reads the back end's state afresh.
void MainWindow::on_page_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    auto* self = static_cast<MainWindow*>(data);
    for (auto& [call, pending] : self->m_pending) {
        if (pending.install && !pending.install->ticket.empty())
            self->m_unheard.page_gone(call, pending.install->ticket);
        pending.forget_page();
    }
    switch (self->m_restarts.ended(PageRestarts::Clock::now())) {
    case PageRestarts::Answer::restart:
        self->restart_page();
        break;
    case PageRestarts::Answer::give_up:
        self->show_stopped_page();
        break;
    case PageRestarts::Answer::stay_ended:
        break;
    }
}

void MainWindow::restart_page()
{
    gtk_window_set_title(m_window, window_title);
    gtk_stack_set_visible_child_name(m_stack, page_child);
    webkit_web_view_load_uri(m_view, restarted_uri(m_options.start_uri, m_closing ? installs_running() : 0).c_str());
}

// The title says it too, where the desktop lists its windows.
void MainWindow::show_stopped_page()
{
    std::string title = std::string(window_title) + " — " + std::string(stopped_page_texts(m_look->language()).heading);
    gtk_window_set_title(m_window, title.c_str());
    m_stopped_page->word(m_look->language(), m_closing ? installs_running() : 0);
    gtk_stack_set_visible_child_name(m_stack, stopped_child);
    m_stopped_page->focus();
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<MainWindow*>(data);
    std::size_t installs = self->installs_running();
    self->m_closing = installs > 0;
    if (installs == 0)
        return FALSE;
    self->tell_page_closing(installs);
    return TRUE;
}

void MainWindow::bring_to_front()
{
    if (std::exchange(m_closing, false))
        tell_page_closing(0);
    gtk_widget_show(GTK_WIDGET(m_window));
    gtk_window_deiconify(m_window);
    gtk_window_present(m_window);
}

void MainWindow::reply(
    WebKitScriptMessageReply* reply, JSCContext* context, const dispatch::AnswerValue& envelope)
{
    std::string text = envelope.dump(-1, ' ', false, dispatch::AnswerValue::error_handler_t::replace);
    GObjectPtr<JSCValue> value(jsc_value_new_from_json(context, text.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
    // An event evaluated right after a reply would otherwise overtake the
    // reply's promise continuation: running any script gives the page a
    // microtask checkpoint first. Remove once WebKit flushes on reply.
    webkit_web_view_evaluate_javascript(m_view, "void 0", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void MainWindow::deliver_event(const std::string& name, const dispatch::AnswerValue& payload)
{
    dispatch::AnswerValue detail { { "event", name }, { "payload", payload } };
    std::string script = "window.dispatchEvent(new CustomEvent(\"quv:host-event\",{detail:"
        + detail.dump(-1, ' ', false, dispatch::AnswerValue::error_handler_t::replace) + "}))";
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

gboolean MainWindow::on_decide_policy(
    WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;
    WebKitNavigationAction* action
        = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (is_our_uri(uri) || g_strcmp0(uri, "about:blank") == 0)
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    return TRUE;
}

GtkWidget* MainWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void MainWindow::on_close(WebKitWebView*, gpointer self) { gtk_window_close(static_cast<MainWindow*>(self)->m_window); }

gboolean MainWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self)
{
    if (event->type == GDK_BUTTON_PRESS && event->button == 1)
        static_cast<MainWindow*>(self)->m_last_press = *event;
    return FALSE;
}

void MainWindow::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self)
{
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "quv-skills");
    webkit_application_info_set_version(info, 0, 8, 3);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), self);
}

WebKitWebView* MainWindow::on_automation_create_view(WebKitAutomationSession*, gpointer self)
{
    return static_cast<MainWindow*>(self)->m_view;
}

} // namespace quv::desktop::linux_host
