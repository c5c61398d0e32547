#include "core/catalog/text_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "util/json/read.h"

namespace quv::core {

namespace {

TextList::Entry entry_at(const char* where)
{
    TextList::Entry entry;
    std::memcpy(&entry, where, sizeof entry);
    return entry;
}

// The size of an owned block: the entries, then the texts in list order.
std::size_t block_size(const TextList& list)
{
    std::size_t size = list.size() * sizeof(TextList::Entry);
    for (auto text : list)
        size += text.size();
    return size;
}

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
    auto entry = entry_at(m_entry);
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
        Entry entry { std::uint32_t(text_at - entry_place), std::uint32_t(texts[index].size()) };
        std::memcpy(block + entry_place, &entry, sizeof entry);
        if (!texts[index].empty())
            std::memcpy(block + text_at, texts[index].data(), texts[index].size());
        text_at += texts[index].size();
    }
    m_entries = block;
    m_count = texts.size();
    m_owned = 1;
}

TextList::TextList(std::initializer_list<std::string_view> texts)
    : TextList(std::span<const std::string_view>(texts.begin(), texts.size()))
{
}

TextList::TextList(const std::vector<std::string>& texts)
    : TextList(std::vector<std::string_view>(texts.begin(), texts.end()))
{
}

TextList TextList::lasting(const char* entries, std::size_t count)
{
    TextList view;
    view.m_entries = entries;
    view.m_count = count;
    return view;
}

TextList::TextList(const TextList& other)
    : m_entries(other.m_entries)
    , m_count(other.m_count)
    , m_owned(other.m_owned)
{
    if (!m_owned)
        return;
    // The block moves as a whole: its entries count from themselves.
    auto size = block_size(other);
    char* block = new char[size];
    std::memcpy(block, other.m_entries, size);
    m_entries = block;
}

TextList::TextList(TextList&& other) noexcept
    : m_entries(std::exchange(other.m_entries, nullptr))
    , m_count(other.m_count)
    , m_owned(other.m_owned)
{
    other.m_count = 0;
    other.m_owned = 0;
}

TextList& TextList::operator=(const TextList& other)
{
    if (this != &other)
        *this = TextList(other);
    return *this;
}

TextList& TextList::operator=(TextList&& other) noexcept
{
    if (this != &other) {
        release();
        m_entries = std::exchange(other.m_entries, nullptr);
        m_count = other.m_count;
        m_owned = other.m_owned;
        other.m_count = 0;
        other.m_owned = 0;
    }
    return *this;
}

TextList::~TextList()
{
    release();
}

void TextList::release()
{
    if (m_owned)
        delete[] m_entries;
    m_entries = nullptr;
    m_count = 0;
    m_owned = 0;
}

void TextList::push_back(std::string_view text)
{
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
    out = TextList(views);
    return {};
}

void write_value(util::json::Ordered& out, const TextList& list)
{
    out = util::json::Ordered::array();
    for (auto text : list)
        out.emplace_back(text);
}

} // namespace quv::core
