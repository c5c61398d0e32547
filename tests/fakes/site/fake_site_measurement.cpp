/*
 * Issues install ids with secrets, checks later requests against those secrets, and lets a test
 * script what each path answers. The constructor adds the routes, and their handlers share one
 * locked state with the other methods, so answers can be queued and records read while requests
 * are being served. A request takes the next scripted answer of its path first and gets the usual
 * reply only when none is queued. Registration fills the secrets that the signed paths look up, so
 * an install has to register before its signature can match.
 */
#include "fakes/site/fake_site_measurement.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace quv::fakes {
namespace {

using namespace std::chrono_literals;

// Writes two lowercase digits per byte, the high half first: 0xAF gives "af".
std::string to_hex(const unsigned char* bytes, std::size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string random_hex(std::size_t size)
{
    std::vector<unsigned char> bytes(size);
    RAND_bytes(bytes.data(), static_cast<int>(size));
    return to_hex(bytes.data(), size);
}

// The key is the text of the hex secret as issued, not the bytes those digits spell, so a client
// has to sign with the same text. SHA-256 gives 32 bytes, hence 64 digits.
std::string hmac_hex(const std::string& key, const std::string& message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
        reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &size);
    return to_hex(digest, size);
}

void answer_with(const ScriptedAnswer& answer, httplib::Response& response)
{
    response.status = answer.status;
    if (answer.retry_after)
        response.set_header("Retry-After", *answer.retry_after);
    response.set_content(answer.body, "application/json");
}

} // namespace

FakeSiteMeasurement::FakeSiteMeasurement(FakeSite& site)
{
    auto state = m_state;
    auto& server = site.server();
    // Takes the next scripted answer of `path`, waiting for `release()` when
    // it is held; false when the server stops meanwhile.
    auto scripted = [state, &server](const std::string& path) -> std::optional<ScriptedAnswer> {
        std::optional<ScriptedAnswer> next;
        {
            std::lock_guard guard(state->lock);
            auto& queue = state->scripts[path];
            if (queue.empty())
                return std::nullopt;
            // Taken off the queue before any wait, so a second request to the same path gets the
            // following answer rather than the held one.
            next = std::move(queue.front());
            queue.pop_front();
        }
        // The lock is taken for each check and dropped before the pause; held throughout, it would
        // keep release() from setting the flag awaited here.
        while (next->stall) {
            {
                std::lock_guard guard(state->lock);
                if (state->released)
                    break;
            }
            if (!server.pause(20ms))
                break;
        }
        return next;
    };

    server.routes().Post(
        "/api/olcum/kayit", [state, scripted](const httplib::Request& request, httplib::Response& response) {
            // A scripted answer ends the request here, so no install is issued or listed in
            // registrations().
            if (auto next = scripted("api/olcum/kayit"))
                return answer_with(*next, response);
            // Compares the raw text, so even "{ }" is refused.
            if (request.body != "{}")
                return answer_with({ 400, R"({"error":"govde"})" }, response);
            std::string install = random_hex(16);
            std::string secret = random_hex(32);
            {
                std::lock_guard guard(state->lock);
                state->secrets[install] = secret;
                state->registrations.push_back(install);
            }
            response.status = 201;
            response.set_content(
                nlohmann::json { { "install", install }, { "secret", secret } }.dump(), "application/json");
        });

    // These names are also the keys of the scripts and records, which is why they have no leading
    // slash; only the route adds it.
    for (std::string path : { "benchmarkresults", "api/olcum", "api/olcum/sil" }) {
        server.routes().Post("/" + path,
            [state, scripted, path](const httplib::Request& request, httplib::Response& response) {
                SignedRequest received { request.get_header_value("x-quv-install"), request.body, false };
                std::string signature = request.get_header_value("x-quv-imza");
                {
                    std::lock_guard guard(state->lock);
                    auto secret = state->secrets.find(received.install);
                    received.signature_ok = secret != state->secrets.end()
                        && hmac_hex(secret->second, request.body) == signature;
                    // Recorded before an answer is chosen, so received() also lists requests that
                    // are refused, scripted or still held.
                    state->received[path].push_back(received);
                }
                if (auto next = scripted(path))
                    return answer_with(*next, response);
                if (!received.signature_ok)
                    return answer_with({ 401, R"({"error":"imza"})" }, response);
                nlohmann::json answer { { "ok", true } };
                if (path == "benchmarkresults") {
                    // Parsing without exceptions turns a malformed body into a non-object, which
                    // counts as 0 reports; {"reports":[a,b]} gives "accepted": 2.
                    auto body = nlohmann::json::parse(request.body, nullptr, false);
                    std::size_t count
                        = body.is_object() && body.contains("reports") ? body["reports"].size() : 0;
                    answer = { { "accepted", count }, { "duplicate", 0 } };
                }
                answer_with({ 200, answer.dump() }, response);
            });
    }
}

void FakeSiteMeasurement::answer_next(const std::string& path, ScriptedAnswer answer)
{
    std::lock_guard guard(m_state->lock);
    m_state->scripts[path].push_back(std::move(answer));
}

void FakeSiteMeasurement::answer_next(const std::string& path, int status, std::string body)
{
    answer_next(path, ScriptedAnswer { status, std::move(body), std::nullopt, false });
}

void FakeSiteMeasurement::release()
{
    std::lock_guard guard(m_state->lock);
    // Stays set, so answers scripted later with a stall also go at once; a waiting request notices
    // it at its next check, about 20 ms apart.
    m_state->released = true;
}

void FakeSiteMeasurement::hold()
{
    std::lock_guard guard(m_state->lock);
    m_state->released = false;
}

std::vector<std::string> FakeSiteMeasurement::registrations() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->registrations;
}

std::vector<SignedRequest> FakeSiteMeasurement::received(const std::string& path) const
{
    std::lock_guard guard(m_state->lock);
    auto found = m_state->received.find(path);
    return found == m_state->received.end() ? std::vector<SignedRequest>() : found->second;
}

void FakeSiteMeasurement::drop_install(const std::string& install)
{
    std::lock_guard guard(m_state->lock);
    // Only the secret goes: registrations() still lists the install, while its next signed request
    // is recorded with signature_ok false.
    m_state->secrets.erase(install);
}

} // namespace quv::fakes
