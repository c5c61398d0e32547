#include "desktop/linux/context_menu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

constexpr WebKitContextMenuAction separator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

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
    for (WebKitContextMenuAction action : given.offered)
        webkit_context_menu_append(menu,
            action == separator ? webkit_context_menu_item_new_separator()
                                : webkit_context_menu_item_new_from_stock_action(action));
    gboolean suppressed = trim_context_menu(nullptr, menu, nullptr, nullptr, nullptr);
    std::vector<WebKitContextMenuAction> shown;
    for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next)
        shown.push_back(webkit_context_menu_item_is_separator(WEBKIT_CONTEXT_MENU_ITEM(item->data))
                ? separator
                : webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(item->data)));
    EXPECT_EQ(shown, given.shown);
    EXPECT_EQ(suppressed == TRUE, given.shown.empty());
    g_object_unref(menu);
}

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
        MenuCase { "image",
            { WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
                WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
                WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
                WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD },
            { WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
                WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD } }),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

} // namespace
} // namespace quv::desktop::linux_host
