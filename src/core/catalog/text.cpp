/*
 * Copies strings into texts that own their bytes, and carries texts to and from JSON.
 */
#include "core/catalog/text.h"

#include "util/json/read.h"

namespace quv::core {

Text::Text(std::string_view text)
    : HeldBytes(copied(text.data(), text.size(), text.size()))
{
}

Status read_value(util::json::Value& value, Text& out, util::json::Cursor& cursor)
{
    std::string_view text;
    if (util::json::string_in_place(value, text))
        return fail(cursor.invalid_type(value, "a string"));
    // Checked before the copy, so a text too long gives a failed status and `out` keeps its old
    // value.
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
