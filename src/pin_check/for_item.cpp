/*
 * Turns an item's install recipe into a pin verdict. Recipes that are not skills with both a
 * repository and a revision leave early with none; the others get a fresh client and go through
 * reachable, whose three outcomes become true, false or a failure.
 */
#include "pin_check/for_item.h"

#include <chrono>

#include "pin_check/github.h"
#include "pin_check/reachable.h"

namespace quv::pin_check {

namespace {

std::uint64_t now_ms()
{
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // A clock set before 1970 gives a negative count, which the cast would turn into a huge time.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// The pointer refers to the string inside the recipe and is valid only while the recipe lives
// unchanged.
const std::string* string_member(const nlohmann::json& recipe, const char* key)
{
    auto found = recipe.find(key);
    if (found == recipe.end() || !found->is_string())
        return nullptr;
    return &found->get_ref<const std::string&>();
}

} // namespace

Result<std::optional<bool>> for_item(const std::filesystem::path& support_folder, const core::Item& item,
    const util::http::Endpoints& endpoints)
{
    if (!item.install)
        return std::nullopt;
    const auto& recipe = *item.install;
    if (!recipe.is_object())
        return std::nullopt;
    const std::string* kind = string_member(recipe, "kind");
    const std::string* repo = string_member(recipe, "repo");
    const std::string* revision = string_member(recipe, "revision");
    // Only presence is tested here: a repo of "owner" without a slash goes on and ends as the
    // failure below, not as none.
    if (!kind || *kind != "skill" || !repo || !revision)
        return std::nullopt;

    auto github = github_client(endpoints);
    if (!github)
        return false;
    switch (reachable(support_folder, *repo, *revision, *github, now_ms())) {
    case Reach::Reachable:
        return true;
    case Reach::Undecided:
        return false;
    case Reach::Unreachable:
        break;
    }
    return fail(
        "[pin-unreachable] Sabit sürüm bu deponun ana dalında ya da etiketlerinde bulunamadı (başka bir "
        "çatala ait olabilir); kurulum durduruldu.");
}

} // namespace quv::pin_check
