#include "core/config_edit/json_document.h"

#include <fmt/format.h>

#include "core/config_edit/escapes.h"
#include "util/json/depth.h"
#include "util/text/utf8.h"

namespace quv::core::config_edit {

namespace {

class Parser {
public:
    Parser(std::string_view text, JsonDialect dialect)
        : m_text(text)
        , m_dialect(dialect)
    {
    }

    Result<JsonNode> document()
    {
        if (m_text.starts_with("\xEF\xBB\xBF"))
            m_at = 3;
        QUV_TRY(skip_trivia());
        if (m_at >= m_text.size())
            return fail(error("EOF while parsing a value"));
        auto root = QUV_TRY(value(0));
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

    Status skip_trivia()
    {
        while (m_at < m_text.size()) {
            char c = m_text[m_at];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++m_at;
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

    Result<JsonNode> value(int depth)
    {
        if (m_at >= m_text.size())
            return fail(error("EOF while parsing a value"));
        char c = m_text[m_at];
        // The reader recurses once per level: the kit's one limit keeps it
        // off the end of the stack.
        if ((c == '{' || c == '[') && static_cast<std::size_t>(depth) >= util::json::max_depth)
            return fail(error(util::json::too_deep_text));
        if (c == '{')
            return object(depth);
        if (c == '[')
            return array(depth);
        if (c == '"') {
            JsonNode node { .kind = JsonNode::Kind::string, .begin = m_at };
            node.decoded = QUV_TRY(string());
            node.end = m_at;
            return node;
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return number();
        for (std::string_view word : { "true", "false", "null" }) {
            if (m_text.substr(m_at).starts_with(word)) {
                JsonNode node { .kind = JsonNode::Kind::literal, .begin = m_at, .end = m_at + word.size() };
                m_at = node.end;
                return node;
            }
        }
        return fail(error("expected value"));
    }

    Result<JsonNode> object(int depth)
    {
        JsonNode node { .kind = JsonNode::Kind::object, .begin = m_at };
        ++m_at;
        QUV_TRY(skip_trivia());
        while (true) {
            if (m_at >= m_text.size())
                return fail(error("EOF while parsing an object"));
            if (m_text[m_at] == '}') {
                if (!node.members.empty() && !allows_comments() && node.members.back().comma)
                    return fail(error("trailing comma"));
                ++m_at;
                node.end = m_at;
                return node;
            }
            if (!node.members.empty() && !node.members.back().comma)
                return fail(error("expected `,` or `}`"));
            if (m_text[m_at] != '"')
                return fail(error("key must be a string"));
            JsonMember member { .key_begin = m_at };
            member.key = QUV_TRY(string());
            member.key_end = m_at;
            QUV_TRY(skip_trivia());
            if (m_at >= m_text.size() || m_text[m_at] != ':')
                return fail(error("expected `:`"));
            ++m_at;
            QUV_TRY(skip_trivia());
            member.value.push_back(QUV_TRY(value(depth + 1)));
            QUV_TRY(skip_trivia());
            if (m_at < m_text.size() && m_text[m_at] == ',') {
                member.comma = m_at;
                ++m_at;
                QUV_TRY(skip_trivia());
            }
            node.members.push_back(std::move(member));
        }
    }

    Result<JsonNode> array(int depth)
    {
        JsonNode node { .kind = JsonNode::Kind::array, .begin = m_at };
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
                node.end = m_at;
                return node;
            }
            if (!separated)
                return fail(error("expected `,` or `]`"));
            node.elements.push_back(QUV_TRY(value(depth + 1)));
            QUV_TRY(skip_trivia());
            separated = m_at < m_text.size() && m_text[m_at] == ',';
            trailing_comma = separated;
            if (separated) {
                ++m_at;
                QUV_TRY(skip_trivia());
            }
        }
    }

    Result<JsonNode> number()
    {
        JsonNode node { .kind = JsonNode::Kind::number, .begin = m_at };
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
        if (m_at < m_text.size() && m_text[m_at] == '.') {
            ++m_at;
            if (digits() == 0)
                return fail(error("invalid number"));
        }
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-'))
                ++m_at;
            if (digits() == 0)
                return fail(error("invalid number"));
        }
        node.end = m_at;
        auto parsed = nlohmann::json::parse(m_text.substr(node.begin, node.end - node.begin), nullptr, false);
        if (parsed.is_discarded())
            return fail(error("number out of range"));
        return node;
    }

    Result<unsigned> hex4()
    {
        if (m_at + 4 > m_text.size())
            return fail(error("EOF while parsing a string"));
        auto value = hex_value(m_text.substr(m_at, 4));
        m_at += 4;
        if (!value)
            return fail(error("invalid escape"));
        return static_cast<unsigned>(*value);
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
            if (m_at >= m_text.size())
                return fail(error("EOF while parsing a string"));
            char escape = m_text[m_at++];
            if (auto plain = short_escape(escape)) {
                out.push_back(*plain);
                continue;
            }
            switch (escape) {
            case '/':
                out.push_back('/');
                break;
            case 'u': {
                auto unit = QUV_TRY(hex4());
                char32_t code_point = unit;
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    return fail(error("lone trailing surrogate in hex escape"));
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    if (!m_text.substr(m_at).starts_with("\\u"))
                        return fail(error("lone leading surrogate in hex escape"));
                    m_at += 2;
                    auto low = QUV_TRY(hex4());
                    if (low < 0xDC00 || low > 0xDFFF)
                        return fail(error("lone leading surrogate in hex escape"));
                    code_point = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                util::text::append_utf8(out, code_point);
                break;
            }
            default:
                return fail(error("invalid escape"));
            }
        }
        if (!util::text::is_valid_utf8(out))
            return fail(error("invalid unicode code point"));
        return out;
    }

    std::string_view m_text;
    JsonDialect m_dialect;
    std::size_t m_at { 0 };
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
    auto root = QUV_TRY(Parser(text, dialect).document());
    return JsonDocument(std::string(text), std::move(root));
}

nlohmann::json JsonDocument::value_of(const JsonNode& node) const
{
    std::string_view text = m_text;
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
        if (node->kind != JsonNode::Kind::object)
            return nullptr;
        auto index = node->find_member(key);
        if (!index)
            return nullptr;
        node = &node->member_value(*index);
    }
    return node->kind == JsonNode::Kind::object ? node : nullptr;
}

} // namespace quv::core::config_edit
