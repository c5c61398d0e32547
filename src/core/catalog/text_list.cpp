/*
 * Builds and reads one block of bytes: a row of fixed-size entries, then the texts they lead to.
 * The span constructor lays the block out; the constructors from other sequences, `push_back` and
 * `read_value` gather string views and go through it. Reading walks the entries, finding each text
 * by its offset from the entry's own place.
 */
#include "core/catalog/text_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/catalog/packed_bytes.h"
#include "util/json/read.h"

namespace quv::core {

namespace {

// An array element read as a view of the document being read, which the
// list then copies once into its block.
struct InPlaceText {
    std::string_view text;
};

Status read_value(util::json::Value& value, InPlaceText& out, util::json::Cursor& cursor)
{
    if (util::json::string_in_place(value, out.text))
        return fail(cursor.invalid_type(value, "a string"));
    return {};
}

} // namespace

std::string_view TextList::Iterator::operator*() const
{
    // Copied out rather than read through a cast pointer, because an entry may lie at any
    // alignment.
    auto entry = read_packed<Entry>(m_entry);
    return { m_entry + entry.offset, entry.length };
}

TextList::TextList(std::span<const std::string_view> texts)
{
    if (texts.empty())
        return;
    std::size_t size = texts.size() * sizeof(Entry);
    for (auto text : texts)
        size += text.size();
    // Past this the entries could not reach their texts; as with the
    // standard containers past their largest size, no document read within
    // the program's limits comes near it.
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a text list past 4 GiB");
    char* block = new char[size];
    std::size_t text_at = texts.size() * sizeof(Entry);
    for (std::size_t index = 0; index < texts.size(); ++index) {
        std::size_t entry_place = index * sizeof(Entry);
        // For "ab" and "c" the entries take 16 bytes: the first, at 0, gets offset 16; the second,
        // at 8, gets offset 10, as its text is at 18.
        Entry entry { std::uint32_t(text_at - entry_place), std::uint32_t(texts[index].size()) };
        std::memcpy(block + entry_place, &entry, sizeof entry);
        // An empty view may hold a null pointer, which `memcpy` must not be given even for zero
        // bytes.
        if (!texts[index].empty())
            std::memcpy(block + text_at, texts[index].data(), texts[index].size());
        text_at += texts[index].size();
    }
    // The count handed over is of texts, not bytes; `block_size` works the bytes out again for a
    // copy.
    HeldBytes::operator=(owning(block, texts.size()));
}

TextList::TextList(std::initializer_list<std::string_view> texts)
    : TextList(std::span<const std::string_view>(texts.begin(), texts.size()))
{
}

TextList::TextList(const std::vector<std::string>& texts)
    : TextList(std::vector<std::string_view>(texts.begin(), texts.end()))
{
}

// The block moves as a whole: its entries count from themselves.
TextList::TextList(const TextList& other)
    : HeldBytes(other.copy(other.block_size()))
{
}

TextList& TextList::operator=(const TextList& other)
{
    if (this != &other)
        *this = TextList(other);
    return *this;
}

std::size_t TextList::block_size() const
{
    std::size_t size = count() * sizeof(Entry);
    for (auto text : *this)
        size += text.size();
    return size;
}

void TextList::push_back(std::string_view text)
{
    // These views point into the current block, which stays until the new one is complete, so
    // `text` may itself come from this list.
    std::vector<std::string_view> texts(begin(), end());
    texts.push_back(text);
    *this = TextList(texts);
}

bool operator==(const TextList& a, const TextList& b)
{
    return std::ranges::equal(a, b);
}

bool operator==(const TextList& a, const std::vector<std::string>& b)
{
    return std::ranges::equal(a, b, [](std::string_view x, std::string_view y) { return x == y; });
}

Status read_value(util::json::Value& value, TextList& out, util::json::Cursor& cursor)
{
    std::vector<InPlaceText> texts;
    QUV_TRY(util::json::read_value(value, texts, cursor));
    std::vector<std::string_view> views;
    views.reserve(texts.size());
    for (const auto& text : texts)
        views.push_back(text.text);
    // Assigned only once every element has been read, so a failure leaves `out` as it was.
    out = TextList(views);
    return {};
}

void write_value(util::json::Ordered& out, const TextList& list)
{
    // Set first so that an empty list is written as [] rather than null.
    out = util::json::Ordered::array();
    for (auto text : list)
        out.emplace_back(text);
}

} // namespace quv::core
