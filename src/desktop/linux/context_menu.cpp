#include "desktop/linux/context_menu.h"

#include <vector>

#include "desktop/linux/gobject_ptr.h"
#include "desktop/linux/interface_look.h"

namespace quv::desktop::linux_host {
namespace {

struct MenuWords {
    WebKitContextMenuAction action;
    const char* english;
    const char* turkish;
};

// The words of the items that stay, with their keys (an underscore marks
// the letter that picks the item). A spelling guess keeps its own word.
constexpr MenuWords menu_words[] {
    { WEBKIT_CONTEXT_MENU_ACTION_CUT, "Cu_t", "_Kes" },
    { WEBKIT_CONTEXT_MENU_ACTION_COPY, "_Copy", "K_opyala" },
    { WEBKIT_CONTEXT_MENU_ACTION_PASTE, "_Paste", "_Yapıştır" },
    { WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, "Paste as plain te_xt", "_Düz metin olarak yapıştır" },
    { WEBKIT_CONTEXT_MENU_ACTION_DELETE, "_Delete", "_Sil" },
    { WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "Select _all", "_Tümünü seç" },
    { WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, "Insert _emoji", "_Emoji ekle" },
    { WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, "No suggestions", "Öneri yok" },
    { WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, "Ignore spelling", "Yazımı yok say" },
    { WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, "Learn spelling", "Sözlüğe ekle" },
    { WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR, "Ignore grammar", "Dil bilgisini yok say" },
    { WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "Copy _link", "_Bağlantıyı kopyala" },
    { WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, "Copy _image", "_Görseli kopyala" },
    { WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, "Copy image _address", "Görselin _adresini kopyala" },
};

const MenuWords* words_for(WebKitContextMenuAction action)
{
    for (const MenuWords& words : menu_words)
        if (words.action == action)
            return &words;
    return nullptr;
}

// The item in the interface's language. WebKit's item cannot be renamed: an
// item of the same action takes its place, enabled as WebKit had it (Paste
// with nothing to paste stays greyed).
GObjectPtr<WebKitContextMenuItem> worded(WebKitContextMenuItem* item, std::string_view language)
{
    WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    const MenuWords* words = words_for(action);
    if (words == nullptr)
        return GObjectPtr<WebKitContextMenuItem>(WEBKIT_CONTEXT_MENU_ITEM(g_object_ref(item)));
    GObjectPtr<WebKitContextMenuItem> renamed(WEBKIT_CONTEXT_MENU_ITEM(g_object_ref_sink(
        webkit_context_menu_item_new_from_stock_action_with_label(action, language == "tr" ? words->turkish : words->english))));
    GAction* was = webkit_context_menu_item_get_gaction(item);
    GAction* is = webkit_context_menu_item_get_gaction(renamed.get());
    if (was != nullptr && G_IS_SIMPLE_ACTION(is))
        g_simple_action_set_enabled(G_SIMPLE_ACTION(is), g_action_get_enabled(was));
    return renamed;
}

} // namespace

bool keeps_in_context_menu(WebKitContextMenuAction action)
{
    return action == WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS || words_for(action) != nullptr;
}

bool trim_context_menu(WebKitContextMenu* menu, std::string_view language)
{
    // A separator stays only between two items that stay; null stands for it.
    std::vector<GObjectPtr<WebKitContextMenuItem>> shown;
    bool separator_due = false;
    for (GList* entry = webkit_context_menu_get_items(menu); entry != nullptr; entry = entry->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(entry->data);
        if (webkit_context_menu_item_is_separator(item)) {
            separator_due = !shown.empty();
            continue;
        }
        if (!keeps_in_context_menu(webkit_context_menu_item_get_stock_action(item)))
            continue;
        if (std::exchange(separator_due, false))
            shown.emplace_back(nullptr);
        shown.push_back(worded(item, language));
    }
    webkit_context_menu_remove_all(menu);
    for (auto& item : shown)
        webkit_context_menu_append(menu, item ? item.get() : webkit_context_menu_item_new_separator());
    return !shown.empty();
}

gboolean show_trimmed_context_menu(
    WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer look)
{
    // TRUE shows no menu at all.
    return trim_context_menu(menu, static_cast<const InterfaceLook*>(look)->language()) ? FALSE : TRUE;
}

} // namespace quv::desktop::linux_host
