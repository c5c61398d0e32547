#include "fakes/site/fake_site_official.h"

namespace quv::fakes {

namespace {

void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

bool has_session(const httplib::Request& request)
{
    return request.get_header_value("Cookie").find("quv_session=") != std::string::npos;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

FakeSiteOfficial::FakeSiteOfficial(FakeSite& site, nlohmann::json publishers)
{
    m_follows->publishers = std::move(publishers);
    auto& routes = site.server().routes();
    auto follows = m_follows;
    routes.Get("/api/yayincilar", [follows](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(follows->lock);
        follows->directory_queries.push_back(
            "filtre=" + request.get_param_value("filtre") + "&sayfa=" + request.get_param_value("sayfa"));
        nlohmann::json items = nlohmann::json::array();
        for (auto publisher : follows->publishers) {
            publisher["followers"] = follows->followed.count(publisher["id"].get<std::string>()) ? 1 : 0;
            items.push_back(std::move(publisher));
        }
        answer_json(response,
            { { "items", items }, { "next", nullptr }, { "counts", { { "hepsi", items.size() } } } });
    });
    routes.Post("/api/follows", [follows](const httplib::Request& request, httplib::Response& response) {
        if (!has_session(request))
            return answer_json(response, { { "error", "giris" } }, 401);
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body["user"].is_string() || !body["on"].is_boolean())
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        std::lock_guard guard(follows->lock);
        std::string user = body["user"];
        if (body["on"].get<bool>())
            follows->followed.insert(user);
        else
            follows->followed.erase(user);
        bool on = follows->followed.count(user) > 0;
        answer_json(response, { { "following", on }, { "followers", on ? 1 : 0 } });
    });
    routes.Get("/api/follows", [follows](const httplib::Request& request, httplib::Response& response) {
        if (!has_session(request))
            return answer_json(response, { { "error", "giris" } }, 401);
        std::lock_guard guard(follows->lock);
        auto users = split(request.get_param_value("users"), ',');
        follows->asked.push_back(users);
        nlohmann::json following = nlohmann::json::array();
        for (const auto& user : users)
            if (follows->followed.count(user))
                following.push_back(user);
        answer_json(response, { { "following", following }, { "me", "u1" } });
    });
}

std::vector<std::vector<std::string>> FakeSiteOfficial::asked() const
{
    std::lock_guard guard(m_follows->lock);
    return m_follows->asked;
}

std::vector<std::string> FakeSiteOfficial::directory_queries() const
{
    std::lock_guard guard(m_follows->lock);
    return m_follows->directory_queries;
}

} // namespace quv::fakes
