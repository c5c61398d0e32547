#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "support/test_paths.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// What the README tells a new user to do, in the real window: start
// quv-fake-site, start the application with the line it prints, sign in
// with the account it prints, then search, read an item, install a GitHub
// skill into Claude Code, find it in Settings, remove it, and look at every
// tab and area. Nothing here adds a route: the stand-in alone must carry it.
class OfflineTour : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        add_claude_code();
        auto printed = home / "fake-site.out";
        fake = std::make_unique<ChildProcess>(
            std::vector<std::string> { "/bin/sh", "-c",
                "exec \"$0\" \"$1\" > \"$2\"", build_path(QUV_FAKE_SITE_BINARY).string(), (home / "fake-site").string(),
                printed.string() },
            home / "fake-site.err");
        ASSERT_TRUE(fake->started());
        std::string start_line;
        for (int i = 0; i < 200 && start_line.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::ifstream out(printed);
            for (std::string line; std::getline(out, line);) {
                if (line.starts_with("email:"))
                    email = line.substr(line.find_first_not_of(' ', 6));
                else if (line.starts_with("password:"))
                    password = line.substr(line.find_first_not_of(' ', 9));
                else if (line.find("quv-skills") != std::string::npos && line.find("QUV_SITE_URL=") != std::string::npos)
                    start_line = line;
            }
        }
        ASSERT_FALSE(start_line.empty()) << fake->standard_error();
        // The line is NAME=value words, then the program: each word sets one variable.
        std::istringstream words(start_line);
        for (std::string word; words >> word;) {
            auto equals = word.find('=');
            if (equals == std::string::npos)
                continue;
            variables.push_back(word.substr(0, equals));
            ::setenv(variables.back().c_str(), word.substr(equals + 1).c_str(), 1);
        }
        ASSERT_FALSE(email.empty());
        ASSERT_FALSE(password.empty());
    }

    void TearDown() override
    {
        DesktopFixture::TearDown();
        fake.reset();
        for (const auto& name : variables)
            ::unsetenv(name.c_str());
    }

    // The shown view has loaded something and shows no failure: no alert,
    // no retry button, no offline note (a filter the bundled catalog answers
    // by design, such as favourites, says so and is no failure).
    bool view_shows(const std::string& text, int tries = 200)
    {
        return wait_for("const main = document.querySelector('main'); const t = main.innerText;"
                        "return t.includes(" + nlohmann::json(text).dump() + ")"
                        " && !main.querySelector('[role=alert]')"
                        " && !/Try again|Check the connection|Offline catalog(?! for this filter)|cannot be opened right now/.test(t);",
            tries);
    }

    void sign_in()
    {
        ASSERT_TRUE(wait_for("return !!document.querySelector('input[autocomplete=current-password]');", 300))
            << session->execute("return document.body.innerText;");
        fill("input[type=email]", email);
        fill("input[autocomplete=current-password]", password);
        ASSERT_TRUE(act_until("document.querySelector('input[autocomplete=current-password]')?.form?.requestSubmit();",
            "return !!document.querySelector('header.chrome .dock') && !document.querySelector('.loading-screen');",
            300, 50))
            << session->execute("return document.body.innerText;");
    }

    // Records every command the page sends from now on, with when it left
    // and when its answer came, and every click, on the page's performance
    // clock.
    void record_commands()
    {
        session->execute("const handler = window.webkit.messageHandlers.quv;"
                         "const send = handler.postMessage.bind(handler);"
                         "window.__quvCommands = [];"
                         "window.__quvClicks = [];"
                         "document.addEventListener('click', () => window.__quvClicks.push(performance.now()), true);"
                         "handler.postMessage = (message) => {"
                         "  const entry = {name: message.name, sent: performance.now()};"
                         "  window.__quvCommands.push(entry);"
                         "  const answer = send(message);"
                         "  Promise.resolve(answer).finally(() => { entry.answered = performance.now(); });"
                         "  return answer;"
                         "};");
    }

    // The page's marks of the first load, in milliseconds on its clock, and
    // the commands recorded since `record_commands`.
    nlohmann::json first_load_timeline()
    {
        return session->execute("const at = (name) => performance.getEntriesByName(name, 'mark')[0]?.startTime ?? null;"
                                "return {signingIn: at('quv:signing-in'), signedIn: at('quv:signed-in'),"
                                " firstCards: at('quv:first-cards'), commands: window.__quvCommands ?? []};");
    }

    // Whether the bell reads `label` (its count of what is unread), soon.
    bool bell_says(const std::string& label)
    {
        return wait_for("return " + bell + "?.getAttribute('aria-label') === " + nlohmann::json(label).dump() + ";", 300);
    }

    // Opens the bell's panel once it lists `rows` notifications.
    bool open_inbox(std::size_t rows)
    {
        return act_until("if (" + bell + "?.getAttribute('aria-expanded') !== 'true') " + bell + "?.click();",
            "return document.querySelectorAll('.inbox-row').length === " + std::to_string(rows) + ";");
    }

    // A real Escape key on the focused row closes the panel and gives the
    // focus back to the bell.
    void close_inbox()
    {
        auto row = session->find_element("[data-inbox-row]");
        ASSERT_FALSE(row.empty());
        session->send_keys(row, "\xEE\x80\x8C");
        EXPECT_TRUE(wait_for("return !document.querySelector('.inbox') && document.activeElement === " + bell + ";"))
            << session->execute("return document.activeElement?.outerHTML;");
    }

    const std::string bell = "document.querySelector('.utility-bell')";
    std::unique_ptr<ChildProcess> fake;
    std::vector<std::string> variables;
    std::string email;
    std::string password;
};

const std::string card = "article[data-card-id=\"skill:anthropics/skills:skills/algorithmic-art/SKILL.md\"]";

TEST_F(OfflineTour, EveryViewShowsContentAndAGitHubSkillInstallsAndGoes)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());

    // Browse lists the site's live catalog.
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.browse-results article').length > 0;", 200))
        << main_text();
    ASSERT_TRUE(view_shows("")) << main_text();
    save_screenshot("offline-tour-browse");

    // A search, then the item's page: its README, then its files.
    ASSERT_TRUE(open_item_page("algorithmic", card)) << main_text();
    ASSERT_TRUE(wait_for("return document.querySelector('.detail-page .document-view')?.textContent"
                         ".includes('seeded randomness');",
        200))
        << main_text();
    save_screenshot("offline-tour-item-readme");
    ASSERT_TRUE(open_tray_item("Files")) << main_text();
    ASSERT_TRUE(click_text_until(".file-list button", "reference.md",
        "return !!document.querySelector('.document-view')?.textContent.includes('Usage notes.');", false))
        << main_text();
    save_screenshot("offline-tour-item-files");

    // Back to the results, and the install through the destination dialog.
    ASSERT_TRUE(act_until("document.querySelector('.detail-back, button[aria-label=Back]')?.click();",
        "return !document.querySelector('.detail-page') && !!document.querySelector('" + card + "');", 100, 20))
        << main_text();
    ASSERT_TRUE(act_until("document.querySelector('" + card + " .ui-install-button')?.click();",
        "return !!document.querySelector('input[name=destination]:checked');"))
        << main_text();
    ASSERT_TRUE(act_until("document.querySelector('#destination-form')?.requestSubmit();",
        "return !document.querySelector('#destination-form');", 300, 20));
    ASSERT_TRUE(open_queue());
    ASSERT_TRUE(
        wait_for("return !!document.querySelector('.queue-section[data-section=done] .queue-job');", 300))
        << session->execute("return document.body.innerText;");
    save_screenshot("offline-tour-queue");
    auto installed = home / ".claude/skills/algorithmic-art/SKILL.md";
    EXPECT_TRUE(fs::exists(installed));
    session->execute("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));");

    // Settings → Installed tools lists it; removing it takes the folder away.
    ASSERT_TRUE(open_account_menu_item("Settings"));
    ASSERT_TRUE(wait_for("return !!document.querySelector('#settings-installed .settings-table');", 200))
        << main_text();
    ASSERT_TRUE(act_until("[...document.querySelectorAll('#settings-installed button')].find(b => "
                          "(b.getAttribute('aria-label') || '').startsWith('Remove algorithmic-art'))?.click();",
        "return !!document.querySelector('dialog[open]');"))
        << main_text();
    save_screenshot("offline-tour-remove");
    ASSERT_TRUE(click_text_until("dialog[open] button", "Remove", "return !document.querySelector('dialog[open]');"));
    ASSERT_TRUE(wait_for("return document.querySelector('#settings-installed').textContent"
                         ".includes('algorithmic-art was removed from Claude Code.')"
                         " && ![...document.querySelectorAll('#settings-installed tbody tr')]"
                         ".some(row => row.textContent.includes('algorithmic-art'));",
        200))
        << main_text();
    EXPECT_FALSE(fs::exists(installed));

    // Every workspace tab, each of its trays, and every account area shows
    // what the stand-in seeded.
    struct Stop {
        const char* tab;
        const char* tray;
        const char* text;
    };
    const Stop tabs[] = {
        { "Browse", "Top charts", "" },
        { "Collections", nullptr, "Pro" },
        { "Benchmark", nullptr, "Claude Code" },
        { "Community", "Discussions", "How do I point an MCP server at a local database?" },
        { "Community", "Communities", "Claude Code users" },
        { "Community", "My communities", "Claude Code users" },
        { "Community", "Skill comments", "Worked first time with Claude Code." },
        { "Community", "People", "Bea Kaya" },
        { "Community", "Messages", "Bea Kaya" },
    };
    for (const auto& stop : tabs) {
        SCOPED_TRACE(std::string(stop.tab) + " " + (stop.tray ? stop.tray : ""));
        ASSERT_TRUE(open_tab(stop.tab));
        if (stop.tray) {
            ASSERT_TRUE(open_tray_item(stop.tray));
        }
        EXPECT_TRUE(view_shows(stop.text)) << main_text();
        save_screenshot(std::string("offline-tour-") + stop.tab + "-" + (stop.tray ? stop.tray : "main"));
    }
    const std::pair<const char*, const char*> areas[] = {
        { "Settings", "Installed tools" },
        { "Dashboard", "Ada" },
        { "Developer portal", "Developer" },
        { "Help & support", "Install stuck at download" },
    };
    for (const auto& [area, text] : areas) {
        SCOPED_TRACE(area);
        ASSERT_TRUE(open_account_menu_item(area));
        EXPECT_TRUE(view_shows(text)) << main_text();
        save_screenshot(std::string("offline-tour-") + area);
    }
}

// The stand-in site as the tour has it, for the measurements below: a suite
// of its own, so that it has its own time limit beside the tour.
class FirstLoad : public OfflineTour { };

// The first workspace load after signing in, as a person sees it: the time
// from the sign-in's answer to the first cards, and every command the page
// sent meanwhile, go to the log and to the test artifacts. Nothing here is
// judged by time; the figure is for reading.
TEST_F(FirstLoad, LogsTheTimeFromSignInToTheFirstCards)
{
    start_session();
    record_commands();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.browse-results article').length > 0"
                         " && performance.getEntriesByName('quv:first-cards', 'mark').length > 0;",
        200))
        << main_text();

    auto timeline = first_load_timeline();
    ASSERT_TRUE(timeline["signingIn"].is_number()) << timeline;
    ASSERT_TRUE(timeline["signedIn"].is_number()) << timeline;
    ASSERT_TRUE(timeline["firstCards"].is_number()) << timeline;
    double signing_in = timeline["signingIn"];
    double signed_in = timeline["signedIn"];
    double first_cards = timeline["firstCards"];
    EXPECT_LE(signing_in, signed_in);
    EXPECT_LE(signed_in, first_cards);

    auto figure = fmt::format("sign-in request {:.0f} ms; sign-in answered to first cards {:.0f} ms",
        signed_in - signing_in, first_cards - signed_in);
    std::string listing;
    for (const auto& command : timeline["commands"]) {
        double sent = command["sent"];
        if (sent < signed_in || sent > first_cards)
            continue;
        listing += fmt::format("  {:<28} sent +{:6.0f} ms  answered +{:6.0f} ms\n", command["name"].get<std::string>(),
            sent - signed_in, command.value("answered", first_cards) - signed_in);
    }
    fmt::print("first load: {}\n{}", figure, listing);
    RecordProperty("first_load", figure);
    fs::create_directories(build_path("e2e-artifacts"));
    std::ofstream(build_path("e2e-artifacts") / "first-load.txt") << figure << "\n" << listing;
}

// The first open of each tab, tray and area after the first load: when the
// first command after the opening click left, or that none did (the view had
// loaded before: each view is checked by something it loaded, so that "none"
// cannot stand for a view that failed). Logged like the first load, and
// judged by nothing but the view showing.
TEST_F(FirstLoad, LogsTheFirstOpenOfEachView)
{
    start_session();
    record_commands();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.browse-results article').length > 0;", 200))
        << main_text();

    // Browse's trays first (Browse is the view the sign-in lands on), then
    // every other tab with its trays, then the account areas.
    enum class Door { tab, tray, area };
    struct Opening {
        Door door;
        const char* label;
        const char* text;
    };
    const Opening openings[] = {
        { Door::tray, "Top charts", "" },
        { Door::tray, "Favorites", "No favorites yet" },
        { Door::tab, "Collections", "Pro" },
        { Door::tab, "Benchmark", "Claude Code" },
        { Door::tab, "Community", "How do I point an MCP server at a local database?" },
        { Door::tray, "Communities", "Claude Code users" },
        { Door::tray, "My communities", "Claude Code users" },
        { Door::tray, "Skill comments", "Worked first time with Claude Code." },
        { Door::tray, "People", "Bea Kaya" },
        { Door::tray, "Messages", "Bea Kaya" },
        { Door::area, "Settings", "Installed tools" },
        { Door::area, "Dashboard", "Topics I opened\n0" },
        { Door::area, "Developer portal", "No updates announced yet." },
        { Door::area, "Help & support", "Install stuck at download" },
    };
    std::string log;
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.label);
        auto clicks_before = session->execute("return window.__quvClicks.length;").get<std::size_t>();
        ASSERT_TRUE(opening.door == Door::tab ? open_tab(opening.label)
                : opening.door == Door::tray  ? open_tray_item(opening.label)
                                              : open_account_menu_item(opening.label));
        EXPECT_TRUE(view_shows(opening.text)) << main_text();
        // Every command sent from the click until the view showed, so that
        // a background command cannot pass for the view's own request.
        auto sent = session->execute("const clicks = window.__quvClicks.slice(" + std::to_string(clicks_before)
            + "); const click = clicks[clicks.length - 1];"
              " return window.__quvCommands.filter(c => c.sent >= click)"
              ".map(c => ({name: c.name, after: c.sent - click}));");
        if (sent.empty()) {
            log += fmt::format("  {:<18} no request after the click\n", opening.label);
            continue;
        }
        std::string names;
        for (const auto& command : sent)
            names += fmt::format(" {} +{:.0f}", command["name"].get<std::string>(), command["after"].get<double>());
        log += fmt::format("  {:<18} first request {} left {:.0f} ms after the click; before it showed:{}\n",
            opening.label, sent[0]["name"].get<std::string>(), sent[0]["after"].get<double>(), names);
    }
    fmt::print("first opens:\n{}", log);
    fs::create_directories(build_path("e2e-artifacts"));
    std::ofstream(build_path("e2e-artifacts") / "first-opens.txt") << log;
}

// The community steps of the tour, as a new user takes them: a topic they
// post shows the reply written under it, from the site, after a reload; a
// first message to someone they are not connected with stays theirs in
// the thread, never offered back to them as a request, and what would come
// next waits for the request to be accepted. A suite of its own beside the
// tour, with its own time limit.
class OfflineTourCommunity : public OfflineTour {
protected:
    static constexpr const char* topic_title = "Where do Claude Code hooks live?";
    static constexpr const char* reply_text = "In the hooks folder of the project, one script each.";

    std::string open_topic_row() const
    {
        return element_with_text(".community-row[data-open] .community-title", topic_title, false);
    }

    // The reply as the site lists it: a row the page did not keep locally.
    std::string server_reply() const
    {
        return "[...document.querySelectorAll('.community-row[data-open] .community-reply:not([data-local])"
               " .community-text')].some(e => e.textContent === "
            + nlohmann::json(reply_text).dump() + ")";
    }

    void post_a_topic_and_reply_to_it()
    {
        ASSERT_TRUE(open_tab("Community"));
        ASSERT_TRUE(open_tray_item("Discussions"));
        const std::string title = "dialog[open] input[maxlength=\"160\"]";
        ASSERT_TRUE(click_text_until("main button", "New topic", "return !!document.querySelector('" + title + "');"))
            << main_text();
        ASSERT_TRUE(act_until("document.querySelector('dialog[open] input[name=topic-channel][value=yardim]')?.click();",
            "return document.querySelector('dialog[open] input[name=topic-channel][value=yardim]')?.checked;"));
        ASSERT_TRUE(type_into(title, topic_title));
        ASSERT_TRUE(type_into("dialog[open] textarea", "Where do the hooks go, and does each need its own file?"));
        ASSERT_TRUE(click_text_until("dialog[open] button", "Post topic",
            "return !document.querySelector('" + title + "')"
            " || !!document.querySelector('dialog[open] button[aria-busy=true]');",
            true, 30));
        ASSERT_TRUE(main_shows("Your topic is posted in Help.")) << main_text();

        // The new topic opens on its replies: none yet, and no failure.
        const std::string row = element_with_text(".community-row .community-title", topic_title, false);
        ASSERT_TRUE(act_until("const t = " + row + "; if (t && t.getAttribute('aria-expanded') !== 'true') t.click();",
            "return !!document.querySelector('.community-row[data-open] .community-reply-box textarea');", 300, 30))
            << main_text();
        ASSERT_TRUE(main_shows("No replies yet. Be the first to answer.")) << main_text();
        EXPECT_EQ(main_text().find("Replies could not load."), std::string::npos) << main_text();

        ASSERT_TRUE(type_into(".community-row[data-open] .community-reply-box textarea", reply_text));
        ASSERT_TRUE(click_text_until(".community-row[data-open] .community-reply-box button", "Reply",
            "return [...document.querySelectorAll('.community-row[data-open] .community-reply .community-text')]"
            ".some(e => e.textContent === " + nlohmann::json(reply_text).dump() + ");",
            true, 30))
            << main_text();

        // After a reload the reply comes from the site, counted and shown.
        ASSERT_TRUE(reload_page());
        ASSERT_TRUE(open_tab("Community"));
        ASSERT_TRUE(open_tray_item("Discussions"));
        ASSERT_TRUE(act_until("const t = " + row + "; if (t && t.getAttribute('aria-expanded') !== 'true') t.click();",
            "return " + server_reply() + ";", 300, 30))
            << main_text();
        EXPECT_TRUE(main_shows("1 reply")) << main_text();
        EXPECT_EQ(main_text().find("Replies could not load."), std::string::npos) << main_text();
        save_screenshot("offline-tour-new-topic-reply");
        // The same in Turkish, in the dark theme: the channel by its name.
        ASSERT_TRUE(show_page_in("dark", "tr"));
        ASSERT_TRUE(open_tab("Topluluk"));
        ASSERT_TRUE(open_tray_item("Tartışmalar"));
        EXPECT_TRUE(act_until("const t = " + row + "; if (t && t.getAttribute('aria-expanded') !== 'true') t.click();",
            "return " + server_reply() + ";", 300, 30))
            << main_text();
        EXPECT_TRUE(main_shows("1 yanıt")) << main_text();
        EXPECT_TRUE(wait_for("return [...document.querySelectorAll('.community-row[data-open] .community-chip')]"
                             ".some(e => e.textContent.includes('Yardım'));"))
            << main_text();
        save_screenshot("offline-tour-new-topic-reply-tr");
        ASSERT_TRUE(show_page_in("light", "en"));
    }

    void write_a_first_message()
    {
        ASSERT_TRUE(open_tab("Community"));
        ASSERT_TRUE(open_tray_item("People"));
        const std::string message = element_with_text("main button", "Message");
        ASSERT_TRUE(click_text_until(".people-row", "Cem Arslan", "return " + message + " !== undefined;", false))
            << main_text();
        ASSERT_TRUE(click_text_until("main button", "Message", "return !!document.querySelector('.dm-composer');"))
            << main_text();
        ASSERT_TRUE(wait_for("return document.querySelector('.dm-composer textarea')?.disabled === false;", 150));
        const std::string text = "Hello Cem, which of your servers would you start with?";
        fill(".dm-composer textarea", text);
        session->execute("document.querySelector('.dm-composer textarea')"
                         ".dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));");

        // The thread opens on the message as the sender's own; it is nobody's
        // request on this side, and until Cem accepts, what would come next
        // is held back where the composer was, with the reason.
        const std::string mine = "[...document.querySelectorAll('.dm-message[data-mine] .dm-text')]"
                                 ".some(e => e.textContent === " + nlohmann::json(text).dump() + ")";
        ASSERT_TRUE(wait_for("return " + mine + " && !!document.querySelector('.dm-conversation .dm-request[data-waiting]');", 200))
            << main_text();
        EXPECT_TRUE(main_shows("Your request has not been accepted yet. You can keep writing once it is.")) << main_text();
        EXPECT_EQ(session->execute("return !!document.querySelector('.dm-conversation .dm-composer');"), nlohmann::json(false));
        auto thread = session->execute("return document.querySelector('.dm-conversation')?.innerText ?? '';").get<std::string>();
        EXPECT_EQ(thread.find("wants to message you"), std::string::npos) << thread;
        EXPECT_EQ(thread.find("Accept"), std::string::npos) << thread;
        save_screenshot("offline-tour-first-message");
    }
};

TEST_F(OfflineTourCommunity, ANewTopicShowsItsReplyAndAFirstMessageStaysMine)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_NO_FATAL_FAILURE(post_a_topic_and_reply_to_it());
    ASSERT_NO_FATAL_FAILURE(write_a_first_message());
}

// The bell counts what its panel lists and what the screens behind it show:
// the stand-in's unread notifications, the conversation Bea answered and the
// community chat Ada has not read. The panel draws its rows in either theme
// and language, and Escape closes it.
TEST_F(OfflineTour, TheBellAgreesWithItsPanelAndTheScreensBehindIt)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_TRUE(bell_says("Notifications, 6 unread")) << session->execute("return " + bell + "?.outerHTML;");

    struct Dress {
        const char* theme;
        const char* language;
        const char* conversations;
        const char* chats;
    };
    const Dress dresses[] = {
        { "light", "en", "1 conversation with unread messages", "1 community with unread chat" },
        { "dark", "tr", "Okunmamış mesajı olan 1 konuşma", "Okunmamış sohbeti olan 1 topluluk" },
    };
    for (const auto& dress : dresses) {
        SCOPED_TRACE(std::string(dress.theme) + " " + dress.language);
        ASSERT_TRUE(show_page_in(dress.theme, dress.language));

        ASSERT_TRUE(open_inbox(4)) << session->execute("return document.querySelector('.inbox')?.innerText ?? 'no inbox';");
        auto counters = session->execute(
            "return [...document.querySelectorAll('.inbox-counter')].map(counter => counter.innerText.trim());");
        EXPECT_EQ(counters, nlohmann::json({ dress.conversations, dress.chats }));
        // Once placed, every row lies inside the panel's box, at full
        // opacity, and is what the window shows at its centre: nothing
        // clips, hides or covers it.
        const std::string misdrawn_rows
            = "const panel = document.querySelector('.ui-popover').getBoundingClientRect();"
              "return [...document.querySelectorAll('.inbox-row, .inbox-counter')].flatMap(row => {"
              "  const box = row.getBoundingClientRect();"
              "  const x = box.left + box.width / 2, y = box.top + box.height / 2;"
              "  let faded = false;"
              "  for (let at = row; at; at = at.parentElement)"
              "    faded ||= getComputedStyle(at).opacity !== '1' || getComputedStyle(at).visibility !== 'visible';"
              "  const inside = box.height >= 20 && box.top >= panel.top && box.bottom <= panel.bottom"
              "    && box.left >= panel.left && box.right <= panel.right;"
              "  return inside && !faded && row.contains(document.elementFromPoint(x, y))"
              "    ? [] : [row.innerText.trim() + ' ' + JSON.stringify(box)];"
              "});";
        EXPECT_TRUE(wait_for("return (() => {" + misdrawn_rows + "})().length === 0;"))
            << session->execute(misdrawn_rows);
        save_screenshot(std::string("offline-tour-notifications-") + dress.theme + "-" + dress.language);

        ASSERT_NO_FATAL_FAILURE(close_inbox());
    }

    // Opening the panel read the notifications; the conversation and the
    // chat stay unread until their screens are opened.
    ASSERT_TRUE(bell_says("Bildirimler, 2 okunmamış"));
    session->execute("localStorage.setItem('quv.desktop.language', 'en');");
    ASSERT_TRUE(reload_page());
    ASSERT_TRUE(bell_says("Notifications, 2 unread"));
    ASSERT_TRUE(act_until(bell + "?.click();", "return !!document.querySelector('.inbox-counter');"));
    ASSERT_TRUE(click_text_until(".inbox-counter", "1 conversation with unread messages",
        "return !document.querySelector('.inbox') && document.querySelector('main').innerText.includes('Bea Kaya');",
        true))
        << main_text();
    ASSERT_TRUE(wait_for("return [...document.querySelectorAll('.dm-row')].some(row => row.innerText.includes('Bea Kaya')"
                         " && !!row.querySelector('.dm-unread'));"))
        << main_text();
    ASSERT_TRUE(click_text_until(".dm-row", "Bea Kaya",
        "return !!document.querySelector('.dm-conversation .dm-list')"
        " && document.querySelector('.dm-conversation').innerText.includes('install it into both');",
        false))
        << main_text();
    EXPECT_TRUE(wait_for("return !document.querySelector('.dm-unread');")) << main_text();
    EXPECT_TRUE(bell_says("Notifications, 1 unread")) << session->execute("return " + bell + "?.getAttribute('aria-label');");

    // The profile lists the community Ada belongs to.
    ASSERT_TRUE(open_account_menu_item("Your profile"));
    EXPECT_TRUE(wait_for("return [...document.querySelectorAll('main .people-section')].some(section =>"
                         " section.querySelector('h3')?.innerText === 'Communities'"
                         " && section.innerText.includes('Claude Code users'));",
        200))
        << main_text();

    // A bundle's card counts the skills its sheet lists.
    ASSERT_TRUE(open_tab("Collections"));
    const std::string docs_kit = "document.querySelector('.collections-bundle[data-bundle=\"docs-kit\"]')";
    ASSERT_TRUE(wait_for("return " + docs_kit + "?.innerText.includes('2 skills');", 200)) << main_text();
    ASSERT_TRUE(act_until(docs_kit + "?.querySelector('.collections-cover')?.click();",
        "return document.querySelectorAll('.bundle-skills li').length === 2;"))
        << session->execute("return document.body.innerText;");
    EXPECT_EQ(session->execute("return [...document.querySelectorAll('.bundle-skills li')]"
                               ".map(skill => skill.querySelector('.bundle-skill-price')?.innerText);"),
        nlohmann::json({ "25 credits alone · Claude Code, Codex", "25 credits alone · Claude Code, Codex" }));
    EXPECT_TRUE(wait_for("return document.querySelector('.bundle-facts')?.innerText.includes('2 skills');"));
}

// What the stand-in keeps only in its official community, and what it tells
// Ada of herself: a suite of its own beside the tour, with its own time limit.
class OfflineTourOfficial : public OfflineTour {
protected:
    // Opens the official community, pinned above the directory, once its
    // page names itself with `eyebrow`.
    void open_official(const std::string& community, const std::string& communities, const std::string& eyebrow)
    {
        ASSERT_TRUE(open_tab(community));
        ASSERT_TRUE(open_tray_item(communities));
        ASSERT_TRUE(click_text_until(".community-card[data-official] .community-card-open", "QUV skills",
            "return document.querySelector('main')?.innerText.includes(" + nlohmann::json(eyebrow).dump() + ");", false))
            << main_text();
    }

    // Picks the community page's tab labelled `label`, until it is selected
    // and its view shows `text` and no failure.
    bool open_community_tab(const std::string& label, const std::string& text)
    {
        const std::string tab = element_with_text("main [role=tab]", label);
        return click_text_until("main [role=tab]", label, "return " + tab + "?.getAttribute('aria-selected') === 'true';")
            && view_shows(text);
    }

    // What of the news feed reaches into its side panel's column.
    const std::string under_side_panel
        = "const side = document.querySelector('.news-side')?.getBoundingClientRect();"
          "if (!side) return ['no side panel'];"
          "return [...document.querySelectorAll('.news-feed [role=radiogroup], .news-feed .news-card')]"
          ".filter(e => e.getBoundingClientRect().right > side.left).map(e => e.innerText.slice(0, 40));";

    // The rows of the open inbox: their text, and whether they carry the
    // dot of a notification that was unread when the panel opened.
    nlohmann::json inbox_rows()
    {
        return session->execute("return [...document.querySelectorAll('.inbox-row')]"
                                ".map(row => ({text: row.querySelector('.inbox-text')?.innerText ?? '',"
                                " new: !!row.querySelector('.inbox-dot')}));");
    }
};

// The official community, as the account answer names it, is pinned above
// the directory and opens on its News; its Picks, Publishers, Updates and
// Support show what the stand-in keeps there, in English with the light
// theme and in Turkish with the dark one. New skills of the news open in
// the item sheet, one Browse has listed and one it has not, and an update
// note's skill opens on a page that carries the note.
TEST_F(OfflineTourOfficial, TheOfficialCommunityShowsItsNewsPicksPublishersAndUpdates)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    struct Stop {
        const char* tab;
        const char* text;
    };
    struct Dress {
        const char* theme;
        const char* language;
        const char* community;
        const char* communities;
        const char* eyebrow;
        Stop stops[5];
    };
    const Dress dresses[] = {
        { "light", "en", "Community", "Communities", "Official community",
            { { "News", "Earn badges for answers, skills and help." },
                { "Picks", "Most of our document work runs on these." }, { "Publishers", "79 followers" },
                { "Updates", "Queued for measuring" }, { "Support", "Open Help & support" } } },
        { "dark", "tr", "Topluluk", "Topluluklar", "Resmî topluluk",
            { { "Yenilikler", "Earn badges for answers, skills and help." },
                { "Önerilenler", "Belge işlerimizin çoğunu bunlarla yapıyoruz." }, { "Yayıncılar", "79 takipçi" },
                { "Güncellemeler", "Ölçüm sırasında" }, { "Destek", "Yardım ve desteği aç" } } },
    };
    for (const auto& dress : dresses) {
        SCOPED_TRACE(std::string(dress.theme) + " " + dress.language);
        ASSERT_TRUE(show_page_in(dress.theme, dress.language));
        ASSERT_NO_FATAL_FAILURE(open_official(dress.community, dress.communities, dress.eyebrow));
        for (const auto& stop : dress.stops) {
            SCOPED_TRACE(stop.tab);
            EXPECT_TRUE(open_community_tab(stop.tab, stop.text)) << main_text();
            save_screenshot(std::string("offline-tour-official-") + stop.tab + "-" + dress.theme + "-" + dress.language);
            if (&stop == &dress.stops[0]) {
                // Neither the kinds nor a card of the feed runs under its side panel.
                EXPECT_EQ(session->execute(under_side_panel), nlohmann::json::array());
            }
        }
    }

    ASSERT_TRUE(show_page_in("light", "en"));
    ASSERT_NO_FATAL_FAILURE(open_official("Community", "Communities", "Official community"));
    const std::string not_found = "document.body.innerText.includes('This tool could not be found.')";
    // A new skill of the news opens in the item sheet.
    ASSERT_TRUE(open_community_tab("News", "Earn badges for answers, skills and help."));
    ASSERT_TRUE(click_text_until("article.news-group[data-kind=skill] button", "Open",
        "return !!document.querySelector('.item-sheet-details') || " + not_found + ";"))
        << main_text();
    EXPECT_TRUE(wait_for("return !!document.querySelector('.item-sheet-details') && !" + not_found + ";"))
        << session->execute("return document.body.innerText;");
    session->execute("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));");
    ASSERT_TRUE(wait_for("return !document.querySelector('.item-sheet-details');"));

    // The oldest new skill of the news is one no first page of Browse or the
    // charts lists, so the application has not met it: found on the site by
    // its slug, it opens in the item sheet too.
    const std::string oldest_new_skill = "[...document.querySelectorAll('article.news-group[data-kind=skill]')].at(-1)";
    const auto unlisted
        = session->execute("return " + oldest_new_skill + "?.querySelector('.news-card strong')?.innerText ?? '';")
              .get<std::string>();
    ASSERT_FALSE(unlisted.empty()) << main_text();
    ASSERT_TRUE(act_until(oldest_new_skill + "?.querySelector('.news-card button:not([disabled])')?.click();",
        "return !!document.querySelector('.item-sheet-details') || " + not_found + ";", 100, 20))
        << main_text();
    EXPECT_TRUE(wait_for("return document.querySelector('.item-sheet-title')?.innerText.includes("
        + nlohmann::json(unlisted).dump() + ") === true && !" + not_found + ";"))
        << unlisted << ": " << session->execute("return document.body.innerText;");
    save_screenshot("offline-tour-official-news-unlisted-skill");
    session->execute("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));");
    ASSERT_TRUE(wait_for("return !document.querySelector('.item-sheet-details');"));

    // The measured note's skill opens, and its page carries the note.
    ASSERT_TRUE(open_community_tab("Updates", "Starts faster and explains its errors."));
    const std::string measured = element_with_text(".updates-tab li", "Starts faster and explains its errors.", false);
    ASSERT_TRUE(act_until(measured + "?.querySelector('button:not([disabled])')?.click();",
        "return !!document.querySelector('.item-sheet-details') || " + not_found + ";", 100, 20))
        << main_text();
    ASSERT_TRUE(wait_for("return !!document.querySelector('.item-sheet-details') && !" + not_found + ";"))
        << session->execute("return document.body.innerText;");
    ASSERT_TRUE(click_text_until(".item-sheet-details", "", "return !!document.querySelector('.detail-page');", false));
    EXPECT_TRUE(wait_for("const card = document.querySelector('.detail-page .updates-card')?.innerText ?? '';"
                         " return card.includes('1.2.0') && card.includes('Starts faster and explains its errors.');",
        300))
        << main_text();
    save_screenshot("offline-tour-official-update-note-page");
}

// What the stand-in tells Ada of herself agrees with what she did: she
// joined Claude Code users, which Bea founded, so her profile and the
// badge's notification name the first members' badge, not the founder's;
// reading Bea's conversation in Messages, without the bell, reads the
// message's notification too, which then opens that conversation. In
// Turkish with the dark theme and in English with the light one.
TEST_F(OfflineTourOfficial, TheBadgeAndTheMessageNotificationTellWhatAdaDid)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_TRUE(bell_says("Notifications, 6 unread"));
    ASSERT_TRUE(open_tab("Community"));
    ASSERT_TRUE(open_tray_item("Messages"));
    ASSERT_TRUE(click_text_until(".dm-row", "Bea Kaya",
        "return document.querySelector('.dm-conversation')?.innerText.includes('install it into both');", false))
        << main_text();
    EXPECT_TRUE(wait_for("return !document.querySelector('.dm-unread');")) << main_text();
    // The conversation and its notification are read; the chat and three
    // notifications are not.
    EXPECT_TRUE(bell_says("Notifications, 4 unread")) << session->execute("return " + bell + "?.getAttribute('aria-label');");

    ASSERT_TRUE(open_account_menu_item("Your profile"));
    const std::string badges = "document.querySelector('main ul[aria-label=\"Community badges\"]')?.innerText ?? ''";
    EXPECT_TRUE(wait_for("const b = " + badges + "; return b.includes('First 10') && !b.includes('Founder');", 200))
        << main_text();

    ASSERT_TRUE(show_page_in("dark", "tr"));
    ASSERT_TRUE(open_inbox(4)) << session->execute("return document.querySelector('.inbox')?.innerText ?? 'no inbox';");
    // Whether each row was new when the panel opened: the message's was read
    // already, the others were not.
    auto rows = inbox_rows();
    std::map<std::string, bool> shown;
    for (const auto& row : rows)
        shown[row["text"].get<std::string>()] = row["new"].get<bool>();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const auto& row) { return row.second; }), 3) << rows.dump();
    EXPECT_EQ(shown.count("Bea Kaya sana mesaj gönderdi"), 1u) << rows.dump();
    EXPECT_FALSE(shown["Bea Kaya sana mesaj gönderdi"]) << rows.dump();
    EXPECT_TRUE(shown["Claude Code users topluluğunda “İlk 10 üye” rozetini kazandın."]) << rows.dump();
    EXPECT_EQ(rows.dump().find("Kurucu"), std::string::npos) << rows.dump();
    save_screenshot("offline-tour-notifications-read-message-dark-tr");
    ASSERT_NO_FATAL_FAILURE(close_inbox());

    ASSERT_TRUE(show_page_in("light", "en"));
    ASSERT_TRUE(open_inbox(4));
    rows = inbox_rows();
    auto texts = rows.dump();
    EXPECT_NE(texts.find("You earned the “First 10” badge in Claude Code users."), std::string::npos) << texts;
    EXPECT_EQ(texts.find("Founder"), std::string::npos) << texts;
    save_screenshot("offline-tour-notifications-read-message-light-en");
    ASSERT_TRUE(click_text_until(".inbox-row", "Bea Kaya sent you a message",
        "return !document.querySelector('.inbox')"
        " && document.querySelector('.dm-conversation')?.innerText.includes('install it into both');",
        false))
        << main_text();
}

// What the market costs and pays against the stand-in alone: the account's
// balance, a bundle unlock that spends it, and a credit pack bought through
// the checkout window, whose payment page the printed line's proxy serves.
TEST_F(OfflineTour, AnUnlockSpendsTheBalanceAndACheckoutPaysIntoIt)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_TRUE(open_tab("Collections"));
    const std::string plans = "document.getElementById('collections-plans')";
    auto balance_is = [&](const std::string& credits) {
        return wait_for("return " + plans + "?.innerText.includes(" + nlohmann::json("Your balance " + credits).dump()
                + ") === true;",
            300);
    };
    ASSERT_TRUE(balance_is("125 credits")) << session->execute("return " + plans + "?.innerText;");
    // The site's own plans, its Plus among them as the account's plan; the
    // account's line and the Plus card name one monthly figure.
    EXPECT_TRUE(wait_for("return " + plans + ".innerText.includes('Plus plan · 100 credits monthly, 25 credits extra') && "
        + plans + ".innerText.includes('100 credits every month') && " + plans + ".innerText.includes('Choose Max');"))
        << session->execute("return " + plans + "?.innerText;");

    const std::string docs_kit = "document.querySelector('.collections-bundle[data-bundle=\"docs-kit\"]')";
    ASSERT_TRUE(wait_for("return !!" + docs_kit + ";", 200)) << main_text();
    ASSERT_TRUE(act_until(docs_kit + "?.querySelector('.collections-cover')?.click();",
        "return document.querySelectorAll('.bundle-skills li').length === 2;"))
        << session->execute("return document.body.innerText;");
    ASSERT_TRUE(click_text_until("button", "Unlock for 40 credits",
        "return document.body.innerText.includes('Your balance goes from 125 credits to 85 credits.');", true, 30))
        << session->execute("return document.body.innerText;");
    ASSERT_TRUE(click_text_until("button", "Spend 40 credits",
        "return document.body.innerText.includes('Unlocked for 40 credits.');", true, 30))
        << session->execute("return document.body.innerText;");
    session->execute("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));");
    ASSERT_TRUE(balance_is("85 credits")) << session->execute("return " + plans + "?.innerText;");

    session->execute(plans + ".scrollIntoView();");
    ASSERT_TRUE(click_text_until("#collections-plans button", "Buy 300 credits for $15",
        "return document.querySelector('.checkout-status')?.hidden === false;", true, 30));
    ASSERT_TRUE(wait_for("return document.querySelector('.checkout-status')?.textContent.includes('Your "
                         "balance is now 385 credits.') === true;",
        400))
        << session->execute("return document.querySelector('.checkout-status')?.innerText;")
        << driver->standard_error();
}

// Two accounts on one computer against the stand-in alone: a favourite marked
// under the printed account stays that account's; an account created after
// it signs out is told of no synced favourite, and shows none of the first
// account's favourites, credits or plan, nor its shelf.
TEST_F(OfflineTour, ANewAccountSharesNothingWithTheAccountBefore)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_TRUE(type_into("input[type=search]", "1password"));
    const std::string star = "document.querySelector('.browse-results article[aria-label=\"1password\"] button[aria-pressed]')";
    ASSERT_TRUE(wait_for("return !!" + star + " && !document.querySelector('.browse-results[data-stale]');", 300))
        << main_text();
    ASSERT_TRUE(act_until("if (" + star + "?.getAttribute('aria-pressed') === 'false') " + star + ".click();",
        "return " + star + "?.getAttribute('aria-pressed') === 'true';", 300, 50))
        << main_text();

    ASSERT_TRUE(open_account_menu_item("Sign out"));
    ASSERT_TRUE(wait_for("return !!document.querySelector('input[autocomplete=current-password]');", 300))
        << session->execute("return document.body.innerText;");
    ASSERT_TRUE(click_text_until("[aria-label=\"Account action\"] button", "Create account",
        "return !!document.querySelector('input[autocomplete=nickname]');"));
    fill("input[autocomplete=nickname]", "Bo");
    fill("input[type=email]", "bo@example.com");
    fill("input[autocomplete=new-password]", "violet tractor mango sunrise");
    ASSERT_TRUE(act_until("document.querySelector('input[autocomplete=new-password]')?.form?.requestSubmit();",
        "return document.body.innerText.includes('Account created. One more step: verify your email.');", 300, 50))
        << session->execute("return document.body.innerText;");
    // The sign-in merge has run for the new address by now: it found nothing to sync.
    ASSERT_TRUE(wait_for("return JSON.parse(localStorage.getItem('quv.site.shelf-merged') ?? '[]').includes('bo@example.com');", 300))
        << session->execute("return localStorage.getItem('quv.site.shelf-merged');");
    EXPECT_FALSE(session->execute("return document.body.innerText.includes('Synced');").get<bool>())
        << session->execute("return document.body.innerText;");
    ASSERT_TRUE(click_text_until("button", "Continue without verifying",
        "return !!document.querySelector('header.chrome .dock') && !document.querySelector('.loading-screen');"))
        << session->execute("return document.body.innerText;");

    // The account menu: the new account, none of the first one's credits.
    ASSERT_TRUE(set_account_menu(true));
    EXPECT_TRUE(wait_for("const menu = document.querySelector('[role=menu]')?.innerText ?? '';"
                         " return menu.includes('bo@example.com') && menu.includes('Email not verified')"
                         " && document.querySelector('.account-menu-credits')?.innerText === '0 credits';"))
        << session->execute("return document.querySelector('[role=menu]')?.innerText;");
    ASSERT_TRUE(set_account_menu(false));
    // Nothing the site told the first account.
    EXPECT_TRUE(wait_for("return document.querySelector('.utility-bell')?.getAttribute('aria-label') === 'Notifications';"))
        << session->execute("return document.querySelector('.utility-bell')?.getAttribute('aria-label');");
    // No plan of its own, no favourite of the first account's.
    ASSERT_TRUE(open_tab("Collections"));
    const std::string plans = "document.getElementById('collections-plans')";
    EXPECT_TRUE(wait_for("return " + plans + "?.innerText.includes('Your balance 0 credits') && !" + plans
            + ".innerText.includes('Plus plan') && !" + plans + ".innerText.includes('Your plan');",
        300))
        << session->execute("return " + plans + "?.innerText;");
    ASSERT_TRUE(open_tab("Browse"));
    ASSERT_TRUE(open_tray_item("Favorites"));
    EXPECT_TRUE(main_shows("No favorites yet")) << main_text();
    ASSERT_TRUE(open_account_menu_item("Dashboard"));
    EXPECT_TRUE(main_shows("No favourites yet")) << main_text();
    save_screenshot("offline-tour-new-account-dashboard");

    // The first account finds its favourite where it left it.
    ASSERT_TRUE(open_account_menu_item("Sign out"));
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_TRUE(open_tray_item("Favorites"));
    EXPECT_TRUE(wait_for("return !!document.querySelector('.browse-results article[aria-label=\"1password\"]');", 300))
        << main_text();
}

// The first number of a text ("5,943 results" is 5943), or -1.
long long number_in(const std::string& text)
{
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (!digits.empty() && c != ',' && c != '.')
            break;
    }
    return digits.empty() ? -1 : std::stoll(digits);
}

// The storefront's first clicks, as a new user makes them: Today's story
// gets all its tools into the install queue and every one of them installs;
// the story's item opens on a page that reads. Then the counts that sit
// beside the storefront's lists count those lists.
class Storefront : public OfflineTour {
protected:
    // A day whose first story, the staff picks, holds only tools with an
    // official setup: nothing to install, so no Get all, which the test
    // passes over to the first story that offers it.
    void before_driver_starts() override
    {
        auto failure = set_clock("2026-12-18T12:00:00Z");
        ASSERT_TRUE(failure.empty()) << failure;
        OfflineTour::before_driver_starts();
    }

    // Opens the sheet of Today's story titled `title`: the first story's
    // through "Read story", the others' through their tiles.
    bool open_story(const std::string& title)
    {
        const std::string name = nlohmann::json(title).dump();
        const std::string first = "document.querySelector('.today-hero h2')?.textContent === " + name;
        const std::string read_story = element_with_text(".today-hero .today-actions button", "Read story");
        const std::string tile = "[...document.querySelectorAll('.today-story')]"
                                 ".find(b => b.querySelector('strong')?.textContent === "
            + name + ")";
        return act_until("if (" + first + ") " + read_story + "?.click(); else " + tile + "?.click();",
            "return document.querySelector('dialog.ui-sheet[open] .ui-dialog-title')?.textContent === " + name
                + " && document.querySelectorAll('.story-sheet-items li').length > 0;",
            300, 20);
    }

    bool close_sheet()
    {
        return act_until("document.querySelector('dialog[open] [data-dialog-close]')?.click();",
            "return !document.querySelector('dialog[open]');", 100, 10);
    }

    // The button of the open story's sheet that puts its tools into the
    // queue: "Get all 5", or "Get 3 of 5" when some cannot be installed.
    static constexpr const char* get_all
        = "[...document.querySelectorAll('dialog.ui-sheet[open] .ui-dialog-footer button')]"
          ".find(b => /^Get (all \\d+|\\d+ of \\d+)$/.test(b.textContent.trim()))";

    // The title of the first of Today's stories whose sheet offers "Get
    // all", its sheet left open; empty, with what each story offered in
    // `seen`, when none does. A story with fewer than two tools to install
    // rightly offers none: that is checked on the way.
    std::string story_with_get_all(std::string& seen)
    {
        auto titles = session->execute("return [document.querySelector('.today-hero h2'),"
                                       " ...document.querySelectorAll('.today-story strong')]"
                                       ".filter(e => !!e).map(e => e.textContent);");
        seen = "Today on " + session->execute("return new Date().toString();").dump() + ":";
        for (const auto& title : titles) {
            const auto name = title.get<std::string>();
            if (!open_story(name)) {
                seen += " " + title.dump() + " (its sheet did not open)";
                continue;
            }
            draw_frames();
            // An item with an official setup, not an install, shows a button that opens it.
            const std::string installable
                = "li => li.querySelector('.ui-install-button')?.dataset.state !== 'inspect'";
            auto offer
                = session->execute("const items = [...document.querySelectorAll('.story-sheet-items li')];"
                                   " return {getAll: "
                    + std::string(get_all) + "?.textContent ?? null, installable: items.filter(" + installable
                    + ").length, items: items.length};");
            seen += " " + title.dump() + " " + offer.dump() + ";";
            if (offer["getAll"].is_string())
                return name;
            EXPECT_LT(offer["installable"].get<int>(), 2)
                << "a story with tools to install offers no Get all: " << seen;
            if (!close_sheet())
                break;
        }
        return {};
    }

    // The count beside Browse's results and the "All tools" tab's count,
    // once both show.
    std::pair<long long, long long> browse_counts()
    {
        wait_for("return /\\d/.test(document.querySelector('.browse-count')?.textContent ?? '')"
                 " && !!document.querySelector('.ui-tab-count') && !document.querySelector('.browse-results[data-stale]');",
            300);
        auto shown = session->execute("return [document.querySelector('.browse-count')?.textContent ?? '',"
                                      " document.querySelector('.ui-tab-count')?.textContent ?? ''];");
        return { number_in(shown[0].get<std::string>()), number_in(shown[1].get<std::string>()) };
    }
};

TEST_F(Storefront, TodaysStoryInstallsEveryToolAndItsItemReads)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_TRUE(wait_for("return !!document.querySelector('.today-hero');", 300)) << main_text();

    // A story's sheet lists its tools; Get all puts the installable ones into
    // the queue. Which stories Today shows first follows the day, so the test
    // takes the first that offers Get all rather than the first shown.
    std::string seen;
    const std::string story = story_with_get_all(seen);
    ASSERT_FALSE(story.empty()) << "no story of Today offers Get all. " << seen;
    auto wanted = session->execute("return [...document.querySelectorAll('.story-sheet-items li')]"
                                   ".filter(li => !!li.querySelector('.ui-install-button'))"
                                   ".map(li => li.querySelector('.story-item-name').textContent);");
    save_screenshot("storefront-story");
    ASSERT_TRUE(act_until(std::string(get_all) + "?.click();",
        "return document.querySelectorAll('.queue-cart-row').length > 1;", 300, 10))
        << seen << "\n"
        << session->execute("return document.body.innerText;");
    auto in_cart = session->execute("return document.querySelectorAll('.queue-cart-row').length;").get<int>();

    // The shared destination is Claude Code, the one agent there is.
    const std::string install = "[...document.querySelectorAll('.queue-footer button')].find(b => !b.disabled)";
    if (!wait_for("return !!" + install + ";", 50))
        click_text_until(".queue-chips button", "Claude Code", "return !!" + install + ";", false);
    ASSERT_TRUE(act_until(install + "?.click();", "return !document.querySelector('.queue-cart-row');", 100, 20))
        << session->execute("return document.body.innerText;");
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.queue-job[data-status=done]').length === " + std::to_string(in_cart)
                             + " || !!document.querySelector('.queue-job[data-status=failed]');",
        900))
        << session->execute("return document.body.innerText;");
    save_screenshot("storefront-get-all-installed");
    EXPECT_EQ(session->execute("return document.querySelectorAll('.queue-job[data-status=failed]').length;").get<int>(), 0)
        << session->execute("return document.querySelector('.queue-section, .ui-sheet, dialog[open]')?.innerText;");
    EXPECT_GE(in_cart, 2) << story << ": " << wanted.dump();
    session->execute("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));");

    // The story's first tool opens on its own page, and that page reads.
    ASSERT_TRUE(act_until("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));",
        "return !document.querySelector('.queue-job');", 50, 20));
    ASSERT_TRUE(open_story(story)) << story << "\n" << main_text();
    // Its tools are all in Claude Code now: the sheet offers none of them
    // again, which would fill the cart with nothing to install.
    draw_frames();
    save_screenshot("storefront-story-installed");
    EXPECT_TRUE(wait_for("return !" + std::string(get_all) + ";", 100))
        << session->execute("return document.querySelector('dialog.ui-sheet[open]')?.innerText;");
    ASSERT_TRUE(act_until("document.querySelector('.story-sheet-items .story-item-name')?.click();",
        "return !!document.querySelector('.item-sheet-details');", 100, 20))
        << session->execute("return document.body.innerText;");
    ASSERT_TRUE(click_text_until(".item-sheet-details", "", "return !!document.querySelector('.detail-page');", false));
    EXPECT_TRUE(wait_for("const page = document.querySelector('.detail-page'); const t = page?.innerText ?? '';"
                         "return !!page?.querySelector('.document-view, .registry-view, .detail-facts')"
                         " && !/cannot be opened|could not be found|unavailable|Try again/.test(t);",
        300))
        << main_text();
    save_screenshot("storefront-story-item");
}

// Codex beside Claude Code, so that one item can go into two agents.
class SiteItemStorefront : public Storefront {
protected:
    void before_driver_starts() override
    {
        Storefront::before_driver_starts();
        fs::create_directories(home / ".codex");
    }

    // Searches Browse for the card named `name`, opens its sheet (which
    // resolves a site item's recipe), waits for `byline` there when given,
    // and opens Full details; the page has loaded once its kicker reads
    // `kicker` and nothing on it is busy.
    void open_page(const std::string& name, const std::string& byline, const std::string& kicker)
    {
        const std::string card = ".browse-results article[aria-label=" + nlohmann::json(name).dump() + "]";
        fill("input[type=search]", "");
        ASSERT_TRUE(type_into("input[type=search]", name));
        ASSERT_TRUE(wait_for("return !!document.querySelector('" + card + "') && !document.querySelector('.browse-results[data-stale]');", 300))
            << main_text();
        ASSERT_TRUE(click_text_until(card + " .card-name", "", "return !!document.querySelector('.item-sheet-details');", false));
        // The sheet names the publisher once the recipe names it, and never says "by" with no one after it.
        const std::string sheet = "document.querySelector('.item-sheet-details')?.closest('dialog')";
        if (!byline.empty()) {
            EXPECT_TRUE(wait_for("return " + sheet + "?.innerText.includes(" + nlohmann::json(byline).dump() + ");", 300))
                << session->execute("return " + sheet + "?.innerText;");
        }
        ASSERT_TRUE(click_text_until(".item-sheet-details", "", "return !!document.querySelector('.detail-page');", false));
        ASSERT_TRUE(wait_for("const page = document.querySelector('.detail-page');"
                             " return page?.querySelector('.detail-kicker')?.innerText === " + nlohmann::json(kicker).dump()
                + " && !!page.querySelector('.detail-side') && !page.querySelector('[aria-busy=true]');",
            300))
            << main_text();
        EXPECT_FALSE(session->execute("return " + blamed + ".test(document.querySelector('.detail-page').innerText);").get<bool>())
            << main_text();
    }

    // What the page shows of the item: all of it but the install panel, which
    // follows the installs, and the time the source was fetched.
    std::string page_shown()
    {
        auto shown = session->execute("const page = document.querySelector('.detail-page')?.cloneNode(true);"
                                      " page?.querySelectorAll('.install-panel, .detail-stamp').forEach(e => e.remove());"
                                      " return page?.textContent ?? '';");
        return shown.is_string() ? shown.get<std::string>() : std::string();
    }

    // Ticks the agent in the page's install panel, presses Install now and
    // waits until the agent's row reads installed, or a failure shows.
    void install_into(const std::string& agent)
    {
        const std::string row = element_with_text("label.install-panel-row", agent, false);
        ASSERT_TRUE(act_until(row + "?.querySelector('input:not(:checked)')?.click();",
            "return !!" + row + "?.querySelector('input:checked');", 100, 20))
            << main_text();
        ASSERT_TRUE(act_until("document.querySelector('.install-panel-primary:not([aria-disabled])')?.click();",
            "return " + row + "?.dataset.state !== 'ready';", 100, 20))
            << main_text();
        ASSERT_TRUE(wait_for("return " + row + "?.dataset.state === 'installed' || /Could not install/.test(document.body.innerText);", 600))
            << main_text();
        EXPECT_EQ(session->execute("return " + row + "?.dataset.state;"), "installed")
            << session->execute("return document.body.innerText;");
    }

    void back_to_browse()
    {
        ASSERT_TRUE(act_until("document.querySelector('button[aria-label=Back]')?.click();",
            "return !document.querySelector('.detail-page');", 100, 20));
    }

    const std::string blamed = "/Check (the|your) connection|unavailable|cannot be opened|Bağlantını|yüklenemedi/";
};

// A skill the site lists and the skills registry installs, met as a user
// meets it (search, card, Full details), installed into Claude Code, then met
// again the same way and installed into Codex: both installs succeed, and
// both visits show the same page, which names its publisher, says it is
// listed on the registry it installs from with the site's figures for it,
// and never blames the connection; in Turkish with the dark theme too.
TEST_F(SiteItemStorefront, ARegistrySkillReadsTheSameOnEveryVisitAndInstallsIntoEveryAgent)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_NO_FATAL_FAILURE(open_page("1password", "Skill · by steipete", "Skill by steipete"));
    auto first = page_shown();
    EXPECT_NE(first.find("Listed onclawhub.ai"), std::string::npos) << first;
    // The figures are the site's listing of it, as its card shows them.
    auto listed_stars = session->execute("return document.querySelector('.browse-results article[aria-label=\"1password\"] .card-stars')?.title ?? '';");
    auto page_stars = session->execute("return [...document.querySelectorAll('.detail-page dt')].find(t => t.textContent === 'Stars')?.nextElementSibling?.textContent ?? '';");
    EXPECT_GT(number_in(listed_stars.get<std::string>()), 0) << listed_stars;
    EXPECT_EQ(number_in(page_stars.get<std::string>()), number_in(listed_stars.get<std::string>())) << page_stars << " " << listed_stars;
    save_screenshot("storefront-site-item-first");
    ASSERT_NO_FATAL_FAILURE(install_into("Claude Code"));
    ASSERT_NO_FATAL_FAILURE(back_to_browse());

    ASSERT_NO_FATAL_FAILURE(open_page("1password", "Skill · by steipete", "Skill by steipete"));
    EXPECT_EQ(page_shown(), first);
    ASSERT_NO_FATAL_FAILURE(install_into("Codex"));
    save_screenshot("storefront-site-item-second");
    EXPECT_TRUE(fs::exists(home / ".claude/skills/1password/SKILL.md"));
    ASSERT_NO_FATAL_FAILURE(back_to_browse());

    // The Turkish texts and the dark theme draw the same page.
    ASSERT_TRUE(show_page_in("dark", "tr"));
    ASSERT_NO_FATAL_FAILURE(open_page("1password", "Skill · yayıncı steipete", "steipete yayıncısından Skill"));
    EXPECT_TRUE(main_shows("Listelendiği yer")) << main_text();
    EXPECT_NE(page_shown().find("clawhub.ai"), std::string::npos) << main_text();
    save_screenshot("storefront-site-item-tr-dark");
    ASSERT_TRUE(show_page_in("light", "en"));
}

// A registry skill the site lists keeps one picture: its card shows the one
// its sheet shows once the sheet has found the recipe naming the publisher,
// and the install queue shows the same one for its install.
TEST_F(SiteItemStorefront, ASiteItemKeepsOnePictureOnItsCardInItsSheetAndInTheQueue)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    // The picture as drawn, whatever its size: its colour and its cells on the 5x5 grid.
    const auto picture = [&](const std::string& css) {
        auto drawn = session->execute("const svg = document.querySelector(" + nlohmann::json(css).dump()
            + "); if (!svg) return 'none';"
              " const size = +svg.getAttribute('width');"
              " const rects = [...svg.querySelectorAll('rect')].slice(1);"
              " const cell = +(rects[0]?.getAttribute('width') ?? 1);"
              " const at = (r, axis) => (+r.getAttribute(axis) - (size - 5 * cell) / 2) / cell;"
              " return (rects[0]?.getAttribute('fill') ?? '') + ' '"
              " + rects.map(r => at(r, 'x') + ',' + at(r, 'y')).sort().join(' ');");
        return drawn.get<std::string>();
    };
    const std::string card = ".browse-results article[aria-label=\"1password\"]";
    ASSERT_TRUE(type_into("input[type=search]", "1password"));
    ASSERT_TRUE(wait_for("return !!document.querySelector('" + card
            + "') && !document.querySelector('.browse-results[data-stale]');",
        300))
        << main_text();
    const std::string listed = picture(card + " .ui-identicon");
    ASSERT_NE(listed, "none");
    ASSERT_TRUE(click_text_until(
        card + " .card-name", "", "return !!document.querySelector('.item-sheet-details');", false));
    const std::string sheet = "dialog[open] .item-sheet-title";
    ASSERT_TRUE(wait_for(
        "return document.querySelector('" + card + " .trust-badge')?.dataset.trust === 'registry';", 300))
        << main_text();
    EXPECT_EQ(picture(sheet + " .ui-identicon"), listed);
    EXPECT_EQ(picture(card + " .ui-identicon"), listed);
    ASSERT_NO_FATAL_FAILURE(install_into("Claude Code"));
    save_screenshot("storefront-site-item-one-picture-sheet");
    session->execute("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));");
    ASSERT_TRUE(open_queue());
    ASSERT_TRUE(wait_for("return !!document.querySelector('.queue-job .ui-identicon');", 100)) << main_text();
    EXPECT_EQ(picture(".queue-job .ui-identicon"), listed);
    save_screenshot("storefront-site-item-one-picture-queue");
}

// A server the site lists without a repository, whose page on the site gives
// its address: its source is that page. Both visits show the same page, which
// says so, never blames the connection, and opens that page in the site's
// window.
TEST_F(SiteItemStorefront, AServerWhoseSourceIsItsSitePageOpensThere)
{
    start_session();
    record_commands();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_NO_FATAL_FAILURE(open_page(".prompts", "", "MCP server"));
    auto first = page_shown();
    ASSERT_NO_FATAL_FAILURE(back_to_browse());
    ASSERT_NO_FATAL_FAILURE(open_page(".prompts", "", "MCP server"));
    EXPECT_EQ(page_shown(), first);
    EXPECT_TRUE(main_shows("This tool’s source page is on quvskills.com")) << main_text();
    ASSERT_TRUE(act_until(element_with_text(".detail-side a", "Open it on quvskills.com", false) + "?.click();",
        "return window.__quvCommands.some(c => c.name === 'site_flow_open');", 100, 20))
        << main_text();
    (void)reply_of("site_flow_close", "{}");
    ASSERT_TRUE(open_tray_item("Source")) << main_text();
    EXPECT_TRUE(wait_for("return document.querySelector('.detail-section')?.innerText.includes('Listed on');")) << main_text();
    save_screenshot("storefront-site-server-source");
}

TEST_F(Storefront, EveryListsCountAgreesWithItsRows)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.browse-results article').length > 0;", 300)) << main_text();

    // Browse: the results count and the "All tools" tab agree.
    auto [browse, all_tab] = browse_counts();
    EXPECT_GT(browse, 1000);
    EXPECT_EQ(browse, all_tab);
    // The Skills and MCP servers tabs are counted too, and together they are all of it.
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.browse-toolbar .ui-tab-count').length === 3;", 300))
        << session->execute("return document.querySelector('.browse-toolbar')?.innerText;");
    auto tab_counts = session->execute("return [...document.querySelectorAll('.browse-toolbar .ui-tab-count')].map(c => c.textContent);");
    // A kind's count above 1,000 is shown as "1,000+", the site's cap for a
    // narrowed query; then it only bounds the sum.
    auto skills = tab_counts[1].get<std::string>();
    auto servers = tab_counts[2].get<std::string>();
    auto kinds = number_in(skills) + number_in(servers);
    if (skills.ends_with('+') || servers.ends_with('+'))
        EXPECT_LE(kinds, all_tab) << tab_counts.dump();
    else
        EXPECT_EQ(kinds, all_tab) << tab_counts.dump();

    // Every card holds its texts and figures, and its batch checkbox leaves
    // the icon free.
    const std::string overflowing = "return [...document.querySelectorAll('.browse-results .catalog-card')].flatMap(card => {"
                                    "  const box = card.getBoundingClientRect();"
                                    "  const out = [...card.querySelectorAll('*')].filter(e => e.getBoundingClientRect().right > box.right + 1"
                                    "    || e.getBoundingClientRect().left < box.left - 1).map(e => e.className.baseVal ?? e.className);"
                                    "  const check = card.querySelector('.card-check')?.getBoundingClientRect();"
                                    "  const icon = card.querySelector('.ui-identicon')?.getBoundingClientRect();"
                                    "  if (check && icon && check.top < icon.bottom && check.bottom > icon.top && check.left < icon.right && check.right > icon.left)"
                                    "    out.push('card-check over the icon');"
                                    "  return out;"
                                    "});";
    EXPECT_EQ(session->execute(overflowing), nlohmann::json::array());
    ASSERT_TRUE(type_into("input[type=search]", "postgres"));
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.browse-results .catalog-card').length > 0"
                         " && !document.querySelector('.browse-results[data-stale]')"
                         " && [...document.querySelectorAll('.card-name')].some(b => /postgres/i.test(b.closest('article').textContent));",
        300))
        << main_text();
    EXPECT_EQ(session->execute(overflowing), nlohmann::json::array());
    save_screenshot("storefront-postgres-cards");
    // The Turkish figures are longer; the dark theme draws the same boxes
    // (the page is drawn again, so the list is the first page of Browse).
    ASSERT_TRUE(show_page_in("dark", "tr"));
    EXPECT_EQ(session->execute(overflowing), nlohmann::json::array());
    save_screenshot("storefront-cards-tr-dark");
    ASSERT_TRUE(show_page_in("light", "en"));
    fill("input[type=search]", "");
    ASSERT_TRUE(wait_for("return /Page 1\\b/.test(document.querySelector('.browse')?.innerText ?? '')"
                         " && !document.querySelector('.browse-results[data-stale]');",
        300));

    // Top charts shows its own first page, even when Browse was further on.
    ASSERT_TRUE(act_until("[...document.querySelectorAll('.browse button')].find(b => b.textContent.trim() === 'Next')?.click();",
        "return /Page 2\\b/.test(document.querySelector('.browse')?.innerText ?? '');", 100, 20))
        << main_text();
    ASSERT_TRUE(open_tray_item("Top charts"));
    auto [charts, charts_tab] = browse_counts();
    EXPECT_EQ(charts, charts_tab);
    EXPECT_TRUE(wait_for("return document.querySelector('.browse-results article .card-rank')?.textContent === '#1'"
                         " && /Page 1\\b/.test(document.querySelector('.browse')?.innerText ?? '');",
        200))
        << session->execute("return document.querySelector('.browse-results article .card-rank')?.textContent;");
    save_screenshot("storefront-top-charts");

    // The chart starts at its first place also when Browse already sorted
    // by stars and was on a later page: Most stars, Next, Top charts.
    ASSERT_TRUE(open_tray_item("Today"));
    ASSERT_TRUE(click_text_until(".browse-toolbar button", "Recommended",
        "return !!" + element_with_text("[role=menuitemcheckbox]", "Most stars", false) + ";"))
        << main_text();
    ASSERT_TRUE(click_text_until("[role=menuitemcheckbox]", "Most stars",
        "return document.querySelector('.browse-toolbar')?.innerText.includes('Most stars')"
        " && !document.querySelector('.browse-results[data-stale]');",
        false))
        << main_text();
    ASSERT_TRUE(act_until("[...document.querySelectorAll('.browse button')].find(b => b.textContent.trim() === 'Next')?.click();",
        "return /Page 2\\b/.test(document.querySelector('.browse')?.innerText ?? '')"
        " && !document.querySelector('.browse-results[data-stale]');",
        100, 20))
        << main_text();
    ASSERT_TRUE(open_tray_item("Top charts"));
    EXPECT_TRUE(wait_for("return document.querySelector('.browse-results article .card-rank')?.textContent === '#1'"
                         " && /Page 1\\b/.test(document.querySelector('.browse')?.innerText ?? '');",
        200))
        << session->execute("return document.querySelector('.browse-results article .card-rank')?.textContent;");

    // A category: the facet shows no number its list would not count.
    ASSERT_TRUE(open_tray_item("Today"));
    ASSERT_TRUE(click_text_until(".browse-toolbar button", "Category",
        "return document.querySelectorAll('[role=radio], .facet-option').length > 3;", false))
        << main_text();
    EXPECT_EQ(session->execute("return document.querySelectorAll('.facet-option-count').length;").get<int>(), 0);
    session->execute("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));");

    // Collections names the number of tools Browse lists.
    ASSERT_TRUE(open_tab("Collections"));
    ASSERT_TRUE(wait_for("return !!document.querySelector('.collections-lead');", 200));
    auto lead = session->execute("return document.querySelector('.collections-lead').textContent;").get<std::string>();
    EXPECT_EQ(number_in(lead), browse) << lead;
}

// The faults a new user's fifth walk met, against the stand-in, each looked
// at in both languages and themes: Top charts with a search, the sign-in
// card's theme, a removal refused to keep changed files, and the dock's
// crumb on an installed item's page. Gemini CLI sits beside Claude Code, so
// that an item can be installed in every agent chosen for it but not in
// every agent.
class NewUserWalk : public OfflineTour {
protected:
    void before_driver_starts() override
    {
        fs::create_directories(home / ".gemini");
        OfflineTour::before_driver_starts();
    }

    // The theme and layout state.json keeps.
    nlohmann::json saved_preferences()
    {
        std::ifstream file(home / ".local/share/com.quvskills.desktop/state.json");
        auto state = nlohmann::json::parse(file, nullptr, false);
        return state.is_object() ? state.value("preferences", nlohmann::json()) : state;
    }

    // Whether state.json comes to keep `theme`, within about ten seconds.
    bool state_keeps_theme(const std::string& theme)
    {
        for (int tries = 0; tries < 100; ++tries) {
            auto preferences = saved_preferences();
            if (preferences.is_object() && preferences.value("theme", "") == theme)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Switches the theme with the button of the card's bar or the chrome,
    // as a person does, until the page shows `theme`.
    bool switch_theme_to(const std::string& theme)
    {
        const std::string is_theme
            = "document.documentElement.getAttribute('data-theme') === " + nlohmann::json(theme).dump();
        return act_until("if (!(" + is_theme
                + ")) document.querySelector('button[aria-label$=\"theme\"], button[aria-label$=\"temaya geç\"]')"
                  "?.click();",
            "return " + is_theme + ";", 300, 10);
    }

    void sign_out()
    {
        ASSERT_TRUE(open_account_menu_item(pick({ "Sign out", "Çıkış yap" })));
        ASSERT_TRUE(wait_for("return !!document.querySelector('input[autocomplete=current-password]');", 300))
            << session->execute("return document.body.innerText;");
    }
};

const std::string pick_card = "article[data-card-id=\"quv-pick:anthropic-skills\"]";

TEST_F(NewUserWalk, TopChartsWithASearchGivesALeadingStaffPickItsMarkAndCountsFromTheFirstStarPlace)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    in_every_look([&](const std::string& look) {
        ASSERT_TRUE(open_tab(pick({ "Browse", "Göz at" })));
        ASSERT_TRUE(open_tray_item(pick({ "Top charts", "Listeler" })));
        ASSERT_TRUE(type_into("input[type=search]", "pdf"));
        ASSERT_TRUE(wait_for("return !!document.querySelector('.browse-results[data-ranked]:not([data-stale]) "
                + pick_card + "');",
            300))
            << main_text();
        // The pick leads with its own mark; the first card the stars placed is #1.
        EXPECT_EQ(text_of(pick_card + " .card-rank"), pick({ "Staff pick", "Editörün seçimi" }));
        EXPECT_EQ(session->execute("const cards = [...document.querySelectorAll('.browse-results article')];"
                                   "const first = cards.find(c => !c.dataset.cardId.startsWith('quv-pick:'));"
                                   "return [cards.indexOf(first) > 0, first?.querySelector('.card-rank')?.textContent];"),
            nlohmann::json::array({ true, "#1" }));
        save_screenshot("top-charts-search-pick" + look);
        fill("input[type=search]", "");
    });
}

TEST_F(NewUserWalk, TheThemeChosenOnTheSignInCardIsTheOneTheWorkspaceOpensInAndKeeps)
{
    start_session();
    for (const char* language : { "en", "tr" }) {
        shown_language = language;
        SCOPED_TRACE(language);
        session->execute("localStorage.setItem('quv.desktop.language', '" + shown_language + "');");
        ASSERT_TRUE(reload_page());
        // One way, then back: each choice on the card is the workspace's after the sign-in.
        for (const char* theme : { "dark", "light" }) {
            SCOPED_TRACE(theme);
            ASSERT_TRUE(wait_for("return !!document.querySelector('input[autocomplete=current-password]');", 300))
                << session->execute("return document.body.innerText;");
            ASSERT_TRUE(switch_theme_to(theme));
            save_screenshot(std::string("sign-in-card-theme-") + theme + "-" + language);
            ASSERT_NO_FATAL_FAILURE(sign_in());
            EXPECT_TRUE(wait_for("return !!document.querySelector('header.chrome .dock')"
                                 " && document.documentElement.getAttribute('data-theme') === '"
                + std::string(theme) + "';"))
                << session->execute("return document.documentElement.getAttribute('data-theme');");
            EXPECT_TRUE(state_keeps_theme(theme)) << saved_preferences();
            save_screenshot(std::string("workspace-after-card-theme-") + theme + "-" + language);
            ASSERT_NO_FATAL_FAILURE(sign_out());
        }
    }
}

TEST_F(NewUserWalk, ARemovalRefusedForChangedFilesSaysWhatToDoAndTheCrumbOfAnInstalledItemReadsInstalled)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(sign_in());
    // algorithmic-art into Claude Code through the destination dialog, which
    // saves Claude Code as the default destination; Gemini CLI stays without it.
    ASSERT_TRUE(type_into("input[type=search]", "algorithmic"));
    ASSERT_TRUE(install_through_destination_dialog(card, "claude")) << main_text();
    auto skill = home / ".claude/skills/algorithmic-art";
    ASSERT_TRUE(fs::exists(skill / "SKILL.md"));
    // The user edits the installed skill.
    std::ofstream(skill / "SKILL.md", std::ios::app) << "\nMy own note.\n";
    const std::string edited = [&] {
        std::ifstream file(skill / "SKILL.md");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();

    in_every_look([&](const std::string& look) {
        // The item's page: installed in every agent chosen for it, so the dock offers no Install.
        ASSERT_TRUE(open_tab(pick({ "Browse", "Göz at" })));
        ASSERT_TRUE(open_item_page("algorithmic", card)) << main_text();
        ASSERT_TRUE(wait_for("return !!document.querySelector('.install-panel-row[data-state=installed]');", 300))
            << main_text();
        EXPECT_TRUE(wait_for("return document.querySelector('.crumb-install')?.dataset.state === 'installed';"))
            << text_of(".crumb-install");
        EXPECT_EQ(text_of(".crumb-install"), pick({ "Installed", "Kurulu" }));
        EXPECT_EQ(session->execute("return document.querySelectorAll('button.crumb-install').length;"), 0);
        save_screenshot("item-page-crumb-installed" + look);

        // Settings → Installed tools: a refresh leaves its line, then the removal is refused.
        ASSERT_TRUE(open_account_menu_item(pick({ "Settings", "Ayarlar" })));
        ASSERT_TRUE(open_tray_item(pick({ "Installed tools", "Kurulu araçlar" })))
            << text_of(".tray") << " | " << main_text();
        ASSERT_TRUE(click_text_until("#settings-installed button", pick({ "Refresh", "Yenile" }),
            "return document.querySelector('#settings-installed .settings-live')?.textContent === "
                + nlohmann::json(pick({ "Installed list updated.", "Kurulu araç listesi güncellendi." })).dump()
                + ";"))
            << main_text();
        const std::string remove = "[...document.querySelectorAll('#settings-installed button')].find(b => "
                                   "(b.getAttribute('aria-label') ?? '') === "
            + nlohmann::json(pick({ "Remove algorithmic-art from Claude Code",
                                 "algorithmic-art aracını Claude Code ajanından kaldır" }))
                  .dump()
            + ")";
        ASSERT_TRUE(act_until(remove + "?.click();", "return !!document.querySelector('dialog[open]');"))
            << main_text();
        ASSERT_TRUE(click_text_until("dialog[open] button", pick({ "Remove", "Kaldır" }),
            "return !document.querySelector('dialog[open]');"));
        ASSERT_TRUE(wait_for("return !!document.querySelector('#settings-installed .settings-error');", 300))
            << main_text();
        auto box = text_of("#settings-installed .settings-error");
        for (const auto& line : { pick({ "The operation could not complete.", "İşlem tamamlanamadı." }),
                 pick({ "The skill files have changed. Removal was stopped to keep your files.",
                     "Skill dosyaları değişmiş. Dosyalarını korumak için kaldırma durduruldu." }),
                 pick({ "undo your change to its files and try again, or delete the folder " + skill.string()
                         + " yourself",
                     "dosyalarında yaptığın değişikliği geri alıp tekrar dene ya da " + skill.string()
                         + " klasörünü kendin silip" }) })
            EXPECT_NE(box.find(line), std::string::npos) << line << "\n" << box;
        // The reason is on the box, not under its disclosure; the refresh's line has gone.
        EXPECT_EQ(session->execute("return !!document.querySelector('#settings-installed .settings-error details');"),
            false);
        EXPECT_EQ(text_of("#settings-installed .settings-live").find(
                      pick({ "Installed list updated.", "Kurulu araç listesi güncellendi." })),
            std::string::npos);
        save_screenshot("installed-removal-refused" + look);
        // The files are kept as the user left them.
        std::ifstream file(skill / "SKILL.md");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), edited);
    });
}

} // namespace
} // namespace quv::testing
