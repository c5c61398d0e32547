#pragma once

// The two conversions every command body makes: a Result into the page's
// answer, and a record nested in the arguments into its C++ type.

#include "dispatch/dispatcher.h"
#include "util/json/read.h"
#include "util/json/write.h"

namespace quv::shell {

template <typename T>
dispatch::Answer answer_json(const Result<T>& result)
{
    if (!result)
        return dispatch::Answer::failure_text(result.error());
    return dispatch::Answer::success(util::json::to_json(*result));
}

// Read with the same reader as files, so that the errors read the same; the
// argument error names the key.
template <typename T>
Result<T> read_argument(const dispatch::Arguments& args, std::string_view key)
{
    auto read = util::json::read_text<T>(args.value(key).dump(), util::json::Positions::hidden);
    if (!read)
        return fail(args.invalid(key, read.error()));
    return read;
}

} // namespace quv::shell
