#include "MessageLoop.h"
#include "WrappedState.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "shared/StorableText.h"
#include "shared/UntrustedXml.h"

#include <gtest/gtest.h>

#include <BinaryData.h>

#include <cstdio>
#include <cstring>
#include <string>

// What the program stores, it reads back; what it cannot read back is never lost in silence.
namespace
{
const juce::String replacement = juce::String::charToString ((juce::juce_wchar) 0xfffd);

// The bytes as they are, as the framework keeps a file name it lists. (Not through the
// framework's constructor from one pointer: it measures by its lenient decoding, which stops
// at a stray continuation byte, and then copies every byte.)
juce::String fromBytes (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

juce::String replacements (int count)
{
    return juce::String::repeatedString (replacement, count);
}

juce::MemoryBlock saveState (QuorvaneAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

juce::String stateText (QuorvaneAudioProcessor& processor)
{
    return processor.params.copyStateForSaving().toXmlString();
}

float renderPeak (QuorvaneAudioProcessor& processor)
{
    constexpr int blockSize = 512;
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    float peak = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
        peak = juce::jmax (peak, buffer.getMagnitude (0, blockSize));
    }
    return peak;
}
} // namespace

TEST (StorableText, InvalidBytesAndUnstorableCharactersBecomeReplacementCharacters)
{
    struct Case
    {
        std::string bytes;
        juce::String cleaned;
    };
    const std::vector<Case> cases {
        { "plain \"quotes\" & <tags>", "plain \"quotes\" & <tags>" },
        { "tab\tline\ncr\r", "tab\tline\ncr\r" },
        { "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbf\xbd",
          fromBytes ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbf\xbd") },
        { "Odd\xf4\x90\x80\x80Name", "Odd" + replacements (4) + "Name" }, // above U+10FFFF
        { "\xf4\x8f\xbf\xbf", fromBytes ("\xf4\x8f\xbf\xbf") },           // U+10FFFF itself
        { "a\001b\037c\177", "a" + replacement + "b" + replacement + "c\177" },
        { "\xc0\xbc\xe0\x80\xbc", replacements (5) },     // overlong "<"
        { "\xed\xa0\x80x", replacements (3) + "x" },      // a surrogate
        { "\xef\xbf\xbe\xef\xbf\xbf", replacements (2) }, // U+FFFE, U+FFFF
        { "\xff\xfe\x80z", replacements (3) + "z" },
        { "\xe2\x82", replacement }, // cut short
        { "\xe2\x82x", replacement + "x" },
    };
    for (const auto& c : cases)
    {
        const auto cleaned = StorableText::clean (fromBytes (c.bytes));
        EXPECT_EQ (cleaned.toStdString(), c.cleaned.toStdString())
            << juce::String::toHexString (c.bytes.data(), (int) c.bytes.size());
        EXPECT_TRUE (
            juce::CharPointer_UTF8::isValidString (cleaned.toRawUTF8(), (int) std::strlen (cleaned.toRawUTF8())));
    }
}

namespace
{
class StoredState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<QuorvaneAudioProcessor>();
        runMessageLoop();
        folder = presets().getRootDirectory().getChildFile (category);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory().wasOk());
        presets().setCurrentCategory (category);
        presets().takeWarnings();
    }

    void TearDown() override
    {
        processor.reset();
        folder.deleteRecursively();
    }

    PresetManager& presets() { return *processor->params.presetManager; }

    // A complete preset (the current state) under a file name of exactly these bytes; the
    // name as the preset list gives it.
    juce::String writePresetNamed (const std::string& bytes)
    {
        const auto path = folder.getFullPathName().toStdString() + "/" + bytes + "."
                          + PresetManager::extension.toStdString();
        const auto text = processor->params.copyStateForSaving().toXmlString().toStdString();
        if (auto* file = std::fopen (path.c_str(), "wb"))
        {
            std::fwrite (text.data(), 1, text.size(), file);
            std::fclose (file);
        }
        for (const auto& name : presets().getAllPresets())
            if (name.toStdString() == bytes)
                return name;
        ADD_FAILURE() << "the list holds no preset named "
                      << juce::String::toHexString (bytes.data(), (int) bytes.size());
        return {};
    }

    const juce::String category { "Stored" };
    std::unique_ptr<QuorvaneAudioProcessor> processor;
    juce::File folder;
};

// Names from the file system through a saved preset and a saved host state: what comes back
// is the name with what cannot be stored replaced, never a refused file or a lost state.
TEST_F (StoredState, NamesAndPathsFromOutsideComeBackCleaned)
{
    // Names the lists show that no XML document may hold as they are; a name that is not UTF-8
    // is not listed at all, but a path in a state may still hold such bytes.
    const std::vector<std::string> names { "Bell\007and\001tab\t", "\"Quoted\" 'both' ways",
                                           "Fish & Chips &amp; &#1;" };
    std::string longPath = "/";
    while (longPath.size() <= 4096)
        longPath += "deep \xf4\x90\x80\x80 & \"q\"/";

    for (const auto& bytes : names)
    {
        const auto name = writePresetNamed (bytes);
        SCOPED_TRACE (StorableText::clean (name));
        ASSERT_TRUE (presets().loadPreset (name)) << presets().takeWarnings()[0].message;
        const auto samplePath = fromBytes (longPath + bytes + ".wav");
        processor->params.setExternalSamplePath (0, juce::File (samplePath));

        // The preset path: saved, read back by the strict reader, loaded again.
        const auto saved = folder.getChildFile ("saved." + PresetManager::extension);
        presets().saveUserPreset (saved);
        const auto read = UntrustedXml::parseFile (saved, UntrustedXml::Text::dropped);
        ASSERT_NE (read.xml, nullptr) << read.error;
        EXPECT_EQ (read.xml->getStringAttribute ("presetName").toStdString(), StorableText::clean (name).toStdString());
        EXPECT_TRUE (presets().loadPreset ("saved"));
        EXPECT_EQ (processor->params.getExternalSamplePath (0).toStdString(),
                   StorableText::clean (samplePath).toStdString());

        // The host state path.
        ASSERT_TRUE (presets().loadPreset (name));
        processor->params.setExternalSamplePath (0, juce::File (samplePath));
        const auto blob = saveState (*processor);
        QuorvaneAudioProcessor restored;
        restored.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_TRUE (restored.params.presetManager->takeWarnings().empty());
        EXPECT_EQ (restored.params.presetManager->getCurrentPreset().toStdString(),
                   StorableText::clean (name).toStdString());
        EXPECT_EQ (restored.params.getExternalSamplePath (0).toStdString(),
                   StorableText::clean (samplePath).toStdString());
        EXPECT_EQ (stateText (restored), stateText (*processor)) << "the rest as it was saved";
    }
}

// A preset without the sections every preset holds is refused with the browser's notice;
// the same as a host state is completed from the default state and plays.
TEST_F (StoredState, IncompleteFilesAreRefusedAsPresetsAndCompletedAsHostStates)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::ValueTree&)> edit;
        const char* lacks;
    };
    const auto drop = [] (const char* section) {
        return [section] (juce::ValueTree& tree) { tree.removeChild (tree.getChildWithName (section), nullptr); };
    };
    const std::vector<Case> cases {
        { "an empty root", [] (juce::ValueTree& tree) { tree = juce::ValueTree (tree.getType()); },
          "SAMPLES, WAVES, POTENTIALS, MODS" },
        { "no waves", drop ("WAVES"), "WAVES" },
        { "no modulation", drop ("MODS"), "MODS" },
        { "modulation without routes",
          [] (juce::ValueTree& tree) { tree.getChildWithName ("MODS").removeAllChildren (nullptr); }, "MODS" },
        { "one source's wave",
          [] (juce::ValueTree& tree) {
              auto waves = tree.getChildWithName ("WAVES");
              waves.removeChild (waves.getChildWithName ("SRC_I_INITIAL"), nullptr);
          },
          "WAVES" },
    };

    const auto defaults = processor->params.copyStateForSaving();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto tree = defaults.createCopy();
        c.edit (tree);
        const auto text = tree.toXmlString();

        // As a preset.
        QuorvaneAudioProcessor other;
        other.params.presetManager->setCurrentCategory (category);
        other.params.modulatorParams.tables[2].add (destPan, 0.5f);
        const auto before = stateText (other);
        ASSERT_TRUE (folder.getChildFile ("case." + PresetManager::extension).replaceWithText (text));
        EXPECT_FALSE (other.params.presetManager->loadPreset ("case"));
        EXPECT_EQ (stateText (other), before);
        const auto warnings = other.params.presetManager->takeWarnings();
        ASSERT_EQ (warnings.size(), 1u);
        EXPECT_EQ (warnings[0].message, category + "/case." + PresetManager::extension
                                            + " could not be read: it is incomplete (it lacks " + c.lacks + ").");

        // As a host state: the default sections, an audible instance.
        const auto blob = wrappedState (text.toStdString());
        other.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_TRUE (other.params.presetManager->takeWarnings().empty());
        for (const auto* section : { "SAMPLES", "WAVES", "POTENTIALS", "MODS" })
            EXPECT_TRUE (other.params.copyStateForSaving().getChildWithName (section).isEquivalentTo (
                defaults.getChildWithName (section)))
                << section;
        EXPECT_TRUE (other.params.modulatorParams.tables[2].snapshot()->empty());
        EXPECT_GT (renderPeak (other), 0.01f);
    }
}

// Every preset of the factory library holds every section, and loads with the hub's checks.
TEST_F (StoredState, EveryFactoryPresetIsCompleteAndLoads)
{
    const juce::TemporaryFile library;
    PresetManager manager (processor->params.apvts, library.getFile(), {}, false);
    manager.findMissingSections = presets().findMissingSections;
    manager.onBeforeLoad = presets().onBeforeLoad;
    manager.onPresetLoaded = presets().onPresetLoaded;
    ASSERT_TRUE (
        manager.installFactoryPresets (BinaryData::FactoryPresets_zip, (size_t) BinaryData::FactoryPresets_zipSize));

    int loaded = 0;
    for (const auto& libraryCategory : manager.getAllCategories())
    {
        manager.setCurrentCategory (libraryCategory);
        for (const auto& name : manager.getAllPresets())
            loaded += manager.loadPreset (name) ? 1 : 0;
    }
    EXPECT_EQ (loaded, 145);
    for (const auto& warning : manager.takeWarnings())
        ADD_FAILURE() << warning.message;
    library.getFile().deleteRecursively();
}

// A host state that cannot be read leaves the instance as it was, and its editor says why
// once, when it opens.
TEST_F (StoredState, ARefusedHostStateKeepsTheSoundAndTheEditorSaysWhyOnce)
{
    const auto before = stateText (*processor);
    for (const auto& [bytes, why] :
         { std::pair { wrappedState ("<Quorvane"), "" },
           { wrappedState ("<Other/>"), "it holds no state of this program" },
           { juce::MemoryBlock ("junk", 4), "it is not a state in the form this program saves" } })
    {
        processor->setStateInformation (bytes.getData(), (int) bytes.getSize());
        EXPECT_EQ (stateText (*processor), before);
        const auto warnings = presets().takeWarnings();
        ASSERT_EQ (warnings.size(), 1u);
        EXPECT_EQ (warnings[0].title, "Saved state not restored");
        EXPECT_TRUE (warnings[0].message.startsWith ("The saved state could not be read: it"));
        EXPECT_TRUE (warnings[0].message.contains (why)) << warnings[0].message;
        EXPECT_TRUE (warnings[0].message.endsWith ("The instance keeps the sound it had."));
    }

    const auto refused = wrappedState ("<Other/>");
    processor->setStateInformation (refused.getData(), (int) refused.getSize());
    processor->setStateInformation (nullptr, 0); // no state at all: nothing to say
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        const auto& notice = dynamic_cast<QuorvaneAudioProcessorEditor&> (*editor).getWarningNotice();
        EXPECT_TRUE (notice.isVisible());
        EXPECT_EQ (notice.currentTitle(), "Saved state not restored");
        EXPECT_EQ (notice.numWaiting(), 0);
        processor->editorBeingDeleted (editor.get());
    }
    EXPECT_TRUE (presets().takeWarnings().empty()) << "said once";
}
} // namespace
