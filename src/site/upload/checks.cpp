/*
 * Judges a paid upload's file paths, picture bytes and video link with plain text and byte tests
 * that share no state. A path goes through normalise_path first, because path_allowed refuses
 * backslashes and outer spaces; it then cuts the path at each slash and lets segment_allowed judge
 * the pieces. A video link is parsed as a URL, its host picks where the id is looked for, and one
 * last test of length and alphabet covers both hosts.
 */
#include "site/upload/checks.h"

#include "util/text/unicode.h"
#include "util/url/percent.h"
#include "util/url/url.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quv::site::upload {

namespace {

constexpr std::size_t max_path = 160;
constexpr std::size_t video_id_length = 11;
constexpr std::string_view youtube_host = "youtube.com";
constexpr std::string_view youtube_short_host = "youtu.be";

constexpr std::array<std::string_view, 4> device_names = { "con", "prn", "aux", "nul" };

bool is_path_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '-';
}

bool is_id_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// "con", "prn", "aux", "nul", "com1"-"com9" and "lpt1"-"lpt9", in any case,
// before the first ".".
bool is_device_name(std::string_view segment)
{
    // Without a dot, find gives npos and the whole segment is the stem. "NUL.tar.gz" has the stem
    // "nul" and is a device name, while "console" is not.
    auto stem = util::text::to_ascii_lower(segment.substr(0, segment.find('.')));
    if (std::find(device_names.begin(), device_names.end(), stem) != device_names.end())
        return true;
    // The size test comes before stem[3] is read, and it also lets "com10" through, whose stem has
    // five characters.
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1'
        && stem[3] <= '9';
}

bool segment_allowed(std::string_view segment)
{
    // Refusing the empty segment is what rules out a leading, trailing or doubled slash in the
    // whole path.
    return !segment.empty() && segment != "." && segment != ".." && !segment.ends_with('.')
        && std::all_of(segment.begin(), segment.end(), is_path_char) && !is_device_name(segment);
}

std::string_view last_segment(std::string_view path)
{
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool starts_with_bytes(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view expected)
{
    // This must come first: the comparison below reads from bytes.begin() + offset without a bound
    // of its own.
    if (bytes.size() < offset + expected.size())
        return false;
    // The cast matters where char is signed: '\x89' would otherwise be negative and never equal
    // the byte 0x89.
    return std::equal(expected.begin(), expected.end(), bytes.begin() + offset,
        [](char want, std::uint8_t have) { return static_cast<std::uint8_t>(want) == have; });
}

std::string_view without_labels(std::string_view host, std::string_view label)
{
    while (host.starts_with(label))
        host.remove_prefix(label.size());
    return host;
}

// The percent-decoded value of the first query pair whose name is exactly
// "v".
std::optional<std::string> v_parameter(std::string_view query)
{
    while (!query.empty()) {
        auto end = query.find('&');
        auto pair = query.substr(0, end);
        auto equals = pair.find('=');
        // A pair without "=" is its own name, so a bare "v" matches too and hands empty text to
        // the decoder. In "a=1&v=x&v=y" the answer is "x".
        if (pair.substr(0, equals) == "v")
            return util::url::percent_decode(equals == std::string_view::npos ? "" : pair.substr(equals + 1));
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<std::string> id_on_main_host(const util::url::Url& url)
{
    // The "v" parameter wins over the path, even when its value turns out not to be a valid id.
    if (url.query())
        if (auto v = v_parameter(*url.query()))
            return v;
    auto path = url.pathname();
    for (std::string_view prefix : { "/shorts/", "/embed/" })
        if (path.starts_with(prefix)) {
            // Cuts at the next slash, so "/shorts/ID/more" gives "ID".
            auto rest = std::string_view(path).substr(prefix.size());
            return std::string(rest.substr(0, rest.find('/')));
        }
    return std::nullopt;
}

} // namespace

std::string normalise_path(std::string_view path)
{
    auto trimmed = util::text::trim(path);
    // "././a\b.md" loses both prefixes here and becomes "a/b.md" below.
    while (trimmed.starts_with("./"))
        trimmed.remove_prefix(2);
    std::string out(trimmed);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool path_allowed(std::string_view path)
{
    if (path.empty() || path.size() > max_path)
        return false;
    // Each turn drops one segment and its slash. For "a/" the second turn sees an empty rest,
    // which segment_allowed refuses.
    while (true) {
        auto slash = path.find('/');
        if (!segment_allowed(path.substr(0, slash)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        path.remove_prefix(slash + 1);
    }
}

bool is_skill_md(std::string_view path)
{
    return util::text::to_ascii_lower(last_segment(path)) == "skill.md";
}

std::optional<std::string_view> sniff_picture(std::span<const std::uint8_t> bytes)
{
    // A PNG opens with an 8-byte signature, then a chunk length of 4 bytes, which puts the name
    // "IHDR" at offset 12. That first chunk takes 25 bytes in all, hence at least 33.
    if (bytes.size() >= 33 && starts_with_bytes(bytes, 0, "\x89PNG\r\n\x1a\n") && starts_with_bytes(bytes, 12, "IHDR"))
        return "image/png";
    // Keeps bytes.size() - 2 below from wrapping round on an empty or one-byte input.
    if (bytes.size() <= 3)
        return std::nullopt;
    // Both ends are tested, so a JPEG cut short or with bytes after its end marker is not
    // recognised.
    if (starts_with_bytes(bytes, 0, "\xFF\xD8\xFF") && starts_with_bytes(bytes, bytes.size() - 2, "\xFF\xD9"))
        return "image/jpeg";
    // "WEBPVP8" covers bytes 8 to 14; byte 15 completes the chunk name as "VP8 ", "VP8L" or
    // "VP8X".
    if (bytes.size() >= 20 && starts_with_bytes(bytes, 0, "RIFF") && starts_with_bytes(bytes, 8, "WEBPVP8")
        && (bytes[15] == ' ' || bytes[15] == 'L' || bytes[15] == 'X'))
        return "image/webp";
    return std::nullopt;
}

std::optional<std::string> youtube_video_id(std::string_view link)
{
    auto url = util::url::Url::parse(link);
    if (!url)
        return std::nullopt;
    auto host = without_labels(without_labels(url->hostname(), "www."), "m.");
    std::optional<std::string> id;
    if (host == youtube_host)
        id = id_on_main_host(*url);
    else if (host == youtube_short_host) {
        auto path = std::string_view(url->pathname());
        while (path.starts_with('/'))
            path.remove_prefix(1);
        // The whole rest of the path is taken; a further slash in it fails the alphabet test
        // below.
        if (!path.empty())
            id = std::string(path);
    }
    if (!id || id->size() != video_id_length || !std::all_of(id->begin(), id->end(), is_id_char))
        return std::nullopt;
    return id;
}

} // namespace quv::site::upload
