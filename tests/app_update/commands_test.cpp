#include "app_update/commands/bind.h"

#include <gtest/gtest.h>

#include "support/command_harness.h"
#include "update_fixture.h"

namespace quv::app_update {
namespace {

class UpdateCommandsTest : public UpdateFixture, protected testing::CommandHarness {
protected:
    void SetUp() override
    {
        update = start_update();
        ASSERT_TRUE(bind_update_commands(dispatcher, update));
    }

    std::shared_ptr<AppUpdate> update;
};

TEST_F(UpdateCommandsTest, info_answers_the_status)
{
    cache_download("0.9.0");
    auto answer = call("app_update_info");
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value.dump(),
        R"({"supported":true,"reason":null,"current":"0.8.3","auto":true,"lastChecked":null,"attempts":[],"justUpdated":null,"ready":{"version":"0.9.0","notes":"Fixes","date":null}})");
}

TEST_F(UpdateCommandsTest, set_auto_stores_the_switch)
{
    auto answer = call("app_update_set_auto", { { "enabled", false } });
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, false);
    EXPECT_FALSE(read_record(path("app-update.json")).auto_update);
    EXPECT_EQ(call("app_update_info").value["auto"], false);
}

TEST_F(UpdateCommandsTest, set_auto_answers_a_write_failure_and_keeps_the_switch)
{
    std::filesystem::remove(path("app-update.json"));
    std::filesystem::create_directories(path("app-update.json"));
    auto answer = call("app_update_set_auto", { { "enabled", false } });
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.value.is_string());
    EXPECT_EQ(call("app_update_info").value["auto"], false);
}

TEST_F(UpdateCommandsTest, set_auto_needs_a_boolean)
{
    for (const auto& arguments : { nlohmann::json::object(), nlohmann::json { { "enabled", "false" } } }) {
        auto answer = call("app_update_set_auto", arguments);
        EXPECT_FALSE(answer.ok) << arguments.dump();
    }
    EXPECT_TRUE(read_record(path("app-update.json")).auto_update);
}

} // namespace
} // namespace quv::app_update
