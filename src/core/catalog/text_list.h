#pragma once

// A short list of texts (an item's tags) in 12 bytes, read as a range of
// string views. Like `Text`, a list read from the catalog compiled into the
// program views its bytes, so that the thousands of catalog items cost no
// heap for their tags; any other list owns one block holding its texts.
// Copies of an owning list are deep.
//
// Both kinds read the same entries: each entry says how far after itself its
// text starts and how long the text is. Self-relative entries survive being
// copied as a block, and they let the compiled-in catalog carry its entries
// ready to view, since it cannot know the address it is loaded at.
//
// Not for lists that change often: each change rebuilds the block.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/catalog/held_bytes.h"
#include "util/json/cursor.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::core {

class TextList : private HeldBytes {
public:
    // Where an entry's text starts, counted in bytes from the entry itself,
    // and how long it is.
    struct Entry {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    class Iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::string_view;

        Iterator() = default;
        explicit Iterator(const char* entry)
            : m_entry(entry)
        {
        }

        std::string_view operator*() const;
        std::string_view operator[](difference_type n) const { return *(*this + n); }
        Iterator& operator++()
        {
            m_entry += sizeof(Entry);
            return *this;
        }
        Iterator operator++(int)
        {
            auto before = *this;
            ++*this;
            return before;
        }
        Iterator& operator--()
        {
            m_entry -= sizeof(Entry);
            return *this;
        }
        Iterator operator--(int)
        {
            auto before = *this;
            --*this;
            return before;
        }
        Iterator& operator+=(difference_type n)
        {
            m_entry += n * difference_type(sizeof(Entry));
            return *this;
        }
        Iterator& operator-=(difference_type n) { return *this += -n; }
        friend Iterator operator+(Iterator at, difference_type n) { return at += n; }
        friend Iterator operator+(difference_type n, Iterator at) { return at += n; }
        friend Iterator operator-(Iterator at, difference_type n) { return at -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b)
        {
            return (a.m_entry - b.m_entry) / difference_type(sizeof(Entry));
        }
        friend bool operator==(const Iterator&, const Iterator&) = default;
        friend auto operator<=>(const Iterator&, const Iterator&) = default;

    private:
        const char* m_entry = nullptr;
    };
    using iterator = Iterator;
    using const_iterator = Iterator;
    using value_type = std::string_view;

    TextList() = default;
    // Copies of these texts.
    TextList(std::span<const std::string_view> texts);
    TextList(std::initializer_list<std::string_view> texts);
    TextList(const std::vector<std::string>& texts);
    // A view of `count` entries laid out one after the other from `entries`,
    // which with their texts outlive every copy of the list (the compiled-in
    // catalog). The caller has checked that every entry's text lies within
    // those bytes.
    [[nodiscard]] static TextList lasting(const char* entries, std::size_t count)
    {
        return TextList(HeldBytes::lasting(entries, count));
    }

    TextList(const TextList& other);
    TextList(TextList&& other) noexcept = default;
    TextList& operator=(const TextList& other);
    TextList& operator=(TextList&& other) noexcept = default;
    ~TextList() = default;

    [[nodiscard]] Iterator begin() const { return Iterator(bytes()); }
    [[nodiscard]] Iterator end() const { return Iterator(bytes() + count() * sizeof(Entry)); }
    [[nodiscard]] std::size_t size() const { return count(); }
    [[nodiscard]] bool empty() const { return count() == 0; }
    [[nodiscard]] std::string_view operator[](std::size_t index) const
    {
        return begin()[std::ptrdiff_t(index)];
    }
    using HeldBytes::owns;

    // Rebuilds the block with `text` added at the end.
    void push_back(std::string_view text);

    friend bool operator==(const TextList& a, const TextList& b);
    friend bool operator==(const TextList& a, const std::vector<std::string>& b);

private:
    explicit TextList(HeldBytes bytes)
        : HeldBytes(std::move(bytes))
    {
    }
    // The size of an owned block: the entries, then the texts in list order.
    [[nodiscard]] std::size_t block_size() const;
};

// A JSON array of strings.
[[nodiscard]] Status read_value(util::json::Value& value, TextList& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const TextList& list);

} // namespace quv::core
