#include "shared/Constants.h"
#include "source/samples/SampleDropComponent.h"
#include "source/samples/SampleStore.h"
#include "widgets/ControlLabel.h"

#include "TestAudioFiles.h"

#include <gtest/gtest.h>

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
} // namespace
