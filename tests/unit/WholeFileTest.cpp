#include "shared/WholeFile.h"
#include "FileOnDisk.h"
#include "ScopedUnprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

        EXPECT_EQ (bool (WholeFile::replace (chosen, "new", 3)), ! refused);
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

// Groups that no account of the test machine needs to have: the files are root's to give them.
constexpr gid_t sharedGroup = 4712, folderGroup = 4713;
// The one the unprivileged checks run as (ScopedUnprivileged).
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

struct Ownership
{
    gid_t group;
    mode_t mode;
};

Ownership ownershipOf (const juce::File& file)
{
    struct stat info
    {};
    EXPECT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &info), 0);
    return { info.st_gid, info.st_mode & 07777 };
}

// The umask for as long as this lives.
class ScopedUmask
{
public:
    explicit ScopedUmask (mode_t mask) : before (::umask (mask)) {}
    ~ScopedUmask() { ::umask (before); }

private:
    const mode_t before;
};

// An access list in the system's own form (version 2, entries by tag): the owner reads and
// writes, one more user reads, the group reads, nobody else does.
std::vector<char> accessListWithAReader (uid_t reader)
{
    struct Entry
    {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t version = 2, noId = 0xffffffff;
    constexpr std::uint16_t userObj = 0x01, user = 0x02, groupObj = 0x04, mask = 0x10, other = 0x20;
    constexpr std::uint16_t read = 4, readWrite = 6, none = 0;
    const Entry entries[] = { { userObj, readWrite, noId },
                              { user, read, reader },
                              { groupObj, read, noId },
                              { mask, read, noId },
                              { other, none, noId } };
    std::vector<char> bytes (sizeof (version) + sizeof (entries));
    std::memcpy (bytes.data(), &version, sizeof (version));
    std::memcpy (bytes.data() + sizeof (version), entries, sizeof (entries));
    return bytes;
}

std::string accessListOf (const juce::File& file)
{
    char bytes[256];
    const auto size = ::getxattr (file.getFullPathName().toRawUTF8(), "system.posix_acl_access", bytes, sizeof (bytes));
    return size < 0 ? std::string() : std::string (bytes, (std::size_t) size);
}

// A rewrite gives access to those who had it and to nobody else: the old file's group where
// the user may give it (not the user's own, nor a set-group-ID folder's), its bits whatever
// the umask, its access list; where the group cannot be kept, the file is its owner's alone.
TEST (WholeFile, ARewriteKeepsTheGroupTheModeAndTheAccessList)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the files are given groups and owners as root gives them";
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), nobody, nogroup), 0);
    const auto file = folder.getChildFile ("Quorvane.settings");
    const auto path = file.getFullPathName();

    struct Case
    {
        const char* what;
        mode_t umask;
        bool setGroupIdFolder; // of folderGroup
        bool unprivileged;     // written as nobody
        Ownership old;
        Ownership expected;
    };
    const Case cases[] = {
        { "a 0644 file under umask 077", 077, false, false, { 0, 0644 }, { 0, 0644 } },
        { "a 0664 file under umask 022", 022, false, false, { 0, 0664 }, { 0, 0664 } },
        { "a 0640 file of another group", 022, false, false, { sharedGroup, 0640 }, { sharedGroup, 0640 } },
        { "a private 0640 file in a set-group-ID folder", 022, true, false, { 0, 0640 }, { 0, 0640 } },
        { "a 0640 file of the writer's group in a set-group-ID folder",
          022,
          true,
          true,
          { nogroup, 0640 },
          { nogroup, 0640 } },
        { "a 0640 file of a group the writer is not in", 022, false, true, { sharedGroup, 0640 }, { nogroup, 0600 } },
        { "a 0604 file of a group the writer is not in", 022, false, true, { sharedGroup, 0604 }, { nogroup, 0600 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const ScopedUmask umask (c.umask);
        ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), nobody, c.setGroupIdFolder ? folderGroup : nogroup),
                   0);
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), c.setGroupIdFolder ? 02777 : 0777), 0);
        ASSERT_TRUE (file.replaceWithText ("old"));
        ASSERT_EQ (::chown (path.toRawUTF8(), c.unprivileged ? nobody : 0, c.old.group), 0);
        ASSERT_EQ (::chmod (path.toRawUTF8(), c.old.mode), 0);
        {
            std::optional<ScopedUnprivileged> unprivileged;
            if (c.unprivileged)
                unprivileged.emplace();
            const auto written = WholeFile::replace (file, "new", 3);
            EXPECT_TRUE (written) << written.whyNot;
        }
        EXPECT_EQ (file.loadFileAsString(), "new");
        EXPECT_EQ (ownershipOf (file).group, c.expected.group);
        EXPECT_EQ (ownershipOf (file).mode, c.expected.mode);
        EXPECT_FALSE (holdsATemporaryFile (folder));
        file.deleteFile();
    }

    // An access list stays as it was, the group bits (its mask) with it; a file without one
    // gets none from the folder's default list.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_TRUE (file.replaceWithText ("old"));
    const auto list = accessListWithAReader (nobody);
    if (::setxattr (path.toRawUTF8(), "system.posix_acl_access", list.data(), list.size(), 0) != 0)
        GTEST_SKIP() << "no access lists on " << folder.getFullPathName() << ": " << std::strerror (errno);
    const auto before = accessListOf (file);
    const auto modeBefore = ownershipOf (file).mode;
    EXPECT_TRUE (WholeFile::replace (file, "new", 3));
    EXPECT_EQ (accessListOf (file), before);
    EXPECT_EQ (ownershipOf (file).mode, modeBefore);

    const auto plain = folder.getChildFile ("plain");
    ASSERT_TRUE (plain.replaceWithText ("old"));
    ASSERT_EQ (::chmod (plain.getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ (
        ::setxattr (folder.getFullPathName().toRawUTF8(), "system.posix_acl_default", list.data(), list.size(), 0), 0);
    EXPECT_TRUE (WholeFile::replace (plain, "new", 3));
    EXPECT_EQ (accessListOf (plain), "");
    EXPECT_EQ (ownershipOf (plain).mode, 0644u);
    folder.deleteRecursively();
}

// The write goes where the check found, or nowhere: a link put at the name, a link that leads
// elsewhere now, or another folder at the folder's path since the check refuses it with the
// reason, and nothing changes anywhere.
TEST (WholeFile, AWriteAtTheCheckedDestinationIsRefusedWhereTheLinksChanged)
{
    const juce::TemporaryFile scratch;
    const auto home = scratch.getFile(), category = home.getChildFile ("User"), outside = home.getChildFile ("outside");
    const auto preset = category.getChildFile ("Lead.quorvanePreset"), away = outside.getChildFile ("away");
    const auto linkAt = [] (const juce::File& link, const juce::File& to) {
        ASSERT_EQ (::symlink (to.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    };

    struct Case
    {
        const char* what;
        std::function<void()> before; // what the check finds
        std::function<void()> since;  // what changes after it
    };
    const Case cases[] = {
        { "nothing changed", [] {}, [] {} },
        { "a link put at the name", [] {}, [&] { linkAt (preset, away); } },
        { "a link put over the file", [&] { ASSERT_TRUE (preset.replaceWithText ("old")); },
          [&] {
              ASSERT_TRUE (preset.deleteFile());
              linkAt (preset, away);
          } },
        { "a link that leads elsewhere now", [&] { linkAt (preset, category.getChildFile ("kept")); },
          [&] {
              ASSERT_TRUE (preset.deleteFile());
              linkAt (preset, away);
          } },
        { "another folder at the folder's path", [] {},
          [&] {
              ASSERT_TRUE (category.moveFileTo (home.getChildFile ("User before")));
              linkAt (category, outside);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        home.deleteRecursively();
        ASSERT_TRUE (category.createDirectory().wasOk());
        ASSERT_TRUE (outside.createDirectory().wasOk());
        c.before();
        const auto checked = WholeFile::destinationOf (preset);
        ASSERT_TRUE (checked.whyNot.isEmpty()) << checked.whyNot;
        c.since();

        const auto written = WholeFile::replace (checked, "new", 3);
        const bool changed = std::strcmp (c.what, "nothing changed") != 0;
        EXPECT_EQ (bool (written), ! changed);
        if (changed)
            EXPECT_EQ (written.whyNot, "its links changed since it was checked");
        else
            EXPECT_EQ (checked.file.loadFileAsString(), "new");
        EXPECT_FALSE (away.exists()) << "nothing lands outside";
        EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
    home.deleteRecursively();
}

// A write that fails says why in words, and leaves nothing behind: what the user is told in
// a notice or a box.
TEST (WholeFile, AFailedWriteNamesItsReason)
{
    const juce::TemporaryFile scratch;
    const auto home = scratch.getFile(), locked = home.getChildFile ("locked");
    ASSERT_TRUE (locked.createDirectory().wasOk());
    ASSERT_EQ (::chmod (home.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);
    const auto chosen = home.getChildFile ("Mine.state");
    const auto linkAt = [] (const juce::File& link, const char* to) {
        ASSERT_EQ (::symlink (to, link.getFullPathName().toRawUTF8()), 0);
    };

    struct Case
    {
        const char* what;
        std::function<void()> make;
        const char* says;
    };
    const Case cases[] = {
        { "a link circle", [&] { linkAt (chosen, "Mine.state"); }, "its links lead round in a circle" },
        { "a link into a folder that is gone", [&] { linkAt (chosen, "gone/Mine.state"); },
          "it is a link into a folder that cannot be reached" },
        { "a folder at the name", [&] { ASSERT_TRUE (chosen.createDirectory().wasOk()); }, "it is a folder" },
        { "a link into a read-only folder", [&] { linkAt (chosen, "locked/Mine.state"); },
          "no permission to write there" },
        { "a folder on the path that is gone", [] {}, "its folder is gone" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        chosen.deleteRecursively();
        ::unlink (chosen.getFullPathName().toRawUTF8());
        c.make();
        const auto target = std::strcmp (c.says, "its folder is gone") == 0 ? home.getChildFile ("gone/Mine.state")
                                                                            : chosen;
        const ScopedUnprivileged unprivileged;
        const auto written = WholeFile::replace (target, "new", 3);
        EXPECT_FALSE (written);
        EXPECT_TRUE (written.whyNot.startsWith (c.says)) << written.whyNot;
        EXPECT_FALSE (holdsATemporaryFile (home) || holdsATemporaryFile (locked));
    }
    ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
    home.deleteRecursively();
}

// Under a file-size limit, with SIGXFSZ ignored as the standalone program ignores it, a write
// larger than the limit fails as on a full disk and says so: the process lives, the target
// keeps its bytes and no temporary file stays.
TEST (WholeFile, AWriteCutByAFileSizeLimitFailsAndLeavesNothing)
{
    constexpr rlim_t limit = 8 * 1024;
    constexpr std::size_t stateBytes = 256 * 1024;
    constexpr int told = 0, notTold = 1;
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto target = folder.getChildFile ("Mine.state");
    ASSERT_TRUE (target.replaceWithText ("old"));

    const auto child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        std::signal (SIGXFSZ, SIG_IGN);
        const rlimit fileSize { limit, limit };
        ::setrlimit (RLIMIT_FSIZE, &fileSize);
        const std::vector<char> state (stateBytes, 'x');
        const auto written = WholeFile::replace (target, state.data(), state.size());
        ::_exit (! written && written.whyNot == "the file would exceed the file-size limit" ? told : notTold);
    }
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status)) << "ended by signal " << WTERMSIG (status);
    EXPECT_EQ (WEXITSTATUS (status), told);
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_FALSE (holdsATemporaryFile (folder));
    folder.deleteRecursively();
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
