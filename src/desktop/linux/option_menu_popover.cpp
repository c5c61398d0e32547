#include "desktop/linux/option_menu_popover.h"

#include <algorithm>

namespace quv::desktop::linux_host {
namespace {

// What the popover's frame, its arrow and a margin from the window's edge
// take beside the list itself.
constexpr int frame_room = 40;
// Never less than a few rows, even beside a select at the window's very edge.
constexpr int least_list_height = 120;

// The open menu, owned by its popover: the page's menu, and the handler by
// which the page can close it first.
struct OpenMenu {
    WebKitOptionMenu* menu { nullptr };
    gulong page_closes { 0 };
};

void on_row_activated(GtkListBox*, GtkListBoxRow* row, gpointer popover)
{
    auto* open = static_cast<OpenMenu*>(g_object_get_data(G_OBJECT(popover), "quv-open-menu"));
    webkit_option_menu_activate_item(open->menu, static_cast<guint>(gtk_list_box_row_get_index(row)));
    gtk_popover_popdown(GTK_POPOVER(popover));
}

// Escape, a click outside or a chosen row: the page learns the menu is
// closed once, and the popover goes after GTK has finished with the event.
void on_popover_closed(GtkPopover* popover, gpointer)
{
    auto* open = static_cast<OpenMenu*>(g_object_get_data(G_OBJECT(popover), "quv-open-menu"));
    g_signal_handler_disconnect(open->menu, open->page_closes);
    webkit_option_menu_close(open->menu);
    g_idle_add(
        [](gpointer closed) -> gboolean {
            gtk_widget_destroy(GTK_WIDGET(closed));
            return G_SOURCE_REMOVE;
        },
        popover);
}

void forget_menu(gpointer data)
{
    auto* open = static_cast<OpenMenu*>(data);
    g_object_unref(open->menu);
    delete open;
}

GtkWidget* row_for(WebKitOptionMenuItem* item)
{
    GtkWidget* label = gtk_label_new(webkit_option_menu_item_get_label(item));
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    gtk_widget_set_margin_start(label, webkit_option_menu_item_is_group_child(item) ? 20 : 8);
    gtk_widget_set_margin_end(label, 8);
    gtk_widget_set_margin_top(label, 4);
    gtk_widget_set_margin_bottom(label, 4);
    if (const char* tip = webkit_option_menu_item_get_tooltip(item); tip && *tip)
        gtk_widget_set_tooltip_text(label, tip);
    GtkWidget* row = gtk_list_box_row_new();
    gtk_container_add(GTK_CONTAINER(row), label);
    // A group's heading names the rows under it; it is not a choice.
    bool choice = !webkit_option_menu_item_is_group_label(item);
    gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(row), choice);
    gtk_list_box_row_set_selectable(GTK_LIST_BOX_ROW(row), choice);
    gtk_widget_set_sensitive(row, choice && webkit_option_menu_item_is_enabled(item));
    return row;
}

} // namespace

gboolean show_option_menu_in_window(
    WebKitWebView* view, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle* select, gpointer)
{
    GtkWidget* list = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_SINGLE);
    GtkWidget* chosen = nullptr;
    for (guint index = 0; index < webkit_option_menu_get_n_items(menu); ++index) {
        WebKitOptionMenuItem* item = webkit_option_menu_get_item(menu, index);
        GtkWidget* row = row_for(item);
        gtk_list_box_insert(GTK_LIST_BOX(list), row, -1);
        if (webkit_option_menu_item_is_selected(item) && !chosen) {
            gtk_list_box_select_row(GTK_LIST_BOX(list), GTK_LIST_BOX_ROW(row));
            chosen = row;
        }
    }

    // The list is as tall as its rows up to the larger room beside the select,
    // on whichever side the popover then fits; beyond that it scrolls.
    int view_height = gtk_widget_get_allocated_height(GTK_WIDGET(view));
    int room = std::max(select->y, view_height - select->y - select->height) - frame_room;
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller), TRUE);
    gtk_scrolled_window_set_max_content_height(
        GTK_SCROLLED_WINDOW(scroller), std::max(room, least_list_height));
    gtk_widget_set_size_request(scroller, select->width, -1);
    gtk_container_add(GTK_CONTAINER(scroller), list);

    GtkWidget* popover = gtk_popover_new(GTK_WIDGET(view));
    gtk_popover_set_pointing_to(GTK_POPOVER(popover), select);
    gtk_popover_set_position(GTK_POPOVER(popover), GTK_POS_BOTTOM);
    gtk_popover_set_constrain_to(GTK_POPOVER(popover), GTK_POPOVER_CONSTRAINT_WINDOW);
    gtk_container_add(GTK_CONTAINER(popover), scroller);

    auto* open = new OpenMenu { WEBKIT_OPTION_MENU(g_object_ref(menu)), 0 };
    g_object_set_data_full(G_OBJECT(popover), "quv-open-menu", open, forget_menu);
    // The page closes the menu itself when the select goes or loses focus.
    open->page_closes = g_signal_connect_swapped(menu, "close", G_CALLBACK(gtk_popover_popdown), popover);
    g_signal_connect(list, "row-activated", G_CALLBACK(on_row_activated), popover);
    g_signal_connect(popover, "closed", G_CALLBACK(on_popover_closed), nullptr);

    gtk_widget_show_all(scroller);
    gtk_popover_popup(GTK_POPOVER(popover));
    if (chosen)
        gtk_widget_grab_focus(chosen);
    return TRUE;
}

} // namespace quv::desktop::linux_host
