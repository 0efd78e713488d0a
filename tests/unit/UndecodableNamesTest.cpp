/*
 * Tests, on raw bytes laid down through POSIX calls, how UndecodableNames deals with names that
 * are not strict UTF-8. It counts such names in a folder by kind, extension or a caller's test,
 * words why they were left out, refuses to turn them into a String, shows them with replacement
 * characters and reads the bytes of a file URI. Folders are made through juce::TemporaryFile paths
 * and filled with open, mkdir and symlink, so the names keep bytes a juce::String could not hold.
 */
#include "shared/UndecodableNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Creates an empty file, or truncates an existing one, at a path given as raw bytes.
void makeFile (const std::string& path)
{
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed assertion here only leaves the helper, so the calling test goes on to its own
    // checks.
    ASSERT_GE (fd, 0) << path;
    ::close (fd);
}
} // namespace

TEST (UndecodableNames, CountsTheNamesOfEachKindThatAreNotUtf8AndSaysWhere)
{
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory());
    // The path is kept as std::string so that raw name bytes can be appended without any UTF-8
    // decoding.
    const std::string base = folder.getFullPathName().toStdString() + "/";

    for (const auto* name : { "Caf\xE9.quorvanePreset", "x\xAFy.QUORVANEPRESET", "a\x80.wav", ".hidden\xE9.quorvanePreset",
                              "Good.quorvanePreset", "Caf\xC3\xA9.quorvanePreset" })
        makeFile (base + name);
    // Only this folder counts as an undecodable folder; the Gr folder next to it is valid UTF-8.
    ASSERT_EQ (::mkdir ((base + "Sons \xE0 garder").c_str(), 0755), 0);
    ASSERT_EQ (::mkdir ((base + "Gr\xC3\xB6\xC3\x9F").c_str(), 0755), 0);
    // The link's own name is what is undecodable; since it points to a file, it is counted among
    // the .wav files.
    ASSERT_EQ (::symlink ((base + "a\x80.wav").c_str(), (base + "link\xE9.wav").c_str()), 0);

    using Kind = UndecodableNames::Kind;
    // Any case of the extension and hidden names, as the framework's listing takes them.
    EXPECT_EQ (UndecodableNames::countIn (folder, Kind::files, ".quorvanePreset"), 3);
    // 2 is a\x80.wav and the link; the 5 on the next line is these two plus the three preset
    // names.
    EXPECT_EQ (UndecodableNames::countIn (folder, Kind::files, ".wav"), 2);
    EXPECT_EQ (UndecodableNames::countIn (folder, Kind::files), 5);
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
    // The length is passed explicitly, so the embedded NUL is seen and rejected rather than ending
    // the string.
    EXPECT_FALSE (UndecodableNames::toString ("a\0b", 3).has_value());
}

TEST (UndecodableNames, ShowsEachByteThatDoesNotDecodeAsAReplacementCharacter)
{
    // The UTF-8 bytes of U+FFFD.
    const juce::String replacement (juce::CharPointer_UTF8 ("\xEF\xBF\xBD"));
    const struct
    {
        std::string bytes;
        juce::String shown;
    } cases[] {
        { "Caf\xE9.wav", "Caf" + replacement + ".wav" },
        { "x\xE0 y", "x" + replacement + " y" },
        { "x\xAFy", "x" + replacement + "y" },
        { "\x80", replacement },
        { "\xC0\x80", replacement + replacement },
        { "end\xF0", "end" + replacement },
        { "\xED\xA0\x80", replacement + replacement + replacement },
        { std::string ("a\0b", 3), "a" + replacement + "b" },
        { "Gr\xC3\xB6\xC3\x9F", juce::String (juce::CharPointer_UTF8 ("Gr\xC3\xB6\xC3\x9F")) },
    };
    // Each case checks the count of replacements: the overlong C0 80 gives two, the surrogate ED
    // A0 80 three, a trailing F0 one.
    for (const auto& c : cases)
        EXPECT_EQ (UndecodableNames::shown (c.bytes.data(), c.bytes.size()), c.shown) << c.bytes;
}

TEST (UndecodableNames, ReadsTheBytesOfADroppedFilesUri)
{
    const struct
    {
        const char* uri;
        std::optional<std::string> path;
    } cases[] {
        { "file:///home/a/Caf%E9.wav", std::string ("/home/a/Caf\xE9.wav") },
        { "file:///home/a/Caf%C3%A9%20kick.wav", std::string ("/home/a/Caf\xC3\xA9 kick.wav") },
        { "FILE:///a+b%2", std::string ("/a+b%2") },
        { "file:///x%zz%4", std::string ("/x%zz%4") },
        { "/home/a/plain.wav", std::nullopt },
        { "file://host/a.wav", std::nullopt },
        { "http:///a.wav", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UndecodableNames::pathOfFileUri (c.uri), c.path) << c.uri;
}

TEST (UndecodableNames, CountsWhatAListingWouldHaveShownByTheNameAsShown)
{
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const std::string base = folder.getFullPathName().toStdString() + "/";
    for (const auto* name : { "Voil\xE0.WAV", "Men\xFC", "a\x80.txt", ".h\xE9.wav", "Good.wav" })
        makeFile (base + name);
    ASSERT_EQ (::mkdir ((base + "Hlj\xF3\xF0").c_str(), 0755), 0);

    juce::StringArray asked;
    // The test gets each name as shown, with its kind. The hidden .h file is never passed to it,
    // and the count is how many names it accepts: here the Voilà file and the folder.
    const auto count = UndecodableNames::countIn (folder, [&] (const juce::String& shownName, UndecodableNames::Kind kind) {
        asked.add (shownName + (kind == UndecodableNames::Kind::folders ? "/" : ""));
        return kind == UndecodableNames::Kind::folders || shownName.endsWithIgnoreCase (".wav");
    });
    EXPECT_EQ (count, 2);
    // sort (false) is case-sensitive, so the order matches the expected list.
    asked.sort (false);
    const juce::String replacement (juce::CharPointer_UTF8 ("\xEF\xBF\xBD"));
    juce::StringArray expected;
    for (const auto& name : { "Hlj" + replacement + replacement + "/", "Men" + replacement, "Voil" + replacement + ".WAV",
                              "a" + replacement + ".txt" })
        expected.add (name);
    EXPECT_EQ (asked, expected);
}
