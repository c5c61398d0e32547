#include "core/catalog/pack.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "core/catalog/packed_bytes.h"
#include "util/json/read.h"
#include "util/json/write.h"
#include "util/memory/prefault.h"

namespace quv::core {

namespace {

constexpr char pack_magic[8] = { 'Q', 'U', 'V', 'P', 'A', 'C', 'K', '\0' };
// Raised whenever the layout below changes.
constexpr std::uint32_t pack_version = 2;

struct Header {
    PackStamp stamp;
    std::uint32_t item_count = 0;
    std::uint32_t tag_count = 0;
    std::uint32_t text_size = 0;
    PackedText source;
    PackedText generated_at;
};

enum Flag : std::uint32_t {
    featured = 1,
    has_license = 2,
    has_install = 4,
    has_stars = 8,
};

// One item. The recipe is its JSON text; usage counters and staff-pick
// details, which few items have, are their JSON text too, empty for none.
struct Row {
    PackedText id, name, description, type, author, repo, source, category, license, install, stats, pick;
    std::uint32_t first_tag = 0;
    std::uint32_t tag_count = 0;
    std::uint32_t flags = 0;
    std::uint32_t unused = 0;
    std::uint64_t stars = 0;
};

static_assert(std::is_trivially_copyable_v<Header> && std::is_trivially_copyable_v<Row>);

// One member of an item held as one text, and where its row keeps it.
struct TextMember {
    PackedText Row::*slot;
    std::optional<std::string> (*text)(const Item& item);
};

// A member every item has.
template<Text Item::*member> std::optional<std::string> always(const Item& item)
{
    return (item.*member).str();
}

// A member some items have, stored as its JSON text.
template<typename Boxed, Boxed Item::*member> std::optional<std::string> as_json(const Item& item)
{
    const auto& value = item.*member;
    return value ? std::optional(util::json::write_text(*value)) : std::nullopt;
}

// In the order their texts are laid out: what a start-up reads of every item
// (the ids, the searched and counted members) lies together at the front,
// and what only the items shown need lies behind it, unread.
constexpr TextMember text_members[] = {
    { &Row::id, always<&Item::id> },
    { &Row::name, always<&Item::name> },
    { &Row::description, always<&Item::description> },
    { &Row::repo, always<&Item::repo> },
    { &Row::author, always<&Item::author> },
    { &Row::type, always<&Item::type> },
    { &Row::category, always<&Item::category> },
    { &Row::source, always<&Item::source> },
    { &Row::license,
        [](const Item& item) -> std::optional<std::string> {
            return item.license ? std::optional(item.license->str()) : std::nullopt;
        } },
    { &Row::install,
        [](const Item& item) -> std::optional<std::string> {
            return item.install ? std::optional(item.install.value().dump()) : std::nullopt;
        } },
    { &Row::stats, as_json<Boxed<UsageStats>, &Item::stats> },
    { &Row::pick, as_json<Boxed<PickInfo>, &Item::pick> },
};

// The pack is: the header, the rows, the tags' entries, the texts. The tags'
// entries are laid out as a `TextList` reads them, so that an item's tags
// are a view of the pack.
class Writer {
public:
    Result<PackedText> text(std::string_view text)
    {
        if (auto known = m_known.find(std::string(text)); known != m_known.end())
            return known->second;
        constexpr auto most = std::numeric_limits<std::uint32_t>::max();
        if (text.size() > Text::longest || m_texts.size() > most - text.size())
            return fail("the catalog's texts do not fit in a pack");
        PackedText reference { std::uint32_t(m_texts.size()), std::uint32_t(text.size()) };
        m_texts.append(text);
        m_known.emplace(std::string(text), reference);
        return reference;
    }

    Status item(const Item& item)
    {
        Row row;
        for (const auto& member : text_members)
            if (auto text_of = member.text(item))
                row.*member.slot = QUV_TRY(text(*text_of));
        if (item.featured)
            row.flags |= featured;
        if (item.license)
            row.flags |= has_license;
        if (item.install)
            row.flags |= has_install;
        if (item.stars) {
            row.flags |= has_stars;
            row.stars = *item.stars;
        }
        row.first_tag = std::uint32_t(m_tags.size());
        row.tag_count = std::uint32_t(item.tags.size());
        for (const auto& tag : item.tags)
            m_tags.push_back(QUV_TRY(text(tag)));
        m_rows.push_back(row);
        return {};
    }

    Result<std::string> finish(const Catalog& catalog)
    {
        Header header;
        header.stamp = PackStamp::of(pack_magic, pack_version);
        header.source = QUV_TRY(text(catalog.source));
        header.generated_at = QUV_TRY(text(catalog.generated_at));
        header.item_count = std::uint32_t(m_rows.size());
        header.tag_count = std::uint32_t(m_tags.size());
        header.text_size = std::uint32_t(m_texts.size());
        std::string pack;
        append_packed(pack, &header);
        append_packed(pack, m_rows.data(), m_rows.size());
        for (std::size_t index = 0; index < m_tags.size(); ++index) {
            auto entry = QUV_TRY(tag_entry(index));
            append_packed(pack, &entry);
        }
        pack.append(m_texts);
        return pack;
    }

private:
    // The entry of tag `index`, which counts from itself to its text behind
    // the entries that follow it.
    Result<TextList::Entry> tag_entry(std::size_t index) const
    {
        auto reference = m_tags[index];
        std::uint64_t offset = (m_tags.size() - index) * sizeof(TextList::Entry) + reference.offset;
        if (offset > std::numeric_limits<std::uint32_t>::max())
            return fail("the catalog's texts do not fit in a pack");
        return TextList::Entry { std::uint32_t(offset), reference.length };
    }

    std::unordered_map<std::string, PackedText> m_known;
    std::string m_texts;
    std::vector<Row> m_rows;
    std::vector<PackedText> m_tags;
};

// Reads a pack whose parts were found to lie within it.
class Reader {
public:
    Reader(std::string_view texts, const char* rows, const char* tags, std::uint32_t tag_count)
        : m_texts(texts)
        , m_rows(rows)
        , m_tags(tags)
        , m_tag_count(tag_count)
    {
    }

    // Whether every tag's text lies within the texts, which follow the
    // entries.
    Status check_tags() const
    {
        for (std::uint32_t index = 0; index < m_tag_count; ++index) {
            auto entry = read_packed<TextList::Entry>(m_tags, index);
            std::uint64_t behind = std::uint64_t(m_tag_count - index) * sizeof(TextList::Entry);
            if (entry.offset < behind || entry.offset - behind + std::uint64_t(entry.length) > m_texts.size())
                return fail("the catalog pack is damaged: a tag lies outside it");
        }
        return {};
    }

    Result<std::string_view> view(PackedText reference) const
    {
        if (auto text = reference.in(m_texts))
            return *text;
        return fail("the catalog pack is damaged: a text lies outside it");
    }

    // Puts the text in `out` as a view of the pack.
    Status text(PackedText reference, Text& out) const
    {
        auto text = QUV_TRY(view(reference));
        if (text.size() > Text::longest)
            return fail("the catalog pack is damaged: a text is too long");
        out = Text::lasting(text);
        return {};
    }

    template<typename T> Status boxed(PackedText reference, Boxed<T>& out) const
    {
        if (reference.length == 0)
            return {};
        out = QUV_TRY(util::json::read_text<T>(QUV_TRY(view(reference))));
        return {};
    }

    Status item(std::size_t index, Item& item) const
    {
        auto row = read_packed<Row>(m_rows, index);
        QUV_TRY(text(row.id, item.id));
        QUV_TRY(text(row.name, item.name));
        QUV_TRY(text(row.description, item.description));
        QUV_TRY(text(row.type, item.type));
        QUV_TRY(text(row.author, item.author));
        QUV_TRY(text(row.repo, item.repo));
        QUV_TRY(text(row.source, item.source));
        QUV_TRY(text(row.category, item.category));
        item.featured = (row.flags & featured) != 0;
        if (row.flags & has_license) {
            Text license;
            QUV_TRY(text(row.license, license));
            item.license = std::move(license);
        }
        if (row.flags & has_install) {
            Text install;
            QUV_TRY(text(row.install, install));
            item.install = StoredRecipe::from_json_text(std::move(install));
        }
        if (row.flags & has_stars)
            item.stars = row.stars;
        QUV_TRY(boxed(row.stats, item.stats));
        QUV_TRY(boxed(row.pick, item.pick));
        if (std::uint64_t(row.first_tag) + row.tag_count > m_tag_count)
            return fail("the catalog pack is damaged: a tag lies outside it");
        item.tags
            = TextList::lasting(m_tags + std::size_t(row.first_tag) * sizeof(TextList::Entry), row.tag_count);
        return {};
    }

private:
    std::string_view m_texts;
    const char* m_rows;
    const char* m_tags;
    std::uint32_t m_tag_count;
};

} // namespace

Result<std::string> pack_catalog(const Catalog& catalog)
{
    if (catalog.items.size() > std::numeric_limits<std::uint32_t>::max())
        return fail("the catalog has too many items for a pack");
    Writer writer;
    // The texts go in member by member (the tags after the category), so
    // that the rows then find each of theirs already placed.
    for (const auto& member : text_members) {
        for (const auto& item : catalog.items)
            if (auto text = member.text(item))
                QUV_TRY(writer.text(*text));
        if (member.slot == &Row::category)
            for (const auto& item : catalog.items)
                for (const auto& tag : item.tags)
                    QUV_TRY(writer.text(tag));
    }
    for (const auto& item : catalog.items)
        QUV_TRY(writer.item(item));
    return writer.finish(catalog);
}

Status unpack_catalog_into(std::string_view pack, Catalog& out)
{
    if (pack.size() < sizeof(Header))
        return fail("the catalog pack is damaged: it is too short");
    auto header = read_packed<Header>(pack.data());
    if (!header.stamp.is(pack_magic, pack_version))
        return fail("the catalog pack was made by another build");
    std::uint64_t rows_size = std::uint64_t(header.item_count) * sizeof(Row);
    std::uint64_t tags_size = std::uint64_t(header.tag_count) * sizeof(TextList::Entry);
    if (sizeof header + rows_size + tags_size + header.text_size != pack.size())
        return fail("the catalog pack is damaged: its parts do not add up to its size");
    const char* rows = pack.data() + sizeof header;
    const char* tags = rows + rows_size;
    Reader reader(pack.substr(sizeof header + rows_size + tags_size), rows, tags, header.tag_count);

    QUV_TRY(reader.check_tags());
    auto source = QUV_TRY(reader.view(header.source));
    auto generated_at = QUV_TRY(reader.view(header.generated_at));
    std::size_t first = out.items.size();
    out.items.reserve(first + header.item_count);
    util::memory::prefault(out.items.data() + first, (out.items.capacity() - first) * sizeof(Item));
    for (std::size_t index = 0; index < header.item_count; ++index) {
        auto read = reader.item(index, out.items.emplace_back());
        if (!read) {
            out.items.resize(first);
            return read;
        }
    }
    out.source = source;
    out.generated_at = generated_at;
    return {};
}

} // namespace quv::core
