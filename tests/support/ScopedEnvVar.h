#pragma once
// An environment variable set for one test and put back afterwards.

#include <stdlib.h>

#include <optional>
#include <string>

namespace pagoro::test {

class ScopedEnvVar {
public:
    // Sets the variable, or removes it when value is nothing.
    ScopedEnvVar(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvVar() {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    ScopedEnvVar(const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

}  // namespace pagoro::test
