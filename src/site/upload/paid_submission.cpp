/*
 * Ties the JSON keys of a paid submission to the members of its structs. Each record is a
 * compile-time constant private to this file and reaches other code through the json_table member
 * of its struct.
 */
#include "site/upload/paid_submission.h"

#include "util/json/record.h"

namespace quv::site::upload {

namespace {

using util::json::field;
using util::json::Record;
using util::json::UnknownKeys;

using util::json::Presence::defaulted;
constexpr auto refused = UnknownKeys::refused;

// Keep the fields in the struct's declaration order: the array form of a record carries no keys,
// so position alone decides which member gets a value.
constexpr Record<UploadFile, 2> upload_file_record { "struct UploadFile",
    {
        field<&UploadFile::path>("path"),
        field<&UploadFile::content>("content"),
    },
    refused };

constexpr Record<UploadImage, 1> upload_image_record { "struct UploadImage",
    { field<&UploadImage::data_url>("dataUrl") }, refused };

constexpr Record<Claims, 2> claims_record { "struct Claims",
    {
        field<&Claims::scores>("scores", defaulted),
        field<&Claims::notes>("notes", defaulted),
    },
    refused };

// Title, summary, price and agents are the required keys; the rest are marked defaulted. A new
// member needs its field here and a higher count in the type.
constexpr Record<PaidSubmission, 9> paid_submission_record { "struct PaidSubmission",
    {
        field<&PaidSubmission::title>("title"),
        field<&PaidSubmission::summary>("summary"),
        field<&PaidSubmission::price>("price"),
        field<&PaidSubmission::agents>("agents"),
        field<&PaidSubmission::category>("category", defaulted),
        field<&PaidSubmission::files>("files", defaulted),
        field<&PaidSubmission::images>("images", defaulted),
        field<&PaidSubmission::video>("video", defaulted),
        field<&PaidSubmission::claims>("claims", defaulted),
    },
    refused };

} // namespace

// Table does not carry the field count, so a record can grow without a change to this member's
// type.
const util::json::Table<UploadFile> UploadFile::json_table = upload_file_record;

const util::json::Table<UploadImage> UploadImage::json_table = upload_image_record;

const util::json::Table<Claims> Claims::json_table = claims_record;

const util::json::Table<PaidSubmission> PaidSubmission::json_table = paid_submission_record;

} // namespace quv::site::upload
