#pragma once

// Checks of the values a user typed or pasted, run before any request is
// built so that a bad value never reaches the network. Each check is pure:
// it answers the normalised value the request then carries, or a validation
// error whose field names the argument.

#include "site/error/site_error.h"
#include "util/result/result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quv::site::client {

using error::SiteError;

// Trims white space and counts the rest in UTF-16 code units:
// "required" (empty and below min), "too-short", "too-long".
Result<std::string, SiteError> text(
    std::string_view value, std::size_t min, std::size_t max, std::string_view field);

// Trimmed and lower-cased: "required" or "email", always on field "email".
Result<std::string, SiteError> email(std::string_view value);

// 1 to 120 bytes of ASCII letters, digits, "-" and "_" after trimming:
// "gecersiz" on the given field.
Result<std::string, SiteError> path_id(std::string_view value, std::string_view field);

// 6 to 64 bytes of ASCII letters, digits, "-" and "_", as they are.
bool is_user_id(std::string_view value);

// A person's site id: 6 to 64 bytes of ASCII letters, digits, "-" and "_"
// after trimming, its case kept: "gecersiz" on field "user", whatever the
// argument is called.
Result<std::string, SiteError> user_id(std::string_view value);

// A report's reason and note: the reason must be one of the site's five
// words exactly ("gecersiz" on field "reason"); the note is trimmed, "" when
// none or blank, and at most 500 UTF-16 units ("too-long" on field "note").
// The reason is sent as given.
Result<std::string, SiteError> reason_note(std::string_view reason, const std::optional<std::string>& note);

// The password is used as typed (never trimmed): "too-long" above 200 bytes,
// else "zayif-sifre" when it is short, all one character, or the e-mail or
// its local part.
Result<void, SiteError> new_password(
    std::string_view password, std::string_view email, std::string_view field);

// The 64-digit token from a pasted mail link or a bare token; `link_key` is
// the query key of the link ("verify" or "reset"): "baglanti-gecersiz" on
// field "token".
Result<std::string, SiteError> mail_token(std::string_view pasted, std::string_view link_key);

// "owner/repository", lower-cased, from a name or a repository URL:
// "gecersiz" on field "repo".
Result<std::string, SiteError> github_repo(std::string_view value);

// The media type of a WebP, JPEG or PNG picture by its leading bytes.
std::optional<std::string_view> picture_type(std::string_view bytes);

} // namespace quv::site::client
