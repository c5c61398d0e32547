/*
 * Keeps a recipe as JSON text, as a converted value, or as both, and converts on demand.
 * `read_value` checks a JSON value and stores its text; `converted` parses that text when a caller
 * asks for the recipe. The const dereference keeps the result in `m_value` beside the text, while
 * the mutable one drops the text, leaving the value as the only form.
 */
#include "core/catalog/stored_recipe.h"

#include <cstdlib>
#include <memory>

#include "util/json/read.h"

namespace quv::core {

namespace {

InstallRecipe converted(const Text& json)
{
    auto read = util::json::read_text<InstallRecipe>(json);
    // The text was checked when it was kept, so it reads again.
    if (!read)
        std::abort();
    return std::move(*read);
}

} // namespace

StoredRecipe StoredRecipe::from_json_text(Text json)
{
    StoredRecipe recipe;
    recipe.m_json = std::move(json);
    return recipe;
}

// A converted recipe is not copied: the copy converts its text again when
// asked.
StoredRecipe::StoredRecipe(const StoredRecipe& other)
    : m_json(other.m_json)
{
    const InstallRecipe* value = other.m_value.load();
    if (m_json.empty() && value)
        m_value.store(new InstallRecipe(*value));
}

StoredRecipe::StoredRecipe(StoredRecipe&& other) noexcept
    : m_json(std::move(other.m_json))
    , m_value(other.m_value.exchange(nullptr))
{
}

StoredRecipe& StoredRecipe::operator=(const StoredRecipe& other)
{
    // The copy is made in full before anything is released, so a failed allocation leaves this
    // recipe as it was.
    if (this != &other)
        *this = StoredRecipe(other);
    return *this;
}

StoredRecipe& StoredRecipe::operator=(StoredRecipe&& other) noexcept
{
    if (this != &other) {
        release();
        m_json = std::move(other.m_json);
        m_value.store(other.m_value.exchange(nullptr));
    }
    return *this;
}

StoredRecipe::~StoredRecipe()
{
    release();
}

void StoredRecipe::release()
{
    delete m_value.exchange(nullptr);
    m_json = Text();
}

bool StoredRecipe::is_null() const
{
    if (m_json.empty()) {
        const InstallRecipe* value = m_value.load();
        return value && value->is_null();
    }
    return m_json == "null";
}

InstallRecipe StoredRecipe::value() const
{
    // A recipe converted once already is copied rather than read again.
    if (m_json.empty() || m_value.load() != nullptr)
        return **this;
    // The result is not kept in `m_value`, so a pass over many items leaves no trees behind.
    return converted(m_json);
}

const InstallRecipe& StoredRecipe::operator*() const
{
    if (const InstallRecipe* value = m_value.load())
        return *value;
    auto made = std::make_unique<InstallRecipe>(converted(m_json));
    // When the exchange fails it writes the winner's pointer here, and `made` frees this thread's
    // duplicate.
    InstallRecipe* expected = nullptr;
    if (m_value.compare_exchange_strong(expected, made.get()))
        return *made.release();
    // Another thread converted it first.
    return *expected;
}

InstallRecipe& StoredRecipe::operator*()
{
    InstallRecipe* value = m_value.load();
    if (!value) {
        value = new InstallRecipe(converted(m_json));
        m_value.store(value);
    }
    // The caller may change the value, which would leave the text stale. It is dropped only after
    // the conversion above has read it.
    m_json = Text();
    return *value;
}

bool operator==(const StoredRecipe& a, const StoredRecipe& b)
{
    if (!a || !b)
        return !a && !b;
    // Equal texts spare both conversions. Unequal ones prove nothing: {"a":1} and {"a": 1} differ
    // as text but match as values.
    if (!a.m_json.empty() && a.m_json == b.m_json.view())
        return true;
    return a.value() == b.value();
}

bool operator==(const StoredRecipe& a, const std::optional<InstallRecipe>& b)
{
    if (!a || !b)
        return !a && !b;
    return a.value() == *b;
}

Status read_value(util::json::Value& value, StoredRecipe& out, util::json::Cursor& cursor)
{
    auto null = value.is_null();
    if (null.error())
        return fail(cursor.syntax(null.error()));
    if (null.value_unsafe()) {
        out = std::nullopt;
        return {};
    }
    std::string_view token = value.raw_json_token();
    const char* start = token.data();
    QUV_TRY(util::json::check_value(value, cursor));
    // A number is checked from its token and left for the reader to pass
    // over; its token then runs on to the next one.
    const char* end = cursor.consumed_end();
    // For 12 followed by a newline, the last character kept is at index 1, so `end` becomes
    // `start` + 2.
    if (end <= start)
        end = start + token.find_last_not_of(" \t\n\r") + 1;
    std::string_view json(start, std::size_t(end - start));
    out = StoredRecipe::from_json_text(Text(json));
    return {};
}

void write_value(util::json::Ordered& out, const StoredRecipe& recipe)
{
    // A recipe that is JSON null is written just as none is, so it reads back as none.
    if (recipe)
        util::json::write_value(out, recipe.value());
    else
        out = nullptr;
}

} // namespace quv::core
