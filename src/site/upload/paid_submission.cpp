#include "site/upload/paid_submission.h"

#include "util/json/record.h"

namespace quv::site::upload {

namespace {

using util::json::field;
using util::json::Record;
using util::json::UnknownKeys;

using util::json::Presence::defaulted;
constexpr auto refused = UnknownKeys::refused;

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

Status read_value(util::json::Value& value, UploadFile& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, upload_file_record);
}
Status read_value(util::json::Value& value, UploadImage& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, upload_image_record);
}
Status read_value(util::json::Value& value, Claims& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, claims_record);
}
Status read_value(util::json::Value& value, PaidSubmission& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, paid_submission_record);
}

void write_value(util::json::Ordered& out, const UploadFile& in)
{
    util::json::write_record(out, in, upload_file_record);
}
void write_value(util::json::Ordered& out, const UploadImage& in)
{
    util::json::write_record(out, in, upload_image_record);
}
void write_value(util::json::Ordered& out, const Claims& in)
{
    util::json::write_record(out, in, claims_record);
}

} // namespace quv::site::upload
