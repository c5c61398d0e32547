#pragma once

// Failures are values: a local operation returns `Result<T>` (the error is a
// text meant for the user), and `QUV_TRY` hands an error back to the caller in
// one word. Exceptions never cross a module boundary.

#include <string>
#include <type_traits>
#include <utility>

#include <tl/expected.hpp>

namespace quv {

template <typename T, typename E = std::string>
using Result = tl::expected<T, E>;

using Status = Result<void>;

template <typename E>
[[nodiscard]] tl::unexpected<std::decay_t<E>> fail(E&& error)
{
    return tl::unexpected<std::decay_t<E>>(std::forward<E>(error));
}

[[nodiscard]] inline tl::unexpected<std::string> fail(const char* message)
{
    return tl::unexpected<std::string>(std::string(message));
}

// Marks a failure that cannot happen by construction; reaching it is a bug.
[[noreturn]] void must_failed(const char* expression, const char* file, int line);

namespace detail {

// tl::expected<void> has no value() to move out, so the macros go through this.
template <typename T, typename E>
T take_value(tl::expected<T, E>&& result)
{
    if constexpr (!std::is_void_v<T>)
        return std::move(result).value();
}

} // namespace detail

} // namespace quv

// Evaluates a Result; on failure returns its error from the enclosing
// function, otherwise yields the value. Relies on GCC/Clang statement
// expressions, as no standard construct can both return and yield a value.
#define QUV_TRY(expression)                                                   \
    ({                                                                        \
        auto&& _quv_result = (expression);                                    \
        if (!_quv_result.has_value())                                         \
            return tl::unexpected(std::move(_quv_result).error());            \
        ::quv::detail::take_value(std::move(_quv_result));                    \
    })

// Unwraps a Result that cannot fail; aborts with the place when it does.
#define QUV_MUST(expression)                                                  \
    ({                                                                        \
        auto&& _quv_result = (expression);                                    \
        if (!_quv_result.has_value())                                         \
            ::quv::must_failed(#expression, __FILE__, __LINE__);              \
        ::quv::detail::take_value(std::move(_quv_result));                    \
    })
