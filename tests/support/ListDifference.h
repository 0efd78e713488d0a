#pragma once

// How a list of names differs from the one expected, said by name: what is missing, what is
// extra, and the first place where the two disagree in order. Plain C++: the LV2 host tests
// use it too. Empty when the lists are the same.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace ListDifference
{
inline std::string joined (const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

inline std::string of (const std::vector<std::string>& actual, const std::vector<std::string>& expected)
{
    if (actual == expected)
        return {};

    const std::multiset<std::string> have (actual.begin(), actual.end()), want (expected.begin(), expected.end());
    std::vector<std::string> missing, extra;
    std::set_difference (want.begin(), want.end(), have.begin(), have.end(), std::back_inserter (missing));
    std::set_difference (have.begin(), have.end(), want.begin(), want.end(), std::back_inserter (extra));

    std::string text;
    if (! missing.empty())
        text += "missing: " + joined (missing) + "\n";
    if (! extra.empty())
        text += "extra: " + joined (extra) + "\n";
    if (missing.empty() && extra.empty())
    {
        const auto at = std::mismatch (actual.begin(), actual.end(), expected.begin(), expected.end());
        text += "out of order at place " + std::to_string (at.first - actual.begin()) + ": " + *at.first
                + " where " + *at.second + " belongs\n";
    }
    return text;
}

inline std::string of (const std::set<std::string>& actual, const std::set<std::string>& expected)
{
    return of (std::vector<std::string> (actual.begin(), actual.end()),
               std::vector<std::string> (expected.begin(), expected.end()));
}
} // namespace ListDifference
