#include "shared/ChildName.h"

#include <gtest/gtest.h>

// Whatever a name begins with, it is one name inside its folder: never a home folder, a step
// up or the file system's root; what is no single name gives no file at all.
TEST (ChildName, JoinsEveryNameAsOneChildOfItsFolder)
{
    const juce::File folder ("/tmp/quorvane-names/User");
    struct Row
    {
        const char* name;
        bool isOneName;
    };
    const Row rows[] = {
        { "~x", true },   { "~", true },     { "~root", true }, { ".x", true },   { "-x", true },   { " x ", true },
        { "...", true },  { "x.", true },    { "..x", true },   { "a\\b", true }, { "~/x", false }, { "/x", false },
        { "a/b", false }, { "../x", false }, { "x/", false },   { ".", false },   { "..", false },  { "", false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String ("\"") + row.name + "\"");
        const auto file = ChildName::join (folder, row.name);
        if (! row.isOneName)
        {
            EXPECT_EQ (file, juce::File());
            continue;
        }
        EXPECT_EQ (file.getFullPathName(), folder.getFullPathName() + "/" + row.name);
        EXPECT_EQ (file.getParentDirectory(), folder);
        EXPECT_EQ (file.getFileName(), row.name);
    }
    EXPECT_EQ (ChildName::join (juce::File(), "x"), juce::File());
    EXPECT_EQ (ChildName::join (juce::File ("/"), "~x").getFullPathName(), "/~x");
}

// A name is refused, with the reason, where it would not stay the one name typed; what the file
// system keeps as it stands is taken, leading signs and spaces included.
TEST (ChildName, RefusesWhatWouldNotStayOneNameAndSaysWhy)
{
    constexpr int limit = 20;
    struct Row
    {
        juce::String name;
        const char* refusal; // empty: taken
    };
    const Row rows[] = {
        { "Pads", "" },
        { "#@?", "" },
        { "~Pads", "" },
        { " Pads ", "" },
        { "...", "" },
        { juce::String::repeatedString ("n", limit), "" },
        { "", "A category name needs at least one character other than spaces." },
        { "   ", "A category name needs at least one character other than spaces." },
        { ".", "A category name cannot be \".\" or \"..\"" },
        { "..", "A category name cannot be \".\" or \"..\"" },
        { "Pads/Soft #1", "A category name cannot contain \"/\"" },
        { "a\\b", "A category name cannot contain \"\\\"" },
        { "Tab\tName", "A category name cannot contain control characters" },
        { juce::String::repeatedString ("n", limit + 1),
          "too long for a file name: a category name can have at most 20 bytes (this one has 21;" },
        { juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), limit / 2 + 1), "(this one has 22;" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("\"" + row.name + "\"");
        const auto why = ChildName::whyRefused (row.name, "A category name", limit);
        if (juce::String (row.refusal).isEmpty())
            EXPECT_EQ (why, "");
        else
            EXPECT_TRUE (why.contains (row.refusal)) << why;
    }
}
