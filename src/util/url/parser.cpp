// The WHATWG basic URL parser, cut down to the special schemes http and https
// (no state override, no file or opaque-path states).

#include <string>
#include <string_view>

#include "util/text/unicode.h"
#include "util/text/utf8.h"
#include "util/url/percent.h"
#include "util/url/url.h"

namespace quv::util::url {
namespace {

// The states receive bytes as 0 to 255, so -1 cannot be mistaken for one, not even for a zero byte
// in the input.
constexpr int end_of_input = -1;

constexpr const char* relative_without_base = "relative URL without a base";
constexpr const char* empty_host = "empty host";
constexpr const char* invalid_port = "invalid port number";

enum class State {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Port,
    PathStart,
    Path,
    Query,
    Fragment,
};

bool is_ascii_alpha(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(int c)
{
    return c >= '0' && c <= '9';
}
bool is_slash(int c)
{
    return c == '/' || c == '\\';
}
bool ends_authority(int c)
{
    return c == end_of_input || is_slash(c) || c == '?' || c == '#';
}

// Two answers are enough: scheme() refuses other schemes, and a relative URL takes its scheme from
// a base that was parsed here too.
std::uint16_t default_port(std::string_view scheme)
{
    return scheme == "https" ? 443 : 80;
}

// Leading and trailing C0 controls and spaces go, tabs and newlines go
// everywhere; bad UTF-8 reads as U+FFFD, which is then percent-encoded.
std::string preprocess(std::string_view raw)
{
    std::string text = text::lossy_utf8(raw);
    std::size_t start = 0;
    // Where char is signed, a UTF-8 byte of 0x80 or more would be negative without the cast, pass
    // the test and be cut off.
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= 0x20)
        ++start;
    std::size_t end = text.size();
    while (end > start && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;
    std::string out;
    out.reserve(end - start);
    for (std::size_t i = start; i < end; ++i) {
        if (text[i] != '\t' && text[i] != '\n' && text[i] != '\r')
            out += text[i];
    }
    return out;
}

bool is_single_dot(std::string_view segment)
{
    return segment == "." || text::to_ascii_lower(segment) == "%2e";
}

// The path encoding that ran before leaves "." and "%" alone, so the escaped spellings still match
// here: "%2E." lowers to ".."'s form "%2e.".
bool is_double_dot(std::string_view segment)
{
    std::string lower = text::to_ascii_lower(segment);
    return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

} // namespace

// A state machine over the bytes of the preprocessed input. Each step() sees one character, may
// write a finished part into m_url and may choose another state, while m_buffer collects the part
// being read. An object is good for one run(), which moves m_url out. The class stands outside the
// unnamed namespace because Url's friend declaration names it in quv::util::url.
class Parser {
public:
    Parser(std::string input, const Url* base)
        : m_input(std::move(input))
        , m_base(base)
    {
    }

    Result<Url> run()
    {
        // A state may step the pointer back to read a character again, so
        // the end is reached only when the pointer rests on it after a step.
        while (true) {
            QUV_TRY(step(at(m_pointer)));
            // The comparison must be signed: after a step back from index 0 the pointer is -1,
            // which as an unsigned value would lie past the end and stop the loop early.
            if (m_pointer >= static_cast<std::ptrdiff_t>(m_input.size()))
                return std::move(m_url);
            ++m_pointer;
        }
    }

private:
    int at(std::ptrdiff_t index) const
    {
        if (index < 0 || index >= static_cast<std::ptrdiff_t>(m_input.size()))
            return end_of_input;
        return static_cast<unsigned char>(m_input[index]);
    }
    int next() const { return at(m_pointer + 1); }

    // Switches state and hands the current character to the new state.
    void reread_in(State state)
    {
        m_state = state;
        // run() adds one after the step, so this lands on the same character again.
        --m_pointer;
    }

    // "?" opens an empty query, "#" an empty fragment; answers whether `c` was either.
    bool open_query_or_fragment(int c)
    {
        if (c == '?') {
            m_url.m_query = std::string();
            m_state = State::Query;
            return true;
        }
        if (c == '#') {
            m_url.m_fragment = std::string();
            m_state = State::Fragment;
            return true;
        }
        return false;
    }

    // Needs a base. The relative states that call this are entered only where m_base is known not
    // to be null.
    void take_base_authority()
    {
        m_url.m_username = m_base->m_username;
        m_url.m_password = m_base->m_password;
        m_url.m_host = m_base->m_host;
        m_url.m_port = m_base->m_port;
    }

    // At the root there is nothing to drop, so "/../a" comes out as "/a".
    void shorten_path()
    {
        if (!m_url.m_path.empty())
            m_url.m_path.pop_back();
    }

    Status step(int c)
    {
        switch (m_state) {
        case State::SchemeStart:
            if (is_ascii_alpha(c)) {
                // Setting bit 0x20 lower-cases an ASCII letter: 'H' is 0x48 and becomes 0x68.
                m_buffer += static_cast<char>(c | 0x20);
                m_state = State::Scheme;
            } else {
                reread_in(State::NoScheme);
            }
            return {};
        case State::Scheme:
            return scheme(c);
        case State::NoScheme:
            if (m_base == nullptr)
                return fail(relative_without_base);
            reread_in(State::Relative);
            return {};
        case State::SpecialRelativeOrAuthority:
            if (c == '/' && next() == '/') {
                m_state = State::SpecialAuthorityIgnoreSlashes;
                ++m_pointer;
            } else {
                reread_in(State::Relative);
            }
            return {};
        case State::Relative:
            relative(c);
            return {};
        case State::RelativeSlash:
            if (is_slash(c)) {
                m_state = State::SpecialAuthorityIgnoreSlashes;
            } else {
                take_base_authority();
                reread_in(State::Path);
            }
            return {};
        case State::SpecialAuthoritySlashes:
            m_state = State::SpecialAuthorityIgnoreSlashes;
            if (c == '/' && next() == '/')
                ++m_pointer;
            else
                --m_pointer;
            return {};
        case State::SpecialAuthorityIgnoreSlashes:
            if (!is_slash(c)) {
                reread_in(State::Authority);
            }
            return {};
        case State::Authority:
            return authority(c);
        case State::Host:
            return host(c);
        case State::Port:
            return port(c);
        case State::PathStart:
            m_state = State::Path;
            if (!is_slash(c))
                --m_pointer;
            return {};
        case State::Path:
            path(c);
            return {};
        case State::Query:
            query(c);
            return {};
        case State::Fragment:
            // The end has no byte in m_input to encode. The fragment itself was created by
            // open_query_or_fragment(), the only way into this state.
            if (c != end_of_input)
                append_percent_encoded(
                    *m_url.m_fragment, std::string_view(&m_input[m_pointer], 1), EncodeSet::Fragment);
            return {};
        }
        return {};
    }

    // Collects the scheme in lower case up to ":". Any other character, or the end, means that
    // there was no scheme, and the whole input is read again as a relative URL.
    Status scheme(int c)
    {
        if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
            m_buffer += static_cast<char>(is_ascii_alpha(c) ? c | 0x20 : c);
            return {};
        }
        if (c == ':') {
            if (m_buffer != "http" && m_buffer != "https")
                return fail(std::string(unsupported_scheme_error));
            m_url.m_scheme = std::move(m_buffer);
            // A moved-from string has an unspecified value, so this is what hands the next state
            // an empty buffer.
            m_buffer.clear();
            if (m_base != nullptr && m_base->m_scheme == m_url.m_scheme)
                m_state = State::SpecialRelativeOrAuthority;
            else
                m_state = State::SpecialAuthoritySlashes;
            return {};
        }
        m_buffer.clear();
        m_state = State::NoScheme;
        // Not 0, because run() adds one before the next step.
        m_pointer = -1;
        return {};
    }

    // Keeps the base's parts up to the first one the input replaces: "?q" keeps the path, "#f" the
    // path and the query, and an empty input drops just the base's fragment.
    void relative(int c)
    {
        m_url.m_scheme = m_base->m_scheme;
        if (is_slash(c)) {
            m_state = State::RelativeSlash;
            return;
        }
        take_base_authority();
        m_url.m_path = m_base->m_path;
        m_url.m_query = m_base->m_query;
        if (!open_query_or_fragment(c) && c != end_of_input) {
            // A new path discards the base's query and last segment: "c" against "/a/b?q" gives
            // "/a/c".
            m_url.m_query.reset();
            shorten_path();
            reread_in(State::Path);
        }
    }

    // Reads to the end of the authority before any host is parsed, since only the last "@" shows
    // where the host starts.
    Status authority(int c)
    {
        if (c == '@') {
            // The previous "@" was part of the credentials: "a@b@h" gives the user name "a%40b".
            // The Userinfo set leaves "%" out, so this escape is not encoded twice.
            if (m_at_sign_seen)
                m_buffer.insert(0, "%40");
            m_at_sign_seen = true;
            for (char byte : m_buffer) {
                // Only the first ":" separates; later ones go into the password as "%3A".
                if (byte == ':' && !m_password_token_seen) {
                    m_password_token_seen = true;
                    continue;
                }
                std::string& target = m_password_token_seen ? m_url.m_password : m_url.m_username;
                append_percent_encoded(target, std::string_view(&byte, 1), EncodeSet::Userinfo);
            }
            m_buffer.clear();
            return {};
        }
        if (ends_authority(c)) {
            if (m_at_sign_seen && m_buffer.empty())
                return fail(empty_host);
            m_pointer -= static_cast<std::ptrdiff_t>(m_buffer.size()) + 1;
            m_buffer.clear();
            m_state = State::Host;
            return {};
        }
        m_buffer += static_cast<char>(c);
        return {};
    }

    Status host(int c)
    {
        // Inside brackets the colons belong to an IPv6 address, as in "[::1]:8080", where only the
        // last one starts the port.
        if (c == ':' && !m_inside_brackets) {
            if (m_buffer.empty())
                return fail(empty_host);
            m_url.m_host = QUV_TRY(parse_host(m_buffer));
            m_buffer.clear();
            m_state = State::Port;
            return {};
        }
        if (ends_authority(c)) {
            --m_pointer;
            if (m_buffer.empty())
                return fail(empty_host);
            m_url.m_host = QUV_TRY(parse_host(m_buffer));
            m_buffer.clear();
            m_state = State::PathStart;
            return {};
        }
        if (c == '[')
            m_inside_brackets = true;
        if (c == ']')
            m_inside_brackets = false;
        m_buffer += static_cast<char>(c);
        return {};
    }

    Status port(int c)
    {
        if (is_ascii_digit(c)) {
            m_buffer += static_cast<char>(c);
            return {};
        }
        if (!ends_authority(c))
            return fail(invalid_port);
        if (!m_buffer.empty()) {
            std::uint32_t value = 0;
            for (char digit : m_buffer) {
                value = value * 10 + static_cast<std::uint32_t>(digit - '0');
                // Testing after each digit keeps the value at 655359 or less, so a long run of
                // digits cannot overflow. Leading zeros add nothing: "0080" is 80.
                if (value > 65535)
                    return fail(invalid_port);
            }
            // 443 is dropped for https but kept for http, so href() is the same whether or not the
            // default port was written.
            if (value == default_port(m_url.m_scheme))
                m_url.m_port.reset();
            else
                m_url.m_port = static_cast<std::uint16_t>(value);
            m_buffer.clear();
        }
        reread_in(State::PathStart);
        return {};
    }

    void path(int c)
    {
        if (c == end_of_input || is_slash(c) || c == '?' || c == '#') {
            if (is_double_dot(m_buffer)) {
                shorten_path();
                // A dot segment at the end of the path leaves an empty one behind, which keeps the
                // slash: "/a/b/.." becomes "/a/", but "/a/b/../c" becomes "/a/c".
                if (!is_slash(c))
                    m_url.m_path.emplace_back();
            } else if (is_single_dot(m_buffer)) {
                if (!is_slash(c))
                    m_url.m_path.emplace_back();
            } else {
                m_url.m_path.push_back(std::move(m_buffer));
            }
            m_buffer.clear();
            open_query_or_fragment(c);
            return;
        }
        // The Path set does not hold "%", so escapes already in the input stay as written.
        append_percent_encoded(m_buffer, std::string_view(&m_input[m_pointer], 1), EncodeSet::Path);
    }

    void query(int c)
    {
        if (c == '#' || c == end_of_input) {
            append_percent_encoded(*m_url.m_query, m_buffer, EncodeSet::SpecialQuery);
            m_buffer.clear();
            open_query_or_fragment(c);
            return;
        }
        m_buffer += static_cast<char>(c);
    }

    std::string m_input;
    const Url* m_base;
    Url m_url;
    State m_state = State::SchemeStart;
    // Signed, as it rests on -1 between a step back from the first character and the next
    // increment.
    std::ptrdiff_t m_pointer = 0;
    // Each state that fills it empties it before handing over, so the next one starts with
    // nothing.
    std::string m_buffer;
    bool m_at_sign_seen = false;
    bool m_password_token_seen = false;
    bool m_inside_brackets = false;
};

Result<Url> Url::parse(std::string_view input)
{
    return Parser(preprocess(input), nullptr).run();
}

Result<Url> Url::parse(std::string_view input, const Url& base)
{
    // The parser keeps just a pointer to the base, which is enough because run() ends before this
    // call returns.
    return Parser(preprocess(input), &base).run();
}

std::optional<std::string> scheme_of(std::string_view input)
{
    // The same clean-up as in parse(), so both see the scheme start at the same character.
    std::string text = preprocess(input);
    if (text.empty() || !is_ascii_alpha(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    for (std::size_t i = 1; i < text.size(); ++i) {
        int c = static_cast<unsigned char>(text[i]);
        if (c == ':')
            return text::to_ascii_lower(text.substr(0, i));
        if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace quv::util::url
