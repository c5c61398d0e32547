/*
 * Reads JSON text into plain structs and writes it back through one field table per struct. A
 * record lists the fields, the struct's static json_table is defined from it, and read_text and
 * write_text reach that table through the type alone. The tests take this through nested, derived
 * and failing input, and through a type whose own writer replaces the table.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/result_assertions.h"
#include "util/json/record.h"

// Types in a namespace of their own, as the application's records are: the
// one generic pair must reach them without any forwarding function.
namespace quv::testing_tables {

struct Point {
    std::uint64_t x = 0;
    std::optional<std::string> label;
    friend bool operator==(const Point&, const Point&) = default;

    // Only declared here, because Point is still incomplete and its record needs pointers to its
    // members.
    static const util::json::Table<Point> json_table;
};

struct Path {
    std::vector<Point> points;
    std::optional<Point> start;
    friend bool operator==(const Path&, const Path&) = default;

    static const util::json::Table<Path> json_table;
};

// Inherits the table of its base and reads and writes as it.
struct NamedPoint : Point { };

// A table for reading and a writer of its own: the writer wins.
struct Tag {
    std::string name;

    static const util::json::Table<Tag> json_table;
};

void write_value(util::json::Ordered& out, const Tag& tag)
{
    // Turns the whole value into a string, so a Tag read from an object is not written back as
    // one.
    out = "#" + tag.name;
}

// The order of the fields counts twice: keys are written in it, and a Point given as an array is
// read by it.
constexpr util::json::Record<Point, 2> point_record { "struct Point",
    {
        util::json::field<&Point::x>("x"),
        util::json::field<&Point::label>("label", util::json::Presence::optional, util::json::Emit::when_present),
    } };
const util::json::Table<Point> Point::json_table = point_record;

constexpr util::json::Record<Path, 2> path_record { "struct Path",
    {
        util::json::field<&Path::points>("points", util::json::Presence::defaulted),
        util::json::field<&Path::start>("start", util::json::Presence::defaulted),
    } };
const util::json::Table<Path> Path::json_table = path_record;

constexpr util::json::Record<Tag, 1> tag_record { "struct Tag", { util::json::field<&Tag::name>("name") } };
const util::json::Table<Tag> Tag::json_table = tag_record;

namespace {

TEST(Table, ReadsAndWritesEveryTypeThatNamesItsTable)
{
    // The second point is an array, so 2 goes to x and "b" to label; the keys of start are
    // reversed and matched by name.
    QUV_ASSERT_OK_AND_ASSIGN(auto path,
        util::json::read_text<Path>(R"({"points":[{"x":1},[2,"b"]],"start":{"label":"a","x":3}})"));
    EXPECT_EQ(path,
        (Path { .points = { Point { .x = 1, .label = std::nullopt }, Point { .x = 2, .label = "b" } },
            .start = Point { .x = 3, .label = "a" } }));
    // An empty label is left out rather than written as null, and the point read from an array
    // comes back as an object.
    EXPECT_EQ(util::json::write_text(path), R"({"points":[{"x":1},{"x":2,"label":"b"}],"start":{"x":3,"label":"a"}})");
}

TEST(Table, ATypeDerivedFromARecordReadsAndWritesAsIt)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto named, util::json::read_text<NamedPoint>(R"({"x":4,"label":"d"})"));
    EXPECT_EQ(static_cast<const Point&>(named), (Point { .x = 4, .label = "d" }));
    EXPECT_EQ(util::json::write_text(named), R"({"x":4,"label":"d"})");
}

TEST(Table, FailuresNameTheRecord)
{
    // Column 24 is the brace closing the inner point, where x is known to be missing.
    QUV_ASSERT_ERROR(util::json::read_text<Path>(R"({"points":[{"label":"a"}]})"),
        "missing field `x` at line 1 column 24");
    QUV_ASSERT_ERROR(util::json::read_text<Point>("true"),
        "invalid type: boolean `true`, expected struct Point at line 1 column 4");
}

TEST(Table, AHandWrittenWriterIsPreferredToTheTable)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto tags, util::json::read_text<std::vector<Tag>>(R"([{"name":"x"}])"));
    EXPECT_EQ(util::json::write_text(tags), R"(["#x"])");
}

} // namespace
} // namespace quv::testing_tables
