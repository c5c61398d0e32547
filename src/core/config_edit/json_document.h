#pragma once

// A JSON text read with the byte range of every value, member and comma, so
// that an editor can change one member and keep the rest of the file as its
// author wrote it. Reads strict JSON or JSON with comments ("//", "/* */")
// and trailing commas, as OpenCode and others accept.

#include <cstddef>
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

    [[nodiscard]] const std::string& text() const { return m_text; }
    [[nodiscard]] const JsonNode& root() const { return m_root; }

    // The plain value of a node; of a repeated key the last value counts.
    [[nodiscard]] nlohmann::json value_of(const JsonNode& node) const;
    [[nodiscard]] nlohmann::json value() const { return value_of(m_root); }

    // The object reached by following the keys from the root (each step the
    // last member of that key), or none when a step is missing or no object.
    [[nodiscard]] const JsonNode* object_at(const std::vector<std::string>& path) const;

private:
    JsonDocument(std::string text, JsonNode root)
        : m_text(std::move(text))
        , m_root(std::move(root))
    {
    }

    std::string m_text;
    JsonNode m_root;
};

} // namespace quv::core::config_edit
