#pragma once

// What the window shows in place of its page when the page's process keeps
// ending: its own GTK widgets, which need no page, saying what happened in
// the interface's language, with Reload (the page once more) and Quit. The
// window's close waits for installs under way here too, and says so.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <gtk/gtk.h>

namespace quv::desktop::linux_host {

struct StoppedPageTexts {
    std::string_view heading;
    std::string_view advice;
    std::string_view reload;
    std::string_view quit;
    std::string_view closes_when_done;
};

// The texts in `language` ("tr" for Turkish; English for any other).
const StoppedPageTexts& stopped_page_texts(std::string_view language);

class StoppedPage {
public:
    StoppedPage(std::function<void()> reload, std::function<void()> quit);
    ~StoppedPage();
    StoppedPage(const StoppedPage&) = delete;
    StoppedPage& operator=(const StoppedPage&) = delete;

    // The widgets, for the window to hold. They stay this object's too, so
    // that wording them after the window went is harmless.
    GtkWidget* widget() const { return m_box; }
    // Words the widgets in `language`, saying that the close waits for
    // `installs` when there are any.
    void word(std::string_view language, std::size_t installs);
    // Puts the focus on Reload.
    void focus();

private:
    static void on_reload(GtkButton*, gpointer self);
    static void on_quit(GtkButton*, gpointer self);

    std::function<void()> m_reload;
    std::function<void()> m_quit;
    GtkWidget* m_box;
    GtkWidget* m_heading;
    GtkWidget* m_advice;
    GtkWidget* m_closing;
    GtkWidget* m_reload_button;
    GtkWidget* m_quit_button;
};

} // namespace quv::desktop::linux_host
