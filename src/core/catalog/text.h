#pragma once

// One text field of a catalog record, in 12 bytes aligned to 4, so that a
// record of many texts packs them without padding. Read from the catalog
// compiled into the program, a text is a view of its bytes, which live as
// long as the program: the thousands of catalog items then cost no copy of
// their texts. Any other text (read from a document, set by code) owns a
// copy of its bytes. Copies of an owning text are deep, so an item stays a
// plain value either way.
//
// Not for texts that change piece by piece: build those as `std::string`
// and assign the result.

#include <compare>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "core/catalog/held_bytes.h"
#include "util/json/cursor.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::core {

class Text : private HeldBytes {
public:
    // The longest text; a longer one is refused as the standard containers
    // refuse one past their largest size.
    static constexpr std::size_t longest = largest_count;

    Text() = default;
    // A copy of `text`.
    Text(std::string_view text);
    Text(const std::string& text)
        : Text(std::string_view(text))
    {
    }
    Text(const char* text)
        : Text(std::string_view(text))
    {
    }
    // A view of bytes that outlive every copy of the text (the compiled-in
    // documents).
    [[nodiscard]] static Text lasting(std::string_view text)
    {
        return Text(HeldBytes::lasting(text.data(), text.size()));
    }

    Text(const Text& other)
        : HeldBytes(other.copy(other.size()))
    {
    }
    Text(Text&& other) noexcept = default;
    Text& operator=(const Text& other)
    {
        if (this != &other)
            *this = Text(other);
        return *this;
    }
    Text& operator=(Text&& other) noexcept = default;
    ~Text() = default;

    [[nodiscard]] std::string_view view() const { return { data(), size() }; }
    // Callers read a text as either kind of string.
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    [[nodiscard]] std::string str() const { return std::string(view()); }
    [[nodiscard]] const char* data() const { return bytes(); }
    [[nodiscard]] std::size_t size() const { return count(); }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] const char* begin() const { return data(); }
    [[nodiscard]] const char* end() const { return data() + size(); }
    [[nodiscard]] bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }
    [[nodiscard]] bool ends_with(std::string_view suffix) const { return view().ends_with(suffix); }
    [[nodiscard]] std::size_t find(std::string_view part, std::size_t from = 0) const
    {
        return view().find(part, from);
    }
    [[nodiscard]] std::size_t find(char c, std::size_t from = 0) const { return view().find(c, from); }
    [[nodiscard]] std::size_t rfind(char c) const { return view().rfind(c); }
    // A string, as a standard string's part is.
    [[nodiscard]] std::string substr(std::size_t from, std::size_t count = std::string_view::npos) const
    {
        return std::string(view().substr(from, count));
    }
    // Whether the text holds a copy of its own (and so costs heap).
    using HeldBytes::owns;

    friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
    friend std::strong_ordering operator<=>(const Text& a, std::string_view b)
    {
        return a.view().compare(b) <=> 0;
    }

    friend std::string operator+(const Text& a, const Text& b) { return a.str().append(b.view()); }
    template<typename Other>
    requires(std::convertible_to<const Other&, std::string_view> && !std::same_as<Other, Text>)
    friend std::string operator+(const Text& a, const Other& b)
    {
        return a.str().append(std::string_view(b));
    }
    template<typename Other>
    requires(std::convertible_to<const Other&, std::string_view> && !std::same_as<Other, Text>)
    friend std::string operator+(const Other& a, const Text& b)
    {
        return std::string(std::string_view(a)).append(b.view());
    }

    // Written to any stream as the text it holds.
    template<typename Stream>
    requires requires(Stream& out, std::string_view text) { out << text; }
    friend Stream& operator<<(Stream& out, const Text& text)
    {
        out << text.view();
        return out;
    }

private:
    explicit Text(HeldBytes bytes)
        : HeldBytes(std::move(bytes))
    {
    }
};

[[nodiscard]] Status read_value(util::json::Value& value, Text& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const Text& text);

} // namespace quv::core

// Formatted as the text it holds.
template<> struct fmt::formatter<quv::core::Text> : fmt::formatter<std::string_view> {
    auto format(const quv::core::Text& text, fmt::format_context& context) const
    {
        return fmt::formatter<std::string_view>::format(text.view(), context);
    }
};

// A text and a standard string meet as views, so that the range algorithms
// compare them (`std::ranges::find(names, item.name)`).
template<template<typename> typename TQual, template<typename> typename UQual>
struct std::basic_common_reference<quv::core::Text, std::string, TQual, UQual> {
    using type = std::string_view;
};
template<template<typename> typename TQual, template<typename> typename UQual>
struct std::basic_common_reference<std::string, quv::core::Text, TQual, UQual> {
    using type = std::string_view;
};
