/*
 * Builds a GTK window around a private WebKit view and steers a web flow through it. GtkFlowShell
 * creates each GtkFlowWindow on the main loop and keeps only a weak reference; the window holds
 * itself through m_self from build() until on_destroy(). Public calls hop to the main loop through
 * on_main and block for the answer, while WebKit's signals arrive there directly and are turned
 * into calls on the flow's handlers. Both ways of closing, close() and close_later(), end in
 * on_destroy(), which clears m_view and m_window; later calls test these pointers before touching
 * GTK.
 */
#include "desktop/linux/flow_shell.h"

#include <functional>
#include <vector>

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "desktop/linux/flow_failure_page.h"
#include "desktop/linux/gobject_ptr.h"
#include "desktop/linux/main_loop_door.h"

namespace quv::desktop::linux_host {
namespace {

using site::flow::Cookie;
using site::flow::FlowHandlers;
using site::flow::FlowWindow;
using site::flow::FlowWindowSpec;

// The flow window's steps from any thread; on the main thread the cookie
// calls cannot wait for WebKit and fail instead.
template<typename T> T on_main(std::function<void(std::function<void(T)>)> start)
{
    // The second argument is the ready-made answer for a call that would have to wait on the main
    // thread, where waiting would block the loop that has to produce the result.
    return call_on_main<T>(std::move(start), T(fail("the flow window was asked to wait on the main thread")));
}

// Runs a step that has no result of its own. It reports done as soon as the work returns, so the
// work may capture the caller's locals by reference but must not leave anything asynchronous
// behind that uses them.
void on_main_now(std::function<void()> work)
{
    (void)on_main<Status>([&](auto done) {
        work();
        done({});
    });
}

// Must be owned by a shared_ptr before build() is called, because build() and the signal handlers
// use shared_from_this(). The signals carry a plain pointer to this object, which stays valid
// because m_self is released only after they are disconnected.
class GtkFlowWindow final : public FlowWindow, public std::enable_shared_from_this<GtkFlowWindow> {
public:
    GtkFlowWindow(FlowHandlers handlers, std::function<void(GtkFlowWindow*)> forget,
        const std::optional<std::filesystem::path>& extra_ca, const InterfaceLook& look)
        : m_handlers(std::move(handlers))
        , m_forget(std::move(forget))
        , m_look(look)
    {
        // A file that cannot be loaded leaves the list null, the same as no extra authority:
        // on_tls_errors then finds no issuer and lets nothing through.
        if (extra_ca)
            m_extra_ca = g_tls_certificate_list_new_from_file(extra_ca->c_str(), nullptr);
    }

    ~GtkFlowWindow() override { g_list_free_full(m_extra_ca, g_object_unref); }
    GtkFlowWindow(const GtkFlowWindow&) = delete;
    GtkFlowWindow& operator=(const GtkFlowWindow&) = delete;

    // Main thread. The window keeps itself alive until GTK destroys it.
    void build(const FlowWindowSpec& spec, GtkWindow* parent)
    {
        // The data manager goes into the context and the context into the view, so the view uses
        // the same cookie store that set_cookie() and cookies() reach through m_data. The context
        // can only be given to a view at construction, hence g_object_new with the property.
        m_data.reset(webkit_website_data_manager_new_ephemeral());
        m_context.reset(webkit_web_context_new_with_website_data_manager(m_data.get()));
        m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context.get(), nullptr));
        WebKitSettings* settings = webkit_web_view_get_settings(m_view);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        webkit_settings_set_enable_developer_extras(settings, FALSE);

        // Connected before the first load, so the start address also passes through
        // on_decide_policy and the flow's navigation handler. The handlers on the view and the
        // context are removed together in on_destroy by matching this pointer.
        g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
        g_signal_connect(m_view, "create", G_CALLBACK(on_create), this);
        g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
        g_signal_connect(m_view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), this);
        g_signal_connect(m_view, "load-failed", G_CALLBACK(on_load_failed), this);
        g_signal_connect(m_context.get(), "download-started", G_CALLBACK(on_download), this);

        m_window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_title(m_window, spec.title.c_str());
        gtk_window_set_default_size(m_window, spec.width, spec.height);
        // Only the minimum size is set, as the mask says; GTK ignores the other fields of the
        // geometry.
        GdkGeometry geometry {};
        geometry.min_width = spec.min_width;
        geometry.min_height = spec.min_height;
        gtk_window_set_geometry_hints(m_window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
        if (parent != nullptr)
            gtk_window_set_transient_for(m_window, parent);
        gtk_window_set_position(
            m_window, parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
        // The container takes over the view's floating reference, so the window owns the view and
        // destroys it along with itself. That is why m_view is a plain pointer.
        gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
        g_signal_connect(m_window, "destroy", G_CALLBACK(on_destroy), this);
        // A deliberate reference cycle: callers may drop their pointers while the window is still
        // on screen. on_destroy breaks it, so it is set only once that handler is connected.
        m_self = shared_from_this();
        gtk_widget_show_all(GTK_WIDGET(m_window));
        gtk_window_present(m_window);
        gtk_widget_grab_focus(GTK_WIDGET(m_view));
        webkit_web_view_load_uri(m_view, spec.start_url.c_str());
    }

    void set_title(const std::string& title) override
    {
        on_main_now([&] {
            if (m_window != nullptr)
                gtk_window_set_title(m_window, title.c_str());
        });
    }

    Status set_cookie(const std::string& set_cookie, const std::string& url) override
    {
        return on_main<Status>([&](std::function<void(Status)> done) {
            if (m_view == nullptr)
                return done(fail("the flow window is gone"));
            // The address supplies the domain and path that the cookie text leaves out. An address
            // that does not parse leaves the cookie null as well, so both failures end in the one
            // test below.
            GUri* origin = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
            SoupCookie* cookie = origin != nullptr ? soup_cookie_parse(set_cookie.c_str(), origin) : nullptr;
            if (origin != nullptr)
                g_uri_unref(origin);
            if (cookie == nullptr)
                return done(fail("the session cookie is not valid"));
            // WebKit answers after this lambda has returned, so the callback moves to the heap and
            // travels as the user data. The unique_ptr in the completion takes it back and frees
            // it on success and failure alike.
            auto* pending = new std::function<void(Status)>(std::move(done));
            webkit_cookie_manager_add_cookie(
                webkit_website_data_manager_get_cookie_manager(m_data.get()), cookie, nullptr,
                [](GObject* manager, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<std::function<void(Status)>> finish(
                        static_cast<std::function<void(Status)>*>(data));
                    GError* error = nullptr;
                    if (webkit_cookie_manager_add_cookie_finish(
                            WEBKIT_COOKIE_MANAGER(manager), result, &error)) {
                        (*finish)({});
                        return;
                    }
                    std::string message = error != nullptr ? error->message : "the cookie was not stored";
                    g_clear_error(&error);
                    (*finish)(fail(message));
                },
                pending);
            // The cookie remains ours after the call, which only starts the storing, so it is
            // freed here and not in the completion.
            soup_cookie_free(cookie);
        });
    }

    Result<std::vector<Cookie>> cookies(const std::string& url) override
    {
        using Answer = Result<std::vector<Cookie>>;
        return on_main<Answer>([&](std::function<void(Answer)> done) {
            if (m_view == nullptr)
                return done(fail("the flow window is gone"));
            // Heap-held for the same reason as in set_cookie(): the answer comes in a later turn
            // of the main loop.
            auto* pending = new std::function<void(Answer)>(std::move(done));
            webkit_cookie_manager_get_cookies(
                webkit_website_data_manager_get_cookie_manager(m_data.get()), url.c_str(), nullptr,
                [](GObject* manager, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<std::function<void(Answer)>> finish(
                        static_cast<std::function<void(Answer)>*>(data));
                    GError* error = nullptr;
                    GList* list = webkit_cookie_manager_get_cookies_finish(
                        WEBKIT_COOKIE_MANAGER(manager), result, &error);
                    // The error decides, not the list: a null list without an error means that no
                    // cookie matches the address, and gives an empty vector.
                    if (error != nullptr) {
                        std::string message = error->message;
                        g_clear_error(&error);
                        (*finish)(fail(message));
                        return;
                    }
                    std::vector<Cookie> cookies;
                    for (GList* item = list; item != nullptr; item = item->next) {
                        auto* cookie = static_cast<SoupCookie*>(item->data);
                        cookies.push_back({ soup_cookie_get_name(cookie), soup_cookie_get_value(cookie) });
                    }
                    // The finish call hands over both the list and the cookies in it, so both are
                    // freed, after their names and values have been read.
                    g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
                    (*finish)(std::move(cookies));
                },
                pending);
        });
    }

    // Success means that the load was requested, not that the page arrived. Progress is reported
    // later through the page_load handler, and the navigation handler can still refuse the
    // address.
    Status load(const std::string& url) override
    {
        return on_main<Status>([&](std::function<void(Status)> done) {
            if (m_view == nullptr)
                return done(fail("the flow window is gone"));
            webkit_web_view_load_uri(m_view, url.c_str());
            done({});
        });
    }

    void close() override
    {
        on_main_now([&] {
            // Forgotten before it is destroyed, so flow_window() stops returning this window even
            // if destruction is still under way. Destroying runs on_destroy synchronously, which
            // clears m_window; a second close() therefore destroys nothing.
            m_forget(this);
            if (m_window != nullptr)
                gtk_widget_destroy(GTK_WIDGET(m_window));
        });
    }

private:
    // Returning TRUE tells WebKit that the decision was made here, so each branch calls use or
    // ignore first. Responses are handled first because their decision object is of another type
    // and has no navigation action to read.
    static gboolean on_decide_policy(
        WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
    {
        auto* self = static_cast<GtkFlowWindow*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // A response the view cannot show would become a download.
            if (!webkit_response_policy_decision_is_mime_type_supported(
                    WEBKIT_RESPONSE_POLICY_DECISION(decision)))
                webkit_policy_decision_ignore(decision);
            else
                webkit_policy_decision_use(decision);
            return TRUE;
        }
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        std::string url = uri != nullptr ? uri : "";
        // This address is a request to close, not a page. It is tested before the new-window
        // branch, so it closes the window from an ordinary link and from one that asks for a new
        // window, without reaching the flow's handlers.
        if (url == flow_close_uri) {
            webkit_policy_decision_ignore(decision);
            self->close_later();
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            self->m_handlers.new_window(url);
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        // The handler may let go of the window or close it, so a reference is held until the
        // decision has been made.
        auto keep = self->shared_from_this();
        if (self->m_handlers.navigation(keep, url))
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    // Null tells WebKit that no new view is provided, so a page cannot open a window outside this
    // class.
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
    {
        // Redirects and commits are skipped, so an ordinary load calls the handler twice, at its
        // start and at its end, with the address the view holds at that moment.
        if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED)
            return;
        const char* uri = webkit_web_view_get_uri(view);
        auto* self = static_cast<GtkFlowWindow*>(data);
        self->m_handlers.page_load(*self, uri != nullptr ? uri : "");
    }

    // Only a certificate issued by the extra authority is let through, for
    // the host that presented it; every other TLS failure stays a failure.
    static gboolean on_tls_errors(WebKitWebView* view, gchar* failing_uri, GTlsCertificate* certificate,
        GTlsCertificateFlags, gpointer data)
    {
        auto* self = static_cast<GtkFlowWindow*>(data);
        bool issued = false;
        // A result of zero flags means that the certificate verified against this authority; the
        // loop stops at the first one that matches. Returning FALSE makes WebKit emit load-failed,
        // which leads to the failure page.
        for (GList* authority = self->m_extra_ca; authority != nullptr && !issued;
             authority = authority->next)
            issued = g_tls_certificate_verify(certificate, nullptr, G_TLS_CERTIFICATE(authority->data)) == 0;
        if (!issued)
            return FALSE;
        GUri* uri = g_uri_parse(failing_uri, G_URI_FLAGS_NONE, nullptr);
        if (uri == nullptr)
            return FALSE;
        // The host string belongs to the parsed address, so the exception is registered before
        // that is released. The failed load does not resume by itself, so the address is then
        // loaded again and now meets the exception.
        webkit_web_context_allow_tls_certificate_for_host(
            self->m_context.get(), certificate, g_uri_get_host(uri));
        g_uri_unref(uri);
        webkit_web_view_load_uri(view, failing_uri);
        return TRUE;
    }

    // A load that did not fail on its own (stopped, replaced, refused by the
    // flow's rules) shows nothing; any other failure shows our own page in
    // the interface's language.
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error, gpointer data)
    {
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)
            || error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR)
            return FALSE;
        auto* self = static_cast<GtkFlowWindow*>(data);
        std::string page = flow_failure_page(self->m_look.language());
        // Passing the failing address keeps it as the view's address while our page is shown. TRUE
        // keeps WebKit from putting its own error page in its place.
        webkit_web_view_load_alternate_html(self->m_view, page.c_str(), failing_uri, nullptr);
        return TRUE;
    }

    // Closing from inside a signal of the view would destroy the view under
    // WebKit's feet; the window goes once the signal is over.
    void close_later()
    {
        // The idle callback owns a reference, so the object outlives the wait. The window may have
        // been destroyed by then, which is why m_window is tested again.
        g_idle_add(
            [](gpointer data) -> gboolean {
                std::unique_ptr<std::shared_ptr<GtkFlowWindow>> window(
                    static_cast<std::shared_ptr<GtkFlowWindow>*>(data));
                if ((*window)->m_window != nullptr)
                    gtk_window_close((*window)->m_window);
                return G_SOURCE_REMOVE;
            },
            new std::shared_ptr<GtkFlowWindow>(shared_from_this()));
    }

    static void on_download(WebKitWebContext*, WebKitDownload* download, gpointer)
    {
        webkit_download_cancel(download);
    }

    static void on_destroy(GtkWidget*, gpointer data)
    {
        auto* self = static_cast<GtkFlowWindow*>(data);
        // Disconnected while the view still exists and before m_view is cleared, so no later
        // signal can reach this object through its plain pointer.
        g_signal_handlers_disconnect_by_data(self->m_view, self);
        g_signal_handlers_disconnect_by_data(self->m_context.get(), self);
        self->m_window = nullptr;
        self->m_view = nullptr;
        // After close() this is the second call. It does no harm, because the shell clears its
        // pointer only if it still refers to this very window.
        self->m_forget(self);
        self->m_handlers.destroyed();
        // The last reference may be this one; let it go after the signal.
        auto* held = new std::shared_ptr<GtkFlowWindow>(std::move(self->m_self));
        g_idle_add(
            [](gpointer data) -> gboolean {
                delete static_cast<std::shared_ptr<GtkFlowWindow>*>(data);
                return G_SOURCE_REMOVE;
            },
            held);
    }

    FlowHandlers m_handlers;
    std::function<void(GtkFlowWindow*)> m_forget;
    // The main window's interface language.
    const InterfaceLook& m_look;
    // Declared before the context, so it is released after the context that was built on it.
    GObjectPtr<WebKitWebsiteDataManager> m_data;
    GObjectPtr<WebKitWebContext> m_context;
    // Certificates of the extra authority file; empty in a release build.
    GList* m_extra_ca { nullptr };
    // Not owned. Both pointers are set in build() and null again after on_destroy, which is how
    // the public methods recognise a window that is gone.
    GtkWindow* m_window { nullptr };
    WebKitWebView* m_view { nullptr };
    std::shared_ptr<GtkFlowWindow> m_self;
};

} // namespace

std::shared_ptr<FlowWindow> GtkFlowShell::flow_window()
{
    // Empty when no window is open. Otherwise the caller receives a strong reference, which keeps
    // the object alive but not its GTK window.
    std::shared_ptr<FlowWindow> current;
    on_main_now([&] { current = m_current.lock(); });
    return current;
}

Result<std::shared_ptr<FlowWindow>> GtkFlowShell::create_flow_window(
    const FlowWindowSpec& spec, FlowHandlers handlers)
{
    using Answer = Result<std::shared_ptr<FlowWindow>>;
    return on_main<Answer>([&](std::function<void(Answer)> done) {
        // Workers hold the window too; whichever holder lets it go last, the
        // window and its WebKit objects are destroyed on the main loop.
        std::shared_ptr<GtkFlowWindow> window(new GtkFlowWindow(
                                                  std::move(handlers),
                                                  [this](GtkFlowWindow* gone) {
                                                      // Compared by address, so a late call from an old
                                                      // window leaves a newer one in place. The callback
                                                      // holds the shell's plain pointer, so the shell must
                                                      // outlive its windows.
                                                      if (m_current.lock().get() == gone)
                                                          m_current.reset();
                                                  },
                                                  m_extra_ca, m_look),
            [](GtkFlowWindow* gone) {
                // The copies made by shared_from_this() share this deleter, so it also covers the
                // references held by idle callbacks.
                if (on_main_thread())
                    delete gone;
                else
                    post_to_main([gone] { delete gone; });
            });
        window->build(spec, m_parent);
        m_current = window;
        done(std::shared_ptr<FlowWindow>(window));
    });
}

void GtkFlowShell::emit(const std::string& name, nlohmann::ordered_json payload)
{
    // Passed on directly from the calling thread, without a step on the main loop.
    m_outbox.event(name, std::move(payload));
}

} // namespace quv::desktop::linux_host
