/*
 * Tests the installation of the factory preset library into an empty preset folder under a
 * temporary home. The fixture creates a processor and a PresetManager over that folder, and
 * gathers any alerts through the manager's callback. Constructing them must leave the disk
 * untouched; the archive is unpacked only once runMessages pumps the message loop. The first test
 * checks the categories, the count in each one and the version marker. The second parses every
 * installed file, checks it against the processor's parameter list, and loads it through the
 * manager.
 */
#include "params/WaveTreeCodec.h"
#include "MessageLoop.h"
#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
// The factory library as a fresh machine gets it: the embedded archive installed into an
// empty preset folder once the message loop runs.
class FactoryLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This path sits below the temporary file's location, and the first test expects that
        // nothing has been created there yet.
        root = home.getFile().getChildFile ("Kelvorin/Quorvane/Presets");
        // Every alert is stored as "title: message", so a failing test can print all of them at
        // once.
        manager = std::make_unique<PresetManager> (
            processor.params.apvts, root,
            [this] (const juce::String& t, const juce::String& m) { alerts.add (t + ": " + m); });
    }

    static void runMessages() { runMessageLoop (50); }

    void TearDown() override
    {
        // The manager is released while its folder still exists, and before the recursive delete.
        manager.reset();
        // Removing the whole tree means every test starts from a machine with no presets.
        home.getFile().deleteRecursively();
    }

    // Members are destroyed in reverse order. The manager holds the processor's apvts, so it must
    // be declared after the processor and therefore destroyed before it.
    const juce::TemporaryFile home;
    juce::File root;
    QuorvaneAudioProcessor processor;
    std::unique_ptr<PresetManager> manager;
    juce::StringArray alerts;
};

TEST_F (FactoryLibraryTest, AFreshMachineGetsTheSevenCategoriesOnceTheMessageLoopRuns)
{
    // Building the LV2 bundle constructs the processor without a message loop: that must not
    // write into the user's home.
    EXPECT_FALSE (root.getParentDirectory().exists());
    // Before the install, the current category is already "User".
    EXPECT_EQ (manager->getCurrentCategory(), "User");

    runMessages();
    EXPECT_TRUE (root.getChildFile ("User").isDirectory());
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
    EXPECT_EQ (manager->getAllCategories(),
               juce::StringArray ({ "Basics", "Bass", "Insanity", "Keys", "Pads", "User", "Xtra" }));
    EXPECT_EQ (manager->getCurrentCategory(), "User");
    // The marker must match exactly, CRLF line ending included.
    EXPECT_EQ (root.getChildFile (".factory_version").loadFileAsString(), "2\r\n");

    // These counts add up to 145, the total checked below. Summing the sizes the manager reports
    // guards against categories missing from this map.
    const std::map<juce::String, int> counts { { "Keys", 33 }, { "Basics", 4 },    { "Xtra", 28 }, { "Pads", 26 },
                                               { "User", 1 },  { "Insanity", 27 }, { "Bass", 26 } };
    int total = 0;
    for (const auto& [category, count] : counts)
    {
        EXPECT_EQ (manager->getPresetsInCategory (category).size(), count) << category;
        total += manager->getPresetsInCategory (category).size();
    }
    EXPECT_EQ (total, 145);
}

// Every file carries the whole state: a PARAM in range for every parameter (26 older ones none
// for the band-limit switches), waves and potentials that decode, twelve MOD entries, and
// loading it sets the parameters to what it says.
TEST_F (FactoryLibraryTest, EveryPresetIsACompleteStateThatLoads)
{
    runMessages();
    auto& state = processor.params.apvts;
    int loaded = 0, withoutBandlimit = 0;
    for (const auto& category : manager->getAllCategories())
    {
        manager->setCurrentCategory (category);
        for (const auto& name : manager->getAllPresets())
        {
            SCOPED_TRACE ((category + "/" + name).toStdString());
            // The file path is rebuilt from the category folder, the preset name and the
            // extension, so this test depends on that layout on disk.
            const auto file = root.getChildFile (category).getChildFile (name + "." + PresetManager::extension);
            const auto xml = juce::XmlDocument::parse (file);
            ASSERT_NE (xml, nullptr);
            const auto tree = juce::ValueTree::fromXml (*xml);
            EXPECT_EQ (tree["presetName"].toString(), name);
            EXPECT_EQ (tree["presetCategory"].toString(), category);
            EXPECT_EQ ((int) tree["presetSchema"], 1);

            // The map is keyed by parameter id. Each value is read as a double and then narrowed
            // to float, so it compares directly with the float range bounds.
            std::map<juce::String, float> stored;
            for (const auto& child : tree)
                if (child.hasType ("PARAM"))
                    stored[child["id"].toString()] = (float) (double) child["value"];

            EXPECT_TRUE (stored.count ("cursorMode_I") && stored.count ("cursorMode_II"));
            for (auto* parameter : processor.getParameters())
            {
                auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ASSERT_NE (ranged, nullptr);
                const auto id = ranged->getParameterID();
                const auto it = stored.find (id);
                // Only a missing parameter with the bandlimit_ prefix is tolerated. A preset
                // counts once, on the bandlimit_I pass, and only if bandlimit_II is also absent.
                if (it == stored.end() && id.startsWith ("bandlimit_"))
                {
                    withoutBandlimit += id == "bandlimit_I" && ! stored.count ("bandlimit_II");
                    continue;
                }
                ASSERT_TRUE (it != stored.end())
                    << id
                    << " is missing: build, then run tools/make_resources.sh (or its last two generators, "
                       "make_init_state.py and make_factory_presets.py)";
                const auto range = ranged->getNormalisableRange();
                EXPECT_TRUE (it->second >= range.start && it->second <= range.end) << id << " " << it->second;
                // Stepped parameters (interval of at least 1) and bool parameters must be stored
                // as whole numbers.
                if (range.interval >= 1.0f || dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
                {
                    EXPECT_EQ (it->second, std::round (it->second)) << id;
                }
            }

            for (const auto* source : { "SRC_I", "SRC_II" })
            {
                EXPECT_NE (WaveTreeCodec::readInitialWave (tree.getChildWithName ("WAVES"),
                                                           juce::String (source) + "_INITIAL"),
                           nullptr);
                EXPECT_TRUE (WaveTreeCodec::readPotentials (tree.getChildWithName ("POTENTIALS"),
                                                            juce::String (source) + "_POTENTIALS")
                                 .has_value());
            }
            EXPECT_EQ (tree.getChildWithName ("MODS").getNumChildren(), 12);
            EXPECT_TRUE (tree.getChildWithName ("SAMPLES").isValid());

            // A spot check on five parameters confirms that loading really pushes the stored
            // values into the apvts, within 1e-5.
            ASSERT_TRUE (manager->loadPreset (name));
            EXPECT_EQ (manager->getCurrentPreset(), name);
            for (const auto* id : { "mainGain_", "cutoff_A", "simSpeed_I", "gain_II", "envDecay_1" })
                EXPECT_NEAR (state.getRawParameterValue (id)->load(), stored[id], 1e-5f) << id;
            ++loaded;
        }
    }
    // Every installed preset was visited and loaded.
    EXPECT_EQ (loaded, 145);
    EXPECT_EQ (withoutBandlimit, 26);
}
} // namespace
