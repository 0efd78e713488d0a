#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// HOME set to a folder while this lives, and back to what it was (or unset) after.
class ScopedHome
{
public:
    explicit ScopedHome (const std::string& home)
    {
        if (const char* old = std::getenv ("HOME"))
            previous = old;
        ::setenv ("HOME", home.c_str(), 1);
    }

    ~ScopedHome()
    {
        if (previous.has_value())
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");
    }

    ScopedHome (const ScopedHome&) = delete;
    ScopedHome& operator= (const ScopedHome&) = delete;

private:
    std::optional<std::string> previous;
};
