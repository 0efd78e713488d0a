#include "shared/UndecodableNames.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
void makeFile (const std::string& path)
{
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE (fd, 0) << path;
    ::close (fd);
}
} // namespace

TEST (UndecodableNames, CountsTheNamesOfEachKindThatAreNotUtf8AndSaysWhere)
{
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const std::string base = folder.getFullPathName().toStdString() + "/";

    for (const auto* name : { "Caf\xE9.quorvanePreset", "x\xAFy.quorvanePreset", "a\x80.wav", ".hidden\xE9.quorvanePreset",
                              "Good.quorvanePreset", "Caf\xC3\xA9.quorvanePreset" })
        makeFile (base + name);
    ASSERT_EQ (::mkdir ((base + "Sons \xE0 garder").c_str(), 0755), 0);
    ASSERT_EQ (::mkdir ((base + "Gr\xC3\xB6\xC3\x9F").c_str(), 0755), 0);
    ASSERT_EQ (::symlink ((base + "a\x80.wav").c_str(), (base + "link\xE9.wav").c_str()), 0);

    using Kind = UndecodableNames::Kind;
    EXPECT_EQ (UndecodableNames::countIn (folder, Kind::files, ".quorvanePreset"), 2);
    EXPECT_EQ (UndecodableNames::countIn (folder, Kind::files, ".wav"), 2);
    EXPECT_EQ (UndecodableNames::countIn (folder, Kind::files), 4);
    EXPECT_EQ (UndecodableNames::countIn (folder, Kind::folders), 1);
    EXPECT_EQ (UndecodableNames::countIn (folder.getChildFile ("missing"), Kind::files), 0);

    EXPECT_EQ (UndecodableNames::whyLeftOut (0, folder), juce::String());
    const auto told = UndecodableNames::whyLeftOut (2, folder);
    EXPECT_TRUE (told.startsWith ("2 names in " + folder.getFullPathName().quoted() + " are not UTF-8")) << told;
    EXPECT_TRUE (UndecodableNames::whyLeftOut (1, folder).contains ("1 name in "));
}

TEST (UndecodableNames, MakesAStringOnlyOfStrictUtf8)
{
    EXPECT_EQ (UndecodableNames::toString ("Caf\xC3\xA9", 5), juce::String (juce::CharPointer_UTF8 ("Caf\xC3\xA9")));
    EXPECT_FALSE (UndecodableNames::toString ("Caf\xE9", 4).has_value());
    EXPECT_FALSE (UndecodableNames::toString ("a\0b", 3).has_value());
}
