/*
 * Reads a JSON value whose "action" member decides which variant the rest of it is. read_text
 * reaches read_value, which hands the table of variants to read_tagged; that finds the tag and
 * calls the reader listed beside its name, and the reader sets the kind and consumes the remaining
 * members. One parameterised suite covers the accepted shapes, the other the exact error texts.
 */
#include <gtest/gtest.h>

#include "support/result_assertions.h"
#include "util/json/variant.h"

namespace quv::util::json::testing_variants {

struct Mute {
    bool on = false;
};

// mute has a meaning only when kind is mute; the other readers leave it at its default, even if
// the text has an "on" member.
struct Action {
    enum class Kind { none, join, leave, mute } kind = Kind::none;
    Mute mute;
};

constexpr Record<Mute, 1> mute_record { "struct variant Action::Mute", { field<&Mute::on>("on") } };

Status read_join(Members& members, Action& out, Cursor& cursor)
{
    out.kind = Action::Kind::join;
    return read_no_members(members, cursor);
}

Status read_leave(Members& members, Action& out, Cursor& cursor)
{
    out.kind = Action::Kind::leave;
    return read_no_members(members, cursor);
}

// The kind is set before the members are read, so a failure leaves out partly filled and the
// returned Status has to be checked.
Status read_mute(Members& members, Action& out, Cursor& cursor)
{
    out.kind = Action::Kind::mute;
    return read_members(members, out.mute, cursor, mute_record);
}

// The order of the rows is also the order in which the error for an unknown variant lists the
// names.
constexpr Tagged<Action, 3> action_tagged { "internally tagged enum Action", "action",
    { { { "join", read_join }, { "leave", read_leave }, { "mute", read_mute } } } };

// Has to stay in the namespace of Action, where argument-dependent lookup from the generic reader
// finds it.
Status read_value(Value& value, Action& out, Cursor& cursor)
{
    return read_tagged(value, out, cursor, action_tagged);
}

namespace {

struct ReadCase {
    const char* text;
    Action::Kind kind;
    bool on;
};

class TaggedReads : public testing::TestWithParam<ReadCase> { };

TEST_P(TaggedReads, PickTheVariantAndItsMembers)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto action, read_text<Action>(GetParam().text));
    EXPECT_EQ(action.kind, GetParam().kind);
    EXPECT_EQ(action.mute.on, GetParam().on);
}

// Unknown members of an object are ignored, and members ahead of the tag still reach their
// variant. In an array the tag comes first and the members follow by position.
INSTANTIATE_TEST_SUITE_P(Cases, TaggedReads,
    testing::Values(ReadCase { R"({"action":"join"})", Action::Kind::join, false },
        ReadCase { R"({"action":"leave","on":true,"x":[1]})", Action::Kind::leave, false },
        ReadCase { R"({"action":"mute","on":true})", Action::Kind::mute, true },
        ReadCase { R"({"on":true,"x":{},"action":"mute"})", Action::Kind::mute, true },
        ReadCase { R"(["mute",true])", Action::Kind::mute, true },
        ReadCase { R"(["join"])", Action::Kind::join, false }));

// With positions hidden, the expected text ends before " at line".
struct ErrorCase {
    const char* text;
    const char* error;
    Positions positions = Positions::shown;
};

class TaggedErrors : public testing::TestWithParam<ErrorCase> { };

TEST_P(TaggedErrors, GiveTheReaderText)
{
    QUV_ASSERT_ERROR(read_text<Action>(GetParam().text, GetParam().positions), GetParam().error);
}

// Columns count from 1 and point at the last character read: in the "kick" object the tag's
// closing quote is column 16. Array lengths leave out the tag, so ["mute"] has length 0 and
// ["mute",true,2,3] has length 3.
INSTANTIATE_TEST_SUITE_P(Cases, TaggedErrors,
    testing::Values(ErrorCase { R"({})", "missing field `action` at line 1 column 2" },
        ErrorCase { R"([])", "missing field `action` at line 1 column 2" },
        ErrorCase { R"({"on":true})", "missing field `action`", Positions::hidden },
        ErrorCase { R"({"action":"join","action":"join"})", "duplicate field `action` at line 1 column 25" },
        ErrorCase { R"({"action":"kick"})",
            "unknown variant `kick`, expected one of `join`, `leave`, `mute` at line 1 column 16" },
        ErrorCase { R"(["kick"])",
            "unknown variant `kick`, expected one of `join`, `leave`, `mute` at line 1 column 7" },
        ErrorCase {
            R"({"action":5})", "invalid type: integer `5`, expected variant identifier at line 1 column 11" },
        ErrorCase { R"({"action":"mute"})", "missing field `on` at line 1 column 17" },
        ErrorCase { R"(["mute"])",
            "invalid length 0, expected struct variant Action::Mute with 1 element at line 1 column 8" },
        ErrorCase { R"({"action":"mute","on":"yes"})",
            "invalid type: string \"yes\", expected a boolean at line 1 column 27" },
        ErrorCase { R"(["join",1])", "trailing characters at line 1 column 9" },
        ErrorCase {
            R"(["mute",true,2,3])", "invalid length 3, expected fewer elements in array", Positions::hidden },
        ErrorCase { R"("join")",
            "invalid type: string \"join\", expected internally tagged enum Action at line 1 column 6" }));

} // namespace
} // namespace quv::util::json::testing_variants
