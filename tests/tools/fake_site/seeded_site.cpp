#include "seeded_site.h"

#include "seeded_benchmark.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "fakes/site/fake_site_clock.h"

namespace quv::fake_site {

namespace {

using json = nlohmann::json;

using fakes::site_clock::day_ms;
using fakes::site_clock::hour_ms;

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

// The site's own team, who keep its official community and write its news.
constexpr Person team = { "u-quv-team", "QUV team", "quv", "News, picks and help from the people behind QUV skills." };

// The team's announcement: a post on the team's profile, where the site
// keeps a person's posts, which the official community's news tells of.
struct Post {
    const char* id;
    const char* title;
    const char* body;
    int days_ago;
};
constexpr Post announcement = { "duyuru-1", "Community badges are here", "Earn badges for answers, skills and help.", 1 };

// The official community: its id (what the page asks its lists with) and
// its address word.
constexpr const char* official_id = "c-quv";
constexpr const char* official_slug = "quv";

json author(const Person& person)
{
    return { { "id", person.id }, { "name", person.name }, { "handle", person.handle } };
}

json staff_author()
{
    auto shown = author(team);
    shown["staff"] = true;
    return shown;
}

// A seeded community was founded forty days before the site was seeded,
// and its other members joined ten days later.
constexpr int founded_days_ago = 40;
constexpr int joined_days_ago = 30;

json membership(const char* role, const char* name, std::int64_t joined_at)
{
    return { { "state", "uye" }, { "role", role }, { "name", name }, { "joined_at", joined_at } };
}

// The communities as the site keeps them, each with its founder ("sahip")
// and its members: Claude Code users (Bea's, which Ada and Deniz joined),
// MCP builders (Cem's), Docs crew (Deniz's) and the site's official
// community, which its team keeps, with the tabs the site turns on for it.
json seeded_communities(std::int64_t made)
{
    auto founded = made - day_ms * founded_days_ago;
    auto joined = made - day_ms * joined_days_ago;
    return json::array({
        { { "id", "c-claude-code" }, { "slug", "claude-code" }, { "name", "Claude Code users" },
            { "about", "Setups, skills and hooks for Claude Code." }, { "visibility", "acik" },
            { "category", "ajan" }, { "owner", author(people[0]) },
            { "members",
                { { people[0].id, membership("sahip", people[0].name, founded) }, { account_id, membership("uye", "Ada", joined) },
                    { people[2].id, membership("uye", people[2].name, joined) } } } },
        { { "id", "c-mcp-builders" }, { "slug", "mcp-builders" }, { "name", "MCP builders" },
            { "about", "People who write MCP servers, and the servers they write." }, { "visibility", "acik" },
            { "category", "devops" }, { "owner", author(people[1]) },
            { "members", { { people[1].id, membership("sahip", people[1].name, founded) } } } },
        { { "id", "c-docs-crew" }, { "slug", "docs-crew" }, { "name", "Docs crew" },
            { "about", "Skills that write, check and translate documentation." }, { "visibility", "acik" },
            { "category", "icerik" }, { "owner", author(people[2]) },
            { "members", { { people[2].id, membership("sahip", people[2].name, founded) } } } },
        { { "id", official_id }, { "slug", official_slug }, { "name", "QUV skills" },
            { "about", "News, picks and help from the QUV team." }, { "visibility", "acik" }, { "mark", "resmi" },
            { "owner", staff_author() },
            { "tabs",
                { "yenilikler", "onerilenler", "yayincilar", "guncellemeler", "konular", "sohbet", "uyeler", "hakkinda",
                    "destek" } },
            { "members",
                { { team.id, membership("sahip", team.name, founded) }, { people[0].id, membership("uye", people[0].name, joined) },
                    { people[1].id, membership("uye", people[1].name, joined) },
                    { people[2].id, membership("uye", people[2].name, joined) } } } },
    });
}

// The badges the communities gave: their founder's "kurucu" and, as none
// has ten members yet, "ilk10" to everyone else who joined, each on the day
// they joined; by user id.
std::map<std::string, json> seeded_badges(const json& communities)
{
    std::map<std::string, json> badges;
    for (const auto& community : communities)
        for (const auto& [user, member] : community["members"].items()) {
            bool founder = member["role"] == "sahip";
            badges[user].push_back({ { "key", founder ? "kurucu" : "ilk10" }, { "at", member["joined_at"] },
                { "community", { { "slug", community["slug"] }, { "name", community["name"] } } } });
        }
    return badges;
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
json publishers(std::int64_t made)
{
    json rows = json::array();
    for (std::size_t index = 0; index < std::size(people); ++index) {
        const auto& person = people[index];
        auto tier = tier_of(index);
        rows.push_back({ { "id", person.id }, { "name", person.name }, { "handle", person.handle }, { "tier", tier },
            { "partner", tier == 3 }, { "followers", 40 + 13 * tier }, { "products", 2 }, { "repos", 4 },
            { "url", fmt::format("https://example.com/{}", person.handle) },
            { "since", made - day_ms * 300 }, { "staff", false } });
    }
    return rows;
}

bool from_skills_registry(const ServedItem& served)
{
    const auto& recipe = served.item.install;
    return recipe && recipe->is_object() && recipe->value("provider", "") == "clawhub";
}

// The skills registry's skills that the site lists first, at most `count`:
// the application lists them as soon as Browse opens (they are its own
// catalog's under no other name), so the news, the picks and the update
// notes that name them open them.
std::vector<const ServedItem*> first_listed_registry_skills(const ServedCatalog& catalog, std::size_t count)
{
    std::vector<const ServedItem*> found;
    auto listed = catalog.page(httplib::Request());
    for (const auto& row : listed["items"]) {
        auto served = std::find_if(catalog.items().begin(), catalog.items().end(),
            [&](const ServedItem& item) { return item.slug == row["slug"]; });
        if (found.size() < count && from_skills_registry(*served))
            found.push_back(&*served);
    }
    return found;
}

// The slugs on the first page of every listing the window reads without a
// search as its views open: Browse's, and by stars Top charts' and the
// skills chart's.
std::set<std::string> first_page_slugs(const ServedCatalog& catalog)
{
    std::set<std::string> slugs;
    for (const char* sort : { "", "yildiz" })
        for (const char* kind : { "", "skill" }) {
            httplib::Request request;
            if (*sort)
                request.params.emplace("sira", sort);
            if (*kind)
                request.params.emplace("tur", kind);
            for (const auto& row : catalog.page(request)["items"])
                slugs.insert(row["slug"].get<std::string>());
        }
    return slugs;
}

// The first skills registry's skill, in catalog order, that no first page
// holds: the application meets it only when something names it, as the
// news, a pick and an update note here do, and their Open buttons find it on
// the site. None when every such skill is on a first page.
const ServedItem* unlisted_registry_skill(const ServedCatalog& catalog)
{
    auto listed = first_page_slugs(catalog);
    for (const auto& served : catalog.items())
        if (from_skills_registry(served) && !listed.contains(served.slug))
            return &served;
    return nullptr;
}

} // namespace

std::string SeededSite::day_before(int days) const
{
    return fakes::site_clock::day_at(m_made - day_ms * days);
}

json SeededSite::account_user() const
{
    return { { "id", account_id }, { "name", "Ada" }, { "email", account_email },
        { "joined", (m_made - day_ms * 200) / 1000 },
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
    , m_official(site, publishers(m_made))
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
            { "connections", 2 }, { "publisher", true },
            { "verified", tier_of(index) >= 2 } });
    }
    // One conversation between connections, opened by Ada and answered by Bea.
    m_people.open_conversation(account_id, people[0].id);
    m_people.write(account_id, people[0].id, "Hi Bea, does your review skill work with Codex too?");
    m_people.write(people[0].id, account_id, "It does: install it into both, the steps are in its README.");
    // Each notification is dated when what it tells of happened. This one
    // opens the conversation, and reads as read once the conversation is.
    m_market.add_notification({ { "id", 3 }, { "kind", "mesaj" }, { "text", "Bea Kaya sana mesaj gönderdi" },
        { "link", fmt::format("/panel?to={}#messages", people[0].id) }, { "at", fakes::site_clock::text() },
        { "from", people[0].id } });
    m_people.add_person({ { "id", team.id }, { "name", team.name }, { "handle", team.handle }, { "motto", team.motto },
        { "staff", true },
        { "activity",
            { { "topics", json::array() }, { "comments", json::array() },
                { "posts",
                    { { { "id", announcement.id }, { "body", announcement.body },
                        { "created_at", m_made - day_ms * announcement.days_ago } } } } } } });
}

void SeededSite::seed_communities()
{
    auto communities = seeded_communities(m_made);
    for (const auto& community : communities)
        m_communities.add(community);
    for (auto& [user, items] : seeded_badges(communities))
        m_official.set_badges(user, { { "items", std::move(items) } });
    // The account snapshot names the official community as it is at the time.
    m_site.set_official([this] { return m_communities.official_card(official_slug); });
    m_communities.write_chat("claude-code", author(people[0]), "Welcome! Share your favourite skill here.");
    m_communities.write_chat("claude-code", author(people[2]), "The PDF skill saved me an afternoon today.");
    for (int number = 1; number <= 2; ++number)
        m_topics.add_topic({ { "id", topic_id(100 + number) }, { "community", "claude-code" }, { "channel", "genel" },
            { "title", number == 1 ? "Which hooks do you run before a commit?" : "Sharing skills across projects" },
            { "body", "Curious how others set this up." }, { "replies", 1 }, { "votes", 3 }, { "voted", false },
            { "solved", nullptr }, { "locked", false }, { "author", author(people[number]) },
            { "at", day_before(1) }, { "last", day_before(0) } });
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
            { "author", author(person) }, { "at", day_before(3 - number) }, { "last", day_before(0) } });
        m_topics.add_comment({ { "id", fmt::format("c-seed-{}", number) }, { "skill", "konu:" + topic_id(number) },
            { "parent", nullptr }, { "kind", "Yorum" }, { "text", "Thanks, this helped." }, { "at", day_before(0) },
            { "name", people[number % 3].name }, { "product", nullptr }, { "votes", 1 }, { "voted", false } });
    }
    for (int number = 101; number <= 102; ++number)
        m_topics.add_comment({ { "id", fmt::format("c-seed-{}", number) }, { "skill", "konu:" + topic_id(number) },
                                 { "parent", nullptr }, { "kind", "Yorum" }, { "text", "Same here." },
                                 { "at", day_before(0) }, { "name", people[0].name }, { "product", nullptr },
                                 { "votes", 0 }, { "voted", false } },
            author(people[0]));
    // Comments on skills: what the skill comments listing shows.
    const char* remarks[] = { "Worked first time with Claude Code.", "Would love a Codex example in the README." };
    for (std::size_t number = 0; number < std::size(remarks) && number < catalog.items().size(); ++number)
        m_topics.add_comment({ { "id", fmt::format("c-skill-{}", number + 1) }, { "skill", catalog.items()[number].slug },
            { "parent", nullptr }, { "kind", "Yorum" }, { "text", remarks[number] }, { "at", day_before(0) },
            { "name", people[number + 1].name }, { "product", nullptr }, { "votes", 2 }, { "voted", false } });
}

void SeededSite::seed_official(const ServedCatalog& catalog)
{
    auto first = first_listed_registry_skills(catalog, 3);
    // The skills the official community names: those Browse lists first, and
    // one that the application has not listed when the community names it.
    auto named = first;
    const auto* unlisted = unlisted_registry_skill(catalog);
    if (unlisted)
        named.push_back(unlisted);
    // The team's picks: an item of the application's own staff picks, the
    // skills above and a bundle, each with the team's note in both languages.
    json picks = json::array();
    picks.push_back({ { "skill", "p:anthropic-skills" }, { "kind", "skill" },
        { "note", "Belge işlerimizin çoğunu bunlarla yapıyoruz." },
        { "noteEn", "Most of our document work runs on these." }, { "by", team.name },
        { "card", { { "id", "anthropic-skills" }, { "type", "skill" }, { "title", "anthropic-skills" },
                      { "repo", "anthropics/skills" }, { "owner", "anthropics" } } } });
    for (const auto* served : named)
        picks.push_back({ { "skill", "k:" + served->slug }, { "kind", "skill" }, { "note", "Ekip her gün kullanıyor." },
            { "noteEn", "The team uses it every day." }, { "by", team.name },
            { "card",
                { { "id", served->slug }, { "slug", served->slug }, { "type", "skill" }, { "title", served->item.name },
                    { "description", served->item.description }, { "category", served->item.category },
                    { "owner", served->item.author } } } });
    picks.push_back({ { "skill", "b:docs-kit" }, { "kind", "paket" },
        { "note", "Belgeleri yazıp yayına hazırlamak için." }, { "noteEn", "For writing docs and getting them out." },
        { "by", team.name },
        { "card", { { "id", "docs-kit" }, { "title", "Docs kit" },
                      { "description", "Write, check and ship a project's documentation." }, { "price", 40 },
                      { "owner", "Deniz Öz" } } } });

    // The news: the same skills, new on the site within the last hours, ...
    json news = json::array();
    for (std::size_t rank = 0; rank < named.size(); ++rank) {
        const auto& item = named[rank]->item;
        news.push_back({ { "kind", "skill" }, { "id", named[rank]->slug }, { "at", m_made - hour_ms * static_cast<std::int64_t>(rank) },
            { "slug", named[rank]->slug }, { "title", item.name }, { "description", item.description },
            { "category", item.category }, { "stars", *item.stars } });
    }
    // ... the update notes of two of those listed first and of the unlisted
    // one, published in the official community (measured, or waiting for
    // their measurement) ...
    struct Update {
        const char* version;
        const char* note;
        int days_ago;
        std::optional<int> before;
        std::optional<int> after;
    };
    const Update updates[] = {
        { "1.2.0", "Starts faster and explains its errors.", 2, 64, 71 },
        { "2.0.0", "Works with the latest release of its command-line tool.", 1, 58, std::nullopt },
        { "1.0.1", "Reads larger files in one go.", 3, 60, 66 },
    };
    std::vector<const ServedItem*> noted(first.begin(), first.begin() + std::min<std::ptrdiff_t>(2, first.size()));
    if (unlisted)
        noted.push_back(unlisted);
    for (std::size_t index = 0; index < std::size(updates) && index < noted.size(); ++index) {
        const auto& update = updates[index];
        const auto& served = *noted[index];
        auto at = m_made - day_ms * update.days_ago;
        auto measured = update.after.has_value();
        auto score = [](std::optional<int> value) { return value ? json(*value) : json(nullptr); };
        m_official.add_update({ { "skill", "k:" + served.slug }, { "title", served.item.name },
            { "v", update.version }, { "note", update.note }, { "at", at }, { "auto", false },
            { "state", measured ? "olcum" : "bekliyor" }, { "queued", !measured }, { "before", score(update.before) },
            { "after", score(update.after) }, { "status", "yayinda" }, { "community", official_id } });
        news.push_back({ { "kind", "guncelleme" }, { "id", fmt::format("{}-{}", served.slug, update.version) },
            { "at", at }, { "title", served.item.name }, { "slug", served.slug }, { "skill", "k:" + served.slug },
            { "version", update.version }, { "note", update.note },
            { "bench",
                { { "state", measured ? "olcum" : "bekliyor" }, { "before", score(update.before) },
                    { "after", score(update.after) } } },
            { "author", { { "name", served.item.author } } } });
    }
    // ... the team's announcement, a new community and a publisher's bundle.
    news.push_back({ { "kind", "duyuru" }, { "id", announcement.id }, { "at", m_made - day_ms * announcement.days_ago },
        { "type", "duyuru" }, { "title", announcement.title }, { "body", announcement.body },
        { "author", staff_author() } });
    auto community = m_communities.community("claude-code");
    news.push_back({ { "kind", "topluluk" }, { "id", community["id"] }, { "at", m_made - day_ms * 3 },
        { "slug", community["slug"] }, { "name", community["name"] }, { "about", community["about"] },
        { "members", community["members"].size() }, { "visibility", community["visibility"] } });
    news.push_back({ { "kind", "paket" }, { "id", "review-pack" }, { "at", m_made - day_ms * 4 },
        { "title", "Code review pack" }, { "price", 60 }, { "tier", "yayinci" } });
    m_official.set_picks({ { "items", picks } });
    m_official.set_news({ json { { "items", news }, { "next", nullptr } } });
    m_official.set_benchmark_market(seeded_benchmark(catalog, paid_products));
    m_official.set_benchmark({ { "window_days", 7 }, { "totals", { { "reports", 128 }, { "rating", 4 } } },
        { "agents", { { { "agent", "claude" }, { "reports", 80 }, { "tokens", 152000 } },
                        { { "agent", "codex" }, { "reports", 48 }, { "tokens", 91000 } } } } });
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
