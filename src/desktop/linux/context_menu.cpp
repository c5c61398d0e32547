#include "desktop/linux/context_menu.h"

#include <vector>

namespace quv::desktop::linux_host {

bool keeps_in_context_menu(WebKitContextMenuAction action)
{
    switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD:
        return true;
    default:
        return false;
    }
}

gboolean trim_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer)
{
    std::vector<WebKitContextMenuItem*> items;
    for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next)
        items.push_back(WEBKIT_CONTEXT_MENU_ITEM(item->data));
    // A separator stays only between two items that stay.
    bool kept_before = false;
    WebKitContextMenuItem* pending_separator = nullptr;
    for (WebKitContextMenuItem* item : items) {
        if (webkit_context_menu_item_is_separator(item)) {
            if (!kept_before || pending_separator != nullptr)
                webkit_context_menu_remove(menu, item);
            else
                pending_separator = item;
            continue;
        }
        if (!keeps_in_context_menu(webkit_context_menu_item_get_stock_action(item))) {
            webkit_context_menu_remove(menu, item);
            continue;
        }
        kept_before = true;
        pending_separator = nullptr;
    }
    if (pending_separator != nullptr)
        webkit_context_menu_remove(menu, pending_separator);
    // TRUE shows no menu at all.
    return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

} // namespace quv::desktop::linux_host
