/*
 * Builds a box of labels and two buttons that carry no text at first; word() fills them in for a
 * language and an install count, and may run again whenever either changes. A click reaches a
 * static handler, which finds the object through the signal's user data and runs the callback
 * given to the constructor. The object holds its own references to the widgets from construction
 * to destruction, apart from the container they are placed in.
 */
#include "desktop/linux/stopped_page.h"

#include <fmt/format.h>

#include "desktop/linux/gobject_ptr.h"

namespace quv::desktop::linux_host {
namespace {

// The underscore in a button text marks the letter after it as the Alt shortcut, here R and Q.
constexpr StoppedPageTexts english { "The window’s page keeps stopping",
    "QUV skills started it again, and it stopped again each time. Installs under way go on, and you stay signed "
    "in.",
    "_Reload", "_Quit", "QUV skills closes when they are done." };
// The shortcut letters differ from the English ones: Y for reload and K for quit.
constexpr StoppedPageTexts turkish { "Pencerenin sayfası durup duruyor",
    "QUV skills sayfayı yeniden başlattı, her seferinde yine durdu. Süren kurulumlar devam ediyor, oturumun açık "
    "kalıyor.",
    "_Yeniden yükle", "Çı_k", "Bitince QUV skills kapanır." };

constexpr int spacing = 12;
constexpr int text_width_chars = 48;

// The label comes back with a floating reference, which the constructor later turns into an owned
// one.
GtkWidget* wrapped_label()
{
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    gtk_label_set_max_width_chars(GTK_LABEL(label), text_width_chars);
    return label;
}

// The line that says how many installs the close waits for.
std::string finishing_installs(std::string_view language, std::size_t installs)
{
    // Turkish keeps the noun singular after a number, so one form serves 1 and 3 alike.
    if (language == "tr")
        return fmt::format("{} kurulum tamamlanıyor…", installs);
    return installs == 1 ? std::string("Finishing 1 install…") : fmt::format("Finishing {} installs…", installs);
}

} // namespace

const StoppedPageTexts& stopped_page_texts(std::string_view language)
{
    // The match is exact: "tr-TR" gets the English texts.
    return language == "tr" ? turkish : english;
}

StoppedPage::StoppedPage(std::function<void()> reload, std::function<void()> quit)
    : m_reload(std::move(reload))
    , m_quit(std::move(quit))
    , m_box(gtk_box_new(GTK_ORIENTATION_VERTICAL, spacing))
    , m_heading(wrapped_label())
    , m_advice(wrapped_label())
    , m_closing(wrapped_label())
    , m_reload_button(gtk_button_new())
    , m_quit_button(gtk_button_new())
{
    gtk_widget_set_halign(m_box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(m_box, GTK_ALIGN_CENTER);
    gtk_button_set_use_underline(GTK_BUTTON(m_reload_button), TRUE);
    gtk_button_set_use_underline(GTK_BUTTON(m_quit_button), TRUE);
    gtk_style_context_add_class(gtk_widget_get_style_context(m_reload_button), GTK_STYLE_CLASS_SUGGESTED_ACTION);
    // GTK keeps this raw pointer for the handlers, so the object has to stay at one address.
    g_signal_connect(m_reload_button, "clicked", G_CALLBACK(on_reload), this);
    g_signal_connect(m_quit_button, "clicked", G_CALLBACK(on_quit), this);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, spacing);
    gtk_widget_set_halign(buttons, GTK_ALIGN_CENTER);
    gtk_container_add(GTK_CONTAINER(buttons), m_quit_button);
    gtk_container_add(GTK_CONTAINER(buttons), m_reload_button);
    for (GtkWidget* part : { m_heading, m_advice, m_closing, buttons })
        gtk_container_add(GTK_CONTAINER(m_box), part);
    // Keeps a show_all on the window from revealing this line while no install is under way;
    // word() alone shows or hides it.
    gtk_widget_set_no_show_all(m_closing, TRUE);
    // The box has no parent yet, so its floating reference becomes ours; the others already belong
    // to a container, so each gains a second reference.
    for (GtkWidget* part : { m_box, m_heading, m_advice, m_closing, m_reload_button, m_quit_button })
        g_object_ref_sink(part);
}

StoppedPage::~StoppedPage()
{
    for (GtkWidget* part : { m_box, m_heading, m_advice, m_closing, m_reload_button, m_quit_button })
        g_object_unref(part);
}

void StoppedPage::word(std::string_view language, std::size_t installs)
{
    const StoppedPageTexts& texts = stopped_page_texts(language);
    // Escaping keeps a & or < in a heading from being read as markup.
    GCharPtr heading(g_markup_printf_escaped(
        "<span size=\"large\" weight=\"bold\">%s</span>", std::string(texts.heading).c_str()));
    gtk_label_set_markup(GTK_LABEL(m_heading), heading.get());
    gtk_label_set_text(GTK_LABEL(m_advice), std::string(texts.advice).c_str());
    gtk_button_set_label(GTK_BUTTON(m_reload_button), std::string(texts.reload).c_str());
    gtk_button_set_label(GTK_BUTTON(m_quit_button), std::string(texts.quit).c_str());
    if (installs == 0) {
        gtk_widget_hide(m_closing);
        return;
    }
    // For two installs in English: "Finishing 2 installs… QUV skills closes when they are done."
    std::string closing = finishing_installs(language, installs) + " " + std::string(texts.closes_when_done);
    gtk_label_set_text(GTK_LABEL(m_closing), closing.c_str());
    gtk_widget_show(m_closing);
}

void StoppedPage::focus() { gtk_widget_grab_focus(m_reload_button); }

void StoppedPage::on_reload(GtkButton*, gpointer self) { static_cast<StoppedPage*>(self)->m_reload(); }

void StoppedPage::on_quit(GtkButton*, gpointer self) { static_cast<StoppedPage*>(self)->m_quit(); }

} // namespace quv::desktop::linux_host
