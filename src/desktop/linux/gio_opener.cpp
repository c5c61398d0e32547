/*
 * Opens links with the desktop's default application, and folders the same way after turning their
 * path into a file URI; GIO's error text becomes the failure message.
 */
#include "desktop/linux/gio_opener.h"

#include <gio/gio.h>

#include "desktop/linux/gobject_ptr.h"

namespace quv::desktop::linux_host {

Status GioOpener::open_link(const std::string& url)
{
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error))
        return {};
    std::string message = error ? error->message : "the link could not be opened";
    g_clear_error(&error);
    return fail(message);
}

Status GioOpener::open_folder(const std::filesystem::path& folder)
{
    // Only an absolute path can become a URI; a relative one gives null.
    GCharPtr uri(g_filename_to_uri(folder.c_str(), nullptr, nullptr));
    if (!uri)
        return fail("the folder has no address the desktop understands");
    return open_link(uri.get());
}

} // namespace quv::desktop::linux_host
