#pragma once

#include <filesystem>
#include <optional>

#include "core/catalog/item.h"
#include "util/http/endpoints.h"
#include "util/result/result.h"

namespace quv::pin_check {

// The commit-pin verdict of an item before it is installed: none when the
// item has no GitHub-pinned skill recipe, true when the commit is confirmed,
// false when GitHub could not tell, or the "[pin-unreachable]" failure.
// Never touches the workspace; at most about 18 seconds.
[[nodiscard]] Result<std::optional<bool>> for_item(const std::filesystem::path& support_folder,
    const core::Item& item, const util::http::Endpoints& endpoints);

} // namespace quv::pin_check
