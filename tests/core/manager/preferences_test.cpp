/*
 * Checks which preferences a manager accepts and that a refused or unsaved change leaves the old
 * ones in place. The parameterised test runs one table of values through both outcomes: accepted
 * ones must survive a second load(), refused ones must leave the defaults and no file.
 */
#include "core/manager/manager_fixture.h"

namespace quv::core {
namespace {

class PreferenceValues : public ManagerTest,
                         public ::testing::WithParamInterface<std::tuple<Preferences, bool>> { };

TEST_P(PreferenceValues, accepts_only_the_allowed_values)
{
    auto [preferences, allowed] = GetParam();
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    auto saved = manager.preferences(preferences);
    if (allowed) {
        ASSERT_TRUE(saved.has_value()) << saved.error();
        EXPECT_EQ(*saved, preferences);
        QUV_ASSERT_OK_AND_ASSIGN(auto again, load());
        EXPECT_EQ(again.store().preferences, preferences);
    } else {
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error(), "Geçersiz uygulama tercihi.");
        EXPECT_EQ(manager.store().preferences, Preferences {});
        // Refusal comes before saving, so not even the defaults are written.
        EXPECT_FALSE(std::filesystem::exists(state_file()));
    }
}

// Each refused row has one wrong field, so it tests that field alone. Case counts: "dark" passes
// and "Dark" does not. The third field may be empty.
INSTANTIATE_TEST_SUITE_P(Cases, PreferenceValues,
    ::testing::Values(std::tuple { Preferences { "dark", "list", "omp" }, true },
        std::tuple { Preferences { "light", "grid", "" }, true },
        std::tuple { Preferences { "system", "grid", "antigravity" }, true },
        std::tuple { Preferences { "Dark", "grid", "" }, false },
        std::tuple { Preferences { "dark", "table", "" }, false },
        std::tuple { Preferences { "dark", "grid", "pi" }, false },
        std::tuple { Preferences { "dark", "grid", "Claude" }, false }));

TEST_F(ManagerTest, a_failed_preference_save_keeps_the_old_preferences)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    // Saved first with a theme other than the default, so that falling back to the defaults would
    // not pass for keeping the old values.
    QUV_ASSERT_OK(manager.preferences({ "dark", "grid", "" }));
    break_saving();
    QUV_ASSERT_ERROR(
        manager.preferences({ "light", "list", "codex" }), "Sembolik bağlantı içeren hedefe yazılamaz.");
    EXPECT_EQ(manager.store().preferences, (Preferences { "dark", "grid", "" }));
    EXPECT_EQ(manager.overview().preferences, (Preferences { "dark", "grid", "" }));
}

} // namespace
} // namespace quv::core
