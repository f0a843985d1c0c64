#pragma once
// A value or an error, for the platform layer and every core library that
// has no result codes of its own. An Error carries a code (the caller's
// result code where one is defined, else the system's errno), a message fit
// for a person, and the errno where the failure came from the system.
#include <cerrno>
#include <string>
#include <utility>
#include <variant>

namespace platform {

struct Error {
    int code = 0;
    std::string message;
    int systemError = 0;
};

// errno (or a given system error) to an Error, in one place.
Error systemError(std::string context, int error = errno);

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(m_state); }
    const T& value() const { return std::get<T>(m_state); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// Success without a value.
struct Done {};
using Status = Result<Done>;
inline Status success() { return Done{}; }

} // namespace platform
