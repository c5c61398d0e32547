#pragma once

// The community commands over the recording transport.

#include "site/commands/commands_fixture.h"
#include "site/communities/bind.h"

namespace quv::site::communities {

using json = nlohmann::ordered_json;

// The piece repeated, for texts at and beyond a length limit.
inline std::string repeated(std::string_view piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

class CommunitiesTest : public commands::CommandsTest {
protected:
    static constexpr std::string_view api = "https://quvskills.example/api/";

    void SetUp() override
    {
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_community_commands(dispatcher, state));
    }

    // The URL of the last request after the "api/" prefix.
    std::string last_path() const
    {
        auto url = transport.last().url;
        return url.starts_with(api) ? url.substr(api.size()) : url;
    }
};

} // namespace quv::site::communities
