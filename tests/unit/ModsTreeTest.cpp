/*
 * Tests ModsTree::readRoutes, which turns a MODS tree into routes: each MOD child's index is the
 * source, and each d_<n> property is a route to destination n with that amount. The helpers build
 * trees from XML text, where every property is a string, and flatten the result into tuples so a
 * whole route list compares in one expectation. The tests cover stored order, trees built in
 * memory with numeric properties, and dropping each malformed index, destination key or amount.
 */
#include "params/ModsTree.h"

#include <gtest/gtest.h>

namespace
{
// One MODS tree as it comes from XML, where every property is text.
juce::ValueTree modsFromXml (const juce::String& children)
{
    return juce::ValueTree::fromXml ("<MODS version=\"1\">" + children + "</MODS>");
}

// Flattens the routes into tuples, in the order readRoutes returns them, so one EXPECT_EQ checks
// both the content and the order.
std::vector<std::tuple<int, int, float>> routesOf (const juce::ValueTree& mods)
{
    std::vector<std::tuple<int, int, float>> out;
    for (const auto& r : ModsTree::readRoutes (mods))
        out.emplace_back (r.source, r.destination, r.amount);
    return out;
}
} // namespace

TEST (ModsTree, ReadsRoutesInStoredOrder)
{
    // Routes come out child by child and, inside a child, in property order: d_16 comes before d_0
    // for index 7. Neither d_40x nor other is d_<number>, so the second child adds only the route
    // to 40.
    const auto mods = modsFromXml ("<MOD index=\"7\" d_16=\"0.15952778\" d_0=\"0.16369484\"/>"
                                   "<MOD index=\"0\" d_40=\"-0.5\" d_40x=\"1\" other=\"2\"/>");
    using R = std::tuple<int, int, float>;
    EXPECT_EQ (routesOf (mods),
               (std::vector<R> { R { 7, 16, 0.15952778f }, R { 7, 0, 0.16369484f }, R { 0, 40, -0.5f } }));

    // Trees built in memory hold numbers rather than text.
    juce::ValueTree mod ("MOD");
    // setProperty returns the tree, so the calls chain; index and d_5 are stored as numbers here,
    // not as text.
    mod.setProperty ("index", 3, nullptr).setProperty ("d_5", 0.25, nullptr);
    juce::ValueTree inMemory ("MODS");
    inMemory.appendChild (mod, nullptr);
    EXPECT_EQ (routesOf (inMemory), (std::vector<R> { R { 3, 5, 0.25f } }));
}

TEST (ModsTree, SkipsEveryMalformedPart)
{
    struct Case
    {
        const char* what;
        juce::String child;
    };
    // numDestinations is the first value past the last destination, so a key built from it must be
    // dropped.
    const auto pastTheLast = "d_" + juce::String (numDestinations);
    const Case cases[] {
        { "index 12", "<MOD index=\"12\" d_0=\"0.5\"/>" },
        { "negative index", "<MOD index=\"-1\" d_0=\"0.5\"/>" },
        { "no index", "<MOD d_0=\"0.5\"/>" },
        { "index not a number", "<MOD index=\"x\" d_0=\"0.5\"/>" },
        { "fractional index", "<MOD index=\"1.5\" d_0=\"0.5\"/>" },
        { "other child type", "<ROUTE index=\"1\" d_0=\"0.5\"/>" },
        { "destination past the last", "<MOD index=\"1\" " + pastTheLast + "=\"0.5\"/>" },
        { "destination 300", "<MOD index=\"1\" d_300=\"0.5\"/>" },
        { "destination not decimal", "<MOD index=\"1\" d_x=\"0.5\"/>" },
        { "destination with sign", "<MOD index=\"1\" d_-1=\"0.5\"/>" },
        { "destination missing", "<MOD index=\"1\" d_=\"0.5\"/>" },
        { "destination too long", "<MOD index=\"1\" d_99999999999=\"0.5\"/>" },
        { "amount nan", "<MOD index=\"1\" d_0=\"nan\"/>" },
        { "amount inf", "<MOD index=\"1\" d_0=\"inf\"/>" },
        { "amount beyond float", "<MOD index=\"1\" d_0=\"1e40\"/>" },
        { "amount not a number", "<MOD index=\"1\" d_0=\"abc\"/>" },
        { "amount with trailing text", "<MOD index=\"1\" d_0=\"0.5x\"/>" },
        { "amount only a point", "<MOD index=\"1\" d_0=\".\"/>" },
        { "amount only an exponent", "<MOD index=\"1\" d_0=\"e5\"/>" },
        { "amount 1e-6", "<MOD index=\"1\" d_0=\"0.000001\"/>" },
        { "amount 0", "<MOD index=\"1\" d_0=\"0\"/>" },
    };
    // Each case holds a single route, so an empty result means that route was dropped.
    for (const auto& c : cases)
        EXPECT_TRUE (ModsTree::readRoutes (modsFromXml (c.child)).empty()) << c.what;

    // 0.000002 is kept while 0.000001 was dropped, so the cutoff for small amounts lies between
    // the two.
    EXPECT_EQ (ModsTree::readRoutes (modsFromXml ("<MOD index=\"1\" d_0=\"0.000002\"/>")).size(), 1u);
    // Spaces around numbers are accepted, and so is exponent notation with a capital E: " -2.5E-1
    // " reads as -0.25.
    EXPECT_EQ (routesOf (modsFromXml ("<MOD index=\" 2 \" d_3=\" -2.5E-1 \"/>")),
               (std::vector<std::tuple<int, int, float>> { { 2, 3, -0.25f } }));
}
