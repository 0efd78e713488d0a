#include "params/StateValues.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace StateValues
{
std::optional<double> finiteNumber (const juce::var& value)
{
    double number = 0.0;
    if (value.isString())
    {
        const auto text = value.toString().trim().toStdString();
        if (text.empty())
            return std::nullopt;
        char* end = nullptr;
        number = std::strtod (text.c_str(), &end);
        if (end != text.c_str() + text.size())
            return std::nullopt;
    }
    else if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        number = (double) value;
    }
    else
    {
        return std::nullopt;
    }

    if (! std::isfinite (number))
        return std::nullopt;
    return number;
}

std::optional<int> integer (const juce::var& value)
{
    const auto number = finiteNumber (value);
    if (! number || *number != std::floor (*number) || *number < (double) std::numeric_limits<int>::min()
        || *number > (double) std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) *number;
}

std::optional<int> decimalDigits (juce::StringRef text)
{
    const juce::String s (text);
    if (s.isEmpty() || ! s.containsOnly ("0123456789") || s.length() > 10)
        return std::nullopt;
    const auto number = s.getLargeIntValue();
    if (number > std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) number;
}
} // namespace StateValues
