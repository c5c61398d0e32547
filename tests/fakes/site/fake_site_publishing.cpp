/*
 * Registers routes that keep submissions and products in memory and answer them as JSON. The
 * handlers and the object share one `Shop` through a `shared_ptr`, so a handler can still run
 * after the object is gone, while the site is held by reference and must outlive the handlers.
 * Each handler checks the session first and takes the shop's lock only then. What the POST routes
 * append is what the GET routes and `products()` read back.
 */
#include "fakes/site/fake_site_publishing.h"

#include <fmt/format.h>

namespace quv::fakes {

namespace {

void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

} // namespace

FakeSitePublishing::FakeSitePublishing(FakeSite& site)
{
    auto& routes = site.server().routes();
    auto shop = m_shop;
    routes.Get("/api/submissions", [&site, shop](const httplib::Request& request, httplib::Response& response) {
        if (!site.user_of(request))
            return site.refuse(request, response);
        std::lock_guard guard(shop->lock);
        answer_json(response, { { "items", shop->submissions } });
    });
    routes.Post("/api/submissions", [&site, shop](const httplib::Request& request, httplib::Response& response) {
        if (!site.user_of(request))
            return site.refuse(request, response);
        // Parsing with exceptions off yields a discarded value for malformed text, which is not an
        // object and so ends in the same 400 as a missing or non-string "repo".
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body["repo"].is_string())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        // The lock spans both the search and the append, so two requests for the same repository
        // cannot both pass the duplicate check.
        std::lock_guard guard(shop->lock);
        for (const auto& submission : shop->submissions)
            if (submission["repo"] == body["repo"])
                return answer_json(response, { { "error", "var" } }, 409);
        // `body` is not const, so a "note" or "agents" the request left out is stored as null.
        shop->submissions.push_back({ { "repo", body["repo"] }, { "note", body["note"] },
            { "agents", body["agents"] }, { "status", "inceleme" }, { "at", 1767225600 } });
        answer_json(response, { { "repo", body["repo"] } }, 201);
    });
    routes.Get("/api/products", [&site, shop](const httplib::Request& request, httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        if (user->value("emailVerified", false) != true)
            return answer_json(response, { { "error", "email-dogrula" } }, 403);
        std::lock_guard guard(shop->lock);
        auto items = nlohmann::json::array();
        for (std::size_t index = 0; index < shop->products.size(); ++index) {
            const auto& body = shop->products[index];
            // The id comes from the position, so the first product is "urun 1", the same id its
            // POST answered. "cover" is 0 when the body has images and null when "images" is
            // empty.
            items.push_back({ { "id", fmt::format("urun {}", index + 1) }, { "title", body["title"] },
                { "summary", body["summary"] }, { "agents", body["agents"] }, { "price", body["price"] },
                { "kind", "skill" }, { "category", body["category"] }, { "status", "inceleme" },
                { "featured", false }, { "note", "" }, { "at", 1767225600 },
                { "cover", body["images"].empty() ? nlohmann::json() : nlohmann::json(0) } });
        }
        answer_json(response, { { "items", items } });
    });
    routes.Post("/api/products", [&site, shop](const httplib::Request& request, httplib::Response& response) {
        if (!site.user_of(request))
            return site.refuse(request, response);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        std::lock_guard guard(shop->lock);
        shop->products.push_back(std::move(body));
        // The size is read after the append and under the same lock, so it is the new product's
        // one-based position.
        answer_json(response, { { "id", fmt::format("urun {}", shop->products.size()) } }, 201);
    });
}

std::vector<nlohmann::json> FakeSitePublishing::products() const
{
    std::lock_guard guard(m_shop->lock);
    return m_shop->products;
}

} // namespace quv::fakes
