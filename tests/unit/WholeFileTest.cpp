#include "shared/WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>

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

TEST (WholeFile, OnlyItsOwnTemporaryNamesAreTakenForTemporaryFiles)
{
    EXPECT_TRUE (WholeFile::isTemporaryName (".quorvane-0123456789abcdef.part"));
    for (const auto* name :
         { "quorvane-0123456789abcdef.part", ".quorvane-0123456789abcdeF.part", ".quorvane-0123456789abcde.part",
           ".quorvane-notes.part", ".Piano.quorvanePreset.part", ".quorvane-0123456789abcdef.partial" })
        EXPECT_FALSE (WholeFile::isTemporaryName (name)) << name;
}
} // namespace
