#include "shared/FirstFolder.h"

#include "Latin1Home.h"
#include "ScopedHome.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

// Where a file box opens: never in a folder whose path is not UTF-8, nor in one that is not
// there, but in the nearest folder above it that will do.

namespace
{
std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

TEST (FirstFolder, AHomeFolderNamedInLatin1GivesWayToTheFolderAboveIt)
{
    const juce::TemporaryFile scratch;
    const auto scratchPath = pathOf (scratch.getFile());
    // The lead bytes of a sequence of three and of four: the framework's string code steps
    // over "/D" and "/Do" of the folders below them.
    for (const auto* name : { "h\xE9", "h\xF0", "k.wav\xF0" })
    {
        SCOPED_TRACE (name);
        const Latin1Home latin1 (scratchPath, name);
        const auto documents = latin1.home + "/Documents";
        ASSERT_EQ (::mkdir (documents.c_str(), 0755), 0);

        EXPECT_EQ (pathOf (FirstFolder::home()), scratchPath);
        EXPECT_EQ (pathOf (FirstFolder::documents()), scratchPath);
        EXPECT_EQ (pathOf (FirstFolder::nearest (documents + "/old.bin")), scratchPath);

        ::rmdir (documents.c_str());
    }
}

TEST (FirstFolder, AFileOrFolderThatIsThereIsItselfAndOneThatIsNotGivesWayToTheFolderAboveIt)
{
    const juce::TemporaryFile scratch;
    const auto home = scratch.getFile();
    ASSERT_TRUE (home.createDirectory());
    const ScopedHome homeSet (pathOf (home));

    // No documents folder: the home folder, where the framework would have shown an empty list.
    EXPECT_EQ (FirstFolder::documents(), home);
    ASSERT_TRUE (home.getChildFile ("Documents").createDirectory());
    EXPECT_EQ (FirstFolder::documents(), home.getChildFile ("Documents"));
    EXPECT_EQ (FirstFolder::home(), home);

    // The last file's name stays for the box's field while its folder is there.
    EXPECT_EQ (FirstFolder::forFile (home.getChildFile ("not yet saved.bin")), home.getChildFile ("not yet saved.bin"));
    EXPECT_EQ (FirstFolder::forFile (home.getChildFile ("Gone/Deeper/state.bin")), home);
    EXPECT_EQ (FirstFolder::nearest (pathOf (home) + "/Gone/"), home);

    // Nothing to go by: the root.
    EXPECT_EQ (FirstFolder::nearest (""), juce::File ("/"));
    EXPECT_EQ (FirstFolder::nearest ("relative/folder"), juce::File ("/"));
    EXPECT_EQ (FirstFolder::nearest ("/"), juce::File ("/"));
    home.deleteRecursively();
}
} // namespace
