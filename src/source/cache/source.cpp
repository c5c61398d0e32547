/*
 * Answers a request for one JSON document from a fresh copy, from the network, or from an older
 * copy marked stale. `get` first checks the address against the allowed origins, then reads the
 * cache file, and calls `fetch` only when that copy is absent, too old or bypassed by a refresh. A
 * fetched answer is stored before it is returned. Each failure of `fetch` is a text for the user,
 * which becomes either the error or the warning on the old copy.
 */
#include "source/cache/source.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "source/cache/cache_file.h"
#include "util/json/read.h"

namespace quv::source {

namespace {

using namespace std::chrono_literals;

// 2 MiB. The client gets this as its body cap, and `fetch` refuses a response that was cut off.
constexpr std::uint64_t largest_body = 2'097'152;
constexpr auto freshness = 1'800s;
// A copy stamped further ahead than this was written under a wrong clock;
// taking its age as 0 would keep it fresh for ever.
constexpr auto clock_skew = 300s;

constexpr const char* unsupported_address = "Desteklenmeyen kaynak adresi.";
constexpr const char* timed_out = "Kaynak isteği zaman aşımına uğradı.";
constexpr const char* unreachable = "GitHub'a ulaşılamadı. İnternet bağlantını kontrol et.";
constexpr const char* too_large = "Kaynak yanıtı önizleme sınırını aşıyor. GitHub’da aç.";
constexpr const char* not_json = "GitHub geçersiz bir yanıt döndürdü.";

// Reached only for statuses outside 200 to 299. 403 and 429 share a text because GitHub reports an
// exhausted request limit with either.
const char* status_text(int status)
{
    switch (status) {
    case 401:
        return "Bu kaynak herkese açık erişime izin vermiyor.";
    case 403:
    case 429:
        return "GitHub erişimi sınırlandırıldı. İstek limiti veya depo erişimi nedeniyle daha sonra tekrar "
               "dene.";
    case 404:
        return "Kaynak bulunamadı veya herkese açık değil.";
    default:
        return "GitHub kaynağı şu anda yanıt veremiyor. Tekrar dene.";
    }
}

// Empty for an endpoint that does not parse or is not https. `create` leaves such an origin out,
// so `get` refuses every address on that service.
std::string origin_of(const std::string& endpoint)
{
    auto parsed = util::url::Url::parse(endpoint);
    if (!parsed || parsed->scheme() != "https")
        return {};
    return parsed->origin();
}

// Whole seconds since the epoch; negative before it.
std::int64_t unix_seconds(const util::time::Clock& clock)
{
    // Rounding down matters before 1970: half a second before the epoch gives -1, where a plain
    // cast would give 0 and hide the negative sign the callers test for.
    return std::chrono::floor<std::chrono::seconds>(clock.now()).time_since_epoch().count();
}

} // namespace

Result<Source> Source::create(std::filesystem::path cache_base, bool refresh,
    const util::http::Endpoints& endpoints, const util::time::Clock& clock, SourceTimeouts timeouts)
{
    auto client = QUV_TRY(util::http::Client::create({
        .user_agent = "quvskills-source/0.4",
        .connect_timeout = timeouts.connect,
        .total_timeout = timeouts.total,
        .body_cap = largest_body,
        .ca_file = endpoints.ca_file,
    }));
    std::vector<std::string> origins;
    for (const auto* endpoint :
        { &endpoints.github_api, &endpoints.skills_registry, &endpoints.mcp_registry }) {
        if (auto origin = origin_of(*endpoint); !origin.empty())
            origins.push_back(std::move(origin));
    }
    return Source(std::move(client), cache_folder(cache_base), refresh,
        origin_of(endpoints.github_api), std::move(origins), clock);
}

// With the clock at 10'000, a copy stamped 8'201 is 1'799 seconds old and fresh, while 8'200 is
// not. A stamp ahead of the clock is accepted up to 10'300 and refused from 10'301.
bool Source::fresh(const Envelope& copy) const
{
    auto now = unix_seconds(*m_clock);
    // A clock before 1970 gives no usable age, so the copy is taken as it is.
    if (now < 0)
        return true;
    auto fetched = copy.fetched_at;
    // The stamps are unsigned, so the larger one must be on the left of each subtraction, or the
    // difference would wrap to a huge number.
    if (fetched > std::uint64_t(now))
        return fetched - std::uint64_t(now) <= std::uint64_t(clock_skew.count());
    return std::uint64_t(now) - fetched < std::uint64_t(freshness.count());
}

Result<Envelope> Source::get(const util::url::Url& address) const
{
    if (address.scheme() != "https" || std::ranges::find(m_origins, address.origin()) == m_origins.end())
        return fail(unsupported_address);
    auto file = cache_file(m_folder, address.href());
    // Read even when a refresh is asked for, because this copy is the fallback if the request
    // fails.
    auto copy = read_copy(file);
    if (copy && !m_refresh && fresh(*copy))
        return std::move(copy).value();
    auto fetched = fetch(address);
    if (fetched) {
        store_copy(m_folder, file, *fetched);
        return fetched;
    }
    if (!copy)
        return fetched;
    // The marks go on the returned answer only. The file is left as it was, so a later call tries
    // the network again.
    copy->stale = true;
    copy->warning = fetched.error();
    return std::move(copy).value();
}

Result<Envelope> Source::fetch(const util::url::Url& address) const
{
    util::http::Request request { .url = address.href() };
    if (address.origin() == m_github_origin)
        request.headers
            = { { "Accept", "application/vnd.github+json" }, { "X-GitHub-Api-Version", "2022-11-28" } };
    else
        request.headers = { { "Accept", "application/json" } };
    auto response = m_client.send(request);
    if (!response)
        return fail(response.error().timed_out() ? timed_out : unreachable);
    // The status is judged before the body, so an error page that is too long or not JSON still
    // reports its status.
    if (response->status < 200 || response->status > 299)
        return fail(status_text(response->status));
    // Must come before parsing: a body cut in the middle would otherwise be reported as invalid
    // JSON instead of too large.
    if (response->truncated)
        return fail(too_large);
    auto data = util::json::read_text<nlohmann::json>(response->body);
    if (!data)
        return fail(not_json);
    auto now = unix_seconds(*m_clock);
    // A negative time is stored as 0, since the cast to unsigned would turn it into a date far in
    // the future.
    return Envelope { util::json::Ordered(*data), now < 0 ? 0 : std::uint64_t(now), false, std::nullopt };
}

} // namespace quv::source
