// The baseline of the window memory benchmark: a GTK window with one
// WebKitGTK view showing the embedded front end on app://localhost/, and
// nothing else: no back end, no bridge (the page then runs as its browser
// preview, drawn from the catalog file it carries). What the application's
// main process holds above this program is the back end's own footprint.
// It paints its pages as the application does (on the CPU without a GPU).
//
// Usage: quv-bare-webview WIDTH HEIGHT; the storage goes under
// XDG_DATA_HOME and XDG_CACHE_HOME as the application's does.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "desktop/linux/app_scheme.h"
#include "desktop/linux/gobject_ptr.h"
#include "desktop/linux/page_painting.h"

namespace {

using quv::desktop::linux_host::GObjectPtr;

std::string folder_of(const char* variable, const char* below)
{
    const char* value = std::getenv(variable);
    return std::string(value != nullptr ? value : g_get_tmp_dir()) + "/" + below;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    int width = std::atoi(argv[1]);
    int height = std::atoi(argv[2]);
    quv::desktop::linux_host::choose_page_painting();
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no display could be opened\n");
        return 1;
    }
    std::string data = folder_of("XDG_DATA_HOME", "quv-bare-webview");
    std::string cache = folder_of("XDG_CACHE_HOME", "quv-bare-webview");
    GObjectPtr<WebKitWebsiteDataManager> storage(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    GObjectPtr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(storage.get()));
    quv::desktop::linux_host::register_app_scheme(context.get());
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), nullptr));

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "app://localhost/index.html");
    gtk_main();
    return 0;
}
