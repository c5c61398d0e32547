/*
 * Turns method calls into HTTP requests to the driver and every outcome into a JSON value, so that
 * callers meet failures as data. Session commands go through `post` or `get`, which refuse at once
 * when a reason is already stored in `m_stuck`, and otherwise pass the reply through `answer_of`
 * to `value_of`. That stored reason is never cleared, so a stuck session stays stuck.
 */
#include "e2e/webdriver_session.h"

#include <iostream>

namespace quv::testing {
namespace {

// Parses without exceptions: no reply, a body that is not JSON and one without "value" each become
// an object with "error". A command that returns nothing gives null, so null is not a failure.
nlohmann::json value_of(const httplib::Result& result)
{
    if (!result)
        return { { "error", "no answer from the driver" } };
    auto body = nlohmann::json::parse(result->body, nullptr, false);
    if (body.is_discarded() || !body.contains("value"))
        return { { "error", result->body } };
    return body["value"];
}

} // namespace

WebDriverSession::WebDriverSession(
    int port, std::string id, std::chrono::seconds call_limit, std::string stuck)
    : m_client("127.0.0.1", port)
    , m_id(std::move(id))
    , m_call_limit(call_limit)
    , m_stuck(std::move(stuck))
{
    m_client.set_read_timeout(m_call_limit);
}

std::unique_ptr<WebDriverSession> WebDriverSession::start(
    int port, const std::string& binary, std::chrono::seconds call_limit)
{
    return create(port, { { "binary", binary }, { "args", { "--automation" } } }, call_limit);
}

std::unique_ptr<WebDriverSession> WebDriverSession::attach(
    int port, const std::string& target, std::chrono::seconds call_limit)
{
    return create(port, { { "targetAddress", target } }, call_limit);
}

// Never returns null: a failed start yields a session with no id whose stuck reason holds the
// driver's answer. It uses a client of its own because the session object is built only once the
// outcome is known.
std::unique_ptr<WebDriverSession> WebDriverSession::create(
    int port, const nlohmann::json& browser, std::chrono::seconds call_limit)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(call_limit);
    nlohmann::json capabilities { { "capabilities",
        { { "alwaysMatch",
            { { "webkitgtk:browserOptions", browser },
                { "timeouts", { { "pageLoad", 20000 }, { "script", 20000 } } } } } } } };
    auto result = client.Post("/session", capabilities.dump(), "application/json");
    nlohmann::json value = value_of(result);
    // The type is checked before `get<std::string>`, which throws on anything but a string.
    if (!value.is_object() || !value.contains("sessionId") || !value["sessionId"].is_string())
        return std::unique_ptr<WebDriverSession>(
            new WebDriverSession(port, {}, call_limit, "the driver started no session: " + value.dump()));
    return std::unique_ptr<WebDriverSession>(
        new WebDriverSession(port, value["sessionId"].get<std::string>(), call_limit));
}

WebDriverSession::~WebDriverSession()
{
    // A stuck driver would not answer this either; the test ends the driver.
    if (m_stuck.empty())
        m_client.Delete("/session/" + m_id);
}

// Only a failed read marks the session stuck. Other failures, such as a refused connection, come
// back as an error for this call, and the next call is still sent.
nlohmann::json WebDriverSession::answer_of(const char* method, const std::string& path, const httplib::Result& result)
{
    if (!result && result.error() == httplib::Error::Read) {
        m_stuck = std::string(method) + " " + path + " got no answer from the driver within "
            + std::to_string(m_call_limit.count()) + " s";
        std::cerr << "WebDriver: " << m_stuck << "\n";
    }
    return value_of(result);
}

nlohmann::json WebDriverSession::post(const std::string& path, const nlohmann::json& body)
{
    if (!m_stuck.empty())
        return { { "error", m_stuck } };
    return answer_of("POST", path, m_client.Post("/session/" + m_id + path, body.dump(), "application/json"));
}

nlohmann::json WebDriverSession::get(const std::string& path)
{
    if (!m_stuck.empty())
        return { { "error", m_stuck } };
    return answer_of("GET", path, m_client.Get("/session/" + m_id + path));
}

void WebDriverSession::minimize_window()
{
    // An explicit empty object is sent as {}; a default json value would be sent as null, and the
    // protocol wants an object.
    post("/window/minimize", nlohmann::json::object());
}

void WebDriverSession::set_window_size(int width, int height)
{
    post("/window/rect", { { "width", width }, { "height", height } });
}

// The script must report its result by calling the function passed as its last argument; as `args`
// is empty, that is `arguments[0]`.
nlohmann::json WebDriverSession::execute_async(const std::string& script)
{
    return post("/execute/async", { { "script", script }, { "args", nlohmann::json::array() } });
}

nlohmann::json WebDriverSession::execute(const std::string& script)
{
    return post("/execute/sync", { { "script", script }, { "args", nlohmann::json::array() } });
}

std::string WebDriverSession::find_element(const std::string& css)
{
    auto value = post("/element", { { "using", "css selector" }, { "value", css } });
    // The fixed key under which the WebDriver standard returns an element's id. An error object
    // lacks it, so a failed call gives an empty string just as no match does.
    constexpr const char* element_key = "element-6066-11e4-a52e-4f735466cecf";
    return value.is_object() && value.contains(element_key) ? value[element_key].get<std::string>() : std::string();
}

nlohmann::json WebDriverSession::send_keys(const std::string& element, const std::string& text)
{
    return post("/element/" + element + "/value", { { "text", text } });
}

nlohmann::json WebDriverSession::navigate(const std::string& url)
{
    return post("/url", { { "url", url } });
}

std::string WebDriverSession::current_url()
{
    auto value = get("/url");
    // On failure the text is the error's JSON, so a failed comparison of addresses shows the
    // reason.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string WebDriverSession::screenshot_png_base64()
{
    auto value = get("/screenshot");
    // Unlike `current_url`, a failure gives an empty string, so error text is not taken for
    // picture data.
    return value.is_string() ? value.get<std::string>() : "";
}

} // namespace quv::testing
