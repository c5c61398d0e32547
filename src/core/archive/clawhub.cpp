/*
 * Asks the skills registry for a current version and a package, and checks that package against
 * what was asked for and what was installed before. The lookup folds its failures after the first
 * progress message into one text, while the download keeps separate texts for refusal, size and
 * connection. Both requests go through the same client, whose body cap matches the download sink's
 * limit. The free functions work on bytes and strings already in memory and need no client.
 */
#include "core/archive/clawhub.h"

#include <fmt/format.h>

#include "core/archive/archive_limits.h"
#include "core/archive/download_sink.h"
#include "core/archive/zip_reader.h"
#include "util/json/read.h"
#include "util/text/utf8.h"
#include "util/url/url.h"

namespace quv::core {

using namespace std::chrono_literals;

namespace {

bool ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool ascii_alphanumeric(char c)
{
    return ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The type tests come first because get throws on a value that is not a string; a missing or
// mistyped member therefore reads as none.
std::optional<std::string> string_member(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

} // namespace

Result<Clawhub> Clawhub::create(const util::http::Endpoints& endpoints)
{
    // The parsed form supplies only the host name for messages; requests are built from the
    // endpoint text itself.
    auto base = QUV_TRY(util::url::Url::parse(endpoints.skills_registry));
    auto client = QUV_TRY(util::http::Client::create({
        .user_agent = "quvskills-desktop/0.4",
        .total_timeout = 120s,
        .low_speed = util::http::stall_limit,
        .body_cap = archive_limits::registry_package_bytes,
        .ca_file = endpoints.ca_file,
    }));
    return Clawhub(std::move(client), endpoints.skills_registry, base.hostname());
}

Result<std::string> Clawhub::latest_version(
    std::string_view owner, std::string_view slug, const ProgressSink& progress) const
{
    progress("download", fmt::format("Sürüm bilgisi {} üzerinden okunuyor", m_host), 0, std::nullopt);
    auto no_version = [this] {
        return fail(fmt::format(
            "[clawhub-no-version] {} sürüm bilgisi okunamadı; sabit sürüm olmadan kurulum yapılmaz.",
            m_host));
    };
    auto url = util::url::Url::parse(m_base + "/api/v1/skills");
    if (!url)
        return no_version();
    url->push_path_segment(slug);
    url->append_query_pair("owner", owner);

    auto response = m_client.send({ .url = url->href() });
    // An HTTP error still arrives as a response, so the status needs its own test, and a truncated
    // body is turned down before any parsing.
    if (!response || response->status >= 400 || response->truncated)
        return no_version();
    auto document = util::json::read_text<nlohmann::json>(response->body);
    if (!document)
        return no_version();
    // The object test is repeated below because a list or a bare value has no member to look up;
    // it ends as no version instead of going on.
    auto latest = document->is_object() ? document->find("latestVersion") : document->end();
    if (!document->is_object() || latest == document->end())
        return no_version();
    auto version = string_member(*latest, "version");
    // The text later becomes part of a pin key, so its form is checked before it leaves this
    // method.
    if (!version || !checked_clawhub_version(*version))
        return no_version();
    return *version;
}

Result<ClawhubPackage> Clawhub::fetch_package(
    std::string_view owner, std::string_view slug, const ProgressSink& progress) const
{
    // The request names the skill but no version, so the registry may serve a newer package than
    // the one looked up. check_clawhub_meta_version compares the two.
    auto url = QUV_TRY(util::url::Url::parse(m_base + "/api/v1/download"));
    url.append_query_pair("slug", slug);
    url.append_query_pair("owner", owner);
    progress("download", fmt::format("Skill arşivi {} üzerinden indiriliyor", m_host), 0, std::nullopt);

    DownloadSink sink(archive_limits::registry_package_bytes,
        [this](int status) { return fmt::format("{} indirmeyi reddetti ({}).", m_host, status); });
    auto response = m_client.send({ .url = url.href() }, sink);
    if (!response) {
        // A Stopped failure carries a message that is passed on unchanged; the other kinds are
        // replaced by one connection text.
        if (response.error().kind == util::http::FailureKind::Stopped)
            return fail(std::move(response).error().message);
        return fail(fmt::format("{}'ye ulaşılamadı. İnternet bağlantını kontrol et.", m_host));
    }
    // The sink compares only an announced length with the limit, so a body that came without one
    // is refused through this flag.
    if (response->truncated)
        return fail(archive_too_large);

    // The bytes are moved out of the sink, so the size reported next is taken from the package.
    ClawhubPackage package { std::move(sink.bytes()), sink.announced() };
    progress("extract", "Skill dosyaları doğrulanıyor", package.bytes.size(), package.announced_length);
    return package;
}

// "1.2.0-beta+3" passes, while "v1.2.0" fails on its first character and "1.2/3" on the slash. As
// "/" and "@" are excluded, a checked version cannot add a separator to the pin key.
std::optional<std::string> checked_clawhub_version(std::string_view text)
{
    if (text.empty() || text.size() > 64 || !ascii_digit(text.front()))
        return std::nullopt;
    for (char c : text) {
        if (!ascii_alphanumeric(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    return std::string(text);
}

std::string clawhub_pin_key(std::string_view owner, std::string_view slug, std::string_view version)
{
    return fmt::format("clawhub:{}/{}@{}", owner, slug, version);
}

std::optional<std::string> clawhub_meta_version(std::string_view package)
{
    auto reader = ZipReader::open(package);
    if (!reader)
        return std::nullopt;
    // Entries are taken in archive order and the first one named exactly "_meta.json" decides, so
    // a file such as "a/_meta.json" is passed over. If that first one cannot be read or parsed,
    // the search ends without trying a later one.
    for (std::uint64_t index = 0; index < reader->entry_count(); ++index) {
        auto entry = reader->next_entry();
        if (!entry)
            return std::nullopt;
        if (entry->name != "_meta.json")
            continue;
        auto text = reader->read(*entry, archive_limits::meta_file_bytes);
        if (!text || !util::text::is_valid_utf8(*text))
            return std::nullopt;
        auto document = util::json::read_text<nlohmann::json>(*text);
        if (!document)
            return std::nullopt;
        return string_member(*document, "version");
    }
    return std::nullopt;
}

Status check_clawhub_meta_version(std::string_view package, std::string_view expected_version)
{
    auto named = clawhub_meta_version(package);
    // Only a version that was read and differs is refused; none at all passes this check.
    if (named && *named != expected_version)
        return fail("[clawhub-hash-changed] İndirilen arşiv beklenen sürüm değil; kurulum durduruldu.");
    return {};
}

Status check_clawhub_pin(
    const std::map<std::string, std::string>& pins, const std::string& pin_key, std::string_view digest)
{
    auto pinned = pins.find(pin_key);
    // A key without a pin passes, as a first install has nothing to compare with. The comparison
    // is of exact text, so both digests must be written in the same form.
    if (pinned != pins.end() && pinned->second != digest)
        return fail(
            "[clawhub-hash-changed] Bu sürümün arşivi ilk kurulumdakinden farklı; kurulum durduruldu.");
    return {};
}

} // namespace quv::core
