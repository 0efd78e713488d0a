/*
 * Checks how the processor's state moves between its parameter tree, the host's binary blob, the
 * bundled default state and preset files. The helpers wrap the two state calls. save fills a
 * MemoryBlock through getStateInformation and restore feeds one to setStateInformation. savedXml
 * cuts the XML text out of a blob, and blobOf packs text back into the same binary form, so
 * editedState can take a default processor's saved tree, change it and hand it to restore. Tests
 * that involve threads run the message loop before checking, so anything posted to the message
 * thread during construction or a restore has already had its chance to overwrite the values under
 * test.
 */
#include "MessageLoop.h"
#include "params/WaveTreeCodec.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
using Processor = QuorvaneAudioProcessor;

// Lets the message thread run what was posted to it (the test thread is the message thread).
std::unique_ptr<Processor> withDefaultState()
{
    auto processor = std::make_unique<Processor>();
    runMessageLoop();
    return processor;
}

juce::MemoryBlock save (Processor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

juce::String savedXml (Processor& processor)
{
    const auto blob = save (processor);
    // The blob is an 8-byte header (a 32-bit stamp and a 32-bit length), then the text, then one
    // terminating zero byte. Skipping 8 and taking size minus 9 keeps only the text: a 1009-byte
    // blob yields 1000 characters.
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
}

juce::MemoryBlock blobOf (const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    juce::MemoryBlock blob;
    // copyXmlToBinary writes the same header and trailing zero as getStateInformation, so a blob
    // built here can be restored like one the processor saved.
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}

void restore (Processor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

float valueOf (Processor& processor, const char* id)
{
    // The raw parameter value is in plain units, which lets the tests compare directly with values
    // such as -9.738569 dB rather than normalised ones.
    return processor.params.apvts.getRawParameterValue (id)->load();
}

void set (Processor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.params.apvts.getParameter (id);
    // setValueNotifyingHost takes a normalised 0..1 value, so the plain value is converted through
    // the parameter's own range first, as a host's automation would arrive.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

juce::ValueTree savedTree (Processor& processor)
{
    return juce::ValueTree::fromXml (savedXml (processor));
}

// A saved state of a processor at its defaults, edited by fn before it is restored.
juce::MemoryBlock editedState (const std::function<void (juce::ValueTree&)>& fn)
{
    // A fresh processor with the message loop already run, so the tree it saves is the loaded
    // default state rather than a half-built one.
    auto source = withDefaultState();
    auto tree = savedTree (*source);
    fn (tree);
    // Re-encoding through XML text means fn's edits reach restore exactly as a host's stored blob
    // would, header included.
    return blobOf (tree.toXmlString());
}
} // namespace

TEST (PluginState, TheDefaultStateIsInPlaceWhenTheProcessorIsBuilt)
{
    // Also when a host builds the instance on a thread of its own (this one is the message
    // thread, which goes on running, as a plug-in's does: the instance holds it while it is
    // made), and saves it at once.
    std::unique_ptr<Processor> processor;
    juce::MemoryBlock savedAtOnce;
    std::atomic<bool> built { false };
    // The instance is built and saved on a separate thread while this thread keeps pumping the
    // message loop, so nothing the constructor waits for on the message thread can dead-lock it.
    std::thread host ([&] {
        processor = std::make_unique<Processor>();
        // The flag is raised before the save so the loop below can stop; join then waits for the
        // save to finish before savedAtOnce is read.
        built = true;
        savedAtOnce = save (*processor);
    });
    // Runs the message loop until the flag is set, giving up after the second argument has passed.
    runMessageLoopUntil ([&] { return built.load(); }, 60000);
    host.join();

    // Values below are those of Init.xml, not the parameters' own defaults; bandlimit_I has no
    // entry there and so keeps its parameter default.
    ASSERT_TRUE (processor->params.wasDefaultLoaded());
    const auto& state = processor->params.apvts.state;
    EXPECT_EQ (state["presetName"].toString(), "Init");
    EXPECT_EQ (state["presetCategory"].toString(), "User");
    EXPECT_EQ (valueOf (*processor, "editRevision"), 73.0f);
    EXPECT_FLOAT_EQ (valueOf (*processor, "mainGain_"), -9.738569f);
    EXPECT_EQ (valueOf (*processor, "valueMode_II"), 1.0f);
    EXPECT_EQ (valueOf (*processor, "bandlimit_I"), 1.0f) << "not in the default state: keeps its default";
    // Init.xml lists a cursorMode_I entry (see the test of the default state), yet no such
    // parameter exists, so loading the default must tolerate ids that match nothing.
    EXPECT_EQ (processor->params.apvts.getParameter ("cursorMode_I"), nullptr);

    // What the message thread runs later changes nothing of it: saved a second later, the
    // state is the same.
    runMessageLoop (1000);
    // Byte equality of the two saves shows that nothing posted during construction changes the
    // state after it was first readable.
    EXPECT_EQ (save (*processor), savedAtOnce);

    set (*processor, "mainGain_", -3.0f);
    processor->params.loadDefaultState();
    // A second loadDefaultState call does not reapply Init.xml: the host's edit to mainGain_
    // survives it.
    EXPECT_FLOAT_EQ (valueOf (*processor, "mainGain_"), -3.0f) << "the default applies once";
}

TEST (PluginState, ParametersAHostSetsRightAfterConstructionKeepTheirValues)
{
    Processor processor;

    // As a plug-in host does in its first blocks, on its own thread.
    std::thread host ([&] {
        // These sets arrive on a thread other than the message thread, before its loop has run
        // even once.
        set (processor, "mainGain_", -3.5f);
        set (processor, "valueMode_II", 0.0f);
        set (processor, "simSpeed_II", 0.7f);
    });
    host.join();
    // Only after the loop has run can a late default-state load be seen overwriting them; the
    // checks require that it did not, while presetName shows the default did load.
    runMessageLoop();

    EXPECT_FLOAT_EQ (valueOf (processor, "mainGain_"), -3.5f);
    EXPECT_EQ (valueOf (processor, "valueMode_II"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "simSpeed_II"), 0.7f);
    EXPECT_EQ (processor.params.apvts.state["presetName"].toString(), "Init");
}

TEST (PluginState, AHostStateRestoredAfterConstructionReplacesTheDefault)
{
    juce::MemoryBlock hostState;
    {
        Processor source;
        source.params.apvts.state.setProperty ("presetName", "Mine", nullptr);
        set (source, "mainGain_", -20.0f);
        set (source, "editRevision", 5.0f);
        // The source processor is destroyed before the blob is used, so the restore depends on
        // nothing but the bytes.
        hostState = save (source);
    }

    Processor processor;
    restore (processor, hostState);
    runMessageLoop();

    EXPECT_TRUE (processor.params.wasStateLoaded());
    EXPECT_EQ (processor.params.apvts.state["presetName"].toString(), "Mine");
    EXPECT_EQ (valueOf (processor, "mainGain_"), -20.0f);
    EXPECT_EQ (valueOf (processor, "editRevision"), 5.0f);
    // Saving straight after a restore gives back identical bytes, so a host that saves and
    // restores repeatedly sees no drift.
    EXPECT_EQ (save (processor), hostState);
}

TEST (PluginState, AHostStateOnItsOwnThreadAndTheDefaultStateNeverMix)
{
    auto blob = editedState ([] (juce::ValueTree& tree) { tree.setProperty ("presetName", "Host", nullptr); });

    // The restore and the message loop race, and the order can differ from run to run, so four
    // fresh processors raise the chance of hitting either order.
    for (int round = 0; round < 4; ++round)
    {
        Processor processor;
        std::thread host ([&] { restore (processor, blob); });
        runMessageLoop();
        host.join();
        // A second run of the loop drains anything the restore posted while the thread was
        // running, before presetName is read.
        runMessageLoop();
        EXPECT_EQ (processor.params.apvts.state["presetName"].toString(), "Host") << "round " << round;
    }
}

TEST (PluginState, TheSavedBlobIsTheStampedTreeOnOneLine)
{
    auto processor = withDefaultState();
    const auto blob = save (*processor);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());

    ASSERT_GT (blob.getSize(), 9u);
    // The header's first 32 bits must be the fixed stamp the notXml case below writes by hand,
    // read in little-endian order.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The stored length counts only the text: the blob size minus the 8 header bytes and the 1
    // trailing zero.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = savedXml (*processor);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // No carriage returns or line feeds appear anywhere in the text, so the whole XML sits on one
    // line.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto tree = juce::ValueTree::fromXml (text);
    ASSERT_TRUE (tree.hasType ("Quorvane"));
    EXPECT_EQ ((int) tree["presetSchema"], 1);
    // The saved copy carries createdWith 1.0.0 and buildCode 65536, whereas Init.xml says 0.1.1
    // and 257; the live tree keeps its own values.
    EXPECT_EQ (tree["createdWith"].toString(), "1.0.0");
    EXPECT_EQ ((int) tree["buildCode"], 65536);
    EXPECT_EQ (tree["presetName"].toString(), "Init");
    EXPECT_EQ (processor->params.apvts.state["createdWith"].toString(), "0.1.1") << "only the copy is stamped";

    // Every parameter once, with its current value; the sub-trees with their nodes.
    for (auto* parameter : processor->getParameters())
    {
        // Each processor parameter must appear as exactly one PARAM child. Zero matches or a
        // duplicate both fail the count, and the stored value must equal the live one.
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        int found = 0;
        for (const auto& child : tree)
            if (child.hasType ("PARAM") && child["id"].toString() == id)
            {
                ++found;
                EXPECT_TRUE (child.hasProperty ("value")) << id;
                EXPECT_FLOAT_EQ ((float) child["value"], valueOf (*processor, id.toRawUTF8())) << id;
            }
        EXPECT_EQ (found, 1) << id;
    }

    const auto samples = tree.getChildWithName ("SAMPLES");
    EXPECT_EQ ((int) samples["version"], 1);
    for (const char* name : { "SRC_I_SAMPLE", "SRC_II_SAMPLE" })
        EXPECT_TRUE (samples.getChildWithName (name).hasProperty ("path")) << name;
    EXPECT_EQ ((int) tree.getChildWithName ("WAVES")["version"], 1);
    for (const char* name : { "SRC_I_INITIAL", "SRC_II_INITIAL" })
        EXPECT_NE (WaveTreeCodec::readInitialWave (tree.getChildWithName ("WAVES"), name), nullptr) << name;
    const auto potentials = tree.getChildWithName ("POTENTIALS");
    EXPECT_EQ ((int) potentials["version"], 1);
    for (const char* name : { "SRC_I_POTENTIALS", "SRC_II_POTENTIALS" })
        EXPECT_TRUE (WaveTreeCodec::readPotentials (potentials, name).has_value()) << name;
    const auto mods = tree.getChildWithName ("MODS");
    EXPECT_EQ ((int) mods["version"], 1);
    // Twelve MOD children, one for each modulation table index the later tests read (0 to 11).
    EXPECT_EQ (mods.getNumChildren(), 12);
}

TEST (PluginState, ARoundTripThroughAFreshProcessorSavesTheSameBytes)
{
    auto first = withDefaultState();
    set (*first, "mainGain_", -4.25f);
    set (*first, "transpose_II", 7.0f);
    set (*first, "combinedMode_I", 3.0f);
    set (*first, "bandlimit_II", 0.0f);
    set (*first, "lfoFreqHz_1", 0.3337f);
    set (*first, "cutoff_B", 0.123456f);
    first->params.apvts.state.setProperty ("presetName", "Round Trip", nullptr);
    // The non-default values cover gain, a transpose step, a mode choice, a boolean, an LFO rate
    // and a cutoff, so each kind of parameter must survive the trip.
    const auto saved = save (*first);

    Processor second;
    restore (second, saved);
    // Checked before the message loop runs, so the restore alone must bring the second processor
    // to the same state.
    EXPECT_EQ (save (second), saved);
    for (const char* id : { "mainGain_", "transpose_II", "combinedMode_I", "bandlimit_II", "lfoFreqHz_1", "cutoff_B" })
        EXPECT_EQ (valueOf (second, id), valueOf (*first, id)) << id;

    runMessageLoop();
    EXPECT_EQ (save (second), saved) << "nothing the message thread runs later overrides it";
}

TEST (PluginState, AParameterALoadedStateLacksKeepsItsValueThroughSaveAndRestore)
{
    auto first = withDefaultState();
    // bandlimit_I's default is 1, so 0 here is a value that only an explicit set can produce.
    set (*first, "bandlimit_I", 0.0f);

    // A state without the PARAM child of "bandlimit_I" (as older presets are) leaves it off ...
    auto blob = editedState (
        [] (juce::ValueTree& tree) { tree.removeChild (tree.getChildWithProperty ("id", "bandlimit_I"), nullptr); });
    // The edited blob lacks the bandlimit_I entry, so the restore must leave the current value of
    // 0 rather than reset it.
    restore (*first, blob);
    ASSERT_EQ (valueOf (*first, "bandlimit_I"), 0.0f);

    // ... and a save must store that, not a child without value that restores the default.
    Processor second;
    // The second processor starts at the default 1 for bandlimit_I; reading 0 there proves the
    // first save wrote the value out.
    restore (second, save (*first));
    EXPECT_EQ (valueOf (second, "bandlimit_I"), 0.0f);
}

TEST (PluginState, SubTreesAStateLacksComeFromTheDefaultState)
{
    // Source I holds three placed potentials and source III a route before each restore:
    // none of them survives, the default state's sections take their place.
    auto placed = std::make_shared<Utilities::PTables>();
    placed->positions = { 10, 200, 400 };
    placed->types = { 1, 2, 3 };
    const auto defaults = savedTree (*withDefaultState());

    // An empty child name removes the whole section; a named one removes only that child, leaving
    // the rest of the section in place.
    for (const auto& [section, child] : { std::pair { "SAMPLES", "" },
                                          { "WAVES", "" },
                                          { "POTENTIALS", "" },
                                          { "MODS", "" },
                                          { "WAVES", "SRC_II_INITIAL" },
                                          { "POTENTIALS", "SRC_I_POTENTIALS" },
                                          { "SAMPLES", "SRC_II_SAMPLE" } })
    {
        SCOPED_TRACE (juce::String (section) + " " + child);
        auto blob = editedState ([section = section, child = child] (juce::ValueTree& tree) {
            auto node = tree.getChildWithName (section);
            // Checks for an empty string by its first character.
            if (*child == 0)
                tree.removeChild (node, nullptr);
            else
                node.removeChild (node.getChildWithName (child), nullptr);
        });
        auto processor = withDefaultState();
        auto& sourceI = processor->params.synthParams.sources[0];
        sourceI.publishPotentialList (placed);
        sourceI.setNumPotentials (3);
        processor->params.modulatorParams.tables[2].add (destPan, 0.5f);
        restore (*processor, blob);

        // Whatever was removed, the processor saves the same section as the default state, so the
        // gap was filled from Init.xml.
        EXPECT_TRUE (
            savedTree (*processor).getChildWithName (section).isEquivalentTo (defaults.getChildWithName (section)));
        EXPECT_EQ (sourceI.getNumPotentials(), 0) << "read from the state";
        const auto& matrix = processor->params.modulatorParams;
        EXPECT_TRUE (matrix.tables[2].snapshot()->empty()) << "the tables are the state's";
        // Table 7 holds the two routes stored in Init.xml's seventh MOD entry, even when the whole
        // MODS section was dropped.
        EXPECT_EQ (matrix.tables[7].snapshot()->size(), 2u);
        for (auto& source : processor->params.synthParams.sources)
        {
            const auto wave = source.getInitialWave();
            // A range of zero width would mean a flat or empty wave; every source must have
            // non-constant data.
            EXPECT_NE (juce::FloatVectorOperations::findMinAndMax (wave->data.data(), (int) wave->data.size()),
                       juce::Range<float>())
                << "the default wave, not a flat one";
        }
    }

    // A state without "presetSchema", or with one that is not positive, gets schema 1.
    for (const char* schema : { "", "0", "-3" })
    {
        // An empty schema string only removes the property. 0 and -3 are written in its place, and
        // each case must read back as schema 1.
        auto blob = editedState ([schema] (juce::ValueTree& tree) {
            tree.removeProperty ("presetSchema", nullptr);
            if (*schema != 0)
                tree.setProperty ("presetSchema", schema, nullptr);
        });
        Processor processor;
        restore (processor, blob);
        EXPECT_EQ ((int) processor.params.apvts.state["presetSchema"], 1) << "schema '" << schema << "'";
    }
}

TEST (PluginState, DamagedStatesChangeNothingOrOnlyTheirBadParts)
{
    const auto valid = editedState ([] (juce::ValueTree& tree) {
        tree.setProperty ("presetName", "Valid", nullptr);
        tree.getChildWithProperty ("id", "mainGain_").setProperty ("value", -1.5, nullptr);
    });
    const auto validXml = juce::String::fromUTF8 (static_cast<const char*> (valid.getData()) + 8,
                                                  (int) valid.getSize() - 9);

    // A fixed seed makes the random bytes the same on every run.
    juce::MemoryBlock randomBytes (4096);
    juce::Random random (42);
    random.fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    // Six bytes are fewer than the 8-byte header, so not even the length can be read.
    juce::MemoryBlock truncated (valid.getData(), 6);
    juce::MemoryBlock cutShort (valid.getData(), valid.getSize() / 2);
    juce::MemoryBlock lyingLength (valid);
    // The second 32-bit word is the length field; it is made to claim far more text than follows.
    static_cast<juce::uint32*> (lyingLength.getData())[1] = 0x7fffffff;

    juce::MemoryBlock notXml;
    {
        // A header built by hand with a correct stamp and a length of 12, then 12 bytes of non-XML
        // text and the trailing zero, so only the XML parse can reject it.
        juce::MemoryOutputStream out (notXml, false);
        out.writeInt (0x21324356);
        out.writeInt (12);
        out.write ("not xml at all", 12);
        out.writeByte (0);
    }

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };
    const Case refused[] {
        { "random bytes", randomBytes },
        { "empty", {} },
        { "truncated header", truncated },
        { "XML cut in half", cutShort },
        { "text that is not XML", notXml },
        { "another root type",
          blobOf (validXml.replace ("<Quorvane ", "<Other ").replace ("</Quorvane>", "</Other>")) },
    };

    for (const auto& c : refused)
    {
        auto processor = withDefaultState();
        const auto before = save (*processor);
        restore (*processor, c.blob);
        // A refused blob must leave the saved bytes unchanged and wasStateLoaded false: no partial
        // application.
        EXPECT_EQ (save (*processor), before) << c.what;
        EXPECT_FALSE (processor->params.wasStateLoaded()) << c.what;
    }

    // A length field that claims more than there is still reads the text that is there.
    {
        auto processor = withDefaultState();
        restore (*processor, lyingLength);
        // The XML is still read despite the length, so the text that is present wins over the
        // header's claim.
        EXPECT_EQ (processor->params.apvts.state["presetName"].toString(), "Valid");
    }

    // PARAM values that are not finite numbers are skipped; the rest of the state applies.
    for (const char* bad : { "nan", "inf", "-inf", "abc", "0.5x", "", "1e999" })
    {
        auto blob = editedState ([bad] (juce::ValueTree& tree) {
            tree.setProperty ("presetName", "Partly", nullptr);
            tree.getChildWithProperty ("id", "mainGain_").setProperty ("value", bad, nullptr);
            tree.getChildWithProperty ("id", "transpose_I").setProperty ("value", 5, nullptr);
        });
        auto processor = withDefaultState();
        // Set away from Init.xml's value first, so a skipped entry shows as -2 rather than as a
        // reset to the default.
        set (*processor, "mainGain_", -2.0f);
        restore (*processor, blob);
        EXPECT_EQ (processor->params.apvts.state["presetName"].toString(), "Partly") << bad;
        EXPECT_EQ (valueOf (*processor, "mainGain_"), -2.0f) << bad;
        // transpose_I, edited in the same blob, still applies, so one bad entry does not block the
        // others.
        EXPECT_EQ (valueOf (*processor, "transpose_I"), 5.0f) << bad;
    }
}

TEST (PluginState, TheDefaultStateListsEveryParameterAndTheFixedValues)
{
    // Init.xml as the program reads it, through the one reader of every state.
    const auto tree = Params::defaultStateTree();
    ASSERT_TRUE (tree.isValid()) << "the program's reader refuses Init.xml";
    EXPECT_EQ (tree["presetName"].toString(), "Init");
    EXPECT_EQ (tree["presetCategory"].toString(), "User");
    EXPECT_EQ (tree["version"].toString(), "0.1.0");
    EXPECT_EQ ((int) tree["presetSchema"], 1);
    EXPECT_EQ (tree["createdWith"].toString(), "0.1.1");
    // Init.xml's own stamps differ from those of a saved state (1.0.0 and 65536), which are set
    // only on the written copy.
    EXPECT_EQ ((int) tree["buildCode"], 257);

    // The parameters whose Init.xml value differs from their parameter default; every other listed
    // parameter must store exactly its default.
    const std::map<juce::String, float> fixed {
        { "mainGain_", -9.738569f }, { "autoReinitTimeMs_I", 0.5f }, { "autoReinitTimeMs_II", 0.5f },
        { "potChirpRate_I", 0.5f },  { "potChirpRate_II", 0.5f },    { "simSpeed_II", 0.0f },
        { "edgeFade_II", 0.0f },     { "valueMode_II", 1.0f },       { "editRevision", 73.0f },
    };

    Processor processor;
    juce::StringArray listed;
    for (const auto& child : tree)
        if (child.hasType ("PARAM"))
            listed.add (child["id"].toString());

    // The two cursorMode ids are expected in Init.xml though they are not parameters, and
    // bandlimit_ ids are skipped, matching what the earlier tests require.
    juce::StringArray wanted { "cursorMode_I", "cursorMode_II" };
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto id = parameter->getParameterID();
        if (id.startsWith ("bandlimit_"))
            continue;
        wanted.add (id);

        const auto child = tree.getChildWithProperty ("id", id);
        if (! child.isValid())
        {
            ADD_FAILURE() << id << " is missing from Init.xml: run tools/make_init_state.py";
            continue;
        }
        const auto stored = (float) child["value"];
        const auto it = fixed.find (id);
        // The parameter default is normalised, so it is converted to plain units before comparing
        // with the stored plain value.
        const auto expected = it != fixed.end() ? it->second
                                                : parameter->convertFrom0to1 (parameter->getDefaultValue());
        EXPECT_EQ (stored, expected) << id;
    }
    listed.sort (false);
    wanted.sort (false);
    // Sorting both lists and joining them compares the two sets with their counts, so a missing,
    // extra or duplicated id fails.
    EXPECT_EQ (listed.joinIntoString (" "), wanted.joinIntoString (" "));

    const auto waves = tree.getChildWithName ("WAVES");
    for (const char* name : { "SRC_I_INITIAL", "SRC_II_INITIAL" })
    {
        const auto wave = WaveTreeCodec::readInitialWave (waves, name);
        ASSERT_NE (wave, nullptr) << name;
        const auto peak = juce::FloatVectorOperations::findMaximum (wave->data.data(), (int) wave->data.size());
        EXPECT_GT (peak, 0.5f) << name;
    }

    const auto potentials = tree.getChildWithName ("POTENTIALS");
    for (const char* name : { "SRC_I_POTENTIALS", "SRC_II_POTENTIALS" })
    {
        const auto stored = WaveTreeCodec::readPotentials (potentials, name);
        ASSERT_TRUE (stored.has_value()) << name;
        EXPECT_EQ (stored->count, 0) << name;
    }

    const auto mods = tree.getChildWithName ("MODS");
    ASSERT_EQ (mods.getNumChildren(), 12);
    for (int i = 0; i < 12; ++i)
    {
        const auto mod = mods.getChild (i);
        EXPECT_EQ ((int) mod["index"], i);
        // Every MOD entry holds only its index, except entry 7, which adds two routes.
        EXPECT_EQ (mod.getNumProperties(), i == 7 ? 3 : 1) << i;
    }
    EXPECT_EQ ((float) mods.getChild (7)["d_0"], 0.16369484f);
    EXPECT_EQ ((float) mods.getChild (7)["d_16"], 0.15952778f);
}

TEST (PluginState, TheModulationMatrixIsReadFromTheStateSkippingBadRoutes)
{
    auto blob = editedState ([] (juce::ValueTree& tree) {
        auto mods = tree.getChildWithName ("MODS");
        // d_36 is a valid route; a key one past the last destination must be ignored.
        mods.getChild (0)
            .setProperty ("d_36", 0.25, nullptr)
            .setProperty ("d_" + juce::String (numDestinations), 0.5, nullptr); // past the last destination
        // A non-numeric suffix and a non-numeric amount are both skipped, leaving MOD 1 with no
        // routes.
        mods.getChild (1).setProperty ("d_x", 0.5, nullptr).setProperty ("d_3", "nan", nullptr);
        juce::ValueTree stray ("MOD");
        stray.setProperty ("index", 12, nullptr).setProperty ("d_0", 1.0, nullptr);
        // Index 12 is outside the twelve tables 0 to 11, so this extra entry must be dropped.
        mods.appendChild (stray, nullptr);
    });
    Processor processor;
    restore (processor, blob);

    const auto& matrix = processor.params.modulatorParams;
    const auto velocity = matrix.tables[7].snapshot();
    // Table 7 keeps exactly the two routes from Init.xml; none of the bad keys reached it.
    ASSERT_EQ (velocity->size(), 2u);
    EXPECT_EQ ((*velocity)[0].destination, destGain);
    EXPECT_EQ ((*velocity)[0].amount, 0.16369484f);
    EXPECT_EQ ((*velocity)[1].destination, sourceDestination (1, destGain));
    ASSERT_EQ (matrix.tables[0].snapshot()->size(), 1u);
    EXPECT_EQ ((*matrix.tables[0].snapshot())[0].destination, destZavrinAngle);
    EXPECT_TRUE (matrix.tables[1].snapshot()->empty());
    // hasAnyModFor answers from the routes just read, so the matrix was rebuilt from the state
    // after the load.
    EXPECT_TRUE (matrix.hasAnyModFor (destGain)) << "compiled";
    EXPECT_FALSE (matrix.hasAnyModFor (destPitch));
}

TEST (PluginState, PresetsAreSavedAndLoadedLikeHostStates)
{
    auto processor = withDefaultState();
    auto& presets = *processor->params.presetManager;
    // The preset lives in the user category directory and is deleted at the end.
    const auto file = presets.getUserCategoryDirectory().getChildFile ("Hub Test." + PresetManager::extension);
    set (*processor, "mainGain_", -6.5f);
    presets.setCurrentCategory ("User");
    presets.saveUserPreset (file);

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    auto stored = juce::ValueTree::fromXml (*xml);
    // The preset file carries the same createdWith stamp as a saved host state.
    EXPECT_EQ (stored["createdWith"].toString(), "1.0.0");
    for (const auto& child : stored)
    {
        if (child.hasType ("PARAM"))
        {
            EXPECT_TRUE (child.hasProperty ("value")) << child["id"].toString();
        }
    }

    // Written back without the "bandlimit_II" child.
    stored.removeChild (stored.getChildWithProperty ("id", "bandlimit_II"), nullptr);
    // The file is rewritten without bandlimit_II's entry, as an older preset would lack it.
    ASSERT_TRUE (stored.createXml()->writeTo (file));

    set (*processor, "mainGain_", 0.0f);
    // Both values are moved away from what the preset holds, so the load's effect can be seen.
    set (*processor, "bandlimit_II", 0.0f);
    ASSERT_TRUE (presets.loadPreset ("Hub Test"));
    EXPECT_EQ (valueOf (*processor, "mainGain_"), -6.5f);
    // The preset has no bandlimit_II entry, so it must not be reset to its default but keep the 0
    // set just before.
    EXPECT_EQ (valueOf (*processor, "bandlimit_II"), 0.0f) << "a parameter the preset lacks keeps its value";
    EXPECT_TRUE (processor->params.apvts.state.getChildWithName ("MODS").isValid()) << "re-synced after the load";
    file.deleteFile();
}
