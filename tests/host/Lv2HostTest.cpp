/*
 * Drives the built plug-in through Lv2World and Lv2Instance as a host would. The tests check what
 * the bundle declares (class, ports, required features, parameter names, ranges and defaults),
 * that blocks of many sizes give finite output, and that parameters the host sets reach the saved
 * state and survive restoring it into a new instance. They also check that patch:Get answers
 * arrive across several blocks when the output port is small, that damaged or hostile states
 * change nothing within a CPU-time budget, and that a chord sounds at its pitches. Each test makes
 * its own world and instances; the helpers in the unnamed namespaces are shared.
 */
#include "ExpectedParameters.h"
#include "ListDifference.h"
#include "Lv2Host.h"
#include "ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <set>
#include <thread>

namespace
{
// True when any rdf:type of the plug-in equals classUri; lilv_plugin_get_value returns the types
// as URI nodes.
bool pluginIsA (Lv2World& w, const char* classUri)
{
    LilvNode* rdfType = w.uri ("http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    LilvNodes* types = lilv_plugin_get_value (w.plugin, rdfType);
    bool found = false;
    LILV_FOREACH (nodes, i, types)
    if (std::string (lilv_node_as_uri (lilv_nodes_get (types, i))) == classUri)
        found = true;
    lilv_nodes_free (types);
    lilv_node_free (rdfType);
    return found;
}

// The single value of a property of a subject in the loaded description.
LilvNode* valueOf (Lv2World& w, const LilvNode* subject, const char* property)
{
    LilvNode* predicate = w.uri (property);
    LilvNode* value = lilv_world_get (w.world, subject, predicate, nullptr);
    lilv_node_free (predicate);
    return value;
}

// A new instance holds the default state from the start: nothing to wait for.
bool holdsDefaultState (Lv2Instance& inst)
{
    // Follows the saved state down to its XML (text, wrapper bytes, XML) and looks for the Init
    // preset name there.
    return stateXml (decodeStateText (inst.saveState())).find ("presetName=\"Init\"") != std::string::npos;
}

bool nodesContain (const LilvNodes* nodes, const char* uri)
{
    bool found = false;
    // Walks the whole list rather than stopping at the first match.
    LILV_FOREACH (nodes, i, nodes)
    if (std::string (lilv_node_as_uri (lilv_nodes_get (nodes, i))) == uri)
        found = true;
    return found;
}
} // namespace

TEST (Lv2Bundle, DescribesAnInstrumentWithMidiInStereoOutAndState)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr) << "bundle does not offer " << QUORVANE_LV2_URI;

    EXPECT_TRUE (pluginIsA (w, LV2_CORE__InstrumentPlugin));

    LilvNode* name = lilv_plugin_get_name (w.plugin);
    ASSERT_NE (name, nullptr);
    EXPECT_STREQ (lilv_node_as_string (name), "Quorvane");
    lilv_node_free (name);

    LilvNode* audioClass = w.uri (LILV_URI_AUDIO_PORT);
    LilvNode* outputClass = w.uri (LILV_URI_OUTPUT_PORT);
    LilvNode* inputClass = w.uri (LILV_URI_INPUT_PORT);
    LilvNode* atomClass = w.uri (LV2_ATOM__AtomPort);
    LilvNode* midiEvent = w.uri (LV2_MIDI__MidiEvent);
    LilvNode* supports = w.uri (LV2_ATOM__supports);

    int audioOutputs = 0, midiInputs = 0, audioInputs = 0;
    for (uint32_t i = 0; i < lilv_plugin_get_num_ports (w.plugin); ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (w.plugin, i);
        if (lilv_port_is_a (w.plugin, port, audioClass))
        {
            if (lilv_port_is_a (w.plugin, port, outputClass))
                ++audioOutputs;
            if (lilv_port_is_a (w.plugin, port, inputClass))
                ++audioInputs;
        }
        // A MIDI input is an atom input port that declares support for MidiEvent; a port lacking
        // any of the three does not count.
        if (lilv_port_is_a (w.plugin, port, atomClass) && lilv_port_is_a (w.plugin, port, inputClass)
            && lilv_port_supports_event (w.plugin, port, midiEvent))
            ++midiInputs;
    }
    EXPECT_EQ (audioOutputs, 2);
    EXPECT_EQ (audioInputs, 0);
    EXPECT_EQ (midiInputs, 1);

    LilvNodes* extensions = lilv_plugin_get_extension_data (w.plugin);
    EXPECT_TRUE (nodesContain (extensions, LV2_STATE__interface));
    lilv_nodes_free (extensions);

    // Every feature it requires must be one a plain host offers.
    LilvNodes* required = lilv_plugin_get_required_features (w.plugin);
    // Any required feature outside these four fails the test and names the URI.
    LILV_FOREACH (nodes, i, required)
    {
        const std::string f = lilv_node_as_uri (lilv_nodes_get (required, i));
        EXPECT_TRUE (f == LV2_URID__map || f == LV2_URID__unmap || f == LV2_OPTIONS__options
                     || f == LV2_BUF_SIZE__boundedBlockLength)
            << "unexpected required feature " << f;
    }
    lilv_nodes_free (required);

    for (auto* n : { audioClass, outputClass, inputClass, atomClass, midiEvent, supports })
        lilv_node_free (n);
}

TEST (Lv2Instance, RunsBlocksOfManySizesWithFiniteOutput)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    Lv2Instance inst (w, 48000.0);
    ASSERT_TRUE (inst.valid());
    ASSERT_EQ (inst.audioOut.size(), 2u);

    // Note-ons (status 0x90) at frames 0, 3 and 7; they go only into the first block.
    const std::vector<Lv2Instance::MidiEvent> chord { { 0, { 0x90, 60, 100 } },
                                                      { 3, { 0x90, 64, 90 } },
                                                      { 7, { 0x90, 67, 80 } } };
    bool first = true;
    // Sizes from a single sample up to maxBlock, ending with an odd size after the largest; only
    // the first `frames` samples of each channel are checked.
    for (int frames : { 1, 17, 64, 256, 512, 1024, 4096, 33 })
    {
        inst.run (frames, first ? chord : std::vector<Lv2Instance::MidiEvent> {});
        first = false;
        for (auto& channel : inst.audioOut)
            for (int s = 0; s < frames; ++s)
                ASSERT_TRUE (std::isfinite (channel[(size_t) s])) << "block of " << frames;
    }
    // Note-offs (status 0x80) for the chord.
    inst.run (64, { { 0, { 0x80, 60, 0 } }, { 0, { 0x80, 64, 0 } }, { 0, { 0x80, 67, 0 } } });
}

TEST (Lv2Bundle, DescribesEveryHostParameterWithNameRangeAndDefault)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);

    LilvNode* writable = w.uri (LV2_PATCH__writable);
    // The plug-in's patch:writable list, compared below with the table's identifiers.
    LilvNodes* listed = lilv_plugin_get_value (w.plugin, writable);
    std::set<std::string> listedUris;
    LILV_FOREACH (nodes, i, listed)
    listedUris.insert (lilv_node_as_uri (lilv_nodes_get (listed, i)));
    lilv_nodes_free (listed);
    lilv_node_free (writable);

    const auto table = expected::allParameters();
    std::set<std::string> wantedUris;
    for (const auto& row : table)
    {
        // The same subject URI form that setParameter sends.
        const std::string uri = std::string (QUORVANE_LV2_URI) + ":" + row.id;
        wantedUris.insert (uri);
        SCOPED_TRACE (row.id);
        LilvNode* subject = w.uri (uri.c_str());
        LilvNode* label = valueOf (w, subject, "http://www.w3.org/2000/01/rdf-schema#label");
        LilvNode* minimum = valueOf (w, subject, LV2_CORE__minimum);
        LilvNode* maximum = valueOf (w, subject, LV2_CORE__maximum);
        LilvNode* defaultValue = valueOf (w, subject, LV2_CORE__default);
        // All four values must be described before any is read.
        ASSERT_TRUE (label != nullptr && minimum != nullptr && maximum != nullptr && defaultValue != nullptr);

        EXPECT_EQ (std::string (lilv_node_as_string (label)), row.name);
        // The 1e-4 tolerance allows for float parsing of the description's numbers.
        EXPECT_NEAR (lilv_node_as_float (minimum), row.minimum, 1e-4);
        EXPECT_NEAR (lilv_node_as_float (maximum), row.maximum, 1e-4);
        EXPECT_NEAR (lilv_node_as_float (defaultValue), row.defaultValue, 1e-4);
        for (auto* n : { subject, label, minimum, maximum, defaultValue })
            lilv_node_free (n);
    }
    // Expects ListDifference::of to report nothing between the writable URIs listed and those the
    // table wants.
    EXPECT_EQ (ListDifference::of (listedUris, wantedUris), "") << "the parameters the bundle lists as writable";
}

TEST (Lv2Instance, ParametersSetByTheHostReachTheProcessorAndSurviveItsState)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    Lv2Instance first (w, 48000.0);
    ASSERT_TRUE (first.valid());

    // The values are set through patch:Set and take effect during the next run.
    first.setParameter ("mainGain_", -3.5f);
    first.setParameter ("transpose_II", 7.0f);
    first.setParameter ("envReps_2", 17.0f);
    first.setParameter ("filterEnabled_B", 1.0f);
    first.run (64);

    const auto saved = first.saveState();
    const auto xml = stateXml (decodeStateText (saved));
    ASSERT_FALSE (xml.empty()) << saved;
    EXPECT_NE (xml.find ("<Quorvane"), std::string::npos);
    // Exact comparison works because -3.5, 7, 17 and 1 are exactly representable.
    EXPECT_EQ (storedParameter (xml, "mainGain_"), -3.5);
    EXPECT_EQ (storedParameter (xml, "transpose_II"), 7.0);
    EXPECT_EQ (storedParameter (xml, "envReps_2"), 17.0);
    EXPECT_EQ (storedParameter (xml, "filterEnabled_B"), 1.0);
    EXPECT_EQ (storedParameter (xml, "transpose_I"), 0.0) << "untouched parameters keep their defaults";

    // A second instance restored from that state stores the same values.
    Lv2Instance second (w, 48000.0);
    ASSERT_TRUE (second.valid());
    // Restore first, then one run, the order a host uses before reading the state back.
    second.restoreState (saved);
    second.run (64);
    const auto restored = stateXml (decodeStateText (second.saveState()));
    for (const char* id : { "mainGain_", "transpose_II", "envReps_2", "filterEnabled_B" })
        EXPECT_EQ (storedParameter (restored, id), storedParameter (xml, id)) << id;
}

namespace
{
// The state a new instance saves after the host set these parameters on it.
std::string stateSavedAfter (Lv2World& w, const std::vector<std::pair<std::string, float>>& settings)
{
    // An instance that fails to instantiate gives an empty state, which later decoding turns into
    // empty XML.
    Lv2Instance inst (w, 48000.0);
    if (! inst.valid())
        return {};
    for (const auto& [id, value] : settings)
        inst.setParameter (id, value);
    inst.run (64);
    return inst.saveState();
}
} // namespace

// A host reads the values of parameters it never touched (its generic controls and
// automation lanes start from them) with patch:Get: for all at once, or one by one.
TEST (Lv2Instance, AHostReadsTheRestoredValuesThroughPatchGet)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    const auto saved = stateSavedAfter (
        w, { { "mainGain_", -3.5f }, { "transpose_II", 7.0f }, { "bandlimit_I", 0.0f }, { "distortion_", 0.4f } });
    const auto xml = stateXml (decodeStateText (saved));
    ASSERT_FALSE (xml.empty());

    Lv2Instance second (w, 48000.0);
    ASSERT_TRUE (second.valid());
    second.restoreState (saved);
    second.run (64); // the restore's own changes go out here

    // A port with room for a few answers only: the others follow in the next blocks.
    second.outputBytes = 1024;
    // A patch:Get with no property asks for every parameter's value.
    second.requestValues();
    const auto table = expected::allParameters();
    std::map<std::string, std::vector<float>> read;
    int blocks = 0;
    // Runs until as many answers as table rows have arrived, with 1000 blocks as an upper bound in
    // case answers stop.
    for (size_t answered = 0; answered < table.size() && blocks < 1000; ++blocks)
    {
        second.run (64);
        const auto sent = second.sentValues();
        // Every block must carry at least one answer while answers remain, so the plug-in may not
        // stall on a full port.
        ASSERT_FALSE (sent.empty()) << "block " << blocks << " answered nothing, " << answered << " answered before";
        for (const auto& [id, value] : sent)
            read[id].push_back (value);
        answered += sent.size();
    }
    EXPECT_GT (blocks, 1) << "the answers should not fit one small port";

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.id);
        ASSERT_EQ (read[row.id].size(), 1u) << "answered once";
        // The tolerance scales with each range: a parameter from 0 to 1 may differ by 1e-5, one
        // from -48 to 48 by 0.00096.
        EXPECT_NEAR (read[row.id][0], storedParameter (xml, row.id), 1.0e-5 * (row.maximum - row.minimum));
    }
    std::set<std::string> answeredIds, tableIds;
    for (const auto& entry : read)
        answeredIds.insert (entry.first);
    for (const auto& row : table)
        tableIds.insert (row.id);
    EXPECT_EQ (ListDifference::of (answeredIds, tableIds), "") << "the answers name nothing but the parameters";
    EXPECT_EQ (read["transpose_II"][0], 7.0f);
    EXPECT_EQ (read["bandlimit_I"][0], 0.0f);

    // With the full port offered again, one more run must bring no leftover answers.
    second.outputBytes = Lv2Instance::seqBytes;
    second.run (64);
    EXPECT_TRUE (second.sentValues().empty()) << "every request was answered";

    // One property: that parameter alone; an unknown one: nothing.
    second.requestValues ("mainGain_");
    second.run (64);
    EXPECT_EQ (second.sentValues(), (std::vector<std::pair<std::string, float>> { { "mainGain_", -3.5f } }));
    second.requestValues ("noSuchParameter");
    second.run (64);
    EXPECT_TRUE (second.sentValues().empty());
}

TEST (Lv2Instance, TheWholeStateSurvivesTheLv2StateInterface)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);

    std::string saved;
    {
        Lv2Instance first (w, 44100.0);
        ASSERT_TRUE (first.valid());
        ASSERT_TRUE (holdsDefaultState (first));
        first.setParameter ("distortion_", 0.4f);
        first.setParameter ("combinedMode_II", 5.0f);
        first.setParameter ("bandlimit_I", 0.0f);
        first.run (256);
        saved = first.saveState();
    }
    const auto xml = stateXml (decodeStateText (saved));
    ASSERT_FALSE (xml.empty());
    for (const char* node :
         { "<SAMPLES", "<WAVES", "<POTENTIALS", "<MODS", "presetName=\"Init\"", "buildCode=\"65536\"" })
        EXPECT_NE (xml.find (node), std::string::npos) << node;
    // The value was sent as the float 0.4f, so the stored double is that float widened, not 0.4.
    EXPECT_EQ (storedParameter (xml, "distortion_"), (double) 0.4f);
    EXPECT_EQ (storedParameter (xml, "bandlimit_I"), 0.0);

    // A new instance restored from it saves exactly the same state, also a while later.
    Lv2Instance second (w, 48000.0);
    ASSERT_TRUE (second.valid());
    second.restoreState (saved);
    second.run (64);
    // The state saved after a pause must equal the one saved before restoring, so any work the
    // plug-in does in the background after a restore must leave it unchanged.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_EQ (stateXml (decodeStateText (second.saveState())), xml);
}

// As validators drive a plug-in: every rate with block sizes from one sample to the host's
// maximum, notes and automation in between; and states a host may hand over damaged.
TEST (Lv2Robustness, EveryRateAndBlockSizeWithNotesAndAutomationGivesFiniteNormalOutput)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        Lv2Instance inst (w, rate);
        ASSERT_TRUE (inst.valid());
        for (const int frames : { 1, 31, 64, 256, 1024, Lv2Instance::maxBlock })
        {
            bool finite = true, normal = true;
            float peak = 0.0f;
            // 50 ms of audio: 2205 samples at 44100 Hz, so blocks of 4096 play it in one block and
            // never reach the mid-point events.
            const int total = (int) (rate * 0.05);
            for (int done = 0, block = 0; done < total; done += frames, ++block)
            {
                std::vector<Lv2Instance::MidiEvent> events;
                if (block == 0)
                    events = { { 0, { 0x90, 48, 110 } }, { 0, { 0x90, 60, 100 } }, { 0, { 0x90, 67, 90 } } };
                else if (done < total / 2 && done + frames >= total / 2)
                    events = { { 0, { 0x80, 60, 0 } }, { 0, { 0xE0, 0, 90 } } };
                // Every fifth block from block 1 on: gain ramps from -20 toward -10 dB with
                // progress, and distortion cycles through 0, 0.5 and 1.
                if (block % 5 == 1)
                {
                    inst.setParameter ("mainGain_", -20.0f + (float) done / (float) total * 10.0f);
                    inst.setParameter ("distortion_", (float) (block % 3) / 2.0f);
                }
                inst.run (frames, events);
                for (auto& channel : inst.audioOut)
                    for (int s = 0; s < frames; ++s)
                    {
                        const float x = channel[(size_t) s];
                        finite = finite && std::isfinite (x);
                        // Any subnormal sample fails the test as well as any non-finite one.
                        normal = normal && std::fpclassify (x) != FP_SUBNORMAL;
                        if (std::isfinite (x))
                            peak = std::max (peak, std::abs (x));
                    }
            }
            // Ends the two notes still held before the next block size starts on the same
            // instance.
            inst.run (64, { { 0, { 0x80, 48, 0 } }, { 0, { 0x80, 67, 0 } } });
            EXPECT_TRUE (finite) << rate << " Hz, blocks of " << frames;
            EXPECT_TRUE (normal) << rate << " Hz, blocks of " << frames;
            EXPECT_LT (peak, 4.0f) << rate << " Hz, blocks of " << frames;
        }
    }
}

namespace
{
// Renders `seconds` of the left channel in blocks of 256, with the given events at the start.
std::vector<float> renderLeft (Lv2Instance& inst, const std::vector<Lv2Instance::MidiEvent>& start, double seconds)
{
    std::vector<float> out;
    // The count is rounded up to whole blocks of 256: 0.8 s at 48000 Hz is 38400 samples, exactly
    // 150 blocks.
    const int total = (int) (seconds * inst.sampleRate);
    bool first = true;
    for (int done = 0; done < total; done += 256)
    {
        inst.run (256, first ? start : std::vector<Lv2Instance::MidiEvent> {});
        first = false;
        // Copies only the first 256 samples of the left buffer, the part the last run wrote.
        out.insert (out.end(), inst.audioOut[0].begin(), inst.audioOut[0].begin() + 256);
    }
    return out;
}

// Magnitude of one frequency over a Hann-windowed stretch of the signal.
double magnitudeAt (const std::vector<float>& x, size_t from, double hz, double sampleRate)
{
    double re = 0.0, im = 0.0;
    // Analyses from `from` to the end of the signal.
    const size_t n = x.size() - from;
    for (size_t i = 0; i < n; ++i)
    {
        // The Hann window, zero at both ends of the stretch, reduces leakage from the other notes'
        // frequencies into the one measured.
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) (n - 1));
        const double phase = 2.0 * M_PI * hz * (double) i / sampleRate;
        re += w * x[from + i] * std::cos (phase);
        im -= w * x[from + i] * std::sin (phase);
    }
    // Divides by the stretch length so magnitudes from signals of different lengths compare.
    return std::sqrt (re * re + im * im) / (double) n;
}

double midiToHz (int note)
{
    // Equal temperament around A4 = 440 Hz: note 60 gives 261.63 Hz and note 55 gives 196.00 Hz.
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}
} // namespace

// States a host may hand over damaged, hostile XML, and the text the host keeps changed where
// the framework's decoder trusted it (the count it declares, its characters) or holding
// attributes its tree conversion would decode: each restore ends at once, and the instance
// keeps the state and the sound it had.
TEST (Lv2Robustness, TruncatedRandomAndHostileStatesChangeNothing)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    Lv2Instance inst (w, 48000.0);
    ASSERT_TRUE (inst.valid());
    // The state must start as the default before the settings below are applied.
    ASSERT_TRUE (holdsDefaultState (inst));
    inst.setParameter ("mainGain_", -7.5f);
    inst.setParameter ("transpose_I", -5.0f);
    inst.run (64);
    const auto saved = inst.saveState();
    const auto xml = stateXml (decodeStateText (saved));
    ASSERT_FALSE (xml.empty());

    const int note = 60;
    // Renders 0.8 s of a held note, releases it and plays 2 s more, so the next render starts from
    // silence; only the held part is returned.
    const auto play = [&] {
        const auto signal = renderLeft (inst, { { 0, { 0x90, (uint8_t) note, 100 } } }, 0.8);
        inst.run (256, { { 0, { 0x80, (uint8_t) note, 0 } } });
        renderLeft (inst, {}, 2.0); // the release
        return signal;
    };
    const auto before = play();

    std::string noise;
    for (int i = 0; i < 3000; ++i)
        noise.push_back ((char) (33 + (i * 7919) % 90));
    // And some that the framework's own reader would never finish: a processing instruction
    // inside an element (it loops) and 40,000 nested elements (it overflows the stack).
    ASSERT_EQ (encodeStateText (decodeStateText (saved)), saved) << "the states below reach the plug-in";
    const int levels = 40000;
    std::string nested = "<Quorvane>";
    for (int i = 0; i < levels; ++i)
        nested += "<a>";
    for (int i = 0; i < levels; ++i)
        nested += "</a>";
    nested += "</Quorvane>";
    const auto dot = saved.find ('.');
    const auto payload = saved.substr (dot + 1);
    // The byte count the saved text declares, used to build counts one above it.
    const auto declared = std::stoull (saved.substr (0, dot));
    auto withForeignCharacter = payload;
    // A character outside stateTextAlphabet in the middle, with the declared count left as it was.
    withForeignCharacter[payload.size() / 2] = '$';
    auto withBinaryAttribute = xml;
    // Inserts the attribute just after the root element's name, 9 characters past its "<".
    withBinaryAttribute.insert (xml.find ("<Quorvane") + 9, " base64:x=\"400000000.A\"");
    const std::vector<std::string> broken {
        "",
        "0.",
        "12",
        "99999999999.",
        saved.substr (0, saved.size() / 2),
        saved.substr (0, 10),
        "3000." + noise,
        noise,
        encodeStateText (wrapStateXml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvane><?x?>t</Quorvane>")),
        encodeStateText (wrapStateXml (nested)),
        // The same instruction behind overlong forms of "<", which a lax UTF-8 decoder reads
        // as the start of a tag.
        encodeStateText (wrapStateXml ("<Quorvane>\xc0\xbc?x?>t</Quorvane>")),
        encodeStateText (wrapStateXml ("<Quorvane>\xe0\x80\xbc?x?>t</Quorvane>")),
        encodeStateText (wrapStateXml ("<Quorvane>\xf0\x80\x80\xbc?x?>t</Quorvane>")),
        // The framework's decoder allocates the declared count first: -1 aborts the host.
        "-1." + payload,
        "2147483647." + payload,
        "2147483647.",
        std::to_string (declared + 1) + "." + payload,
        "100.ABC",
        std::to_string (declared) + "." + withForeignCharacter,
        // Its tree conversion decodes attributes named "base64:..." the same way.
        encodeStateText (wrapStateXml ("<Quorvane base64:a=\"-1.\"/>")),
        encodeStateText (wrapStateXml (withBinaryAttribute)),
    };
    // The host's thread restores: each costs it some milliseconds, a read that is not linear
    // in the state far more.
    const auto restoreBudget = ThreadCpuTime::budget (std::chrono::seconds (2));
    // Each damaged state is restored, timed in this thread's CPU time, then one block runs, and
    // the saved state must still be the one from before.
    for (size_t i = 0; i < broken.size(); ++i)
    {
        const auto cost = ThreadCpuTime::of ([&] { inst.restoreState (broken[i]); });
        EXPECT_LT (cost, restoreBudget) << "state " << i;
        inst.run (64);
        EXPECT_EQ (inst.saveState(), saved) << "state " << i;
    }

    const auto after = play();
    // Skips the first quarter, 0.2 s of the 0.8 s note.
    const auto from = before.size() / 4; // past the attack
    // transpose_I was set to -5, so the note may sound 5 semitones down at 196.00 Hz or at its own
    // 261.63 Hz; both are compared.
    const double transposed = midiToHz (note - 5), played = midiToHz (note);
    const auto reference = std::max (magnitudeAt (before, from, transposed, inst.sampleRate),
                                     magnitudeAt (before, from, played, inst.sampleRate));
    // The larger of the two magnitudes is the reference, so the tolerance follows whichever pitch
    // actually sounds.
    ASSERT_GT (reference, 1.0e-4) << "the note sounds";
    for (const double hz : { transposed, played })
        EXPECT_NEAR (magnitudeAt (after, from, hz, inst.sampleRate), magnitudeAt (before, from, hz, inst.sampleRate),
                     0.2 * reference)
            << hz << " Hz";
}

// The plug-in as a host plays it: after its default state, a chord sounds at the notes'
// pitches and at a sane level.
TEST (Lv2Instance, PlaysAChordAtItsPitchesAndASaneLevel)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    Lv2Instance inst (w, 48000.0);
    ASSERT_TRUE (inst.valid());
    ASSERT_TRUE (holdsDefaultState (inst));
    // One block before the notes, so the chord does not start in the instance's first run.
    inst.run (256);

    const int notes[] = { 60, 64, 67 };
    const auto signal = renderLeft (
        inst, { { 0, { 0x90, 60, 100 } }, { 0, { 0x90, 64, 100 } }, { 0, { 0x90, 67, 100 } } }, 1.2);

    double peak = 0.0, sumSquares = 0.0;
    // Level is measured only after the first quarter, 0.3 s into the 1.2 s render.
    const size_t from = signal.size() / 4; // past the attack
    for (size_t i = 0; i < signal.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (signal[i]));
        peak = std::max (peak, (double) std::abs (signal[i]));
        if (i >= from)
            sumSquares += (double) signal[i] * signal[i];
    }
    // Root mean square over the samples from `from` to the end.
    const double rms = std::sqrt (sumSquares / (double) (signal.size() - from));
    EXPECT_GT (rms, 1.0e-3) << "the chord should sound";
    EXPECT_LT (peak, 1.5) << "and stay below heavy clipping";

    // Each note's fundamental stands well above the frequencies between the notes.
    double strongestGap = 0.0;
    // The notes lie at 261.6, 329.6 and 392.0 Hz; 245 is below them, 295 and 360 fall between them
    // and 420 lies above.
    for (double hz : { 245.0, 295.0, 360.0, 420.0 })
        strongestGap = std::max (strongestGap, magnitudeAt (signal, from, hz, inst.sampleRate));
    for (int note : notes)
        EXPECT_GT (magnitudeAt (signal, from, midiToHz (note), inst.sampleRate), 4.0 * strongestGap) << "note " << note;

    // Releases the chord at the end of the test.
    inst.run (256, { { 0, { 0x80, 60, 0 } }, { 0, { 0x80, 64, 0 } }, { 0, { 0x80, 67, 0 } } });
}
