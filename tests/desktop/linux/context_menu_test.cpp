/*
 * Runs trim_context_menu over WebKitGTK menus built by hand, without a web view or a window. One
 * suite checks which actions and separators remain and in what order; the other checks the labels
 * of what remains and whether each item can still be picked. Both follow the same path: fill a
 * menu, call trim_context_menu once, then read the items back out of that same menu, because the
 * call edits it in place. Its return value tells whether anything is left to show.
 */
#include "desktop/linux/context_menu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

// WebKit's value for an item without an action, which is what a separator is. No case lists a real
// item under it, so the lists can use it as a marker both when building a menu and when reading
// one back.
constexpr WebKitContextMenuAction separator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

// One menu as offered and as it must look after trimming. An empty shown list also means that
// trim_context_menu must return false. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct MenuCase {
    std::string name;
    std::vector<WebKitContextMenuAction> offered;
    std::vector<WebKitContextMenuAction> shown;
};

class ContextMenuTrim : public ::testing::TestWithParam<MenuCase> { };

TEST_P(ContextMenuTrim, keeps_editing_and_drops_the_browser)
{
    const MenuCase& given = GetParam();
    WebKitContextMenu* menu = webkit_context_menu_new();
    // Separators need a constructor of their own. A new item carries a floating reference that the
    // menu takes over on append, so releasing the menu at the end releases the items too.
    for (WebKitContextMenuAction action : given.offered)
        webkit_context_menu_append(menu,
            action == separator ? webkit_context_menu_item_new_separator()
                                : webkit_context_menu_item_new_from_stock_action(action));
    // The language only affects wording, which this suite does not compare, so one fixed value
    // serves all cases.
    bool shows = trim_context_menu(menu, "en");
    std::vector<WebKitContextMenuAction> shown;
    // The list belongs to the menu and is not freed here. It is fetched after the trim, since
    // trimming changes it.
    for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next)
        shown.push_back(webkit_context_menu_item_is_separator(WEBKIT_CONTEXT_MENU_ITEM(item->data))
                ? separator
                : webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(item->data)));
    // The comparison covers order and separators, so a leading, doubled or trailing separator
    // fails just as a wrong action does.
    EXPECT_EQ(shown, given.shown);
    EXPECT_EQ(shows, !given.shown.empty());
    g_object_unref(menu);
}

// Separators have to be tidied along with the items they divided. In text_field, dropping the
// inspector also drops the separator before it, so ten entries become eight. In
// link_with_selection, Back and Reload vanish from between two separators, which merge into one:
// nine entries become copy link, separator, copy. In the case with separators before the first
// kept item, eight entries shrink to Copy alone. The page background keeps nothing, so that menu
// must not be shown at all.
INSTANTIATE_TEST_SUITE_P(Menus, ContextMenuTrim,
    ::testing::Values(MenuCase { "page_background",
                          { WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
                              WEBKIT_CONTEXT_MENU_ACTION_STOP, WEBKIT_CONTEXT_MENU_ACTION_RELOAD },
                          {} },
        MenuCase { "text_field",
            { WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY,
                WEBKIT_CONTEXT_MENU_ACTION_PASTE, WEBKIT_CONTEXT_MENU_ACTION_DELETE, separator,
                WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, separator, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,
                separator, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT },
            { WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY,
                WEBKIT_CONTEXT_MENU_ACTION_PASTE, WEBKIT_CONTEXT_MENU_ACTION_DELETE, separator,
                WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, separator, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI } },
        MenuCase { "link_with_selection",
            { WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
                WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
                WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, separator,
                WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_RELOAD, separator,
                WEBKIT_CONTEXT_MENU_ACTION_COPY },
            { WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, separator,
                WEBKIT_CONTEXT_MENU_ACTION_COPY } },
        MenuCase { "separators_before_the_first_kept_item",
            { WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, separator, WEBKIT_CONTEXT_MENU_ACTION_RELOAD, separator, separator,
                WEBKIT_CONTEXT_MENU_ACTION_COPY, separator, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT },
            { WEBKIT_CONTEXT_MENU_ACTION_COPY } },
        MenuCase { "submenus_named_in_the_desktops_language",
            { WEBKIT_CONTEXT_MENU_ACTION_PASTE, separator, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,
                WEBKIT_CONTEXT_MENU_ACTION_UNICODE, WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS },
            { WEBKIT_CONTEXT_MENU_ACTION_PASTE, separator, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI } },
        MenuCase { "image",
            { WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
                WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
                WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
                WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD },
            { WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
                WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD } }),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

// The labels of the menu as shown, with whether each item can be picked;
// a separator reads "-".
std::vector<std::pair<std::string, bool>> shown_items(WebKitContextMenu* menu)
{
    // Pairs each label with its enabled state in menu order, so one comparison in the test checks
    // wording, order and greying together.
    std::vector<std::pair<std::string, bool>> shown;
    for (GList* entry = webkit_context_menu_get_items(menu); entry != nullptr; entry = entry->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(entry->data);
        // Handled before the action and label are asked for, as a separator has neither. It always
        // reads as not pickable.
        if (webkit_context_menu_item_is_separator(item)) {
            shown.emplace_back("-", false);
            continue;
        }
        // The enabled state is read from the GAction, the same object through which the test greys
        // items. An item without one counts as not pickable.
        GAction* action = webkit_context_menu_item_get_gaction(item);
        // WebKit tells an item's label only through the GtkAction it still
        // makes for GTK 3 callers.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        const char* label = gtk_action_get_label(webkit_context_menu_item_get_action(item));
        // The pair of macros wraps just the label lookup, so deprecated calls elsewhere in the
        // file still warn.
        G_GNUC_END_IGNORE_DEPRECATIONS
        shown.emplace_back(label ? label : "", action != nullptr && g_action_get_enabled(action));
    }
    return shown;
}

// What one interface language must produce. There is no offered list, unlike in MenuCase, because
// every language is given the same menu. The language is passed to trim_context_menu and also
// names the test.
struct WordedMenu {
    std::string language;
    std::vector<std::pair<std::string, bool>> shown;
};

class ContextMenuWords : public ::testing::TestWithParam<WordedMenu> { };

// WebKit words its items in the desktop's language: every item that stays
// is worded in the interface's instead, and one WebKit offered greyed stays
// greyed. A spelling guess is a word of the text's language and keeps it.
TEST_P(ContextMenuWords, come_in_the_interfaces_language_and_keep_what_cannot_be_picked)
{
    WebKitContextMenu* menu = webkit_context_menu_new();
    // The guess gets a label of its own, "word", which must come back unchanged in both languages,
    // while the stock items below are reworded.
    webkit_context_menu_append(menu,
        webkit_context_menu_item_new_from_stock_action_with_label(
            WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, "word"));
    // Every action here is one that trimming keeps, and each separator stands alone between kept
    // items. With the guess in front, 19 entries go in and 19 are expected back, so a dropped item
    // shows up as a mismatch.
    for (WebKitContextMenuAction action :
        { WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, separator, WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING,
            WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR, separator,
            WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
            WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, WEBKIT_CONTEXT_MENU_ACTION_DELETE, separator,
            WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, separator, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,
            WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
            WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
            WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD }) {
        if (action == separator) {
            webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
            continue;
        }
        // Stock items start out enabled, so the greyed ones are switched off by hand through their
        // action before they join the menu. This is the state that has to survive the rewording:
        // Cut goes in disabled and must come back as "Cu_t" or "_Kes", still disabled.
        WebKitContextMenuItem* item = webkit_context_menu_item_new_from_stock_action(action);
        // Nothing selected: WebKit offers Cut and Delete greyed, and "no
        // guesses" is never picked.
        if (action == WEBKIT_CONTEXT_MENU_ACTION_CUT || action == WEBKIT_CONTEXT_MENU_ACTION_DELETE
            || action == WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND)
            g_simple_action_set_enabled(G_SIMPLE_ACTION(webkit_context_menu_item_get_gaction(item)), FALSE);
        webkit_context_menu_append(menu, item);
    }

    // Nothing below is worth comparing if the menu is reported as empty, so the test stops here in
    // that case.
    ASSERT_TRUE(trim_context_menu(menu, GetParam().language));

    EXPECT_EQ(shown_items(menu), GetParam().shown);
    g_object_unref(menu);
}

// Both lists describe the same menu and differ only in wording: the flags match position by
// position, with false for the separators, the "no guesses" line, Cut and Delete. An underscore
// marks the letter after it as the item's access key in GTK, so its place is part of the expected
// text and varies by language, as in "_Copy" and "K_opyala".
INSTANTIATE_TEST_SUITE_P(Languages, ContextMenuWords,
    ::testing::Values(
        WordedMenu { "tr",
            { { "word", true }, { "Öneri yok", false }, { "-", false }, { "Yazımı yok say", true },
                { "Sözlüğe ekle", true }, { "Dil bilgisini yok say", true }, { "-", false },
                { "_Kes", false }, { "K_opyala", true }, { "_Yapıştır", true },
                { "_Düz metin olarak yapıştır", true }, { "_Sil", false }, { "-", false },
                { "_Tümünü seç", true }, { "-", false }, { "_Emoji ekle", true },
                { "_Bağlantıyı kopyala", true }, { "_Görseli kopyala", true },
                { "Görselin _adresini kopyala", true } } },
        WordedMenu { "en",
            { { "word", true }, { "No suggestions", false }, { "-", false }, { "Ignore spelling", true },
                { "Learn spelling", true }, { "Ignore grammar", true }, { "-", false }, { "Cu_t", false },
                { "_Copy", true }, { "_Paste", true }, { "Paste as plain te_xt", true }, { "_Delete", false },
                { "-", false }, { "Select _all", true }, { "-", false }, { "Insert _emoji", true },
                { "Copy _link", true }, { "Copy _image", true }, { "Copy image _address", true } } }),
    [](const ::testing::TestParamInfo<WordedMenu>& info) { return info.param.language; });

} // namespace
} // namespace quv::desktop::linux_host
