#pragma once
// An environment variable set (or removed) for a test's run only; a child process started
// meanwhile inherits it. The value it had before comes back afterwards.

#include <stdlib.h>

#include <optional>
#include <string>

class ScopedVariable {
  public:
    // value empty: the variable is removed.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* before = getenv(name)) before_ = before;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (before_) {
            setenv(name_, before_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> before_;
};
