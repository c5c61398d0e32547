#pragma once

// A JSON text read with the byte range of every value, member and comma, so
// that an editor can change one member and keep the rest of the file as its
// author wrote it. Reads strict JSON or JSON with comments ("//", "/* */"),
// trailing commas and a leading byte order mark, as OpenCode and others
// accept. Either takes an escape of a lone surrogate half, as the agents'
// own reader does, and decodes it to U+FFFD.
//
// An agent's file can hold hundreds of megabytes the editor never changes
// (its project history): an outline checks the whole text but records only
// the members of the objects on one path, and refers to the text instead of
// copying it.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config_edit/member_list.h"
#include "util/result/result.h"

namespace quv::core::config_edit {

enum class JsonDialect {
    strict,
    with_comments, // comments and trailing commas
};

struct JsonNode;

struct JsonMember {
    std::string key; // decoded
    std::size_t key_begin { 0 };
    std::size_t key_end { 0 };
    std::optional<std::size_t> comma;
    std::vector<JsonNode> value; // exactly one node; a vector keeps the type complete
};

struct JsonNode {
    enum class Kind { object, array, string, number, literal };
    Kind kind { Kind::literal };
    std::size_t begin { 0 };
    std::size_t end { 0 };
    // Off an outline's path only the kind and the range are kept: members,
    // elements and decoded text stay empty.
    bool outlined { false };
    std::vector<JsonMember> members; // objects, in text order (a key may repeat)
    std::vector<JsonNode> elements; // arrays
    std::string decoded; // strings

    [[nodiscard]] const JsonNode& member_value(std::size_t index) const
    {
        return members[index].value.front();
    }
    // The last member of that key: readers let a repeated key's last value count.
    [[nodiscard]] std::optional<std::size_t> find_member(std::string_view key) const;
    [[nodiscard]] MemberList member_list() const;
};

class JsonDocument {
public:
    // Fails with a description of the first fault and its line and column.
    [[nodiscard]] static Result<JsonDocument> parse(std::string_view text, JsonDialect dialect);

    // Checks the whole text as `parse` does, but records the members only of
    // the root and of the objects reached from it by following `path` (each
    // key in turn, at every member of that key); every other value is
    // outlined. The document refers to `text`, which must outlive it.
    [[nodiscard]] static Result<JsonDocument> outline(
        std::string_view text, JsonDialect dialect, const std::vector<std::string>& path);

    [[nodiscard]] std::string_view text() const { return m_text; }
    [[nodiscard]] const JsonNode& root() const { return m_root; }

    // The plain value of a node; of a repeated key the last value counts. An
    // outlined node is read again from its text.
    [[nodiscard]] nlohmann::json value_of(const JsonNode& node) const;
    [[nodiscard]] nlohmann::json value() const { return value_of(m_root); }

    // The text of a node as it stands in the document.
    [[nodiscard]] std::string_view text_of(const JsonNode& node) const
    {
        return m_text.substr(node.begin, node.end - node.begin);
    }

    // The object reached by following the keys from the root (each step the
    // last member of that key), or none when a step is missing, no object or
    // outlined.
    [[nodiscard]] const JsonNode* object_at(const std::vector<std::string>& path) const;

private:
    JsonDocument(
        std::shared_ptr<const std::string> owned, std::string_view text, JsonDialect dialect, JsonNode root)
        : m_owned(std::move(owned))
        , m_text(text)
        , m_dialect(dialect)
        , m_root(std::move(root))
    {
    }

    // Set when the document holds its own copy of the text; a shared
    // pointer keeps the bytes where `m_text` points when the document moves.
    std::shared_ptr<const std::string> m_owned;
    std::string_view m_text;
    JsonDialect m_dialect;
    JsonNode m_root;
};

} // namespace quv::core::config_edit
