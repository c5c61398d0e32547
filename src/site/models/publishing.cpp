/*
 * Reads the user's submissions and products from the site and prepares them for the window.
 * Products change shape on the way: `Product::from_raw` consumes a `RawProduct`, translates its
 * status, drops an empty note and builds the cover's URL. Submissions keep their raw struct, so
 * `MyWork::to_value` writes both lists through their own tables and adds the verification flag.
 * The constant records at the top hold the key names for reading and writing.
 */
#include "site/models/publishing.h"

#include "site/models/urlencode.h"
#include "util/json/record.h"

#include <fmt/format.h>

namespace quv::site::models {

namespace {

using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;

constexpr Record<RawSubmission, 5> raw_submission_record { "struct RawSubmission",
    {
        field<&RawSubmission::repo>("repo", defaulted),
        field<&RawSubmission::note>("note", defaulted),
        field<&RawSubmission::agents>("agents", defaulted),
        field<&RawSubmission::status>("status", defaulted),
        field<&RawSubmission::at>("at", defaulted),
    } };

// These are the site's key names. Two of them differ from what `product_record` writes: "at"
// becomes "updatedAt", and the number in "cover" becomes the URL in "coverUrl".
constexpr Record<RawProduct, 19> raw_product_record { "struct RawProduct",
    {
        field<&RawProduct::id>("id", defaulted),
        field<&RawProduct::title>("title", defaulted),
        field<&RawProduct::summary>("summary", defaulted),
        field<&RawProduct::agents>("agents", defaulted),
        field<&RawProduct::price>("price", defaulted),
        field<&RawProduct::kind>("kind", defaulted),
        field<&RawProduct::category>("category", defaulted),
        field<&RawProduct::status>("status", defaulted),
        field<&RawProduct::featured>("featured", defaulted),
        field<&RawProduct::note>("note", defaulted),
        field<&RawProduct::at>("at", defaulted),
        field<&RawProduct::sales>("sales", defaulted),
        field<&RawProduct::cover>("cover", defaulted),
        field<&RawProduct::earned>("earned", defaulted),
        field<&RawProduct::saves>("saves", defaulted),
        field<&RawProduct::sales30>("sales30", defaulted),
        field<&RawProduct::views>("views", defaulted),
        field<&RawProduct::attempts>("attempts", defaulted),
        field<&RawProduct::downloads>("downloads", defaulted),
    } };

constexpr Record<RawSubmissions, 1> raw_submissions_record { "struct RawItems",
    { field<&RawSubmissions::items>("items", defaulted) } };
constexpr Record<RawProducts, 1> raw_products_record { "struct RawItems",
    { field<&RawProducts::items>("items", defaulted) } };

// The window's side of a product. A new product field needs an entry here as well as in
// `raw_product_record`, a line in `from_raw`, and the array size raised in both records.
constexpr Record<Product, 19> product_record { "struct Product",
    {
        field<&Product::id>("id"),
        field<&Product::title>("title"),
        field<&Product::summary>("summary"),
        field<&Product::agents>("agents"),
        field<&Product::price>("price"),
        field<&Product::kind>("kind"),
        field<&Product::category>("category"),
        field<&Product::status>("status"),
        field<&Product::featured>("featured"),
        field<&Product::note>("note"),
        field<&Product::updated_at>("updatedAt"),
        field<&Product::sales>("sales"),
        field<&Product::sales30>("sales30"),
        field<&Product::earned>("earned"),
        field<&Product::saves>("saves"),
        field<&Product::views>("views"),
        field<&Product::attempts>("attempts"),
        field<&Product::downloads>("downloads"),
        field<&Product::cover_url>("coverUrl"),
    } };

constexpr Record<SubmittedRepo, 1> submitted_repo_record { "struct SubmittedRepo",
    { field<&SubmittedRepo::repo>("repo", defaulted) } };

} // namespace

// Compares whole words exactly. None of the three results is itself a word that gets translated,
// so mapping a status twice gives the same answer as mapping it once. An unknown word reaches the
// window unchanged.
std::string review_status(std::string_view status)
{
    if (status == "red")
        return "rejected";
    if (status == "yayinda")
        return "live";
    if (status == "inceleme")
        return "review";
    return std::string(status);
}

// Takes the raw product by value so that its strings and lists can be moved out. Everything
// derived from them is worked out before the result is filled in.
Product Product::from_raw(RawProduct raw, std::string_view base_url)
{
    std::optional<std::string> cover_url;
    // The id has to be encoded here, before it is moved into the result below. With id "p1" and
    // cover 2 the base is followed by "/api/products/p1/media/2". Cover 0 is a valid index and
    // gives a URL too, since the test is for presence, not for the number. The format adds its own
    // slash after the base, so a base ending in one would give two.
    if (raw.cover)
        cover_url = fmt::format("{}/api/products/{}/media/{}", base_url, urlencode(raw.id), *raw.cover);
    std::optional<std::string> note;
    // An empty note and a missing one end up the same, so the window has a single case for "no
    // note".
    if (raw.note && !raw.note->empty())
        note = std::move(raw.note);
    return Product {
        .id = std::move(raw.id),
        .title = std::move(raw.title),
        .summary = std::move(raw.summary),
        .agents = std::move(raw.agents),
        .price = raw.price,
        .kind = std::move(raw.kind),
        .category = std::move(raw.category),
        .status = review_status(raw.status),
        .featured = raw.featured,
        .note = std::move(note),
        .updated_at = raw.at,
        .sales = raw.sales,
        .sales30 = raw.sales30,
        .earned = raw.earned,
        .saves = raw.saves,
        .views = raw.views,
        .attempts = raw.attempts,
        .downloads = raw.downloads,
        .cover_url = std::move(cover_url),
    };
}

// Writes each submission's status exactly as held; `review_status` is not applied here, so a
// translated word must already be in the row. The flag is written in both states, which lets the
// window tell a refused product listing from an empty one.
util::json::Ordered MyWork::to_value() const
{
    return { { "submissions", util::json::to_json(submissions) }, { "products", util::json::to_json(products) },
        { "productsNeedVerification", products_need_verification } };
}

// Goes through the table, so the key is named in `submitted_repo_record` alone.
util::json::Ordered SubmittedRepo::to_value() const
{
    return util::json::to_json(*this);
}

const util::json::Table<RawSubmission> RawSubmission::json_table = raw_submission_record;

const util::json::Table<RawProduct> RawProduct::json_table = raw_product_record;

const util::json::Table<RawSubmissions> RawSubmissions::json_table = raw_submissions_record;

const util::json::Table<RawProducts> RawProducts::json_table = raw_products_record;

const util::json::Table<Product> Product::json_table = product_record;

const util::json::Table<SubmittedRepo> SubmittedRepo::json_table = submitted_repo_record;

} // namespace quv::site::models
