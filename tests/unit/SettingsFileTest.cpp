#include "processor/StandaloneStart.h"
#include "FileOnDisk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String noStateRefusal (const void*, int)
{
    return {};
}

// The settings file as the user keeps it, at the end of a start, a change and the end of the
// program: a file there keeps its permission bits, and one kept as a link in a folder of
// dotfiles stays that link, the file it leads to getting the settings (and made where it leads
// to nothing yet).
TEST (SettingsFile, ARewriteKeepsTheLinkAndThePermissionBitsTheUserMade)
{
    const juce::TemporaryFile scratch;
    const auto config = scratch.getFile().getChildFile (".config"),
               dotfiles = scratch.getFile().getChildFile ("dotfiles");
    ASSERT_TRUE (config.createDirectory().wasOk());
    ASSERT_TRUE (dotfiles.createDirectory().wasOk());
    const auto settingsFile = config.getChildFile ("Quorvane.settings");
    const auto kept = dotfiles.getChildFile ("Quorvane.settings");
    const juce::String text { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                              "  <VALUE name=\"windowY\" val=\"5\"/>\n</PROPERTIES>\n" };
    const auto settingsAt = [&] (const juce::File& file, mode_t mode) {
        ASSERT_TRUE (file.replaceWithText (text));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);
    };
    const auto linkToKept = [&] {
        ASSERT_EQ (::symlink ("../dotfiles/Quorvane.settings", settingsFile.getFullPathName().toRawUTF8()), 0);
    };

    struct Case
    {
        const char* what;
        std::function<void()> make;
        juce::File gets;
        mode_t mode;
    };
    const Case cases[] = {
        { "a plain file", [&] { settingsAt (settingsFile, 0644); }, settingsFile, 0644 },
        { "a 0600 file", [&] { settingsAt (settingsFile, 0600); }, settingsFile, 0600 },
        { "a link to a 0600 file in a folder of dotfiles",
          [&] {
              settingsAt (kept, 0600);
              linkToKept();
          },
          kept, 0600 },
        { "a link to nothing yet", linkToKept, kept, FileOnDisk::maskedByUmask (0644) },
    };
    juce::PropertiesFile::Options options;
    options.applicationName = "Quorvane";
    options.filenameSuffix = ".settings";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& file : { settingsFile, kept })
            ::unlink (file.getFullPathName().toRawUTF8());
        c.make();
        const auto linkText = FileOnDisk::linkTextOf (settingsFile);
        const bool existed = c.gets.existsAsFile();
        {
            auto opened = StandaloneStart::open (settingsFile, options, noStateRefusal);
            ASSERT_FALSE (opened.notice.has_value()) << opened.notice->message;
            opened.settings->setValue ("windowX", 123);
        }

        EXPECT_EQ (FileOnDisk::linkTextOf (settingsFile), linkText) << "the link stays as it was";
        const auto written = c.gets.loadFileAsString();
        EXPECT_TRUE (written.contains ("<VALUE name=\"windowX\" val=\"123\"/>")) << written;
        EXPECT_EQ (written.contains ("<VALUE name=\"windowY\" val=\"5\"/>"), existed) << written;
        EXPECT_TRUE (S_ISREG (FileOnDisk::modeOf (c.gets)));
        EXPECT_EQ (FileOnDisk::modeOf (c.gets) & 07777, c.mode);
    }
    scratch.getFile().deleteRecursively();
}
} // namespace
