#include "seeded_site.h"

#include "seeded_benchmark.h"

#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "fakes/site/fake_site_clock.h"

namespace quv::fake_site {

namespace {

using json = nlohmann::json;

// 13 December 2025, in seconds and in milliseconds: the day the seeded news,
// badges and publishers are dated from.
constexpr std::int64_t today = 1'765'584'000;
constexpr std::int64_t today_ms = today * 1000;

struct Person {
    const char* id;
    const char* name;
    const char* handle;
    const char* motto;
};

constexpr Person people[] = {
    { "u-bea-kaya", "Bea Kaya", "bea", "Ships skills for code review." },
    { "u-cem-arslan", "Cem Arslan", "cem", "MCP servers for data teams." },
    { "u-deniz-oz", "Deniz Öz", "deniz", "Writes the docs nobody else will." },
};

json author(const Person& person)
{
    return { { "id", person.id }, { "name", person.name }, { "handle", person.handle } };
}

json membership(const char* role, const char* name)
{
    return { { "state", "uye" }, { "role", role }, { "name", name } };
}

// The ids of the seeded discussion topics: the site names topics by UUID.
std::string topic_id(int number)
{
    return fmt::format("7b0c{:04x}-5e1a-4c2d-9f3b-0a1b2c3d4e5f", number);
}

// Plans, credit packs and bundles, one configuration the account snapshot
// and the market both read.
const json market_configuration = {
    { "plans",
        { { "plus", { { "name", "Plus" }, { "credits", 100 }, { "price", "$5" }, { "rank", 1 }, { "freeUnlocks", 0 } } },
            { "pro", { { "name", "Pro" }, { "credits", 300 }, { "price", "$12" }, { "rank", 2 }, { "freeUnlocks", 0 } } },
            { "max", { { "name", "Max" }, { "credits", 800 }, { "price", "$25" }, { "rank", 3 }, { "freeUnlocks", 4 } } } } },
    { "packs",
        { { "k100", { { "credits", 100 }, { "price", "$6" } } }, { "k300", { { "credits", 300 }, { "price", "$15" } } },
            { "k700", { { "credits", 700 }, { "price", "$30" } } } } },
    { "payoutPerCredit", 0.05 },
    { "commissionRate", 0.2 },
    { "minPayoutCredits", 500 },
    { "freeViews", 3 },
};

// The paid skills of the market's bundles.
constexpr int paid_products = 4;

// Every person publishes, best tier first: 3 (partner), 2 (verified developer), 1.
int tier_of(std::size_t index)
{
    return 3 - static_cast<int>(index);
}

// The publisher directory: the people who publish, best tier first.
json publishers()
{
    json rows = json::array();
    for (std::size_t index = 0; index < std::size(people); ++index) {
        const auto& person = people[index];
        auto tier = tier_of(index);
        rows.push_back({ { "id", person.id }, { "name", person.name }, { "handle", person.handle }, { "tier", tier },
            { "partner", tier == 3 }, { "followers", 40 + 13 * tier }, { "products", 2 }, { "repos", 4 },
            { "url", fmt::format("https://example.com/{}", person.handle) },
            { "since", today_ms - 86'400'000LL * 300 }, { "staff", false } });
    }
    return rows;
}

} // namespace

json SeededSite::account_user()
{
    return { { "id", account_id }, { "name", "Ada" }, { "email", account_email }, { "joined", today - 86'400 * 200 },
        { "emailVerified", true }, { "locale", "en" } };
}

json SeededSite::account_snapshot(const Balance& balance)
{
    return {
        { "config", market_configuration },
        { "oauth", { { "google", false }, { "github", true }, { "whop", false } } },
        { "country", "TR" },
        { "plan", balance.plan ? json(*balance.plan) : json(nullptr) },
        { "credits", balance.monthly ? json(*balance.monthly) : json(nullptr) },
        { "wallet", balance.wallet },
        { "freeLeft", 3 },
        { "shelf", json::array() },
        { "owned", json::array() },
        { "bundles", json::array() },
    };
}

json SeededSite::account_members(const json& user)
{
    std::lock_guard guard(m_balance_lock);
    return account_snapshot(m_balances[user.value("id", "")]);
}

// An unlock spends this month's plan credits first, then the bought ones.
bool SeededSite::spend(const std::string& user, int cost)
{
    std::lock_guard guard(m_balance_lock);
    auto& balance = m_balances[user];
    auto monthly = balance.monthly.value_or(0);
    if (cost > monthly + balance.wallet)
        return false;
    auto from_month = std::min(cost, monthly);
    if (balance.monthly)
        balance.monthly = monthly - from_month;
    balance.wallet -= cost - from_month;
    return true;
}

// A paid checkout: a pack adds its credits once, a plan becomes the
// account's plan with its credits for the month.
void SeededSite::pay(const std::string& user, const std::string& item)
{
    std::lock_guard guard(m_balance_lock);
    const auto& packs = market_configuration["packs"];
    const auto& plans = market_configuration["plans"];
    auto& balance = m_balances[user];
    if (packs.contains(item)) {
        balance.wallet += packs[item]["credits"].get<int>();
    } else if (plans.contains(item)) {
        balance.plan = item;
        balance.monthly = plans[item]["credits"].get<int>();
    }
}

SeededSite::SeededSite(
    fakes::FakeSite& site, const std::string& provider_url,
    const ServedCatalog& catalog, const std::string& password, const std::string& web_token)
    : m_site(site)
    , m_auth(site, provider_url)
    , m_people(site)
    , m_market(site)
    , m_publishing(site)
    , m_communities(site)
    , m_topics(site)
    , m_official(site, publishers())
    , m_support(site)
    , m_finder(site)
    , m_measurement(site)
{
    m_auth.add_account(account_email, password, account_user());
    m_auth.set_web_sign_in(web_token, account_user());
    // GitHub's page, served under the name "localhost" so that its host
    // differs from the site's, grants the sign-in at once.
    m_site.server().redirect("/login/oauth/authorize", 302, m_site.base_url() + "/auth/github/callback?code=1");
    // The account starts the month on the Plus plan with all of the plan's
    // credits, and a few bought ones beside them.
    m_balances[account_id] = { .plan = "plus",
        .monthly = market_configuration["plans"]["plus"]["credits"].get<int>(),
        .wallet = 25 };
    m_site.describe_accounts([this](const json& user) { return account_members(user); });
    m_market.on_unlock([this](const std::string& user, int cost) { return spend(user, cost); });
    m_market.on_payment([this](const std::string& user, const std::string& item) { pay(user, item); });
    // What the site tells of replies, badges, messages and tickets, it tells the printed account.
    m_market.address_notifications_to(account_id);
    // A community's insights count the topics, replies and votes of its board.
    m_communities.read_boards_with(
        [this](const std::vector<std::string>& keys) { return m_topics.community_board(keys); });
    seed_people();
    seed_communities();
    seed_discussions(catalog);
    seed_official(catalog);
    seed_desk();
    seed_finder(catalog);
}

void SeededSite::seed_people()
{
    // Messages carry the time they are written, the seeded ones included.
    m_people.use_clock_times();
    m_people.add_person({ { "id", account_id }, { "name", "Ada" }, { "handle", "ada" },
        { "motto", "Trying every agent there is." }, { "agents", { "claude", "codex" } } });
    // Their profiles carry the marks of their tier in the publisher directory.
    for (std::size_t index = 0; index < std::size(people); ++index) {
        const auto& person = people[index];
        m_people.add_person({ { "id", person.id }, { "name", person.name }, { "handle", person.handle },
            { "motto", person.motto }, { "can", { { "connect", true }, { "message", true } } },
            { "rel", { { "state", "none" }, { "mine", nullptr } } }, { "connections", 2 }, { "publisher", true },
            { "verified", tier_of(index) >= 2 } });
    }
    // One conversation between connections, opened by Ada and answered by Bea.
    m_people.open_conversation(account_id, people[0].id);
    m_people.write(account_id, people[0].id, "Hi Bea, does your review skill work with Codex too?");
    m_people.write(people[0].id, account_id, "It does: install it into both, the steps are in its README.");
    // Each notification is dated when what it tells of happened.
    m_market.add_notification({ { "id", 3 }, { "kind", "mesaj" }, { "text", "Bea Kaya sana mesaj gönderdi" },
        { "link", "/mesajlar" }, { "at", fakes::site_clock::text() } });
}

void SeededSite::seed_communities()
{
    m_communities.add({ { "id", "c-claude-code" }, { "slug", "claude-code" }, { "name", "Claude Code users" },
        { "about", "Setups, skills and hooks for Claude Code." }, { "visibility", "acik" }, { "category", "ajan" },
        { "owner", author(people[0]) },
        { "members",
            { { people[0].id, membership("sahip", people[0].name) }, { account_id, membership("uye", "Ada") },
                { people[2].id, membership("uye", people[2].name) } } } });
    m_communities.add({ { "id", "c-mcp-builders" }, { "slug", "mcp-builders" }, { "name", "MCP builders" },
        { "about", "People who write MCP servers, and the servers they write." }, { "visibility", "acik" },
        { "category", "devops" }, { "owner", author(people[1]) },
        { "members", { { people[1].id, membership("sahip", people[1].name) } } } });
    m_communities.add({ { "id", "c-docs-crew" }, { "slug", "docs-crew" }, { "name", "Docs crew" },
        { "about", "Skills that write, check and translate documentation." }, { "visibility", "acik" },
        { "category", "icerik" }, { "owner", author(people[2]) },
        { "members", { { people[2].id, membership("sahip", people[2].name) } } } });
    m_communities.write_chat("claude-code", author(people[0]), "Welcome! Share your favourite skill here.");
    m_communities.write_chat("claude-code", author(people[2]), "The PDF skill saved me an afternoon today.");
    for (int number = 1; number <= 2; ++number)
        m_topics.add_topic({ { "id", topic_id(100 + number) }, { "community", "claude-code" }, { "channel", "genel" },
            { "title", number == 1 ? "Which hooks do you run before a commit?" : "Sharing skills across projects" },
            { "body", "Curious how others set this up." }, { "replies", 1 }, { "votes", 3 }, { "voted", false },
            { "solved", nullptr }, { "locked", false }, { "author", author(people[number]) },
            { "at", "2026-12-12" }, { "last", "2026-12-13" } });
}

void SeededSite::seed_discussions(const ServedCatalog& catalog)
{
    const char* titles[][2] = {
        { "yardim", "How do I point an MCP server at a local database?" },
        { "vitrin", "My setup: Claude Code with three review skills" },
        { "genel", "Tip: pin skills to a commit before sharing a project" },
    };
    int number = 0;
    for (const auto& [channel, title] : titles) {
        ++number;
        const auto& person = people[(number - 1) % 3];
        m_topics.add_topic({ { "id", topic_id(number) }, { "channel", channel }, { "title", title },
            { "body", "Posted for everyone using QUV skills." }, { "skill", nullptr }, { "replies", 1 },
            { "votes", 2 + number }, { "voted", false }, { "solved", nullptr }, { "locked", false },
            { "author", author(person) }, { "at", fmt::format("2026-12-1{}", number) }, { "last", "2026-12-13" } });
        m_topics.add_comment({ { "id", fmt::format("c-seed-{}", number) }, { "skill", "konu:" + topic_id(number) },
            { "parent", nullptr }, { "kind", "Yorum" }, { "text", "Thanks, this helped." }, { "at", "2026-12-13" },
            { "name", people[number % 3].name }, { "product", nullptr }, { "votes", 1 }, { "voted", false } });
    }
    for (int number = 101; number <= 102; ++number)
        m_topics.add_comment({ { "id", fmt::format("c-seed-{}", number) }, { "skill", "konu:" + topic_id(number) },
                                 { "parent", nullptr }, { "kind", "Yorum" }, { "text", "Same here." },
                                 { "at", "2026-12-13" }, { "name", people[0].name }, { "product", nullptr },
                                 { "votes", 0 }, { "voted", false } },
            author(people[0]));
    // Comments on skills: what the skill comments listing shows.
    const char* remarks[] = { "Worked first time with Claude Code.", "Would love a Codex example in the README." };
    for (std::size_t number = 0; number < std::size(remarks) && number < catalog.items().size(); ++number)
        m_topics.add_comment({ { "id", fmt::format("c-skill-{}", number + 1) }, { "skill", catalog.items()[number].slug },
            { "parent", nullptr }, { "kind", "Yorum" }, { "text", remarks[number] }, { "at", "2026-12-13" },
            { "name", people[number + 1].name }, { "product", nullptr }, { "votes", 2 }, { "voted", false } });
}

void SeededSite::seed_official(const ServedCatalog& catalog)
{
    json picks = json::array();
    json news = json::array();
    std::size_t rank = 0;
    for (const auto& served : catalog.items()) {
        const auto& item = served.item;
        if (rank < 6)
            picks.push_back({ { "id", "k:" + served.slug }, { "slug", served.slug }, { "type", item.type },
                { "title", item.name }, { "description", item.description }, { "summary", item.description },
                { "category", item.category }, { "repo", item.repo }, { "stars", *item.stars } });
        if (rank < 4)
            news.push_back({ { "kind", item.type == "mcp" ? "mcp" : "skill" }, { "id", served.slug },
                { "at", today_ms - 3'600'000LL * rank }, { "slug", served.slug }, { "title", item.name },
                { "description", item.description }, { "category", item.category }, { "repo", item.repo },
                { "stars", *item.stars } });
        ++rank;
    }
    news.push_back({ { "kind", "duyuru" }, { "id", "duyuru-1" }, { "at", today_ms - 86'400'000LL },
        { "title", "Community badges are here" }, { "body", "Earn badges for answers, skills and help." } });
    m_official.set_picks({ { "items", picks } });
    m_official.set_news({ json { { "items", news }, { "next", nullptr } } });
    m_official.set_benchmark_market(seeded_benchmark(catalog, paid_products));
    m_official.set_benchmark({ { "window_days", 7 }, { "totals", { { "reports", 128 }, { "rating", 4 } } },
        { "agents", { { { "agent", "claude" }, { "reports", 80 }, { "tokens", 152000 } },
                        { { "agent", "codex" }, { "reports", 48 }, { "tokens", 91000 } } } } });
    m_official.set_badges(account_id,
        { { "items", { { { "key", "kurucu" }, { "at", today_ms - 86'400'000LL * 30 },
                         { "community", { { "slug", "claude-code" }, { "name", "Claude Code users" } } } } } } });
    if (!catalog.items().empty())
        m_official.link_skill(account_id, "k:" + catalog.items().front().slug, "claude-code");
}

void SeededSite::seed_desk()
{
    auto ticket = m_support.open({ { "kind", "sorun" }, { "subject", "Install stuck at download" },
        { "body", "An install stayed at the download step for a minute, then went on." }, { "public", false } });
    m_support.answer_newest("Thanks for telling us: it was a slow mirror, fixed since.");
    // A comment the account reported, which the team took down.
    m_support.file_report({ { "kind", "yorum" }, { "reason", "spam" }, { "status", "kaldirildi" } });
    m_market.add_notification({ { "id", 4 }, { "kind", "destek" },
        { "text", fmt::format("QUV ekibi #{} kaydını yanıtladı.", ticket["no"].get<std::string>()) },
        { "link", "/c/destek?kayit=" + ticket["id"].get<std::string>() }, { "at", fakes::site_clock::text() } });
}

// What the finder suggests: for every phrase the served items that hold it,
// which read and install like the rest of the live catalog.
void SeededSite::seed_finder(const ServedCatalog& catalog)
{
    m_finder.set_catalog_search(
        [&catalog](const std::string& phrase, const std::string& type) { return catalog.suggestions(phrase, type); });
}

} // namespace quv::fake_site
