#pragma once

// Publishing: the user's own submissions and products listed, a GitHub
// repository submitted for free review, and a paid skill uploaded once
// every local check has passed. Only the listing checks the session
// locally.

#include "site/client/site_client.h"
#include "site/models/created.h"
#include "site/models/publishing.h"
#include "site/upload/paid_submission.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::commands {

using client::SiteClient;
using client::SiteResult;

// The submissions, then the products; a product listing refused until the
// e-mail address is verified still answers the submissions.
SiteResult<models::MyWork> my_products(SiteClient& client);

// The note is trimmed (at most 300 characters); the agents go as given.
SiteResult<models::SubmittedRepo> submit_free(SiteClient& client, std::string_view repo,
    const std::optional<std::string>& note, const std::vector<std::string>& agents);

// Nothing is sent unless the whole submission passes `upload::build`.
SiteResult<models::Created> submit_paid(SiteClient& client, upload::PaidSubmission submission);

} // namespace quv::site::commands
