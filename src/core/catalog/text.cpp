#include "core/catalog/text.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "util/json/read.h"

namespace quv::core {

namespace {

void refuse_past_longest(std::size_t length)
{
    if (length > Text::longest)
        throw std::length_error("a text past 2 GiB");
}

} // namespace

Text::Text(std::string_view text)
{
    if (text.empty())
        return;
    refuse_past_longest(text.size());
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    set(copy, text.size(), true);
}

Text Text::lasting(std::string_view text)
{
    refuse_past_longest(text.size());
    Text view;
    view.set(text.data(), text.size(), false);
    return view;
}

Text::Text(const Text& other)
    : Text(other.m_owned ? Text(other.view()) : lasting(other.view()))
{
}

Text::Text(Text&& other) noexcept
{
    set(other.data(), other.size(), other.m_owned);
    other.set(nullptr, 0, false);
}

Text& Text::operator=(const Text& other)
{
    if (this != &other)
        *this = Text(other);
    return *this;
}

Text& Text::operator=(Text&& other) noexcept
{
    if (this != &other) {
        release();
        set(other.data(), other.size(), other.m_owned);
        other.set(nullptr, 0, false);
    }
    return *this;
}

Text::~Text()
{
    release();
}

void Text::set(const char* data, std::size_t length, bool owned)
{
    std::memcpy(m_address, &data, sizeof data);
    m_length = std::uint32_t(length);
    m_owned = owned ? 1 : 0;
}

void Text::release()
{
    if (m_owned)
        delete[] data();
    set(nullptr, 0, false);
}

Status read_value(util::json::Value& value, Text& out, util::json::Cursor& cursor)
{
    std::string_view text;
    if (util::json::string_in_place(value, text))
        return fail(cursor.invalid_type(value, "a string"));
    if (text.size() > Text::longest)
        return fail("a text past 2 GiB");
    out = Text(text);
    return {};
}

void write_value(util::json::Ordered& out, const Text& text)
{
    out = text.view();
}

} // namespace quv::core
