/*
 * Checks a paid submission and encodes it as the JSON text to upload. `build` runs the checks in a
 * fixed order and returns the first failure, so a caller learns of one bad field at a time. It
 * takes the submission by value because file contents and the category are moved out of it. The
 * checks are linked by the cleaned agent list, since a claimed score must name an agent that
 * `clean_agents` kept. The size of the whole text is tested last, once everything is encoded.
 */
#include "site/upload/build.h"

#include "site/client/checks.h"
#include "site/client/site_client.h"
#include "site/upload/checks.h"
#include "util/crypto/base64.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace quv::site::upload {

namespace {

using error::SiteError;
using nlohmann::json;

template<typename T> using Checked = Result<T, SiteError>;

constexpr std::size_t max_agent_bytes = 40;
constexpr std::size_t max_files = 40;
constexpr std::size_t max_images = 4;
constexpr std::size_t max_data_url_bytes = 533'400;
constexpr std::size_t max_notes = 3;
constexpr std::string_view base64_marker = ";base64,";
constexpr std::string_view default_category = "diger";

SiteError invalid(std::string_view code, std::string_view field)
{
    return SiteError::invalid(code, field);
}

bool is_agent_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

Checked<void> check_price(std::int64_t price)
{
    // Leaves the ten prices 10, 20 and so on up to 100; 15 is in range but fails on the remainder.
    if (price < 10 || price > 100 || price % 10 != 0)
        return fail(invalid("price", "price"));
    return {};
}

// Trimmed and lower-cased; the first occurrence of each kept, in order.
Checked<std::vector<std::string>> clean_agents(const std::vector<std::string>& agents)
{
    if (agents.empty())
        return fail(invalid("required", "agents"));
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (const auto& agent : agents) {
        // Cleaning comes before the comparison, so "A-1" and "a-1 " count as one agent. An entry
        // that is blank after trimming fails the whole list; it is not skipped.
        auto cleaned = util::text::to_lower(util::text::trim(agent));
        if (cleaned.empty() || cleaned.size() > max_agent_bytes
            || !std::all_of(cleaned.begin(), cleaned.end(), is_agent_char))
            return fail(invalid("gecersiz", "agents"));
        // `insert` copies the name into the set and reports whether it was new, which leaves
        // `cleaned` free to be moved into the list.
        if (seen.insert(cleaned).second)
            kept.push_back(std::move(cleaned));
    }
    return kept;
}

// Carries the path of the file at fault as an extra detail, which the plain `invalid` has no room
// for.
SiteError file_error(std::string_view code, const std::string& path)
{
    return SiteError::validation(std::string(code), "files", json { { "path", path } });
}

// The files with their normalised paths, their contents moved in.
Checked<json> check_files(std::vector<UploadFile>& files)
{
    if (files.size() > max_files)
        return fail(invalid("too-many-files", "files"));
    // All paths are normalised before the first comparison, so two spellings that come out the
    // same are caught as duplicates.
    for (auto& file : files)
        file.path = normalise_path(file.path);
    if (files.empty())
        return fail(invalid("missing-skill-md", "files"));
    // Holds views into the paths of `files`, so no path may change while the set is in use. The
    // moves below come after the last lookup.
    std::set<std::string_view> seen;
    std::size_t total = 0;
    for (const auto& file : files) {
        if (!path_allowed(file.path))
            return fail(file_error("bad-path", file.path));
        if (!seen.insert(file.path).second)
            return fail(file_error("duplicate-path", file.path));
        if (file.content.size() > max_file_bytes)
            return fail(file_error("file-too-large", file.path));
        total += file.content.size();
    }
    // Compared only after the loop, so a fault in a single file is reported ahead of the total.
    if (total > max_files_bytes)
        return fail(invalid("files-too-large", "files"));
    if (std::none_of(files.begin(), files.end(), [](const UploadFile& file) { return is_skill_md(file.path); }))
        return fail(invalid("missing-skill-md", "files"));
    json out = json::array();
    // Runs once every check has passed, because the moves strip the submission's files of their
    // contents and paths. The two pairs form one object for each file.
    for (auto& file : files)
        out.push_back({ { "content", std::move(file.content) }, { "path", std::move(file.path) } });
    return out;
}

// The picture as a data URL of the type its bytes show.
Checked<std::string> check_image(const UploadImage& image, const std::string& field)
{
    const auto& data_url = image.data_url;
    // Bounds the encoded text before any decoding is done; the decoded bytes have a limit of their
    // own below.
    if (data_url.size() > max_data_url_bytes)
        return fail(invalid("image-too-large", field));
    auto marker = data_url.find(base64_marker);
    if (marker == std::string::npos)
        return fail(invalid("image-format", field));
    auto bytes = util::crypto::base64_decode(
        util::text::trim(std::string_view(data_url).substr(marker + base64_marker.size())));
    if (!bytes)
        return fail(invalid("image-format", field));
    if (bytes->size() > max_picture_bytes)
        return fail(invalid("image-too-large", field));
    auto type = sniff_picture(*bytes);
    if (!type)
        return fail(invalid("image-format", field));
    // Encoded again from the decoded bytes, so whatever stood before the marker is discarded. A
    // picture labelled as one type but recognised by `sniff_picture` as another goes out under the
    // recognised one.
    return fmt::format("data:{}{}{}", *type, base64_marker, util::crypto::base64_encode(*bytes));
}

Checked<json> check_images(const std::vector<UploadImage>& images)
{
    if (images.size() > max_images)
        return fail(invalid("too-many-images", "images"));
    json out = json::array();
    // The index becomes part of the field name, so a fault in the second picture is reported under
    // "images.1".
    for (std::size_t index = 0; index < images.size(); ++index)
        out.push_back(QUV_TRY(check_image(images[index], fmt::format("images.{}", index))));
    return out;
}

// The trimmed link, or the empty text when there is none.
Checked<std::string> check_video(const std::optional<std::string>& video)
{
    // Both branches give a view, either into `video` or an empty one. A link that is blank after
    // trimming therefore passes as no video.
    auto link = video ? util::text::trim(*video) : std::string_view();
    if (!link.empty() && !youtube_video_id(link))
        return fail(invalid("video", "video"));
    return std::string(link);
}

Checked<json> check_claims(const std::optional<Claims>& claims, const std::vector<std::string>& agents)
{
    // Without claims both members are still present, as an empty array and an empty object.
    json out = { { "notes", json::array() }, { "scores", json::object() } };
    if (!claims)
        return out;
    for (const auto& [agent, score] : claims->scores) {
        // Names are compared exactly, and the keys here are not trimmed or lower-cased: with "foo"
        // in the list, a score for "Foo" fails. The bounds 0 and 100 are themselves allowed.
        if (std::find(agents.begin(), agents.end(), agent) == agents.end() || score < 0 || score > 100)
            return fail(invalid("claims", "claims"));
        out["scores"][agent] = score;
    }
    if (claims->notes.size() > max_notes)
        return fail(invalid("claims", "claims"));
    // A note that fails is reported under `claims` without its position.
    for (const auto& note : claims->notes)
        out["notes"].push_back(QUV_TRY(client::text(note, 3, 90, "claims")));
    return out;
}

} // namespace

Result<std::string, SiteError> build(PaidSubmission submission)
{
    auto title = QUV_TRY(client::text(submission.title, 3, 60, "title"));
    auto summary = QUV_TRY(client::text(submission.summary, 10, 200, "summary"));
    QUV_TRY(check_price(submission.price));
    auto agents = QUV_TRY(clean_agents(submission.agents));
    auto files = QUV_TRY(check_files(submission.files));
    auto images = QUV_TRY(check_images(submission.images));
    auto video = QUV_TRY(check_video(submission.video));
    auto claims = QUV_TRY(check_claims(submission.claims, agents));

    json body = json::object();
    // Moved only now, since `check_claims` had to read the list first.
    body["agents"] = std::move(agents);
    // The default applies only when the category is absent; an empty one is kept as sent.
    body["category"] = submission.category ? std::move(*submission.category) : std::string(default_category);
    body["claims"] = std::move(claims);
    body["files"] = std::move(files);
    body["images"] = std::move(images);
    body["price"] = submission.price;
    body["summary"] = std::move(summary);
    body["title"] = std::move(title);
    body["video"] = std::move(video);
    std::string text;
    try {
        // `dump` throws on text that is not valid UTF-8. The catch turns that into an internal
        // error result, so the exception does not reach the caller.
        text = body.dump();
    } catch (const json::exception& failure) {
        return fail(SiteError::internal("encode", failure.what()));
    }
    // Measured on the encoded text, which can be longer than its parts: a line break in a file
    // takes two bytes once escaped.
    if (text.size() > client::product_body_cap)
        return fail(SiteError::of(error::Kind::TooLarge));
    return text;
}

} // namespace quv::site::upload
