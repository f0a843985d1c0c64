#pragma once
// An environment variable set or removed for as long as a test needs it,
// then given back as the test found it (its value, or its absence) however
// the test ended: one left behind changes every later test of the program.
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace ecr_testing {

class ScopedEnvironmentVariable {
public:
    // Sets name to value; no value removes it.
    ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value) : m_name(std::move(name))
    {
        if (const char* found = std::getenv(m_name.c_str()); found != nullptr)
            m_found = found;
        const int result = value ? ::setenv(m_name.c_str(), value->c_str(), 1) : ::unsetenv(m_name.c_str());
        if (result != 0)
            throw std::system_error(errno, std::generic_category(), "cannot change " + m_name);
    }
    ~ScopedEnvironmentVariable()
    {
        if (m_found)
            ::setenv(m_name.c_str(), m_found->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_found;
};

} // namespace ecr_testing
