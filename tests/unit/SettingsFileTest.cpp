/*
 * Tests that the settings file keeps its on-disk form when rewritten and that failed writes are
 * reported. The first test builds four layouts in a scratch folder: a plain file, a 0600 file, a
 * link to a kept 0600 file, and a link that leads nowhere yet. For each, it opens the file through
 * StandaloneStart::open, changes one value and ends the scope, then checks the link text, the
 * contents, the file type and the permission bits. The second test breaks writing three ways
 * inside ScopedUnprivileged and checks that onNotKept fires once per run of failures. It then
 * checks that a read-only folder is reported but a read-only file is not.
 */
#include "processor/StandaloneStart.h"
#include "FileOnDisk.h"
#include "ScopedUnprivileged.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Ignores both arguments and returns an empty string; every StandaloneStart::open call in this
// file passes it as the third argument.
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
    // The temporary file's path is used only as a folder root, and everything under it is removed
    // with deleteRecursively at the end of the test.
    const juce::TemporaryFile scratch;
    const auto config = scratch.getFile().getChildFile (".config"),
               dotfiles = scratch.getFile().getChildFile ("dotfiles");
    ASSERT_TRUE (config.createDirectory().wasOk());
    ASSERT_TRUE (dotfiles.createDirectory().wasOk());
    const auto settingsFile = config.getChildFile ("Quorvane.settings");
    const auto kept = dotfiles.getChildFile ("Quorvane.settings");
    const juce::String text { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                              "  <VALUE name=\"windowY\" val=\"5\"/>\n</PROPERTIES>\n" };
    // The chmod comes after the write, so the file ends with exactly the requested mode and not
    // one shaped by the umask.
    const auto settingsAt = [&] (const juce::File& file, mode_t mode) {
        ASSERT_TRUE (file.replaceWithText (text));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);
    };
    // The relative target is resolved from the folder holding the link, so
    // "../dotfiles/Quorvane.settings" seen from .config leads to kept.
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
    // Each case gives the layout to build, the file that must receive the settings, and its
    // expected permission bits. For the dangling link, the file is created fresh, so 0644 is
    // expected after the umask is applied.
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
        // Both names are cleared before every case so that nothing left by the previous case
        // survives; unlink failures on names that do not exist are ignored.
        for (const auto& file : { settingsFile, kept })
            ::unlink (file.getFullPathName().toRawUTF8());
        c.make();
        // Captured before opening, so the check after the write compares the link with this case's
        // own starting state.
        const auto linkText = FileOnDisk::linkTextOf (settingsFile);
        // False only in the dangling-link case, where no earlier windowY value exists and none may
        // appear in the written file.
        const bool existed = c.gets.existsAsFile();
        {
            // opened is destroyed at the end of this block, and the checks that follow expect the
            // changed value to be on disk by then.
            auto opened = StandaloneStart::open (settingsFile, options, noStateRefusal);
            ASSERT_FALSE (opened.notice.has_value()) << opened.notice->message;
            opened.settings->setValue ("windowX", 123);
        }

        EXPECT_EQ (FileOnDisk::linkTextOf (settingsFile), linkText) << "the link stays as it was";
        const auto written = c.gets.loadFileAsString();
        EXPECT_TRUE (written.contains ("<VALUE name=\"windowX\" val=\"123\"/>")) << written;
        EXPECT_EQ (written.contains ("<VALUE name=\"windowY\" val=\"5\"/>"), existed) << written;
        EXPECT_TRUE (S_ISREG (FileOnDisk::modeOf (c.gets)));
        // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits that S_ISREG checked.
        EXPECT_EQ (FileOnDisk::modeOf (c.gets) & 07777, c.mode);
    }
    scratch.getFile().deleteRecursively();
}
// A write that fails is told with its reason, once while the writes keep failing, and again
// at the first failure after one succeeded; the notice the user reads starts with the reason.
// A settings file in a folder read-only at start, which stays as it is, is told as soon as the
// settings change; one the user made read-only in a folder the program may write is not.
TEST (SettingsFile, AFailedWriteIsToldOnceWithItsReasonUntilOneSucceeds)
{
    const juce::TemporaryFile scratch;
    // The scratch path itself becomes the settings folder, and locked is a subfolder that the
    // cases make read-only.
    const auto config = scratch.getFile(), locked = config.getChildFile ("locked");
    ASSERT_TRUE (config.createDirectory().wasOk());
    // The scratch folder is opened to every user, so writing into it is not refused once
    // ScopedUnprivileged is in effect.
    ASSERT_EQ (::chmod (config.getFullPathName().toRawUTF8(), 0777), 0);
    const auto settingsFile = config.getChildFile ("Quorvane.settings");
    const auto path = settingsFile.getFullPathName().toStdString();
    const auto lockedPath = locked.getFullPathName().toStdString();
    juce::PropertiesFile::Options options;
    // In JUCE, a negative delay means nothing is written until saveIfNeeded is called, so each
    // change() makes exactly one write attempt.
    options.millisecondsBeforeSaving = -1;

    struct Case
    {
        const char* what;
        std::function<void()> breakIt, mendIt;
        const char* says;
    };
    const Case cases[] = {
        { "a link circle at its name", [&] { ASSERT_EQ (::symlink ("Quorvane.settings", path.c_str()), 0); },
          [&] { ::unlink (path.c_str()); }, "its links lead round in a circle" },
        { "a link into a folder made read-only",
          [&] {
              // locked becomes read-only before the link into it is made, so writing through the
              // link is refused.
              ASSERT_EQ (::chmod (lockedPath.c_str(), 0555), 0);
              ASSERT_EQ (::symlink ("locked/Quorvane.settings", path.c_str()), 0);
          },
          [&] {
              ASSERT_EQ (::chmod (lockedPath.c_str(), 0755), 0);
              ::unlink (path.c_str());
          },
          "no permission to write there" },
        { "a folder at its name", [&] { ASSERT_TRUE (settingsFile.createDirectory().wasOk()); },
          [&] { ::rmdir (path.c_str()); }, "it is a folder" },
    };
    {
        const ScopedUnprivileged unprivileged;
        ASSERT_TRUE (locked.createDirectory().wasOk());
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // What the last case's settings wrote as they went.
            ::unlink (path.c_str());
            std::vector<juce::String> told;
            // SettingsFile is constructed directly rather than through StandaloneStart::open, so
            // only its own write reporting is exercised.
            SettingsFile settings (settingsFile, options, true);
            settings.onNotKept = [&told] (const juce::String& whyNot) { told.push_back (whyNot); };
            // value is incremented on each call, so every call is a real change that needs saving.
            // The result of saveIfNeeded tests false on failure and carries whyNot.
            auto change = [&settings, value = 0]() mutable {
                settings.setValue ("windowX", ++value);
                return settings.saveIfNeeded();
            };

            c.breakIt();
            const auto failed = change();
            EXPECT_FALSE (failed);
            EXPECT_TRUE (failed.whyNot.startsWith (c.says)) << failed.whyNot;
            // A second failure in a row must not call onNotKept again, so told stays at one entry.
            EXPECT_FALSE (change());
            ASSERT_EQ (told.size(), 1u);
            EXPECT_EQ (told.front(), failed.whyNot);
            // The notice wraps the reason as "Settings are not being kept: <reason>." followed by
            // any further text.
            EXPECT_TRUE (StandaloneStart::notKept (settingsFile, told.front())
                             .message.startsWith ("Settings are not being kept: " + failed.whyNot + "."));

            c.mendIt();
            EXPECT_TRUE (change());
            EXPECT_TRUE (settingsFile.loadFileAsString().contains ("windowX")) << "the latest values are written";
            // The written file is removed so that breakIt can place its link or folder at the name
            // again. The failure that follows a success must be reported a second time.
            ASSERT_TRUE (settingsFile.deleteFile());
            c.breakIt();
            EXPECT_FALSE (change());
            EXPECT_EQ (told.size(), 2u);
            // Mended before the next case, so locked is writable again and the name is free.
            c.mendIt();
        }

        // This part checks a settings file that already sits in a folder that is read-only at the
        // time it is opened.
        const auto lockedSettings = locked.getChildFile ("Quorvane.settings");
        ASSERT_TRUE (lockedSettings.replaceWithText ("<PROPERTIES><VALUE name=\"windowY\" val=\"5\"/></PROPERTIES>"));
        ASSERT_EQ (::chmod (lockedPath.c_str(), 0555), 0);
        std::vector<juce::String> told;
        auto opened = StandaloneStart::open (lockedSettings, options, noStateRefusal);
        ASSERT_FALSE (opened.notice.has_value()) << "nothing to say until the settings change";
        opened.settings->onNotKept = [&told] (const juce::String& whyNot) { told.push_back (whyNot); };
        opened.settings->setValue ("windowX", 1);
        EXPECT_FALSE (opened.settings->saveIfNeeded());
        ASSERT_EQ (told.size(), 1u);
        EXPECT_EQ (told.front(), "the settings file's folder is read-only");
        // The settings object is released while the folder is still read-only; only then is the
        // folder made writable for the file-mode check.
        opened.settings.reset();
        ASSERT_EQ (::chmod (lockedPath.c_str(), 0755), 0);

        // Here the file itself is read-only, inside a folder the program may write.
        ASSERT_EQ (::chmod (lockedSettings.getFullPathName().toRawUTF8(), 0444), 0);
        told.clear();
        opened = StandaloneStart::open (lockedSettings, options, noStateRefusal);
        ASSERT_FALSE (opened.notice.has_value());
        opened.settings->onNotKept = [&told] (const juce::String& whyNot) { told.push_back (whyNot); };
        opened.settings->setValue ("windowX", 2);
        EXPECT_FALSE (opened.settings->saveIfNeeded());
        EXPECT_TRUE (told.empty()) << "a settings file made read-only stays as it is without a word";
        EXPECT_TRUE (lockedSettings.loadFileAsString().contains ("windowY"));
        opened.settings.reset();
    }
    // The folder's permissions were restored above, so the recursive delete can remove everything
    // under it.
    config.deleteRecursively();
}
} // namespace
