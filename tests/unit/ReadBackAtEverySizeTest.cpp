#include "MessageLoop.h"
#include "WrappedState.h"
#include "XmlReadBack.h"

#include "params/StoredStateSize.h"
#include "processor/PluginProcessor.h"
#include "processor/StandaloneStart.h"
#include "shared/UntrustedXml.h"

#include <gtest/gtest.h>

#include <string>

// What the program takes, it writes back readable, at every size: the readers count each
// character kept at the size the framework's writer gives it, so that the largest input of
// every shape the program takes is saved within the caps, every way it saves, and read again.
namespace
{
// A character of some shape: as it stands in XML, and how many bytes the writer gives it.
struct Shape
{
    const char* what;
    std::string inXml;
    std::size_t writtenBytes;
    // Also tried as text between elements (where the writer gives a line end as it is).
    bool alsoInText = false;
};

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> all {
        { "x", "x", 1, true },
        { "'\"'", "&quot;", 6, true },
        { "'<'", "&lt;", 4 },
        { "'>'", "&gt;", 4 },
        { "'&'", "&amp;", 5, true },
        { "a line feed", "&#10;", 5 },
        { "\xc3\xa9 (two bytes)", "\xc3\xa9", 6 },
        { "U+07FF (two bytes)", "\xdf\xbf", 7 },
        { "U+FFFD (three bytes)", "\xef\xbf\xbd", 8 },
        { "U+10FFFF (four bytes)", "\xf4\x8f\xbf\xbf", 10, true },
    };
    return all;
}

std::string repeated (const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve (piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The largest count the predicate takes, which takes `low` and not `high`.
template <typename Takes>
std::size_t largestTaken (std::size_t low, std::size_t high, Takes&& takes)
{
    while (high - low > 1)
    {
        const auto middle = low + (high - low) / 2;
        (takes (middle) ? low : high) = middle;
    }
    return low;
}
} // namespace

// The reader alone: the longest attribute and text of each shape it takes is written within
// its cap in both forms the program writes and reads back the same; one character more is
// refused with the reason. The count is close: what fits with a little room is taken.
TEST (UntrustedXml, TheLargestTextOfEachShapeItTakesIsWrittenWithinTheCap)
{
    const std::vector<std::pair<const char*, std::pair<std::string, std::string>>> places {
        { "an attribute", { "<Q a=\"", "\"/>" } },
        { "text", { "<Q>", "</Q>" } },
    };
    for (const auto& [place, around] : places)
        for (const auto& shape : shapes())
        {
            if (! shape.alsoInText && around.first == "<Q>")
                continue;
            SCOPED_TRACE (juce::String::fromUTF8 (shape.what) + " in " + place);
            const auto document = [&, &around = around] (std::size_t n) {
                return around.first + repeated (shape.inXml, n) + around.second;
            };
            const auto reads = [&] (std::size_t n) {
                const auto text = document (n);
                return UntrustedXml::parse (text.data(), text.size(), UntrustedXml::Text::kept).xml != nullptr;
            };
            constexpr std::size_t room = 1024;
            const auto fits = (UntrustedXml::maxBytes - room) / shape.writtenBytes;
            ASSERT_TRUE (reads (fits));
            const auto largest = largestTaken (fits, UntrustedXml::maxBytes / shape.writtenBytes + 1, reads);

            const auto beyond = document (largest + 1);
            EXPECT_EQ (UntrustedXml::parse (beyond.data(), beyond.size(), UntrustedXml::Text::kept).error,
                       "it would be written back larger than 1 MiB");

            // Where the caller keeps no text, text costs nothing of what would be written.
            if (around.first == "<Q>")
            {
                const auto dropped = UntrustedXml::parse (beyond.data(), beyond.size(), UntrustedXml::Text::dropped);
                ASSERT_NE (dropped.xml, nullptr) << dropped.error;
                EXPECT_EQ (dropped.xml->getNumChildElements(), 0);
            }

            const auto text = document (largest);
            EXPECT_EQ (XmlReadBack::check (text.data(), text.size()), juce::String());
            const auto written = UntrustedXml::parse (text.data(), text.size(), UntrustedXml::Text::kept)
                                     .xml->toString()
                                     .getNumBytesAsUTF8();
            EXPECT_LE (written, UntrustedXml::maxBytes);
        }
}

namespace
{
class ReadBackAtEverySize : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runMessageLoop();
        ASSERT_TRUE (folder.getFile().createDirectory().wasOk());
        for (auto* processor : { &first, &second })
        {
            processor->params.presetManager->setCurrentCategory (category);
            processor->params.presetManager->getCategoryDirectory (category).createDirectory();
        }
        options.applicationName = "Quorvane";
        options.filenameSuffix = ".settings";
    }

    void TearDown() override
    {
        first.params.presetManager->getCategoryDirectory (category).deleteRecursively();
        folder.getFile().deleteRecursively();
    }

    // Every value the state holds but the preset's name and category, which a preset takes
    // from its file.
    static juce::String valuesOf (QuorvaneAudioProcessor& processor)
    {
        auto state = processor.params.copyStateForSaving();
        state.removeProperty (PresetManager::presetNameProperty, nullptr);
        state.removeProperty (PresetManager::presetCategoryProperty, nullptr);
        return state.toXmlString();
    }

    static juce::MemoryBlock stateOf (QuorvaneAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    std::vector<PresetManager::Warning> warnings()
    {
        auto all = first.params.presetManager->takeWarnings();
        for (auto& warning : second.params.presetManager->takeWarnings())
            all.push_back (warning);
        return all;
    }

    const juce::String category { "EverySize" };
    QuorvaneAudioProcessor first, second;
    const juce::TemporaryFile folder;
    juce::PropertiesFile::Options options;
};

// The default state with a root attribute of n characters of a shape, as a host keeps it.
juce::MemoryBlock defaultStateWith (const Shape& shape, std::size_t n)
{
    auto tree = Params::defaultStateTree();
    const auto element = "<Q a=\"" + shape.inXml + "\"/>";
    const auto character = UntrustedXml::parse (element.data(), element.size(), UntrustedXml::Text::kept)
                               .xml->getStringAttribute ("a");
    tree.setProperty ("x", juce::String::repeatedString (character, (int) n), nullptr);
    return wrappedState (tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine()).toStdString());
}
} // namespace

// The largest state of each shape the program takes, restored, is saved and read back every
// way the program keeps a state: a host's blob, an LV2 host's text, a preset file, a file of
// "Load a saved state..." and the standalone's settings file, each time with every value.
TEST_F (ReadBackAtEverySize, TheLargestStateOfEachShapeIsSavedAndReadBackEveryWay)
{
    const auto defaults = Params::defaultStateTree();
    for (const auto& shape : shapes())
    {
        SCOPED_TRACE (shape.what);
        // Each character of the attribute adds its written size to what the state takes.
        auto without = defaults.createCopy();
        without.setProperty ("x", juce::String(), nullptr);
        const auto largest = (StoredStateSize::maxBytes
                              - StoredStateSize::of (without, defaults, Params::parameterIds()))
                             / shape.writtenBytes;
        const auto tooLarge = defaultStateWith (shape, largest + 1);
        EXPECT_EQ (QuorvaneAudioProcessor::findStateRefusal (tooLarge.getData(), (int) tooLarge.getSize()),
                   "it would be saved larger than 1 MiB");

        const auto input = defaultStateWith (shape, largest);
        first.setStateInformation (input.getData(), (int) input.getSize());
        ASSERT_TRUE (warnings().empty());
        EXPECT_EQ (first.params.apvts.state["x"].toString().length(), (int) largest);
        const auto expected = valuesOf (first);
        const auto saved = stateOf (first);
        EXPECT_LE (saved.getSize(), StateBlob::maxBytes);

        const auto restoresTheSame = [&] (const char* way, auto&& restore) {
            second.params.loadState (Params::defaultStateTree());
            restore();
            const auto told = warnings();
            EXPECT_TRUE (told.empty()) << way << ": " << (told.empty() ? juce::String() : told[0].message);
            EXPECT_EQ (valuesOf (second), expected) << way;
        };

        restoresTheSame ("a host's blob", [&] { second.setStateInformation (saved.getData(), (int) saved.getSize()); });
        restoresTheSame ("an LV2 host's text", [&] {
            const auto text = saved.toBase64Encoding();
            second.setStateFromText (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        });
        restoresTheSame ("a preset file", [&] {
            const auto file = first.params.presetManager->getCategoryDirectory (category).getChildFile (
                juce::String ("Largest.") + PresetManager::extension);
            first.params.presetManager->saveUserPreset (file);
            EXPECT_LE (file.getSize(), (juce::int64) UntrustedXml::maxBytes);
            second.params.presetManager->setCurrentCategory (category);
            EXPECT_TRUE (second.params.presetManager->loadPreset ("Largest"));
        });
        restoresTheSame ("a saved state's file", [&] {
            const auto file = folder.getFile().getChildFile ("largest.state");
            ASSERT_TRUE (file.replaceWithData (saved.getData(), saved.getSize()));
            second.setStateFromFile (file);
        });
        restoresTheSame ("the standalone's settings", [&] {
            const auto file = folder.getFile().getChildFile ("Quorvane.settings");
            file.deleteFile();
            StandaloneStart::open (file, options, QuorvaneAudioProcessor::findStateRefusal)
                .settings->setValue (StandaloneStart::savedStateKey, saved.toBase64Encoding());
            EXPECT_LE (file.getSize(), (juce::int64) StandaloneStart::maxFileBytes);
            const auto next = StandaloneStart::open (file, options, QuorvaneAudioProcessor::findStateRefusal);
            EXPECT_FALSE (next.notice.has_value()) << (next.notice ? next.notice->message : juce::String());
            juce::MemoryBlock state;
            ASSERT_TRUE (state.fromBase64Encoding (next.settings->getValue (StandaloneStart::savedStateKey)));
            second.setStateInformation (state.getData(), (int) state.getSize());
        });
    }
}

// Text between elements, which a state does not keep, is no part of what the state would be
// written as: a state with more of it than would fit the cap written out is taken as the state
// without it, from a host and from a preset file, and saved as that.
TEST_F (ReadBackAtEverySize, TextTheStateDropsIsNotCountedAsWritten)
{
    const auto withoutText = Params::defaultStateTree().createXml()->toString (
        juce::XmlElement::TextFormat().singleLine());
    const auto wavesEnd = withoutText.indexOf ("</WAVES>");
    ASSERT_GT (wavesEnd, 0);
    // Six bytes each where the writer would give them.
    constexpr int quotes = 200000;
    const auto withText = withoutText.substring (0, wavesEnd) + juce::String::repeatedString ("\"", quotes)
                          + withoutText.substring (wavesEnd);
    ASSERT_GT ((std::size_t) quotes * 6, UntrustedXml::maxWrittenBytes);
    ASSERT_LT (withText.getNumBytesAsUTF8(), UntrustedXml::maxBytes);

    const auto blob = wrappedState (withoutText.toStdString());
    second.setStateInformation (blob.getData(), (int) blob.getSize());
    const auto expected = valuesOf (second);

    const auto withTextBlob = wrappedState (withText.toStdString());
    first.setStateInformation (withTextBlob.getData(), (int) withTextBlob.getSize());
    const auto told = warnings();
    EXPECT_TRUE (told.empty()) << (told.empty() ? juce::String() : told[0].message);
    EXPECT_EQ (valuesOf (first), expected);

    const auto file = first.params.presetManager->getCategoryDirectory (category).getChildFile (
        juce::String ("WithText.") + PresetManager::extension);
    ASSERT_TRUE (file.replaceWithText (withText));
    first.params.loadState (Params::defaultStateTree());
    first.params.presetManager->setCurrentCategory (category);
    EXPECT_TRUE (first.params.presetManager->loadPreset ("WithText"));
    EXPECT_EQ (valuesOf (first), expected);
}
