/*
 * Checks how file_preview turns a GitHub contents answer into a record of text, path, address and
 * size, or into an error text for the reader. The helpers build a valid answer from raw bytes and
 * then spoil one field, so each refusal can be traced to a single cause. Size is tested twice,
 * once as declared and once on the decoded content.
 */
#include "source/reader/file_preview.h"

#include <gtest/gtest.h>

#include "fakes/http/fake_github.h"
#include "support/result_assertions.h"

namespace quv::source {
namespace {

using util::json::Ordered;

Ordered answer_of(const std::string& bytes)
{
    return Ordered::parse(fakes::FakeGitHub::file_json("skills/deck/SKILL.md", bytes));
}

// Takes the answer by value, so the table below can derive many variants from plain without
// altering it.
Ordered changed(Ordered answer, const char* key, Ordered value)
{
    answer[key] = std::move(value);
    return answer;
}

TEST(FilePreview, DecodesWrappedBase64Text)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto record, file_preview(answer_of("# Deck\nShuffles ünicode.\n")));
    // The size counts bytes, not characters: the text has 25 characters, but ü takes two bytes in
    // UTF-8, giving 26.
    EXPECT_EQ(util::json::to_text(record),
        R"({"text":"# Deck\nShuffles ünicode.\n","path":"skills/deck/SKILL.md","url":"https://github.com/blob/skills/deck/SKILL.md","size":26})");
}

TEST(FilePreview, TakesUpTo512KiB)
{
    // The limit is inclusive: 512 * 1024 = 524,288 bytes pass and one byte more is refused.
    QUV_ASSERT_OK_AND_ASSIGN(auto record, file_preview(answer_of(std::string(524'288, 'a'))));
    EXPECT_EQ(record["text"].get<std::string>().size(), 524'288u);
    QUV_ASSERT_ERROR(file_preview(answer_of(std::string(524'289, 'a'))),
        "Dosya 512 KB önizleme sınırını aşıyor. GitHub’da aç.");
    // A size that understates the content.
    QUV_ASSERT_ERROR(file_preview(changed(answer_of(std::string(524'289, 'a')), "size", 10)),
        "İkili veya büyük dosya; GitHub’da aç.");
}

struct PreviewCase {
    const char* name;
    Ordered answer;
    const char* text;
};

TEST(FilePreview, RefusesWhatIsNoSmallTextFile)
{
    const char* not_text = "Bu öğe metin dosyası değil. GitHub’da aç.";
    const char* too_big = "Dosya 512 KB önizleme sınırını aşıyor. GitHub’da aç.";
    auto plain = answer_of("text");
    // The bad base64 rows have five and six characters, so neither fills whole groups of four. The
    // nul byte row passes its length explicitly, as the string would otherwise end at the nul.
    const PreviewCase cases[] = {
        { "folder", changed(plain, "type", "dir"), not_text },
        { "not an object", Ordered::array(), not_text },
        { "submodule", changed(plain, "submodule_git_url", "https://github.com/x/y"), not_text },
        { "negative size", changed(plain, "size", -1), too_big },
        { "fractional size", changed(plain, "size", 1.5), too_big },
        { "no size", changed(plain, "size", nullptr), too_big },
        { "other encoding", changed(plain, "encoding", "none"), "Bu dosyanın önizlemesi desteklenmiyor." },
        { "bad base64", changed(plain, "content", "dGV4d"), "Dosya içeriği çözümlenemedi." },
        { "loose padding", changed(plain, "content", "dGV4dA"), "Dosya içeriği çözümlenemedi." },
        { "nul byte", answer_of(std::string("a\0b", 3)), "İkili veya büyük dosya; GitHub’da aç." },
        { "latin-1", answer_of("caf\xe9"), "Bu dosya UTF-8 metin değil. GitHub’da aç." },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QUV_ASSERT_ERROR(file_preview(row.answer), row.text);
    }
}

TEST(FilePreview, AMissingContentIsAnEmptyText)
{
    auto answer = answer_of("x");
    answer.erase("content");
    QUV_ASSERT_OK_AND_ASSIGN(auto record, file_preview(answer));
    EXPECT_EQ(record["text"], "");
}

} // namespace
} // namespace quv::source
