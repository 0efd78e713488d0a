/*
 * Converts state-tree properties to numbers without the framework's lenient fallbacks.
 * finiteNumber accepts numeric values or text that parses wholly. integer narrows that to whole
 * values within int range. decimalDigits reads plain digit strings.
 */
#include "params/StateValues.h"

#include <cmath>
#include <limits>

namespace StateValues
{
std::optional<double> finiteNumber (const juce::var& value)
{
    double number = 0.0;
    if (value.isString())
    {
        // The framework's reader: independent of the C locale, which a host may have set.
        const auto text = value.toString().trim();
        // Text with no digit at all is refused before parsing.
        if (! text.containsAnyOf ("0123456789"))
            return std::nullopt;
        auto rest = text.getCharPointer();
        number = juce::CharacterFunctions::readDoubleValue (rest);
        // Any leftover characters after the number, as in "12abc", reject the whole text.
        if (! rest.isEmpty())
            return std::nullopt;
    }
    else if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        // A bool becomes 0 or 1.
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
    // 2.5 fails the floor test, and 3e10 exceeds the int maximum.
    if (! number || *number != std::floor (*number) || *number < (double) std::numeric_limits<int>::min()
        || *number > (double) std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) *number;
}

std::optional<int> decimalDigits (juce::StringRef text)
{
    const juce::String s (text);
    // Ten digits are enough for the int maximum, 2147483647. Longer text is refused before
    // conversion, and the check after it catches ten-digit values above the maximum.
    if (s.isEmpty() || ! s.containsOnly ("0123456789") || s.length() > 10)
        return std::nullopt;
    const auto number = s.getLargeIntValue();
    if (number > std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) number;
}
} // namespace StateValues
