#pragma once

// A text that may be missing, in the bytes of a `Text`: `std::optional`
// would add a word to every catalog item for its flag. A missing text is one
// with no bytes at all; a present empty text views a byte of the program, so
// the two stay apart. Otherwise it behaves as `std::optional<Text>`.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalog/text.h"
#include "util/json/cursor.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::core {

class OptionalText {
public:
    OptionalText() = default;
    OptionalText(std::nullopt_t) { }
    OptionalText(Text text);
    OptionalText(std::string_view text)
        : OptionalText(Text(text))
    {
    }
    OptionalText(const std::string& text)
        : OptionalText(Text(text))
    {
    }
    OptionalText(const char* text)
        : OptionalText(Text(text))
    {
    }

    [[nodiscard]] bool has_value() const { return m_text.data() != nullptr; }
    explicit operator bool() const { return has_value(); }
    // The text; only while there is one.
    const Text& operator*() const { return m_text; }
    const Text* operator->() const { return &m_text; }
    void reset() { m_text = Text(); }

    friend bool operator==(const OptionalText& a, const OptionalText& b)
    {
        if (!a || !b)
            return !a && !b;
        return *a == b->view();
    }
    // As for `std::optional`: never equal while missing.
    template<typename Other>
    requires(std::convertible_to<const Other&, std::string_view> && !std::same_as<Other, OptionalText>)
    friend bool operator==(const OptionalText& a, const Other& b)
    {
        return a && *a == std::string_view(b);
    }

private:
    Text m_text;
};

// null reads as none, as for `std::optional`.
[[nodiscard]] Status read_value(util::json::Value& value, OptionalText& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const OptionalText& text);

} // namespace quv::core
