/*
 * Builds the table of fields that the typing benchmark goes through: for each a selector, a text,
 * a function that drives the page to the field's view, and a script expression that tells when
 * that view has settled. Apart from the sign-in card, the functions go through Views, which picks
 * each label in the page's language and clicks its way from the bare workspace to the view. A step
 * gives an empty string on success or else a reason, and the first reason ends the path. Building
 * the table does not touch the page; that happens when a `show` is called.
 */
#include "shell/typing_fields.h"

namespace quv::bench {
namespace {

// Typed into the catalog's searches: one word a person looks for, with the
// hyphen the catalog's names often hold.
constexpr const char* search_text = "kubernetes-operator";

// A label of the page, in English and in Turkish.
struct Label {
    // Both pointers are to string literals here, which last as long as the program, so a Label can
    // be passed by value. One made from a temporary string would dangle.
    const char* en;
    const char* tr;
};

// The views the fields are typed in, reached by the page's labels.
class Views {
public:
    explicit Views(bool turkish)
        : m_turkish(turkish)
    {
    }

    std::string browse_today(testing::DesktopRun& run) const { return browse(run, { "Today", "Bugün" }); }
    std::string browse_top_charts(testing::DesktopRun& run) const
    {
        return browse(run, { "Top charts", "Listeler" });
    }
    std::string quick_search(testing::DesktopRun& run) const;
    std::string support_request(testing::DesktopRun& run) const;
    std::string message_composer(testing::DesktopRun& run) const;

private:
    // Gives an owned string, so that callers can join it into scripts and failure texts with `+`.
    std::string in_language(Label label) const { return m_turkish ? label.tr : label.en; }
    std::string browse(testing::DesktopRun& run, Label view) const;

    // The only state, so a Views is cheap to copy into each lambda of typing_fields().
    bool m_turkish;
};

// Needs no Views, as its selector holds no label. It clicks nothing and does not go through
// workspace(); it only waits for the card.
std::string sign_in_card(testing::DesktopRun& run)
{
    return run.wait_for("return !!document.querySelector('.signin-card input[type=email]');", 300)
        ? std::string()
        : "no sign-in card";
}

// The workspace with nothing over it: the quick search, left open by its own
// tries, holds the rest of the page inert.
std::string workspace(testing::DesktopRun& run)
{
    // The click goes through `?.`, so it does nothing when no quick search is open. The condition
    // asks for no such dialog at all, not just for none with `open`, so one that is still in the
    // page while it closes does not count as gone.
    return run.act_until("document.querySelector('dialog.quick-search[open] .quick-search-esc')?.click();",
               "return !document.querySelector('dialog.quick-search');")
        ? std::string()
        : "the quick search did not close";
}

// The order matters: an open quick search would leave the tab inert, and the tray item is looked
// for once Browse is the open tab.
std::string Views::browse(testing::DesktopRun& run, Label view) const
{
    if (auto failure = workspace(run); !failure.empty())
        return failure;
    if (!run.open_tab(in_language({ "Browse", "Göz at" })))
        return "no Browse tab";
    // The failure carries the label as the page shows it: in Turkish, a missing top charts item
    // gives "no Listeler in Browse's tray".
    return run.open_tray_item(in_language(view)) ? std::string()
                                                 : "no " + in_language(view) + " in Browse's tray";
}

std::string Views::quick_search(testing::DesktopRun& run) const
{
    // Going through Browse puts the same page under each try, and workspace(), called on the way,
    // closes a dialog left by the try before, so the one opened below is new.
    if (auto failure = browse_today(run); !failure.empty())
        return failure;
    return run.act_until("document.querySelector('button.utility-search')?.click();",
               "return !!document.querySelector('dialog.quick-search[open] .quick-search-input');")
        ? std::string()
        : "the quick search did not open";
}

std::string Views::support_request(testing::DesktopRun& run) const
{
    if (auto failure = workspace(run); !failure.empty())
        return failure;
    if (!run.open_account_menu_item(in_language({ "Help & support", "Yardım ve destek" })))
        return "no Help & support in the account menu";
    // element_with_text() gives a piece of script, not an element; with `?.click()` added, it
    // clicks the button if there is one and otherwise does nothing.
    return run.act_until(testing::DesktopRun::element_with_text(
                             "main button", in_language({ "New request", "Yeni kayıt" }))
                   + "?.click();",
               "return !!document.querySelector('#support-subject');")
        ? std::string()
        : "no new support request";
}

// A thread with one of the people the stand-in site knows.
std::string Views::message_composer(testing::DesktopRun& run) const
{
    if (auto failure = workspace(run); !failure.empty())
        return failure;
    if (!run.open_tab(in_language({ "Community", "Topluluk" }))
        || !run.open_tray_item(in_language({ "People", "Kişiler" })))
        return "no People in Community";
    // Kept as script text because it is used twice: first as the sign that the person's page is
    // shown, then as the button to click.
    const std::string message
        = testing::DesktopRun::element_with_text("main button", in_language({ "Message", "Mesaj" }));
    if (!run.act_until(
            testing::DesktopRun::element_with_text(".people-row", "Cem Arslan", false) + "?.click();",
            "return " + message + " !== undefined;"))
        return "no Cem Arslan among People";
    return run.act_until(message + "?.click();", "return !!document.querySelector('.dm-composer textarea');")
        ? std::string()
        : "no message composer";
}

// Browse's results for the query of the field's text, no longer loading; no
// search chip, so the query holds no search.
constexpr const char* results_settled
    = "!!document.querySelector('.browse-results:not([data-stale]):not([aria-busy])')"
      " && !document.querySelector('.browse-chips')?.textContent.includes('“')";

} // namespace

std::vector<TypingField> typing_fields(const std::string& language)
{
    // Any language but "tr" gives the English labels. The lambdas below copy `views`, since this
    // local is gone by the time they run.
    const Views views(language == "tr");
    // Each `settled` is a bare expression without `return`, so a script made from it has to add
    // one. The two Browse entries type into the same field and differ in the view before it: one
    // asks for `.today`, the other for its absence and a ranked card, so neither passes on the
    // other's view. A missing composer compares undefined with false, which does not count as
    // settled.
    return {
        { "signin_email", ".signin-card input[type=email]", "ada@example.com", false, sign_in_card,
            "!!document.querySelector('.signin-card input[type=email]')" },
        { "browse_from_today", ".browse-search input[type=search]", search_text, true,
            [views](testing::DesktopRun& run) { return views.browse_today(run); },
            std::string("!!document.querySelector('.browse .today:not([aria-busy])') && ")
                + results_settled },
        { "browse_from_top_charts", ".browse-search input[type=search]", search_text, true,
            [views](testing::DesktopRun& run) { return views.browse_top_charts(run); },
            std::string("!document.querySelector('.browse .today')"
                        " && !!document.querySelector('.browse-results[data-ranked] .card-rank') && ")
                + results_settled },
        { "quick_search", "dialog.quick-search[open] .quick-search-input", search_text, true,
            [views](testing::DesktopRun& run) { return views.quick_search(run); },
            "!!document.querySelector('dialog.quick-search[open]:not([data-closing])')"
            " && !document.querySelector('.quick-search-list [aria-busy]')" },
        { "support_subject", "#support-subject", "Install stuck at download", true,
            [views](testing::DesktopRun& run) { return views.support_request(run); },
            "!!document.querySelector('#support-subject')" },
        { "message_composer", ".dm-composer textarea", "Hello Cem, which server first?", true,
            [views](testing::DesktopRun& run) { return views.message_composer(run); },
            "document.querySelector('.dm-composer textarea')?.disabled === false" },
    };
}

} // namespace quv::bench
