#include "shared/Constants.h"
#include "source/samples/SampleDropComponent.h"
#include "source/samples/SampleStore.h"
#include "widgets/ControlLabel.h"

#include "TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cstdio>

// The drop box: which drags it takes, that a good drop loads, reports and names the sample,
// and that a refused file is reported and changes nothing.

namespace
{
class SampleDropComponentTest : public ::testing::Test
{
protected:
    SampleDropComponentTest()
    {
        folder.createDirectory();
        drop.setOnLoadFailed ([this] (const juce::String& why) { failures.add (why); });
        label.setText ("None", juce::dontSendNotification);
    }
    ~SampleDropComponentTest() override { folder.deleteRecursively(); }

    juce::File writeWav (const juce::String& name) const
    {
        return TestAudioFiles::writeSine (folder.getChildFile (name));
    }

    const juce::File folder { juce::File::createTempFile ("drops") };
    SampleStore store;
    ControlLabel label;
    juce::Array<juce::File> loaded;
    juce::StringArray failures;
    SampleDropComponent drop { store, [this] (const juce::File& f) { loaded.add (f); }, label, juce::Colours::red };
};

TEST_F (SampleDropComponentTest, TakesOnlyDragsThatHoldAnAudioFile)
{
    EXPECT_FALSE (drop.isInterestedInFileDrag ({ "/a/notes.txt", "/a/picture.png" }));
    EXPECT_TRUE (drop.isInterestedInFileDrag ({ "/a/notes.txt", "/a/LOOP.WAV" }));
    for (const auto* name : { "a.wav", "a.aif", "a.aiff", "a.flac", "a.mp3", "a.ogg" })
        EXPECT_TRUE (drop.isInterestedInFileDrag ({ juce::String ("/x/") + name })) << name;
}

TEST_F (SampleDropComponentTest, OnlyALeftReleaseOverTheBoxOpensTheChooser)
{
    drop.setBounds (0, 0, 40, 20);
    const struct
    {
        juce::ModifierKeys::Flags button;
        juce::Point<float> at;
        bool opens;
    } releases[] {
        { juce::ModifierKeys::leftButtonModifier, { 20.0f, 10.0f }, true },
        { juce::ModifierKeys::leftButtonModifier, { 60.0f, 10.0f }, false },
        { juce::ModifierKeys::leftButtonModifier, { 20.0f, -3.0f }, false },
        { juce::ModifierKeys::rightButtonModifier, { 20.0f, 10.0f }, false },
        { juce::ModifierKeys::middleButtonModifier, { 20.0f, 10.0f }, false },
    };
    const auto now = juce::Time::getCurrentTime();
    for (const auto& release : releases)
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), release.at,
                                      juce::ModifierKeys (release.button), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &drop, &drop,
                                      now, { 20.0f, 10.0f }, now, 1, false);
        EXPECT_EQ (drop.isChooserClick (event), release.opens) << release.at.toString();
    }
}

TEST_F (SampleDropComponentTest, ADropLoadsTheFirstAudioFileAndNamesIt)
{
    const auto text = folder.getChildFile ("readme.txt");
    text.replaceWithText ("words");
    const auto good = writeWav ("Kick.wav");
    drop.filesDropped ({ text.getFullPathName(), good.getFullPathName(), writeWav ("Snare.wav").getFullPathName() }, 0,
                       0);
    ASSERT_EQ (loaded.size(), 1);
    EXPECT_EQ (loaded[0], good);
    EXPECT_EQ (label.getText(), "Kick");
    EXPECT_TRUE (failures.isEmpty());
}

TEST_F (SampleDropComponentTest, ARefusedDropIsReportedAndChangesNothing)
{
    const auto bad = folder.getChildFile ("broken.wav");
    bad.replaceWithText ("not audio at all");
    drop.filesDropped ({ bad.getFullPathName() }, 0, 0);
    EXPECT_TRUE (loaded.isEmpty());
    EXPECT_EQ (label.getText(), "None");
    ASSERT_EQ (failures.size(), 1);
    EXPECT_TRUE (failures[0].contains ("broken.wav"));
    EXPECT_EQ (store.getCurrentSample(), nullptr);
}

// The framework's drop code hands on a file whose name is not UTF-8 as the URI it came as:
// taken as a drag of an audio file, refused with the reason and never decoded into another name.
TEST_F (SampleDropComponentTest, ADroppedNameThatIsNotUtf8IsRefusedWithTheReason)
{
    const auto latin1 = writeWav ("written.wav");
    const auto latin1Path = folder.getFullPathName().toStdString() + "/Caf\xE9 kick.wav";
    ASSERT_EQ (::rename (latin1.getFullPathName().toRawUTF8(), latin1Path.c_str()), 0);
    // What a lenient decoding of that name comes near.
    writeWav ("Caf kick.wav");
    // The folder's own path needs no escapes (a temporary file's name).
    const auto uri = "file://" + folder.getFullPathName() + "/Caf%E9%20kick.wav";

    EXPECT_TRUE (drop.isInterestedInFileDrag ({ uri }));
    drop.filesDropped ({ uri }, 0, 0);
    EXPECT_TRUE (loaded.isEmpty());
    EXPECT_EQ (store.getCurrentSample(), nullptr);
    ASSERT_EQ (failures.size(), 1);
    EXPECT_TRUE (failures[0].contains (juce::CharPointer_UTF8 ("Caf\xEF\xBF\xBD kick.wav\" is not UTF-8: rename it")))
        << failures[0];

    // A URI of a name that decodes is the file it names.
    const auto good = writeWav (juce::CharPointer_UTF8 ("Caf\xC3\xA9.wav"));
    drop.filesDropped ({ "file://" + folder.getFullPathName() + "/Caf%C3%A9.wav" }, 0, 0);
    ASSERT_EQ (loaded.size(), 1);
    EXPECT_EQ (loaded[0], good);
}
} // namespace
