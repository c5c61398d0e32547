#include "core/catalog/text.h"

#include <cstring>
#include <utility>

#include "util/json/read.h"

namespace quv::core {

Text::Text(std::string_view text)
{
    if (text.empty())
        return;
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    m_data = copy;
    m_length = text.size();
    m_owned = 1;
}

Text Text::lasting(std::string_view text)
{
    Text view;
    view.m_data = text.data();
    view.m_length = text.size();
    return view;
}

Text::Text(const Text& other)
    : Text(other.m_owned ? Text(other.view()) : lasting(other.view()))
{
}

Text::Text(Text&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_length(other.m_length)
    , m_owned(other.m_owned)
{
    other.m_length = 0;
    other.m_owned = 0;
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
        m_data = std::exchange(other.m_data, nullptr);
        m_length = other.m_length;
        m_owned = other.m_owned;
        other.m_length = 0;
        other.m_owned = 0;
    }
    return *this;
}

Text::~Text()
{
    release();
}

void Text::release()
{
    if (m_owned)
        delete[] m_data;
    m_data = nullptr;
    m_length = 0;
    m_owned = 0;
}

Status read_value(util::json::Value& value, Text& out, util::json::Cursor& cursor)
{
    std::string_view text;
    if (util::json::string_in_place(value, text))
        return fail(cursor.invalid_type(value, "a string"));
    out = Text(text);
    return {};
}

void write_value(util::json::Ordered& out, const Text& text)
{
    out = text.view();
}

} // namespace quv::core
