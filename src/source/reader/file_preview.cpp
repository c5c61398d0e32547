/*
 * Turns a GitHub contents answer for one file into a small record with its text. The checks run
 * from cheap to costly: kind of entry, declared size and encoding come first, and only then is the
 * content decoded and its bytes examined. The first check that fails decides the message the user
 * sees.
 */
#include "source/reader/file_preview.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "source/reader/json_access.h"
#include "util/crypto/base64.h"
#include "util/text/utf8.h"

namespace quv::source {

namespace {

// The JSON library keeps unsigned and signed integers apart, so both are handled. 524'288 passes
// and 524'289 does not; a missing size, a negative one or a fraction such as 12.5 is refused.
bool size_within_limit(const util::json::Ordered& answer)
{
    const auto* size = member_at(answer, { "size" });
    if (!size)
        return false;
    if (size->is_number_unsigned())
        return size->get<std::uint64_t>() <= largest_preview;
    if (size->is_number_integer())
        return size->get<std::int64_t>() >= 0 && size->get<std::int64_t>() <= std::int64_t(largest_preview);
    return false;
}

// GitHub wraps base64 at 60 characters.
std::string without_white_space(std::string text)
{
    std::erase_if(text, [](char character) {
        return character == ' ' || character == '\t' || character == '\n' || character == '\f'
            || character == '\r';
    });
    return text;
}

} // namespace

Result<util::json::Ordered> file_preview(const util::json::Ordered& answer)
{
    // A missing `type` also counts as different from "file". For the submodule key its presence is
    // enough, whatever its value.
    if (text_at(answer, { "type" }) != "file" || member_at(answer, { "submodule_git_url" }))
        return fail("Bu öğe metin dosyası değil. GitHub’da aç.");
    if (!size_within_limit(answer))
        return fail("Dosya 512 KB önizleme sınırını aşıyor. GitHub’da aç.");
    if (text_at(answer, { "encoding" }) != "base64")
        return fail("Bu dosyanın önizlemesi desteklenmiyor.");
    auto bytes
        = util::crypto::base64_decode(without_white_space(text_at(answer, { "content" }).value_or("")));
    if (!bytes)
        return fail("Dosya içeriği çözümlenemedi.");
    // Only a view into `bytes`; the record below takes its own copy of the text.
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // The declared size is only what the answer claims, so the decoded length is measured again.
    // NUL needs its own test because it is valid UTF-8 and would pass the next check.
    if (text.size() > largest_preview || text.find('\0') != std::string_view::npos)
        return fail("İkili veya büyük dosya; GitHub’da aç.");
    if (!util::text::is_valid_utf8(text))
        return fail("Bu dosya UTF-8 metin değil. GitHub’da aç.");
    util::json::Ordered record = util::json::Ordered::object();
    record["text"] = std::string(text);
    record["path"] = copy_at(answer, { "path" });
    record["url"] = copy_at(answer, { "html_url" });
    record["size"] = copy_at(answer, { "size" });
    return record;
}

} // namespace quv::source
