/*
 * Runs a one-line script in the view's document and passes its string result to the callback,
 * which moves to the heap to outlive this call.
 */
#include "desktop/linux/interface_language.h"

#include <memory>

#include "desktop/linux/gobject_ptr.h"

namespace quv::desktop::linux_host {

void ask_interface_language(WebKitWebView* view, std::function<void(const std::string&)> answer)
{
    // Without a view the callback runs before this function returns, not later from the main loop.
    if (view == nullptr) {
        answer("");
        return;
    }
    using Answer = std::function<void(const std::string&)>;
    webkit_web_view_evaluate_javascript(view, "document.documentElement.lang", -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Takes back the heap copy, freeing it however the script ended.
            std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
            GObjectPtr<JSCValue> value(
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
            GCharPtr language(value && jsc_value_is_string(value.get()) ? jsc_value_to_string(value.get()) : nullptr);
            (*answer)(language ? language.get() : "");
        },
        new Answer(std::move(answer)));
}

} // namespace quv::desktop::linux_host
