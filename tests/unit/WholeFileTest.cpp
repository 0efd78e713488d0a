#include "shared/WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>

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

TEST (WholeFile, OnlyItsOwnTemporaryNamesAreTakenForTemporaryFiles)
{
    EXPECT_TRUE (WholeFile::isTemporaryName (".quorvane-0123456789abcdef.part"));
    for (const auto* name : { "quorvane-0123456789abcdef.part", ".quorvane-0123456789abcdeF.part",
                              ".quorvane-0123456789abcde.part", ".quorvane-notes.part", ".Piano.quorvanePreset.part",
                              ".quorvane-0123456789abcdef.partial" })
        EXPECT_FALSE (WholeFile::isTemporaryName (name)) << name;
}
} // namespace
