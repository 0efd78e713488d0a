#include "shared/WholeFile.h"
#include "FileOnDisk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What each write leaves at the target, and that no temporary file stays beside it.
TEST (WholeFile, CreateKeepsWhatIsThereReplaceDoesNotAndNeitherLeavesATemporaryFile)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory().wasOk());
    const auto target = folder.getFile().getChildFile ("Piano.quorvanePreset");
    const auto write = [&] (const char* text) { return WholeFile::create (target, text, std::strlen (text)); };

    EXPECT_EQ (write ("first"), WholeFile::Outcome::written);
    EXPECT_EQ (target.loadFileAsString(), "first");
    EXPECT_EQ (write ("second"), WholeFile::Outcome::alreadyThere);
    EXPECT_EQ (target.loadFileAsString(), "first");

    EXPECT_TRUE (WholeFile::replace (target, "third", 5));
    EXPECT_EQ (target.loadFileAsString(), "third");

    const auto missingFolder = folder.getFile().getChildFile ("Missing/Piano.quorvanePreset");
    EXPECT_EQ (WholeFile::create (missingFolder, "x", 1), WholeFile::Outcome::failed);
    EXPECT_FALSE (WholeFile::replace (missingFolder, "x", 1));

    EXPECT_EQ (folder.getFile().findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), 1);
    folder.getFile().deleteRecursively();
}

// A document is written as the framework's own writer writes it to a file, byte for byte:
// presets and settings files keep the text they always had.
TEST (WholeFile, ADocumentIsTheFrameworksTextOfIt)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory().wasOk());
    juce::XmlElement document ("Quorvane");
    document.setAttribute ("presetName", juce::CharPointer_UTF8 ("~Ch\xc3\xb6r \"1\" & <2>"));
    auto* child = document.createNewChildElement ("PARAM");
    child->setAttribute ("id", "gain");
    child->setAttribute ("value", 0.25);
    document.createNewChildElement ("WAVES")->addTextElement ("text\r\nover lines");

    const auto ours = folder.getFile().getChildFile ("ours.xml"), theirs = folder.getFile().getChildFile ("theirs.xml");
    ASSERT_TRUE (WholeFile::replace (ours, document));
    ASSERT_TRUE (document.writeTo (theirs));
    juce::MemoryBlock ourBytes, theirBytes;
    ASSERT_TRUE (ours.loadFileAsData (ourBytes));
    ASSERT_TRUE (theirs.loadFileAsData (theirBytes));
    EXPECT_TRUE (ourBytes == theirBytes) << ourBytes.toString();
    folder.getFile().deleteRecursively();
}

// A rename that never takes the place of what is there, whatever kind it is (a link to nothing
// included).
TEST (WholeFile, RenameLeavesWhatIsThere)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory().wasOk());
    const auto from = folder.getFile().getChildFile ("from"), to = folder.getFile().getChildFile ("to");
    const auto link = folder.getFile().getChildFile ("link");
    ASSERT_TRUE (from.replaceWithText ("moved"));
    ASSERT_TRUE (to.replaceWithText ("there"));
    ASSERT_EQ (::symlink ("nothing", link.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (WholeFile::rename (from, to), WholeFile::Outcome::alreadyThere);
    EXPECT_EQ (WholeFile::rename (from, link), WholeFile::Outcome::alreadyThere);
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (to.loadFileAsString(), "there");
    EXPECT_EQ (WholeFile::rename (folder.getFile().getChildFile ("missing"), folder.getFile().getChildFile ("new")),
               WholeFile::Outcome::failed);

    ASSERT_TRUE (to.deleteFile());
    EXPECT_EQ (WholeFile::rename (from, to), WholeFile::Outcome::written);
    EXPECT_FALSE (from.exists());
    EXPECT_EQ (to.loadFileAsString(), "moved");
    folder.getFile().deleteRecursively();
}

bool holdsATemporaryFile (const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        if (WholeFile::isTemporaryName (entry.getFile().getFileName()))
            return true;
    return false;
}

// A rewrite of a file the user made keeps what the user made of it: a link (absolute,
// relative, a chain, one that leads to nothing yet) stays the same link and the file at its end
// gets the bytes; a file there keeps its permission bits, a new one gets those of new files.
// What cannot be followed (a circle, a folder that is not there, a folder) is refused, and
// nothing changes. The write is the exact call "Save current state..." makes with the chosen
// file, and the one the settings file and a preset's Replace go through.
TEST (WholeFile, ARewriteWritesThroughLinksAndKeepsThePermissionBits)
{
    const juce::TemporaryFile scratch;
    const auto home = scratch.getFile(), dotfiles = home.getChildFile ("dotfiles");
    ASSERT_TRUE (dotfiles.createDirectory().wasOk());
    const auto chosen = home.getChildFile ("Mine.state"), kept = dotfiles.getChildFile ("kept.state");
    const auto fileWithMode = [] (const juce::File& file, mode_t mode) {
        ASSERT_TRUE (file.replaceWithText ("old"));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);
    };
    const auto linkAt = [] (const juce::File& link, const std::string& text) {
        ASSERT_EQ (::symlink (text.c_str(), link.getFullPathName().toRawUTF8()), 0);
    };
    const auto newFileMode = FileOnDisk::maskedByUmask (0644);

    struct Case
    {
        const char* what;
        std::function<void()> make;
        juce::File gets; // where the bytes land; an invalid file: refused
        mode_t mode;     // the permission bits that file has then
    };
    const Case cases[] = {
        { "nothing", [] {}, chosen, newFileMode },
        { "a plain file", [&] { fileWithMode (chosen, 0644); }, chosen, 0644 },
        { "a 0600 file", [&] { fileWithMode (chosen, 0600); }, chosen, 0600 },
        { "a 0664 file, more open than the umask leaves new files", [&] { fileWithMode (chosen, 0664); }, chosen,
          0664 },
        { "a link to a 0600 file",
          [&] {
              fileWithMode (kept, 0600);
              linkAt (chosen, kept.getFullPathName().toStdString());
          },
          kept, 0600 },
        { "a relative link",
          [&] {
              fileWithMode (kept, 0640);
              linkAt (chosen, "dotfiles/kept.state");
          },
          kept, 0640 },
        { "a chain of links, relative from each link's folder",
          [&] {
              fileWithMode (kept, 0600);
              linkAt (dotfiles.getChildFile ("second"), "kept.state");
              linkAt (chosen, "dotfiles/../dotfiles/second");
          },
          kept, 0600 },
        { "a link to nothing yet", [&] { linkAt (chosen, "dotfiles/kept.state"); }, kept, newFileMode },
        { "a circle of links",
          [&] {
              linkAt (chosen, "dotfiles/second");
              linkAt (dotfiles.getChildFile ("second"), "../Mine.state");
          },
          {},
          0 },
        { "a link into a folder that is not there", [&] { linkAt (chosen, "missing/kept.state"); }, {}, 0 },
        { "a link to a folder", [&] { linkAt (chosen, "dotfiles"); }, {}, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& file : { chosen, kept, dotfiles.getChildFile ("second") })
            ::unlink (file.getFullPathName().toRawUTF8());
        c.make();
        const auto linkText = FileOnDisk::linkTextOf (chosen);
        const bool refused = c.gets == juce::File();
        EXPECT_EQ (WholeFile::destinationOf (chosen).whyNot.isNotEmpty(), refused)
            << WholeFile::destinationOf (chosen).whyNot;

        EXPECT_EQ (WholeFile::replace (chosen, "new", 3), ! refused);
        EXPECT_EQ (FileOnDisk::linkTextOf (chosen), linkText) << "the link stays as it was";
        if (! refused)
        {
            EXPECT_EQ (c.gets.loadFileAsString(), "new");
            EXPECT_TRUE (S_ISREG (FileOnDisk::modeOf (c.gets)));
            EXPECT_EQ (FileOnDisk::modeOf (c.gets) & 07777, c.mode);
        }
        EXPECT_FALSE (holdsATemporaryFile (home) || holdsATemporaryFile (dotfiles));
    }
    home.deleteRecursively();
}

// The temporary file lies beside the file at the end of the link, so that it takes that file's
// place in one step also where the link leads to another file system (made beside the link,
// the rename between file systems fails).
TEST (WholeFile, ALinkToAnotherFileSystemIsWrittenThrough)
{
    const juce::File otherSystem ("/dev/shm");
    struct stat here
    {
    }, there {};
    const juce::TemporaryFile scratch;
    ASSERT_TRUE (scratch.getFile().createDirectory().wasOk());
    if (::stat (otherSystem.getFullPathName().toRawUTF8(), &there) != 0
        || ::stat (scratch.getFile().getFullPathName().toRawUTF8(), &here) != 0 || here.st_dev == there.st_dev
        || ! otherSystem.hasWriteAccess())
        GTEST_SKIP() << "no other file system to write to at " << otherSystem.getFullPathName();

    const juce::TemporaryFile target (otherSystem.getChildFile ("Quorvane.settings"));
    ASSERT_TRUE (target.getFile().replaceWithText ("old"));
    const auto link = scratch.getFile().getChildFile ("Quorvane.settings");
    ASSERT_TRUE (target.getFile().createSymbolicLink (link, true));

    EXPECT_TRUE (WholeFile::replace (link, "new", 3));
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (target.getFile().loadFileAsString(), "new");
    scratch.getFile().deleteRecursively();
}

TEST (WholeFile, OnlyItsOwnTemporaryNamesAreTakenForTemporaryFiles)
{
    EXPECT_TRUE (WholeFile::isTemporaryName (".quorvane-0123456789abcdef.part"));
    for (const auto* name :
         { "quorvane-0123456789abcdef.part", ".quorvane-0123456789abcdeF.part", ".quorvane-0123456789abcde.part",
           ".quorvane-notes.part", ".Piano.quorvanePreset.part", ".quorvane-0123456789abcdef.partial" })
        EXPECT_FALSE (WholeFile::isTemporaryName (name)) << name;
}
} // namespace
