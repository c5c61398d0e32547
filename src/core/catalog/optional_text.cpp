/*
 * Keeps a missing text apart from an empty one, both in memory and in JSON, where null means
 * missing.
 */
#include "core/catalog/optional_text.h"

#include <utility>

#include "util/json/read.h"

namespace quv::core {

namespace {

// What a present empty text views: any lasting byte serves.
constexpr char empty_but_present[1] = {};

} // namespace

// A null data pointer marks a missing text, so a text without bytes is replaced by a zero-length
// view of a static byte.
OptionalText::OptionalText(Text text)
    : m_text(text.data() != nullptr ? std::move(text) : Text::lasting({ empty_but_present, 0 }))
{
}

Status read_value(util::json::Value& value, OptionalText& out, util::json::Cursor& cursor)
{
    std::optional<Text> read;
    QUV_TRY(util::json::read_value(value, read, cursor));
    out = read ? OptionalText(std::move(*read)) : OptionalText();
    return {};
}

void write_value(util::json::Ordered& out, const OptionalText& text)
{
    if (text)
        write_value(out, *text);
    else
        out = nullptr;
}

} // namespace quv::core
