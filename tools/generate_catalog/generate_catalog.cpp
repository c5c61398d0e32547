/*
 * Builds a synthetic catalog from one seeded random stream and can return it as JSON text. Skills
 * and servers are made in index order, then shuffled together. The index decides which records get
 * the special traits, so their counts are exact, while the stream supplies the varied text and
 * numbers. Since the stream is shared by reference, adding, removing or reordering a draw changes
 * what comes after it.
 */
#include "generate_catalog.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "util/json/write.h"

namespace quv::tools {

namespace {

// The skill counts add up to 10,000, and so do the two server counts. The modulo 10000 tests in
// server rely on that second total to hit their quotas exactly.
constexpr std::size_t registry_skills = 8910;
constexpr std::size_t github_skills = 1090;
constexpr std::size_t pinned_skills = 1052;
constexpr std::size_t registry_servers = 5036;
constexpr std::size_t repository_servers = 4964;
constexpr std::size_t remote_servers = 7210;
constexpr std::size_t servers_with_stars = 3905;
constexpr std::size_t licensed_skills = 300;
constexpr std::size_t licensed_servers = 315;

constexpr std::array<std::string_view, 20> categories { "ajan", "veri", "finans", "kod", "pazarlama",
    "icerik", "devops", "diger", "guvenlik", "sosyal", "video", "hedef", "is", "gunluk", "modelleme", "site",
    "iletisim", "eticaret", "egitim", "saglik" };

// Sentences stop at a byte length, so changing a word here can change how many draws a sentence
// takes and so alter later records as well.
constexpr std::array<std::string_view, 40> words { "agent", "data", "query", "review", "deploy", "search",
    "index", "report", "chart", "budget", "invoice", "ticket", "calendar", "email", "schema", "model",
    "prompt", "token", "cache", "pipeline", "sunucu", "çalışma", "güvenli", "hızlı", "özet", "işlem", "kayıt",
    "dosya", "bağlantı", "şema", "terraform", "kubernetes", "postgres", "browser", "slack", "notion",
    "github", "figma", "stripe", "pdf" };

constexpr std::array<std::string_view, 4> licences { "MIT", "Apache-2.0", "BSD-3-Clause", "MPL-2.0" };

// splitmix64: small, fast and the same on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next()
    {
        // The state only moves by a fixed step; the lines below mix a copy of it. Unsigned
        // overflow wraps, which the algorithm needs.
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1, so bound must not be zero. The plain modulo gives the same values with
    // any standard library, which the standard distributions do not promise.
    std::size_t below(std::size_t bound) { return std::size_t(next() % bound); }
    std::string_view word() { return words[below(words.size())]; }

private:
    std::uint64_t m_state;
};

// The length is a minimum in bytes, passed by up to one word, the suffix and the period. It must
// be at least 1 so that text[0] exists.
std::string sentence(Random& random, std::size_t length)
{
    std::string text;
    while (text.size() < length) {
        if (!text.empty())
            text += random.below(12) == 0 ? ", " : " ";
        text += random.word();
    }
    // The cast matters because a word may start with a UTF-8 byte that is negative as a plain
    // char, which toupper must not be given.
    text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (random.below(20) == 0)
        text += " \"quoted\"\nsecond line";
    return text + ".";
}

std::vector<std::string> tags(Random& random)
{
    std::vector<std::string> out;
    // The count, 0 to 5, is drawn once before the loop. Repeated tags are possible.
    for (std::size_t count = random.below(6); out.size() < count;)
        out.emplace_back(random.word());
    return out;
}

std::string hex(Random& random, std::size_t digits)
{
    std::string out;
    // A draw gives 16 digits, so a 40-digit revision takes three draws and drops the last 8
    // digits.
    while (out.size() < digits)
        out += fmt::format("{:016x}", random.next());
    return out.substr(0, digits);
}

core::Item base(Random& random, std::string type)
{
    core::Item item;
    item.type = std::move(type);
    // The length, 40 to 289, is drawn before the sentence makes its own draws.
    item.description = sentence(random, 40 + random.below(250));
    item.tags = tags(random);
    item.category = std::string(categories[random.below(categories.size())]);
    return item;
}

core::Item registry_skill(Random& random, std::size_t index)
{
    core::Item item = base(random, "skill");
    std::string owner = fmt::format("{}{}", random.word() == "pdf" ? "pdf" : "dev", index % 3000);
    // Over 8,910 indexes this holds for 5, 896 and so on up to 8024, ten in all.
    if (index % 891 == 5)
        owner += ".io";
    std::string slug = fmt::format("{}-{}-{}", random.word() == "agent" ? "agent" : "tool", index, "skill");
    // Holds for 17, 2987 and 5957. The shortest slug, for 17, has 62 + 1 + 2 = 65 characters. The
    // word above is drawn either way, so the stream does not shift.
    if (index % 2970 == 17)
        slug = fmt::format("{}-{}", std::string(62, 'x'), index);
    item.id = fmt::format("skill:clawhub:{}/{}", owner, slug);
    item.name = slug;
    item.author = owner;
    item.source = fmt::format("https://clawhub.ai/{}/skills/{}", owner, slug);
    return item;
}

core::Item github_skill(Random& random, std::size_t index)
{
    core::Item item = base(random, "skill");
    // 97 and 13 share no factor and 97 * 13 = 1261 exceeds the number of GitHub skills, so no two
    // get the same repository.
    std::string repo = fmt::format("Owner{}/Skills-{}", index % 97, index % 13);
    std::string directory = fmt::format("skills/{}-{}", random.word() == "data" ? "data" : "skill", index);
    // The id uses the lowercased repository, while the repo, author and source fields keep the
    // capitals.
    std::string lower = repo;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
    item.id = fmt::format("skill:{}:{}/SKILL.md", lower, directory);
    // Cuts off the seven characters of "skills/".
    item.name = directory.substr(7);
    item.author = repo.substr(0, repo.find('/'));
    item.repo = repo;
    item.source = "https://github.com/" + repo;
    item.stars = random.below(50000);
    if (index < pinned_skills)
        item.install = core::InstallRecipe {
            { "kind", "skill" },
            { "repo", repo },
            { "revision", hex(random, 40) },
            { "directory", directory },
        };
    if (index < licensed_skills)
        item.license = std::string(licences[index % licences.size()]);
    return item;
}

core::Item server(Random& random, std::size_t index)
{
    core::Item item = base(random, "mcp");
    std::string owner = fmt::format("vendor{}", index % 1500);
    std::string name
        = fmt::format("io.github.{}/{}-{}", owner, random.word() == "data" ? "data" : "server", index);
    item.id = "mcp:" + name;
    item.name = fmt::format("Server {} {}", index, random.word());
    item.author = owner;
    if (index < registry_servers) {
        item.source = "https://registry.modelcontextprotocol.io/v0/servers?search=" + name;
    } else {
        item.repo = fmt::format("{}/{}-mcp", owner, index);
        item.source = "https://github.com/" + item.repo;
        // The subtraction cannot wrap, as this branch has index at or above registry_servers.
        // Registry servers get neither a repo nor stars.
        if (index - registry_servers < servers_with_stars)
            item.stars = random.below(20000);
    }
    // A fixed permutation spreads the remote recipes over both kinds.
    if ((index * 7919) % 10000 < remote_servers)
        item.install = core::InstallRecipe {
            { "kind", "mcp" },
            { "config",
                { { "type", "http" }, { "url", fmt::format("https://mcp{}.example.com/mcp", index) } } },
        };
    // 7907 shares no factor with 10000, so the 10,000 indexes give each remainder once and exactly
    // 315 fall below the limit. Index 0 gives 0 and is licensed; index 1 gives 7907 and is not.
    if ((index * 7907) % 10000 < licensed_servers)
        item.license = std::string(licences[index % licences.size()]);
    item.featured = index < 3;
    return item;
}

} // namespace

// The seed and the timestamp are constants, so no clock or outside state enters the result. The
// closing loop is a Fisher-Yates shuffle on the same stream: each position from the end swaps with
// one at or before it. It must come last, since the makers rely on index order.
core::Catalog generate_catalog()
{
    Random random(20000);
    core::Catalog catalog;
    catalog.source = "QUV skills yerel katalog arşivi";
    catalog.generated_at = "2026-11-08T15:58:35.116354Z";
    auto& items = catalog.items;
    items.reserve(registry_skills + github_skills + registry_servers + repository_servers);
    for (std::size_t i = 0; i < registry_skills; ++i)
        items.push_back(registry_skill(random, i));
    for (std::size_t i = 0; i < github_skills; ++i)
        items.push_back(github_skill(random, i));
    // One loop covers both server groups, because server itself switches at registry_servers.
    for (std::size_t i = 0; i < registry_servers + repository_servers; ++i)
        items.push_back(server(random, i));
    // Mixed kinds, as a catalog ordered by popularity would have them.
    for (std::size_t i = items.size() - 1; i > 0; --i)
        std::swap(items[i], items[random.below(i + 1)]);
    return catalog;
}

std::string generate_catalog_document()
{
    return util::json::write_text(generate_catalog());
}

} // namespace quv::tools
