/*
 * Installs the market's routes on the fake site: bundles and their pages, buying with credits, the
 * checkout, the shelf and the notifications. What accounts unlock, shelve and have read lives in
 * one `m_market`, which the handlers and the public methods share under its lock. Routes that need
 * an account ask `account_of` first and stop when it has already answered the refusal. Buying asks
 * the `on_unlock` callback to take the credits, and opening a checkout page reports to the
 * `on_payment` callback.
 */
#include "fakes/site/fake_site_market.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

namespace quv::fakes {

namespace {

// An account's shelf holds this many skills; adding a fourth is refused with 409.
constexpr std::size_t shelf_size = 3;

void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// The id of the account the request's session belongs to; none, and the
// site's refusal answered, when the site knows no such session.
std::optional<std::string> account_of(const FakeSite& site, const httplib::Request& request, httplib::Response& response)
{
    if (auto user = site.user_of(request))
        return user->value("id", "");
    // Fills the response itself, so a caller that gets nothing back must return without writing to
    // it.
    site.refuse(request, response);
    return std::nullopt;
}

// Each bundle with its skills; the listing gives their number, a page the
// skills themselves, and "save" is what the price saves against buying the
// skills one by one.
const nlohmann::json bundles = nlohmann::json::parse(R"([
    {"id":"docs-kit","title":"Docs kit","summary":"Write, check and ship a project's documentation.",
     "owner":"Deniz Öz","agents":["claude","codex"],"price":40,"save":20,
     "skills":[
        {"id":"pdf-kit","title":"PDF kit","summary":"Reads and writes PDF files.","price":25,
         "agents":["Claude Code","Codex"]},
        {"id":"md-lint","title":"Markdown lint","summary":"Checks Markdown before it ships.","price":25,
         "agents":["Claude Code","Codex"]}]},
    {"id":"review-pack","title":"Code review pack","summary":"Reviews a diff the way a careful colleague would.",
     "owner":"Bea Kaya","agents":["codex"],"price":60,"save":25,
     "skills":[
        {"id":"diff-review","title":"Diff review","summary":"Comments on a change line by line.","price":40,
         "agents":["Codex"]},
        {"id":"test-gaps","title":"Test gaps","summary":"Finds the paths a change leaves untested.","price":40,
         "agents":["Codex"]}]}
])");

// The bundle as the listing shows it: a copy with the skills replaced by their number, 2 for
// "docs-kit". "save" is passed on as a percentage: that bundle's skills cost 25 + 25 = 50, and its
// price of 40 is 20 percent less.
nlohmann::json bundle_card(const nlohmann::json& bundle)
{
    auto card = bundle;
    card.erase("skills");
    card["items"] = bundle["skills"].size();
    return card;
}

// A bundle's price, or a product's: a skill of a bundle costs what the
// bundle's page says, any other product 40.
int price_of(const std::string& kind, const std::string& id)
{
    // `kind` is compared as well as the id, so a product and a bundle of the same name keep their
    // own prices. "pdf-kit" as a product costs 25; an id not found here costs 40 for either kind.
    for (const auto& bundle : bundles) {
        if (kind == "bundle" && bundle["id"] == id)
            return bundle["price"];
        for (const auto& skill : bundle["skills"])
            if (kind == "product" && skill["id"] == id)
                return skill["price"];
    }
    return 40;
}

// Case counts, and an empty `part` is found in any text, so an empty "q" filters nothing out.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// The handlers hold `site` by reference, so it must outlive its routes, and each works on the same
// market through its own copy of the pointer.
FakeSiteMarket::FakeSiteMarket(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto market = m_market;
    routes.Get("/api/bundles", [](const httplib::Request& request, httplib::Response& response) {
        auto items = nlohmann::json::array();
        for (const auto& bundle : bundles) {
            // Both filters have to pass when both are given. "ajan" must equal one of the bundle's
            // agents: "codex" keeps both bundles, "claude" only the first.
            if (request.has_param("q") && !contains(bundle["title"], request.get_param_value("q")))
                continue;
            auto agents = bundle["agents"];
            if (request.has_param("ajan")
                && std::find(agents.begin(), agents.end(), request.get_param_value("ajan")) == agents.end())
                continue;
            items.push_back(bundle_card(bundle));
        }
        answer_json(response, { { "items", items }, { "total", items.size() } });
    });
    routes.Get(R"(/api/bundles/([A-Za-z0-9_-]+))", [&site, market](const httplib::Request& request, httplib::Response& response) {
        // Signed out, nothing is owned; signed in, what this account unlocked.
        auto user = site.user_of(request);
        std::lock_guard guard(market->lock);
        // Gives the reference below something lasting to bind to when the account has unlocked
        // nothing.
        static const std::set<std::string> none;
        // Looked up with `find`, so viewing a page adds no entry for the account. The reference
        // taken next points into the map, which is why the lock is held until the page is built.
        auto mine = user ? market->unlocked.find(user->value("id", "")) : market->unlocked.end();
        const auto& unlocked = mine == market->unlocked.end() ? none : mine->second;
        for (const auto& bundle : bundles)
            if (bundle["id"] == request.matches[1]) {
                auto page = bundle_card(bundle);
                // The same "kind:id" key that buying stores.
                bool owned = unlocked.contains("bundle:" + bundle["id"].get<std::string>());
                page["owned"] = owned;
                page["mine"] = false;
                page["cost"] = owned ? 0 : bundle["price"].get<int>();
                page["page"] = std::stoi(request.get_param_value("sayfa"));
                page["more"] = false;
                // All skills go out at once, hence "more" is false. Owning the bundle makes each
                // of its skills owned, while a skill bought alone marks only itself and leaves the
                // bundle for sale.
                page["skills"] = bundle["skills"];
                for (auto& skill : page["skills"])
                    skill["owned"] = owned || unlocked.contains("product:" + skill["id"].get<std::string>());
                return answer_json(response, page);
            }
        answer_json(response, { { "error", "bulunamadi" } }, 404);
    });
    for (const char* kind : { "bundle", "product" }) {
        // The pattern passes through `fmt::format`, so a brace added to the expression would have
        // to be doubled.
        auto pattern = fmt::format(R"(/api/{}s/([A-Za-z0-9_-]+)/buy)", kind);
        routes.Post(pattern, [&site, market, kind](const httplib::Request& request, httplib::Response& response) {
            auto user = account_of(site, request, response);
            if (!user)
                return;
            // Held from the ownership test to the insert, so two purchases of the same thing at
            // once cannot both be charged. The `spend` callback runs inside it and must not call
            // this object's methods, which take the same lock.
            std::lock_guard guard(market->lock);
            std::string id = request.matches[1].str();
            auto key = fmt::format("{}:{}", kind, id);
            auto& unlocked = market->unlocked[*user];
            // Tested before the price is taken, so something already owned costs nothing more.
            if (unlocked.contains(key))
                return answer_json(response, { { "error", "sahip" } }, 409);
            auto cost = price_of(kind, id);
            // Without a callback each purchase succeeds. When it gives false the answer is 402 and
            // nothing is unlocked.
            if (market->spend && !market->spend(*user, cost))
                return answer_json(response, { { "error", "kredi" } }, 402);
            unlocked.insert(key);
            answer_json(response, { { "status", "acildi" }, { "cost", cost }, { "free", false } });
        });
    }
    routes.Post("/api/checkout", [&site](const httplib::Request& request, httplib::Response& response) {
        auto user = account_of(site, request, response);
        if (!user)
            return;
        // With exceptions turned off, a body that is not JSON gives a discarded value, which fails
        // the object test below and is answered with 400 like any other wrong body.
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        // Exactly one member with a text value is accepted. Its key is not looked at; the value
        // becomes the last part of the checkout's path.
        if (!body.is_object() || body.size() != 1 || !body.begin().value().is_string())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        // The checkout window carries no session: its page names the
        // account it pays for, as a payment provider's checkout does.
        answer_json(response,
            { { "url",
                fmt::format("https://sandbox.whop.com/checkout/{}?hesap={}", body.begin().value().get<std::string>(), *user) } });
    });
    // The panel's address is put together while the routes are installed, so the site's base URL
    // has to be final by then.
    routes.Get(R"(/checkout/([a-z0-9]+))",
        [market, panel = site.base_url() + "/panel.html?kredi=tamam"](
            const httplib::Request& request, httplib::Response& response) {
            if (request.get_param_value("hesap").empty()) {
                response.status = 404;
                return response.set_content("<!doctype html><title>Checkout</title><p>No such checkout.</p>", "text/html");
            }
            // Copied under the lock and called outside it, so the callback is free to use this
            // object, unlike the one for unlocking.
            std::function<void(const std::string&, const std::string&)> paid;
            {
                std::lock_guard guard(market->lock);
                paid = market->paid;
            }
            // Returns before the page is filled in, so what the callback changes is in place when
            // the page sends the browser on to the panel a second later.
            if (paid)
                paid(request.get_param_value("hesap"), request.matches[1].str());
            response.set_content(fmt::format("<!doctype html><meta http-equiv=\"refresh\" content=\"1;url={}\">"
                                             "<title>Checkout</title><p>Paid.</p>",
                                     panel),
                "text/html");
        });
    routes.Get("/api/shelf", [&site, market](const httplib::Request& request, httplib::Response& response) {
        auto user = account_of(site, request, response);
        if (!user)
            return;
        std::vector<std::string> shelf;
        {
            std::lock_guard guard(market->lock);
            // A copy, so the lock is not held while the site is asked for each skill's row.
            shelf = market->shelves[*user];
        }
        auto items = nlohmann::json::array();
        for (const auto& slug : shelf) {
            // The skill's catalog row as the site keeps it, when it knows one.
            auto row = site.skill_row(slug);
            // A skill the site has no row for still gets a minimal one, with the slug as its
            // title.
            if (!row.is_object())
                row = { { "slug", slug }, { "type", "skill" }, { "title", slug }, { "agents", { "claude" } } };
            // The site names a shelf entry by the skill's slug.
            items.push_back({ { "id", slug }, { "at", 1767225600 }, { "row", std::move(row) },
                { "stats", { { "installs", 2 } } } });
        }
        answer_json(response, { { "items", items } });
    });
    site.on_shelf_change("", [market](const nlohmann::json& user, const nlohmann::json& body, httplib::Response& response) {
        if (!body.contains("skill") || !body["skill"].is_string())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        std::string slug = body["skill"];
        std::lock_guard guard(market->lock);
        auto& shelf = market->shelves[user.value("id", "")];
        // Removal is tried before the size is checked, so a full shelf can be emptied again. It
        // takes out each copy of the slug and answers 204 even when there was none.
        if (body.value("remove", false))
            shelf.erase(std::remove(shelf.begin(), shelf.end(), slug), shelf.end());
        else if (shelf.size() >= shelf_size)
            return answer_json(response, { { "error", "raf-dolu" } }, 409);
        else
            shelf.push_back(slug);
        // The site answers shelf changes with an empty body.
        response.status = 204;
    });
    routes.Get("/api/notifications", [&site, market](const httplib::Request& request, httplib::Response& response) {
        auto user = account_of(site, request, response);
        if (!user)
            return;
        // The counters of the conversations and the chats, as their own
        // screens show them to this user.
        const auto& id = *user;
        // A fact that is missing or not a whole number counts as 0.
        auto counter = [&](const char* name) {
            auto count = site.user_fact(name, id);
            return count.is_number_integer() ? count.get<std::int64_t>() : 0;
        };
        auto dm = counter("dm");
        auto communities = counter("topluluk");
        // Senders not in this list have had their messages read. When it is null or empty, each
        // added item with a "from" is marked as seen below.
        auto unread_senders = site.user_fact("dm-from", id);
        std::lock_guard guard(market->lock);
        // Other accounts than the addressee get an empty list but keep their own counters of
        // conversations and chats.
        if (market->addressee && *market->addressee != id)
            return answer_json(response, { { "unread", "0" }, { "dm", dm }, { "topluluk", communities }, { "items", nlohmann::json::array() } });
        // A message's notification is read once its conversation is.
        for (auto& item : market->extra)
            if (item.contains("from")
                && std::find(unread_senders.begin(), unread_senders.end(), item["from"]) == unread_senders.end())
                item["seen"] = true;
        // A copy, so the fields changed and erased below stay as they are in the stored items. The
        // "seen" set above is stored, so an item once seen stays read even when its sender writes
        // again. Added items come first, then the two fixed ones, the newer of them ahead.
        nlohmann::json items = market->extra;
        // The site writes its texts in Turkish; the page shows them in English where it knows the form.
        items.push_back({ { "id", 2 }, { "kind", "yanit" }, { "text", "Bea Kaya yorumuna yanıt verdi: “Works with Codex too.”" },
            { "link", "/skill.html?id=pdf-kit#yorumlar" }, { "at", site_clock::text_at(market->made - 2 * site_clock::hour_ms) } });
        // Ada is among the first members of Claude Code users, which Bea founded.
        items.push_back({ { "id", 1 }, { "kind", "rozet" },
            { "text", "Claude Code users topluluğunda “İlk 10 üye” rozetini kazandın." }, { "link", nullptr },
            { "at", site_clock::text_at(market->made - site_clock::day_ms - 2 * site_clock::hour_ms) } });
        std::size_t unread = 0;
        for (auto& item : items) {
            // The flag for all of them or the item's own mark is enough. With nothing added and
            // nothing read, the two fixed items make the counter "2".
            bool read = market->read || item.value("seen", false);
            item["read"] = read;
            unread += read ? 0 : 1;
            // "from" and "seen" serve only to work out `read` and do not belong in the answer.
            item.erase("from");
            item.erase("seen");
        }
        // The site writes its counter as a numeric string.
        answer_json(response, { { "unread", std::to_string(unread) }, { "dm", dm }, { "topluluk", communities }, { "items", items } });
    });
    routes.Post("/api/notifications", [&site, market](const httplib::Request& request, httplib::Response& response) {
        // Only asks for a session: the flag set below is one for the whole market, not one for
        // each account.
        if (!account_of(site, request, response))
            return;
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        // The body must be exactly this object; one more member is enough for a 400.
        if (body != nlohmann::json { { "okundu", true } })
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        std::lock_guard guard(market->lock);
        market->read = true;
        response.status = 200;
    });
}

void FakeSiteMarket::on_payment(std::function<void(const std::string& user, const std::string& item)> paid)
{
    std::lock_guard guard(m_market->lock);
    m_market->paid = std::move(paid);
}

// The callback gets the account and the price and takes the credits itself; it gives false to
// refuse the purchase.
void FakeSiteMarket::on_unlock(std::function<bool(const std::string& user, int cost)> spend)
{
    std::lock_guard guard(m_market->lock);
    m_market->spend = std::move(spend);
}

// The keys of all accounts together, in the form "bundle:docs-kit" or "product:pdf-kit". One that
// two accounts bought appears once.
std::set<std::string> FakeSiteMarket::unlocked() const
{
    std::lock_guard guard(m_market->lock);
    std::set<std::string> all;
    for (const auto& [user, ids] : m_market->unlocked)
        all.insert(ids.begin(), ids.end());
    return all;
}

void FakeSiteMarket::address_notifications_to(std::string user)
{
    std::lock_guard guard(m_market->lock);
    m_market->addressee = std::move(user);
}

void FakeSiteMarket::add_notification(nlohmann::json item)
{
    std::lock_guard guard(m_market->lock);
    // Put in front to keep the newest first. An item may carry "from" to be read along with its
    // conversation, or "seen" to start out read.
    m_market->extra.insert(m_market->extra.begin(), std::move(item));
    // Makes the new item count as unread. Older items without a "seen" mark, the two fixed ones
    // among them, become unread again with it.
    m_market->read = false;
}

} // namespace quv::fakes
