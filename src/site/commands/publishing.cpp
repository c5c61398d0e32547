/*
 * Lists the user's submissions and products, and sends new free or paid ones. The listing combines
 * two requests into one result and tolerates one particular refusal of the second. Both submit
 * calls finish their local checks before posting, so a refused input costs no request.
 */
#include "site/commands/publishing.h"

#include "site/client/checks.h"
#include "site/upload/build.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

#include <array>

namespace quv::site::commands {

namespace {

using error::CodeField;
using error::Kind;
using error::SiteError;

constexpr std::string_view submissions_path = "api/submissions";
constexpr std::size_t max_note = 300;

constexpr std::array<CodeField, 2> submission_table = { { { "gecersiz", "repo" }, { "var", "repo" } } };

} // namespace

SiteResult<models::MyWork> my_products(SiteClient& client)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    auto submissions = QUV_TRY(client.get_json<models::RawSubmissions>(submissions_path));
    models::MyWork work;
    work.submissions = std::move(submissions.items);
    // Each status is replaced in place by what review_status makes of it, so callers don't see the
    // site's raw value.
    for (auto& submission : work.submissions)
        submission.status = models::review_status(submission.status);
    // Kept as a result instead of being unwrapped at once, because EmailUnverified is not a
    // failure here: it sets a flag and returns the submissions already gathered. Any other error
    // discards them and fails the whole listing.
    auto products = client.get_json<models::RawProducts>("api/products?sahip=ben");
    if (!products && products.error().kind == Kind::EmailUnverified) {
        work.products_need_verification = true;
        return work;
    }
    if (!products)
        return fail(std::move(products).error());
    for (auto& product : products->items)
        work.products.push_back(models::Product::from_raw(std::move(product), client.base_url()));
    return work;
}

SiteResult<models::SubmittedRepo> submit_free(SiteClient& client, std::string_view repo,
    const std::optional<std::string>& note, const std::vector<std::string>& agents)
{
    auto checked = QUV_TRY(client::github_repo(repo));
    auto trimmed = note ? util::text::trim(*note) : std::string_view();
    // The limit counts code points after trimming, so 300 letters "ş" pass although they take 600
    // bytes in UTF-8. A missing note is sent as an empty string.
    if (util::text::code_point_count(trimmed) > max_note)
        return fail(SiteError::invalid("too-long", "note"));
    nlohmann::json body = { { "agents", agents }, { "note", trimmed }, { "repo", checked } };
    return client.post_json<models::SubmittedRepo>(submissions_path, body, submission_table);
}

SiteResult<models::Created> submit_paid(SiteClient& client, upload::PaidSubmission submission)
{
    auto body = QUV_TRY(upload::build(std::move(submission)));
    auto response = QUV_TRY(client.post_written("api/products", std::move(body), client::product_body_cap));
    return client::decode<models::Created>(response);
}

} // namespace quv::site::commands
