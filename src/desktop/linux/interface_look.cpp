#include "desktop/linux/interface_look.h"

#include "desktop/linux/gobject_ptr.h"

namespace quv::desktop::linux_host {
namespace {

constexpr const char* script_world = "quv-interface-look";
constexpr const char* handler_name = "quvLook";

// Told once the document's own scripts have run (module scripts run before
// DOMContentLoaded), so that the language the page chose, not the one its
// HTML starts with, is what a document that stops early leaves behind.
constexpr const char* telling_script = R"((() => {
  const tell = window.webkit.messageHandlers.quvLook;
  let told = null;
  const look = () => {
    const root = document.documentElement;
    const now = (root?.getAttribute("lang") ?? "") + " " + (root?.getAttribute("data-theme") ?? "");
    if (now === told) return;
    told = now;
    tell.postMessage(now);
  };
  const watch = () => {
    new MutationObserver(look).observe(document.documentElement, { attributes: true, attributeFilter: ["lang", "data-theme"] });
    look();
  };
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", watch, { once: true });
  else watch();
})();)";

constexpr std::string_view app_origin = "app://localhost/";

// GTK's own theme in each variant: the native widgets then look the same
// over any desktop theme.
constexpr const char* light_theme = "/org/gtk/libgtk/theme/Adwaita/gtk-contained.css";
constexpr const char* dark_theme = "/org/gtk/libgtk/theme/Adwaita/gtk-contained-dark.css";

// Whether the desktop's theme draws its widgets dark: light text on a
// window is what every dark theme has, whatever its name says and however
// it was chosen (GTK_THEME, the settings' theme or their dark preference).
// Read while no theme of ours is on the screen.
bool desktop_is_dark(GdkScreen* screen)
{
    GtkWidgetPath* path = gtk_widget_path_new();
    gtk_widget_path_append_type(path, GTK_TYPE_WINDOW);
    gtk_widget_path_iter_set_object_name(path, -1, "window");
    gtk_widget_path_iter_add_class(path, -1, GTK_STYLE_CLASS_BACKGROUND);
    GObjectPtr<GtkStyleContext> style(gtk_style_context_new());
    gtk_style_context_set_screen(style.get(), screen);
    gtk_style_context_set_path(style.get(), path);
    gtk_widget_path_unref(path);
    GdkRGBA text {};
    gtk_style_context_get_color(style.get(), GTK_STATE_FLAG_NORMAL, &text);
    return 0.299 * text.red + 0.587 * text.green + 0.114 * text.blue > 0.5;
}

} // namespace

InterfaceLook::InterfaceLook(WebKitWebView* view, WebKitUserContentManager* content)
    : m_view(view)
    , m_content(content)
{
    webkit_user_content_manager_register_script_message_handler_in_world(m_content, handler_name, script_world);
    m_handler = g_signal_connect(m_content, "script-message-received::quvLook", G_CALLBACK(on_told), this);
    WebKitUserScript* telling = webkit_user_script_new_for_world(telling_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, script_world, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, telling);
    webkit_user_script_unref(telling);
}

InterfaceLook::~InterfaceLook()
{
    if (g_signal_handler_is_connected(m_content, m_handler))
        g_signal_handler_disconnect(m_content, m_handler);
    webkit_user_content_manager_unregister_script_message_handler_in_world(m_content, handler_name, script_world);
    if (GdkScreen* screen = gdk_screen_get_default(); screen != nullptr && m_native_theme != nullptr)
        gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(m_native_theme));
    if (m_native_theme != nullptr)
        g_object_unref(m_native_theme);
}

void InterfaceLook::on_told(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* self = static_cast<InterfaceLook*>(data);
    // Only our own document speaks for the interface.
    const char* uri = webkit_web_view_get_uri(self->m_view);
    if (uri == nullptr || !std::string_view(uri).starts_with(app_origin))
        return;
    GCharPtr text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
    self->take(text ? text.get() : "");
}

void InterfaceLook::take(std::string_view told)
{
    auto blank = told.find(' ');
    std::string_view language = told.substr(0, blank);
    std::string_view theme = blank == std::string_view::npos ? std::string_view() : told.substr(blank + 1);
    m_language = language == "tr" ? "tr" : "en";
    Theme shown = theme == "dark" ? Theme::dark : Theme::light;
    if (std::exchange(m_theme, shown) != shown || m_native_theme == nullptr)
        draw_native_widgets();
}

// The right-click menu, the window's own notice and the dialogs are GTK's:
// they are drawn in the interface's theme, not the desktop's. Only the
// widgets' style changes: the page's own light or dark follows the
// desktop's through WebKit, which this leaves alone.
void InterfaceLook::draw_native_widgets()
{
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr)
        return;
    if (m_native_theme != nullptr) {
        gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(m_native_theme));
        g_object_unref(std::exchange(m_native_theme, nullptr));
    }
    bool dark = m_theme == Theme::dark;
    // A light interface on a light desktop needs nothing of its own.
    if (!dark && !desktop_is_dark(screen))
        return;
    m_native_theme = gtk_css_provider_new();
    gtk_css_provider_load_from_resource(m_native_theme, dark ? dark_theme : light_theme);
    // Above the desktop's theme, as GTK's settings place it; below the
    // person's own style sheet.
    gtk_style_context_add_provider_for_screen(
        screen, GTK_STYLE_PROVIDER(m_native_theme), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

} // namespace quv::desktop::linux_host
