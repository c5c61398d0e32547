#include "core/config_edit/json_document.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fmt/format.h>

#include "core/config_edit/escapes.h"
#include "util/json/depth.h"
#include "util/text/utf8.h"

namespace quv::core::config_edit {

namespace {

// Longer integers may leave the range of the plain value; shorter ones never do.
constexpr std::size_t always_in_range_digits = 18;

// Where the plain run of a string's text that starts at `at` ends: at a
// quote, a backslash, a control character or the end of the text. Most of a
// large agent file is text in strings, so it is looked at sixteen bytes at a
// time where the processor compares that many at once, else eight.
// `non_ascii` is set when the run holds a byte above 0x7F.
std::size_t plain_run_end(std::string_view text, std::size_t at, bool& non_ascii)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i highest_control = _mm_set1_epi8(0x1F);
    while (at + sizeof(__m128i) <= text.size()) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        // A control byte is one that nothing above 0x1F exceeds.
        __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, highest_control), highest_control);
        __m128i stop = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
        auto stops = static_cast<unsigned>(_mm_movemask_epi8(stop));
        auto highs = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (stops != 0) {
            auto run = static_cast<unsigned>(std::countr_zero(stops));
            non_ascii |= (highs & ((1u << run) - 1)) != 0;
            return at + run;
        }
        non_ascii |= highs != 0;
        at += sizeof(__m128i);
    }
#else
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    // Whether any byte of the word is below `limit` (at most 0x80).
    auto any_below
        = [](std::uint64_t word, std::uint64_t limit) { return (word - ones * limit) & ~word & highs; };
    while (at + sizeof(std::uint64_t) <= text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (any_below(word ^ (ones * '"'), 1) | any_below(word ^ (ones * '\\'), 1) | any_below(word, 0x20))
            break;
        non_ascii |= (word & highs) != 0;
        at += sizeof word;
    }
#endif
    for (; at < text.size(); ++at) {
        auto c = static_cast<unsigned char>(text[at]);
        if (c == '"' || c == '\\' || c < 0x20)
            break;
        non_ascii |= c >= 0x80;
    }
    return at;
}

bool is_json_space(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Where the white space that starts at `at` ends. Between most two tokens
// there is none or one space; after a line break comes the indentation of
// a pretty-printed file, passed over eight spaces at a time.
std::size_t space_end(std::string_view text, std::size_t at)
{
    constexpr std::uint64_t eight_spaces = 0x2020202020202020ULL;
    while (at < text.size()) {
        char c = text[at];
        // Every byte above the space is something else.
        if (static_cast<unsigned char>(c) > ' ' || !is_json_space(c))
            return at;
        ++at;
        if (c != '\n')
            continue;
        for (std::uint64_t word = 0; at + sizeof word <= text.size(); at += sizeof word) {
            std::memcpy(&word, text.data() + at, sizeof word);
            if (word != eight_spaces)
                break;
        }
    }
    return at;
}

// The trailing half when `text` starts with a "\u" escape of one: the escape
// that completes a leading half just before it.
std::optional<char32_t> trailing_surrogate_escape(std::string_view text)
{
    if (text.size() < 6 || !text.starts_with("\\u"))
        return std::nullopt;
    auto unit = hex_value(text.substr(2, 4));
    if (!unit || !is_trailing_surrogate(*unit))
        return std::nullopt;
    return unit;
}

class Parser {
public:
    // Without a path every value is recorded; with one, only the objects on
    // it (see JsonDocument::outline).
    Parser(std::string_view text, JsonDialect dialect, const std::vector<std::string>* path)
        : m_text(text)
        , m_dialect(dialect)
        , m_path(path)
    {
    }

    Result<JsonNode> document()
    {
        // The agents that read strict JSON refuse a byte order mark; the
        // lenient dialect skips one.
        if (m_text.starts_with("\xEF\xBB\xBF")) {
            if (!allows_comments())
                return fail(error("unexpected byte order mark"));
            m_at = 3;
        }
        // Checked whole at once, so that no string needs a check of its own;
        // a text with a fault is checked string by string, which names the
        // string that holds it.
        m_all_utf8 = util::text::is_valid_utf8(m_text);
        QUV_TRY(skip_trivia());
        if (m_at >= m_text.size())
            return fail(error("EOF while parsing a value"));
        JsonNode root;
        QUV_TRY(value(0, true, &root));
        QUV_TRY(skip_trivia());
        if (m_at < m_text.size())
            return fail(error("trailing characters"));
        return root;
    }

private:
    std::string error(std::string_view what) const
    {
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < m_at && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return fmt::format("{} at line {} column {}", what, line, column);
    }

    bool allows_comments() const { return m_dialect == JsonDialect::with_comments; }

    // Called between every two tokens: white space is passed here, and only
    // a slash goes on to the comments.
    Status skip_trivia()
    {
        m_at = space_end(m_text, m_at);
        if (m_at + 1 < m_text.size() && m_text[m_at] == '/')
            return skip_comments();
        return {};
    }

    Status skip_comments()
    {
        while (m_at < m_text.size()) {
            char c = m_text[m_at];
            if (is_json_space(c)) {
                m_at = space_end(m_text, m_at);
                continue;
            }
            if (c != '/' || m_at + 1 >= m_text.size())
                return {};
            char next = m_text[m_at + 1];
            if (next != '/' && next != '*')
                return {};
            if (!allows_comments())
                return fail(error("comments are not allowed"));
            if (next == '/') {
                auto newline = m_text.find('\n', m_at);
                m_at = newline == std::string_view::npos ? m_text.size() : newline + 1;
                continue;
            }
            auto close = m_text.find("*/", m_at + 2);
            if (close == std::string_view::npos) {
                m_at = m_text.size();
                return fail(error("unterminated block comment"));
            }
            m_at = close + 2;
        }
        return {};
    }

    // Whether the contents of a value are recorded: with a path, only those
    // of an object on it (`on_path`: its parent object is on the path, and so
    // is its key).
    bool records(bool on_path, char opening) const { return !m_path || (on_path && opening == '{'); }

    // Whether the value of a member of an object on the path stays on it.
    bool stays_on_path(bool on_path, int depth, std::string_view key) const
    {
        return m_path && on_path && static_cast<std::size_t>(depth) < m_path->size()
            && key == (*m_path)[static_cast<std::size_t>(depth)];
    }

    // Reads one value. `out` receives its kind and range, and its contents
    // when they are recorded; a value inside an outlined one has no `out`
    // and is only checked, which keeps a large file's reading free of
    // allocations.
    Status value(int depth, bool on_path, JsonNode* out)
    {
        if (m_at >= m_text.size())
            return fail(error("EOF while parsing a value"));
        auto begin = m_at;
        char c = m_text[m_at];
        // The reader recurses once per level: the kit's one limit keeps it
        // off the end of the stack.
        if ((c == '{' || c == '[') && static_cast<std::size_t>(depth) >= util::json::max_depth)
            return fail(error(util::json::too_deep_text));
        auto kind = JsonNode::Kind::literal;
        bool record = out && records(on_path, c);
        if (c == '{') {
            kind = JsonNode::Kind::object;
            QUV_TRY(object(depth, on_path, record ? out : nullptr));
        } else if (c == '[') {
            kind = JsonNode::Kind::array;
            QUV_TRY(array(depth, record ? out : nullptr));
        } else if (c == '"') {
            kind = JsonNode::Kind::string;
            if (record)
                out->decoded = QUV_TRY(string());
            else
                QUV_TRY(skip_string());
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            kind = JsonNode::Kind::number;
            QUV_TRY(number());
        } else {
            QUV_TRY(literal());
        }
        if (out) {
            out->kind = kind;
            out->begin = begin;
            out->end = m_at;
            out->outlined = !record;
        }
        return {};
    }

    Status literal()
    {
        for (std::string_view word : { "true", "false", "null" }) {
            if (m_text.substr(m_at).starts_with(word)) {
                m_at += word.size();
                return {};
            }
        }
        return fail(error("expected value"));
    }

    // `out`: where the members go, or none to only check them.
    Status object(int depth, bool on_path, JsonNode* out)
    {
        ++m_at;
        QUV_TRY(skip_trivia());
        bool any = false;
        bool comma = false;
        while (true) {
            if (m_at >= m_text.size())
                return fail(error("EOF while parsing an object"));
            if (m_text[m_at] == '}') {
                if (any && !allows_comments() && comma)
                    return fail(error("trailing comma"));
                ++m_at;
                return {};
            }
            if (any && !comma)
                return fail(error("expected `,` or `}`"));
            if (m_text[m_at] != '"')
                return fail(error("key must be a string"));
            JsonMember member { .key_begin = m_at };
            if (out)
                member.key = QUV_TRY(string());
            else
                QUV_TRY(skip_string());
            member.key_end = m_at;
            QUV_TRY(skip_trivia());
            if (m_at >= m_text.size() || m_text[m_at] != ':')
                return fail(error("expected `:`"));
            ++m_at;
            QUV_TRY(skip_trivia());
            if (out)
                member.value.emplace_back();
            QUV_TRY(value(
                depth + 1, stays_on_path(on_path, depth, member.key), out ? &member.value.front() : nullptr));
            QUV_TRY(skip_trivia());
            any = true;
            comma = m_at < m_text.size() && m_text[m_at] == ',';
            if (comma) {
                member.comma = m_at;
                ++m_at;
                QUV_TRY(skip_trivia());
            }
            if (out)
                out->members.push_back(std::move(member));
        }
    }

    // `out`: where the elements go, or none to only check them.
    Status array(int depth, JsonNode* out)
    {
        ++m_at;
        QUV_TRY(skip_trivia());
        bool separated = true;
        bool trailing_comma = false;
        while (true) {
            if (m_at >= m_text.size())
                return fail(error("EOF while parsing a list"));
            if (m_text[m_at] == ']') {
                if (trailing_comma && !allows_comments())
                    return fail(error("trailing comma"));
                ++m_at;
                return {};
            }
            if (!separated)
                return fail(error("expected `,` or `]`"));
            if (out)
                out->elements.emplace_back();
            QUV_TRY(value(depth + 1, false, out ? &out->elements.back() : nullptr));
            QUV_TRY(skip_trivia());
            separated = m_at < m_text.size() && m_text[m_at] == ',';
            trailing_comma = separated;
            if (separated) {
                ++m_at;
                QUV_TRY(skip_trivia());
            }
        }
    }

    Status number()
    {
        auto begin = m_at;
        auto digits = [this] {
            auto start = m_at;
            while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
                ++m_at;
            return m_at - start;
        };
        if (m_text[m_at] == '-')
            ++m_at;
        auto first = m_at;
        auto integer = digits();
        if (integer == 0)
            return fail(error("invalid number"));
        if (integer > 1 && m_text[first] == '0')
            return fail(error("invalid number"));
        bool fraction_or_exponent = false;
        if (m_at < m_text.size() && m_text[m_at] == '.') {
            ++m_at;
            fraction_or_exponent = true;
            if (digits() == 0)
                return fail(error("invalid number"));
        }
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            fraction_or_exponent = true;
            if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-'))
                ++m_at;
            if (digits() == 0)
                return fail(error("invalid number"));
        }
        if (fraction_or_exponent || integer > always_in_range_digits) {
            auto parsed = nlohmann::json::parse(m_text.substr(begin, m_at - begin), nullptr, false);
            if (parsed.is_discarded())
                return fail(error("number out of range"));
        }
        return {};
    }

    // Reads the escape after a backslash and appends what it stands for to
    // `out` when there is one.
    Status escape(std::string* out)
    {
        if (m_at >= m_text.size())
            return fail(error("EOF while parsing a string"));
        char letter = m_text[m_at++];
        if (auto plain = letter == '/' ? std::optional<char>('/') : short_escape(letter)) {
            if (out)
                out->push_back(*plain);
            return {};
        }
        if (letter != 'u')
            return fail(error("invalid escape"));
        char32_t code_point = QUV_TRY(hex4());
        if (is_leading_surrogate(code_point)) {
            if (auto low = trailing_surrogate_escape(m_text.substr(m_at))) {
                m_at += 6;
                code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
            }
        }
        // Node's writer spells a string cut inside a character as a lone
        // half of a surrogate pair, which the grammar allows and the agents
        // read; its value is the replacement character, and its text stays
        // as written.
        if (is_surrogate(code_point))
            code_point = util::text::replacement_character;
        if (out)
            util::text::append_utf8(*out, code_point);
        return {};
    }

    Result<char32_t> hex4()
    {
        if (m_at + 4 > m_text.size())
            return fail(error("EOF while parsing a string"));
        auto value = hex_value(m_text.substr(m_at, 4));
        m_at += 4;
        if (!value)
            return fail(error("invalid escape"));
        return *value;
    }

    // Checks a string as `string` does without decoding it. Escapes are
    // ASCII and decode to whole characters, so the decoded text is valid
    // UTF-8 exactly when the raw text is.
    Status skip_string()
    {
        auto body = m_at + 1;
        ++m_at;
        bool non_ascii = false;
        while (true) {
            m_at = plain_run_end(m_text, m_at, non_ascii);
            if (m_at >= m_text.size())
                return fail(error("EOF while parsing a string"));
            char c = m_text[m_at];
            if (c == '"')
                break;
            if (static_cast<unsigned char>(c) < 0x20)
                return fail(error("control character (\\u0000-\\u001F) found while parsing a string"));
            ++m_at;
            QUV_TRY(escape(nullptr));
        }
        auto raw = m_text.substr(body, m_at - body);
        ++m_at;
        if (non_ascii && !m_all_utf8 && !util::text::is_valid_utf8(raw))
            return fail(error("invalid unicode code point"));
        return {};
    }

    Result<std::string> string()
    {
        ++m_at;
        std::string out;
        while (true) {
            if (m_at >= m_text.size())
                return fail(error("EOF while parsing a string"));
            char c = m_text[m_at];
            if (c == '"') {
                ++m_at;
                break;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return fail(error("control character (\\u0000-\\u001F) found while parsing a string"));
            if (c != '\\') {
                out.push_back(c);
                ++m_at;
                continue;
            }
            ++m_at;
            QUV_TRY(escape(&out));
        }
        if (!m_all_utf8 && !util::text::is_valid_utf8(out))
            return fail(error("invalid unicode code point"));
        return out;
    }

    std::string_view m_text;
    JsonDialect m_dialect;
    const std::vector<std::string>* m_path;
    std::size_t m_at { 0 };
    bool m_all_utf8 { false };
};

} // namespace

std::optional<std::size_t> JsonNode::find_member(std::string_view key) const
{
    for (auto i = members.size(); i > 0; --i) {
        if (members[i - 1].key == key)
            return i - 1;
    }
    return std::nullopt;
}

MemberList JsonNode::member_list() const
{
    MemberList list { .open = begin, .close = end - 1 };
    for (const auto& member : members)
        list.members.push_back({ member.key_begin, member.value.front().end, member.comma });
    return list;
}

Result<JsonDocument> JsonDocument::parse(std::string_view text, JsonDialect dialect)
{
    auto root = QUV_TRY(Parser(text, dialect, nullptr).document());
    auto owned = std::make_shared<const std::string>(text);
    std::string_view view = *owned;
    return JsonDocument(std::move(owned), view, dialect, std::move(root));
}

Result<JsonDocument> JsonDocument::outline(
    std::string_view text, JsonDialect dialect, const std::vector<std::string>& path)
{
    auto root = QUV_TRY(Parser(text, dialect, &path).document());
    return JsonDocument(nullptr, text, dialect, std::move(root));
}

nlohmann::json JsonDocument::value_of(const JsonNode& node) const
{
    std::string_view text = m_text;
    if (node.outlined) {
        // The text was read once already, so it reads again.
        auto full = parse(text_of(node), m_dialect);
        return full ? full->value() : nlohmann::json();
    }
    switch (node.kind) {
    case JsonNode::Kind::object: {
        auto out = nlohmann::json::object();
        for (const auto& member : node.members)
            out[member.key] = value_of(member.value.front());
        return out;
    }
    case JsonNode::Kind::array: {
        auto out = nlohmann::json::array();
        for (const auto& element : node.elements)
            out.push_back(value_of(element));
        return out;
    }
    case JsonNode::Kind::string:
        return node.decoded;
    case JsonNode::Kind::number:
    case JsonNode::Kind::literal:
        return nlohmann::json::parse(text.substr(node.begin, node.end - node.begin), nullptr, false);
    }
    return nullptr;
}

const JsonNode* JsonDocument::object_at(const std::vector<std::string>& path) const
{
    const JsonNode* node = &m_root;
    for (const auto& key : path) {
        if (node->kind != JsonNode::Kind::object || node->outlined)
            return nullptr;
        auto index = node->find_member(key);
        if (!index)
            return nullptr;
        node = &node->member_value(*index);
    }
    return node->kind == JsonNode::Kind::object && !node->outlined ? node : nullptr;
}

} // namespace quv::core::config_edit
