#pragma once

// An optional value kept on the heap, for the large members that most
// catalog items lack: an empty one costs a pointer where `std::optional`
// would hold room for the whole value in every item. Copies are deep and
// comparison is by value, as with `std::optional`.

#include <memory>
#include <optional>
#include <utility>

#include "util/json/read.h"
#include "util/json/write.h"

namespace quv::core {

template<typename T> class Boxed {
public:
    Boxed() = default;
    Boxed(std::nullopt_t) { }
    Boxed(T value)
        : m_value(std::make_unique<T>(std::move(value)))
    {
    }
    Boxed(std::optional<T> value)
        : m_value(value ? std::make_unique<T>(std::move(*value)) : nullptr)
    {
    }
    Boxed(const Boxed& other)
        : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr)
    {
    }
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    ~Boxed() = default;

    [[nodiscard]] bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return m_value.get(); }
    const T* operator->() const { return m_value.get(); }

    friend bool operator==(const Boxed& a, const Boxed& b)
    {
        if (!a || !b)
            return !a && !b;
        return *a == *b;
    }

private:
    std::unique_ptr<T> m_value;
};

// Read and written as `std::optional<T>` is: null is none.
template<typename T>
[[nodiscard]] Status read_value(util::json::Value& value, Boxed<T>& out, util::json::Cursor& cursor)
{
    std::optional<T> inner;
    QUV_TRY(util::json::read_value(value, inner, cursor));
    out = Boxed<T>(std::move(inner));
    return {};
}

template<typename T> void write_value(util::json::Ordered& out, const Boxed<T>& value)
{
    // The inner type's writer may be the record template in util::json or a
    // hand-written one beside the type; this finds either.
    using util::json::write_value;
    if (value)
        write_value(out, *value);
    else
        out = nullptr;
}

} // namespace quv::core
