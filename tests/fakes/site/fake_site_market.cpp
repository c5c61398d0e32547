#include "fakes/site/fake_site_market.h"

#include <algorithm>

#include <fmt/format.h>

namespace quv::fakes {

namespace {

constexpr std::size_t shelf_size = 3;

void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

bool signed_in(const httplib::Request& request, httplib::Response& response)
{
    if (request.get_header_value("Cookie").find("quv_session=") != std::string::npos)
        return true;
    answer_json(response, { { "error", "oturum" } }, 401);
    return false;
}

const nlohmann::json bundles = nlohmann::json::parse(R"([
    {"id":"docs-kit","title":"Docs kit","agents":["claude","codex"],"price":40},
    {"id":"review-pack","title":"Code review pack","agents":["codex"],"price":60}
])");

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

FakeSiteMarket::FakeSiteMarket(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto market = m_market;
    routes.Get("/api/bundles", [](const httplib::Request& request, httplib::Response& response) {
        auto items = nlohmann::json::array();
        for (const auto& bundle : bundles) {
            if (request.has_param("q") && !contains(bundle["title"], request.get_param_value("q")))
                continue;
            auto agents = bundle["agents"];
            if (request.has_param("ajan")
                && std::find(agents.begin(), agents.end(), request.get_param_value("ajan")) == agents.end())
                continue;
            items.push_back(bundle);
        }
        answer_json(response, { { "items", items }, { "total", items.size() } });
    });
    routes.Get(R"(/api/bundles/([A-Za-z0-9_-]+))", [](const httplib::Request& request, httplib::Response& response) {
        for (const auto& bundle : bundles)
            if (bundle["id"] == request.matches[1]) {
                auto page = bundle;
                page["page"] = std::stoi(request.get_param_value("sayfa"));
                page["skills"] = { "pdf-kit", "md-lint" };
                return answer_json(response, page);
            }
        answer_json(response, { { "error", "bulunamadi" } }, 404);
    });
    for (const char* kind : { "bundle", "product" }) {
        auto pattern = fmt::format(R"(/api/{}s/([A-Za-z0-9_-]+)/buy)", kind);
        routes.Post(pattern, [market, kind](const httplib::Request& request, httplib::Response& response) {
            if (!signed_in(request, response))
                return;
            std::lock_guard guard(market->lock);
            if (!market->unlocked.insert(fmt::format("{}:{}", kind, request.matches[1].str())).second)
                return answer_json(response, { { "error", "zaten" } }, 409);
            answer_json(response, { { "status", "acildi" }, { "cost", 40 }, { "free", false } });
        });
    }
    routes.Post("/api/checkout", [](const httplib::Request& request, httplib::Response& response) {
        if (!signed_in(request, response))
            return;
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || body.size() != 1)
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        answer_json(response,
            { { "url", fmt::format("https://sandbox.whop.com/checkout/{}", body.begin().value().get<std::string>()) } });
    });
    routes.Get(R"(/checkout/([a-z0-9]+))",
        [market, panel = site.base_url() + "/panel.html?kredi=tamam"](
            const httplib::Request& request, httplib::Response& response) {
            std::function<void(const std::string&)> paid;
            {
                std::lock_guard guard(market->lock);
                paid = market->paid;
            }
            if (paid)
                paid(request.matches[1].str());
            response.set_content(fmt::format("<!doctype html><meta http-equiv=\"refresh\" content=\"1;url={}\">"
                                             "<title>Checkout</title><p>Paid.</p>",
                                     panel),
                "text/html");
        });
    routes.Get("/api/shelf", [market](const httplib::Request& request, httplib::Response& response) {
        if (!signed_in(request, response))
            return;
        std::lock_guard guard(market->lock);
        auto items = nlohmann::json::array();
        for (const auto& slug : market->shelf)
            items.push_back({ { "id", "raf-" + slug }, { "at", 1767225600 },
                { "row", { { "slug", slug }, { "type", "skill" }, { "title", slug }, { "agents", { "claude" } } } },
                { "stats", { { "installs", 2 } } } });
        answer_json(response, { { "items", items } });
    });
    site.on_shelf_change("", [market](const nlohmann::json&, const nlohmann::json& body, httplib::Response& response) {
        if (!body.contains("skill") || !body["skill"].is_string())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        std::string slug = body["skill"];
        std::lock_guard guard(market->lock);
        auto& shelf = market->shelf;
        if (body.value("remove", false))
            shelf.erase(std::remove(shelf.begin(), shelf.end(), slug), shelf.end());
        else if (shelf.size() >= shelf_size)
            return answer_json(response, { { "error", "raf-dolu" } }, 409);
        else
            shelf.push_back(slug);
        // The site answers shelf changes with an empty body.
        response.status = 204;
    });
    routes.Get("/api/notifications", [market](const httplib::Request& request, httplib::Response& response) {
        if (!signed_in(request, response))
            return;
        std::lock_guard guard(market->lock);
        bool read = market->read;
        nlohmann::json items = market->extra;
        for (auto& item : items)
            item["read"] = read;
        items.push_back({ { "id", 2 }, { "kind", "yorum" }, { "text", "New comment" },
            { "link", "/skill.html?id=pdf-kit#yorumlar" }, { "at", "2026-12-13T10:00:00Z" }, { "read", read } });
        items.push_back({ { "id", 1 }, { "kind", "rozet" }, { "text", "New badge" }, { "link", nullptr },
            { "at", "2026-12-12T10:00:00Z" }, { "read", read } });
        answer_json(response, { { "unread", read ? "0" : "2" }, { "dm", 1 }, { "topluluk", 0 }, { "items", items } });
    });
    routes.Post("/api/notifications", [market](const httplib::Request& request, httplib::Response& response) {
        if (!signed_in(request, response))
            return;
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (body != nlohmann::json { { "okundu", true } })
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        std::lock_guard guard(market->lock);
        market->read = true;
        response.status = 200;
    });
}

void FakeSiteMarket::on_payment(std::function<void(const std::string&)> paid)
{
    std::lock_guard guard(m_market->lock);
    m_market->paid = std::move(paid);
}

std::set<std::string> FakeSiteMarket::unlocked() const
{
    std::lock_guard guard(m_market->lock);
    return m_market->unlocked;
}

void FakeSiteMarket::add_notification(nlohmann::json item)
{
    std::lock_guard guard(m_market->lock);
    m_market->extra.insert(m_market->extra.begin(), std::move(item));
    m_market->read = false;
}

} // namespace quv::fakes
