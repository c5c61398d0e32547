/*
 * Walks a TOML text once from left to right and records where each statement lies, as byte offsets
 * into that text. scan_toml hands the text to a Scanner, whose parsing methods share the position
 * m_at: the methods for values start on the first character and leave m_at just past the last.
 * document() loops over the lines, while value() recurses through arrays and inline tables. The
 * first failure ends the scan, and no partial list is returned. toml_key and toml_string go the
 * other way and write plain text as TOML.
 */
#include "core/config_edit/toml_scan.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/config_edit/escapes.h"
#include "util/text/utf8.h"

namespace quv::core::config_edit {

namespace {

// Nested values recurse on the call stack, so a long run of opening brackets must be cut off. A
// top-level value has depth 0; depth 256 is still accepted and 257 is refused.
constexpr int max_depth = 256;

// ASCII only, whatever the locale; a key with any byte above 0x7F has to be quoted.
bool is_bare_key_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

class Scanner {
public:
    explicit Scanner(std::string_view text)
        : m_text(text)
    {
    }

    Result<std::vector<TomlStatement>> document()
    {
        std::vector<TomlStatement> statements;
        if (m_text.starts_with("\xEF\xBB\xBF"))
            m_at = 3;
        while (true) {
            // The range of the first line starts at 0, so it covers a byte order mark. No later
            // line can begin at 3, since ending the first one consumes at least one more byte.
            auto line_begin = m_at == 3 && m_text.starts_with("\xEF\xBB\xBF") ? std::size_t { 0 } : m_at;
            skip_blanks();
            if (m_at >= m_text.size())
                break;
            char c = m_text[m_at];
            // Blank and comment lines give no statement, so the ranges can have gaps: "[a]\n\nb =
            // 1\n" yields a header at 0 to 4 and a pair at 5 to 11.
            if (c == '\n' || c == '\r' || c == '#') {
                QUV_TRY(finish_line());
                continue;
            }
            TomlStatement statement { .line_begin = line_begin };
            if (c == '[') {
                // The two brackets must touch. `[ [a]]` is taken as a table header and then fails,
                // because a bracket cannot start a key.
                bool array = peek(1) == '[';
                m_at += array ? 2 : 1;
                statement.kind
                    = array ? TomlStatement::Kind::array_header : TomlStatement::Kind::table_header;
                statement.path = QUV_TRY(key());
                skip_blanks();
                std::string_view close = array ? "]]" : "]";
                if (!m_text.substr(m_at).starts_with(close))
                    return fail(error("expected the end of a table header"));
                m_at += close.size();
            } else {
                auto pair = QUV_TRY(key_value(0));
                // Copied before the pair is moved into the statement on the next line.
                statement.path = pair.key;
                statement.pair.push_back(std::move(pair));
            }
            QUV_TRY(finish_line());
            statement.line_end = m_at;
            statements.push_back(std::move(statement));
        }
        return statements;
    }

private:
    // Counts the line breaks before m_at, so the cost is paid only on failure. The second bound is
    // needed because a backslash at the very end of a multi-line string moves m_at past the text.
    std::string error(std::string_view what) const
    {
        std::size_t line = 1;
        for (std::size_t i = 0; i < m_at && i < m_text.size(); ++i)
            line += m_text[i] == '\n' ? 1 : 0;
        return fmt::format("{} at line {}", what, line);
    }

    // Gives NUL past the end, which matches none of the characters the callers test for, so they
    // need no bounds check.
    char peek(std::size_t ahead) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }

    void skip_blanks()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
            ++m_at;
    }

    // Blanks, line breaks and comments, as arrays allow between values.
    void skip_space_and_comments()
    {
        while (m_at < m_text.size()) {
            char c = m_text[m_at];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++m_at;
            } else if (c == '#') {
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    ++m_at;
            } else {
                break;
            }
        }
    }

    // Accepts blanks, a comment and then LF, CRLF or the end of the text. Anything else after a
    // statement is an error, a lone CR included.
    Status finish_line()
    {
        skip_blanks();
        if (m_at < m_text.size() && m_text[m_at] == '#') {
            // Stops at CR as well, so that the CRLF test below sees both characters.
            while (m_at < m_text.size() && m_text[m_at] != '\n' && m_text[m_at] != '\r')
                ++m_at;
        }
        if (m_at >= m_text.size())
            return {};
        if (m_text[m_at] == '\n') {
            ++m_at;
            return {};
        }
        if (m_text[m_at] == '\r' && peek(1) == '\n') {
            m_at += 2;
            return {};
        }
        return fail(error("expected the end of the line"));
    }

    // Reads a dotted key: `a . "b.c"` gives the two parts `a` and `b.c`. Blanks after the last
    // part are consumed too, so callers can test the next character at once.
    Result<std::vector<std::string>> key()
    {
        std::vector<std::string> parts;
        while (true) {
            skip_blanks();
            parts.push_back(QUV_TRY(simple_key()));
            skip_blanks();
            if (peek(0) != '.')
                return parts;
            ++m_at;
        }
    }

    Result<std::string> simple_key()
    {
        char c = peek(0);
        if (c == '"')
            return basic_string();
        if (c == '\'')
            return literal_string();
        auto begin = m_at;
        while (m_at < m_text.size() && is_bare_key_char(m_text[m_at]))
            ++m_at;
        if (begin == m_at)
            return fail(error("expected a key"));
        return std::string(m_text.substr(begin, m_at - begin));
    }

    Result<TomlPair> key_value(int depth)
    {
        // Callers have skipped the blanks before the key, so this is the offset of its first
        // character.
        TomlPair pair { .key_begin = m_at };
        pair.key = QUV_TRY(key());
        if (peek(0) != '=')
            return fail(error("expected `=`"));
        ++m_at;
        // Skips no line breaks: a value has to start on the line of its `=`, otherwise value()
        // finds nothing and fails.
        skip_blanks();
        pair.value.push_back(QUV_TRY(value(depth)));
        return pair;
    }

    Result<TomlValue> value(int depth)
    {
        if (depth > max_depth)
            return fail(error("nesting too deep"));
        TomlValue value { .begin = m_at };
        char c = peek(0);
        if (c == '"' || c == '\'') {
            // Two quotes followed by anything else are an empty string; only a third one opens a
            // multi-line string. The decoded text is dropped below, as just the end position
            // matters here.
            bool triple = peek(1) == c && peek(2) == c;
            if (triple)
                QUV_TRY(multi_line_string(c));
            else if (c == '"')
                QUV_TRY(basic_string());
            else
                QUV_TRY(literal_string());
        } else if (c == '[') {
            QUV_TRY(array(depth));
        } else if (c == '{') {
            value.inline_table = true;
            value.members = QUV_TRY(inline_table(depth));
        } else {
            // Numbers, booleans and dates run up to a delimiter. Inner blanks stay, because a date
            // and its time may be separated by one.
            while (m_at < m_text.size()) {
                char d = m_text[m_at];
                if (d == ',' || d == ']' || d == '}' || d == '#' || d == '\n' || d == '\r')
                    break;
                ++m_at;
            }
            // Takes back the blanks before the delimiter: for `1979-05-27 07:32:00 # x` the value
            // is 19 bytes long.
            while (m_at > value.begin && (m_text[m_at - 1] == ' ' || m_text[m_at - 1] == '\t'))
                --m_at;
            if (m_at == value.begin)
                return fail(error("expected a value"));
        }
        value.end = m_at;
        return value;
    }

    Status array(int depth)
    {
        ++m_at;
        while (true) {
            skip_space_and_comments();
            if (m_at >= m_text.size())
                return fail(error("unterminated array"));
            // Tested before each value, which admits both `[]` and a comma after the last value.
            if (m_text[m_at] == ']') {
                ++m_at;
                return {};
            }
            QUV_TRY(value(depth + 1));
            skip_space_and_comments();
            if (peek(0) == ',') {
                ++m_at;
            } else if (peek(0) != ']') {
                return fail(error("expected `,` or `]`"));
            }
        }
    }

    Result<std::vector<TomlPair>> inline_table(int depth)
    {
        std::vector<TomlPair> members;
        ++m_at;
        while (true) {
            skip_space_and_comments();
            if (m_at >= m_text.size())
                return fail(error("unterminated inline table"));
            if (m_text[m_at] == '}') {
                ++m_at;
                return members;
            }
            // Only the last member may lack a comma, so a member without one must be followed by
            // the closing brace. A comma after the last member is accepted.
            if (!members.empty() && !members.back().comma)
                return fail(error("expected `,` or `}`"));
            auto pair = QUV_TRY(key_value(depth + 1));
            skip_space_and_comments();
            if (peek(0) == ',') {
                pair.comma = m_at;
                ++m_at;
            }
            members.push_back(std::move(pair));
        }
    }

    Result<std::string> basic_string()
    {
        ++m_at;
        std::string out;
        while (true) {
            // Checked before each character, so a string cannot run on into the next line.
            if (m_at >= m_text.size() || m_text[m_at] == '\n')
                return fail(error("unterminated string"));
            char c = m_text[m_at++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (m_at >= m_text.size())
                return fail(error("unterminated string"));
            char escape = m_text[m_at++];
            if (auto plain = short_escape(escape)) {
                out.push_back(*plain);
                continue;
            }
            switch (escape) {
            case 'e':
                out.push_back('\x1B');
                break;
            case 'u':
            case 'U': {
                std::size_t digits = escape == 'u' ? 4 : 8;
                // Keeps the substring at its full 4 or 8 digits; a shorter one could be read as a
                // smaller number.
                if (m_at + digits > m_text.size())
                    return fail(error("unterminated string"));
                auto value = hex_value(m_text.substr(m_at, digits));
                m_at += digits;
                if (!value)
                    return fail(error("invalid escape"));
                auto code_point = *value;
                if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
                    return fail(error("invalid escape"));
                util::text::append_utf8(out, code_point);
                break;
            }
            default:
                return fail(error("invalid escape"));
            }
        }
    }

    Result<std::string> literal_string()
    {
        ++m_at;
        // Whichever comes first decides: a quote ends the string, a line break means it was never
        // closed. Backslashes have no special meaning here.
        auto close = m_text.find_first_of("'\n", m_at);
        if (close == std::string_view::npos || m_text[close] != '\'')
            return fail(error("unterminated string"));
        std::string out(m_text.substr(m_at, close - m_at));
        m_at = close + 1;
        return out;
    }

    // A closing delimiter may be preceded by up to two quotes of the content,
    // so the string ends with the last three of the run of quotes.
    Status multi_line_string(char quote)
    {
        m_at += 3;
        while (m_at < m_text.size()) {
            char c = m_text[m_at];
            // Steps over the escaped character, so that `\"` does not count towards a closing
            // delimiter. Strings in single quotes have no escapes.
            if (c == '\\' && quote == '"') {
                m_at += 2;
                continue;
            }
            if (c == quote && peek(1) == quote && peek(2) == quote) {
                // The run is at most five, two quotes of content and three that close. A sixth is
                // left for the caller, which then fails on it.
                std::size_t run = 3;
                while (run < 5 && peek(run) == quote)
                    ++run;
                m_at += run;
                return {};
            }
            ++m_at;
        }
        return fail(error("unterminated multi-line string"));
    }

    // Not owned; the text must outlive the scanner. The statements hold offsets and copied keys,
    // so they do not depend on it.
    std::string_view m_text;
    std::size_t m_at { 0 };
};

} // namespace

// Valid only for inline tables, where begin is the opening brace and end - 1 the closing one. For
// `{ a = 1, b = 2 }` at offset 0, open is 0 and close 15; the first member spans 2 to 7 with its
// comma at 7, the second 9 to 14 with none.
MemberList TomlValue::member_list() const
{
    MemberList list { .open = begin, .close = end - 1 };
    for (const auto& member : members)
        list.members.push_back({ member.key_begin, member.value.front().end, member.comma });
    return list;
}

Result<std::vector<TomlStatement>> scan_toml(std::string_view text)
{
    return Scanner(text).document();
}

// An empty key is quoted, as a bare key needs at least one character. `a.b` is quoted as well, or
// its dot would split it into two parts.
std::string toml_key(std::string_view key)
{
    bool bare = !key.empty();
    for (char c : key)
        bare = bare && is_bare_key_char(c);
    return bare ? std::string(key) : toml_string(key);
}

// Bytes that are not valid UTF-8 become the replacement character instead of making dump() throw.
// Other non-ASCII text is written as it is.
std::string toml_string(std::string_view text)
{
    // A TOML basic string escapes like a JSON string, and DEL as well.
    auto json
        = nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    for (char c : json) {
        if (c == 0x7F)
            out += "\\u007F";
        else
            out.push_back(c);
    }
    return out;
}

} // namespace quv::core::config_edit
