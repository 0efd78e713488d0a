#include "MessageLoop.h"
#include "ThreadCpuTime.h"
#include "WrappedState.h"

#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"
#include "TrustedXml.h"
#include "shared/UntrustedTree.h"
#include "shared/UntrustedXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>

#include <BinaryData.h>
#include <pthread.h>
#include <sys/stat.h>

// Preset files and host states from anywhere: whatever their bytes, they are read in
// bounded time and memory, without a recursion that the input can deepen, and are either
// refused (the current state kept) or loaded.
namespace
{
// Less than a host's worker thread may have, and far less than the program's own threads.
constexpr size_t smallStackBytes = 512 * 1024;
// Only ends a read that hangs, which never ends at all: generous for a loaded machine.
constexpr auto timeLimit = std::chrono::seconds (60);
// Every read is linear in its bytes, at most the reader's cap, and costs its thread a small
// part of this CPU time. Whether a read grows faster than its input, the growth of its cost
// tells (EveryReadGrowsAsItsInputDoes).
const auto readBudget = ThreadCpuTime::budget (std::chrono::seconds (2));

// Runs the call on a thread with a small stack and waits for it within the time limit. A
// call that does not end leaves a thread behind that still uses the test's objects: the
// program stops there, failing, rather than hang the run. Returns the CPU time the call
// cost its thread.
ThreadCpuTime::Duration runBoundedOnSmallStack (const juce::String& what, std::function<void()> call)
{
    struct Job
    {
        std::function<void()> call;
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        ThreadCpuTime::Duration cost {};
    };
    auto job = std::make_shared<Job>();
    job->call = std::move (call);

    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, smallStackBytes);
    pthread_attr_setdetachstate (&attributes, PTHREAD_CREATE_DETACHED);
    auto* handedOver = new std::shared_ptr<Job> (job);
    pthread_t thread;
    const int created = pthread_create (
        &thread, &attributes,
        [] (void* argument) -> void* {
            const std::unique_ptr<std::shared_ptr<Job>> owned (static_cast<std::shared_ptr<Job>*> (argument));
            auto& running = **owned;
            const auto cost = ThreadCpuTime::of (running.call);
            const std::lock_guard<std::mutex> lock (running.lock);
            running.cost = cost;
            running.done = true;
            running.ended.notify_all();
            return nullptr;
        },
        handedOver);
    pthread_attr_destroy (&attributes);
    if (created != 0)
    {
        delete handedOver;
        ADD_FAILURE() << "no thread for " << what;
        return {};
    }

    std::unique_lock<std::mutex> lock (job->lock);
    if (! job->ended.wait_for (lock, timeLimit, [&] { return job->done; }))
    {
        std::fprintf (stderr, "FAILED: reading %s did not end within the time limit\n", what.toRawUTF8());
        std::fflush (stderr);
        std::_Exit (EXIT_FAILURE);
    }
    return job->cost;
}

juce::String repeated (const juce::String& piece, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << piece;
    return out.toUTF8();
}

// `levels` elements inside one another.
juce::String nested (int levels)
{
    return "<Quorvane>" + repeated ("<a>", levels) + repeated ("</a>", levels) + "</Quorvane>";
}

// The sections every preset holds besides "MODS", with nothing in them: enough for a preset
// to be complete.
const juce::String sectionsButMods { "<SAMPLES><SRC_I_SAMPLE/><SRC_II_SAMPLE/></SAMPLES>"
                                     "<WAVES><SRC_I_INITIAL/><SRC_II_INITIAL/></WAVES>"
                                     "<POTENTIALS><SRC_I_POTENTIALS/><SRC_II_POTENTIALS/></POTENTIALS>" };

// `count` MOD nodes, rounds of every pair of source and destination: each pair carries 0.5
// in the first round, 0.25 in every repeat.
juce::String manyModNodes (int count)
{
    juce::MemoryOutputStream out;
    out << "<Quorvane>" << sectionsButMods << "<MODS>";
    for (int written = 0, round = 0; written < count; ++round)
        for (int source = 0; source < numModSources && written < count; ++source)
            for (int destination = 0; destination < numDestinations && written < count; ++destination, ++written)
                out << "<MOD index=\"" << source << "\" d_" << destination << "=\"" << (round == 0 ? "0.5" : "0.25")
                    << "\"/>";
    out << "</MODS></Quorvane>";
    return out.toUTF8();
}

// An element with `count` attributes of distinct names: saving it again would look each
// one up among all the others.
juce::String manyAttributes (int count)
{
    juce::MemoryOutputStream out;
    out << "<Quorvane";
    for (int i = 0; i < count; ++i)
        out << " a" << i << "=\"\"";
    out << "/>";
    return out.toUTF8();
}

// The default state, a real preset, with its root's name attribute or its first child
// replaced: what a preset or state of this program looks like around the hostile part.
std::string initWith (const std::string& from, const std::string& to)
{
    std::string text (BinaryData::Init_xml, (size_t) BinaryData::Init_xmlSize);
    const auto at = text.find (from);
    if (at == std::string::npos)
    {
        ADD_FAILURE() << "the default state holds no " << from;
        return {};
    }
    return text.replace (at, from.size(), to);
}

std::string initNamed (const std::string& escapedName)
{
    return initWith ("presetName=\"Init\"", "presetName=\"" + escapedName + "\"");
}

std::string initWithFirstChildBefore (const std::string& content)
{
    return initWith ("<PARAM id=\"activeVoices_\"", content + "<PARAM id=\"activeVoices_\"");
}

// The default state named "&#1;Lead", with markup put before its root and after it.
std::string initNamedAmid (const std::string& before, const std::string& after)
{
    auto text = initNamed ("&#1;Lead");
    text.insert (text.find ("<Quorvane "), before);
    return text + after;
}

// A reader that is quadratic in character references takes minutes over these.
std::string referencesFlood (const std::string& reference, std::size_t bytes)
{
    return repeated (reference.c_str(), (int) (bytes / reference.size())).toStdString();
}

constexpr std::size_t fourMiB = 4 * 1024 * 1024;
// Room for the default state around the hostile part, within the reader's cap.
constexpr std::size_t justUnderTheCap = UntrustedXml::maxBytes - 32 * 1024;

// U+FFFD as UTF-8.
const std::string replacementCharacter { "\xef\xbf\xbd" };

struct HostileCase
{
    const char* what;
    std::function<std::string()> text; // empty for a pipe in place of a file
    bool loads;
    // When set: the name a host state that loads restores (as UTF-8).
    std::string restoredName {};
};

const std::vector<HostileCase>& hostileCases()
{
    static const std::vector<HostileCase> cases {
        { "nothing at all", [] { return std::string(); }, false },
        { "a processing instruction followed by text inside an element",
          [] { return std::string ("<Quorvane><?x?>t</Quorvane>"); }, false },
        { "the same behind the usual declaration",
          [] { return std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvane><?x?>t</Quorvane>"); },
          false },
        // Overlong forms of "<", which a lax UTF-8 decoder reads as the start of a tag.
        { "an overlong '<' of two bytes before a processing instruction",
          [] { return std::string ("<Quorvane>\xc0\xbc?x?>t</Quorvane>"); }, false },
        { "an overlong '<' of three bytes before a processing instruction",
          [] { return std::string ("<Quorvane>\xe0\x80\xbc?x?>t</Quorvane>"); }, false },
        { "an overlong '<' of four bytes before a processing instruction",
          [] { return std::string ("<Quorvane>\xf0\x80\x80\xbc?x?>t</Quorvane>"); }, false },
        { "40,000 nested elements", [] { return nested (40000).toStdString(); }, false },
        { "a document type that names a device",
          [] { return std::string ("<!DOCTYPE Quorvane SYSTEM \"/dev/zero\"><Quorvane a=\"&e;\"/>"); }, false },
        { "50 MB of unknown children",
          [] { return ("<Quorvane>" + repeated ("<junk/>", 7500000) + "</Quorvane>").toStdString(); }, false },
        { "a pipe named like a preset", {}, false },
        { "12,000 MOD nodes", [] { return manyModNodes (12000).toStdString(); }, true },
        // What the program would save of them is larger than it reads.
        { "30,000 MOD nodes", [] { return manyModNodes (30000).toStdString(); }, false },
        { "a million unknown children",
          [] { return ("<Quorvane>" + repeated ("<j/>", 1000000) + "</Quorvane>").toStdString(); }, false },
        { "half a million attributes on one element", [] { return manyAttributes (500000).toStdString(); }, false },
        { "100,000 attributes on one element", [] { return manyAttributes (100000).toStdString(); }, false },
        { "50,000 unknown children",
          [] {
              return ("<Quorvane>" + sectionsButMods + "<MODS><MOD/></MODS>" + repeated ("<j/>", 50000) + "</Quorvane>")
                  .toStdString();
          },
          true },
        { "4 MiB of '&amp;' in one attribute",
          [] { return "<Quorvane a=\"" + referencesFlood ("&amp;", fourMiB) + "\"/>"; }, false },
        { "4 MiB of 'x&#1;' in a real preset's name", [] { return initNamed (referencesFlood ("x&#1;", fourMiB)); },
          false },
        // Each '&' is written back as "&amp;": 150,000 of them fit, 1 MiB of them not.
        { "a real preset named with 150,000 '&amp;'", [] { return initNamed (referencesFlood ("&amp;", 750000)); },
          true, std::string (150000, '&') },
        { "a real preset named with 1 MiB of '&amp;'",
          [] { return initNamed (referencesFlood ("&amp;", justUnderTheCap)); }, false },
        // As many characters as there are bytes, and more than the reader keeps.
        { "a real preset named with 1 MiB of 'x&#1;'",
          [] { return initNamed (referencesFlood ("x&#1;", justUnderTheCap)); }, false },
        { "340,000 empty CDATA sections",
          [] { return initWithFirstChildBefore (repeated ("<![CDATA[]]>", 340000).toStdString()); }, false },
        { "85,000 empty CDATA sections",
          [] { return initWithFirstChildBefore (repeated ("<![CDATA[]]>", 85000).toStdString()); }, false },
        { "65,000 pieces of text between elements",
          [] { return initWithFirstChildBefore (repeated ("t<j/>", 65000).toStdString()); }, false },
        // The framework's tree conversion decodes an attribute named "base64:..." with a
        // decoder that allocates whatever size the text declares: -1 aborts the process.
        { "26 bytes with an attribute that declares -1 bytes of binary data",
          [] { return std::string ("<Quorvane base64:a=\"-1.\"/>"); }, false },
        { "the default state with an attribute that declares 400 MB of binary data",
          [] { return initWith ("presetName=\"Init\"", "presetName=\"Init\" base64:x=\"400000000.A\""); }, false },
        // The framework writes any character of a name as a numeric reference, those that
        // XML has no place for too; such a state or preset loads, each one read as U+FFFD.
        { "a real preset named with a reference past the last code point",
          [] { return initNamed ("Odd&#1114112;Name"); }, true, "Odd" + replacementCharacter + "Name" },
        { "a real preset named with references to control characters, a lone surrogate and U+FFFF",
          [] { return initNamed ("&#1;a&#31;&#55296;&#65535;"); }, true,
          replacementCharacter + "a" + replacementCharacter + replacementCharacter + replacementCharacter },
        // What starts a CDATA section inside a comment or an instruction starts nothing.
        { "a preset named with a reference to a control character between comments holding '<![CDATA[' and ']]>'",
          [] { return initNamedAmid ("<!-- <![CDATA[ -->\n", "<!-- ]]> -->"); }, true, replacementCharacter + "Lead" },
        { "the same after a processing instruction holding '<![CDATA['",
          [] { return initNamedAmid ("<?note <![CDATA[?>\n", "<!-- ]]> -->"); }, true, replacementCharacter + "Lead" },
    };
    return cases;
}

juce::String currentState (QuorvaneAudioProcessor& processor)
{
    return processor.params.copyStateForSaving().toXmlString();
}

class HostileInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<QuorvaneAudioProcessor>();
        runMessageLoop();
        auto& presets = *processor->params.presetManager;
        folder = presets.getRootDirectory().getChildFile (category);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory().wasOk());
        presets.setCurrentCategory (category);
        presets.takeWarnings();
    }

    void TearDown() override
    {
        processor.reset();
        folder.deleteRecursively();
    }

    // Every route restored, per source: destination and amount.
    std::vector<std::pair<int, float>> routesOf (int source) const
    {
        std::vector<std::pair<int, float>> routes;
        for (const auto& entry : *processor->params.modulatorParams.tables[(size_t) source].snapshot())
            routes.emplace_back ((int) entry.destination, entry.amount);
        return routes;
    }

    void expectLoaded (const HostileCase& c)
    {
        if (juce::String (c.what).contains ("MOD"))
            for (int source = 0; source < numModSources; ++source)
            {
                const auto routes = routesOf (source);
                EXPECT_EQ (routes.size(), (size_t) numDestinations) << c.what << ": one route per destination";
                for (const auto& [destination, amount] : routes)
                    EXPECT_EQ (amount, 0.5f) << c.what << ": the first of the repeats";
            }
    }

    const juce::String category { "Hostile" };
    std::unique_ptr<QuorvaneAudioProcessor> processor;
    juce::File folder;
};

TEST_F (HostileInput, EveryPresetFileEndsQuicklyWithTheStateKeptAndANoticeOrLoaded)
{
    auto& presets = *processor->params.presetManager;
    for (const auto& c : hostileCases())
    {
        const auto file = folder.getChildFile (juce::String ("case.") + PresetManager::extension);
        file.deleteFile();
        if (c.text)
        {
            const auto bytes = c.text();
            ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << c.what;
        }
        else
            ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0) << c.what;

        const auto before = currentState (*processor);
        bool loaded = false;
        const auto took = runBoundedOnSmallStack (c.what, [&] {
            loaded = presets.loadPreset ("case");
            processor->params.copyStateForSaving();
        });
        EXPECT_LT (took, readBudget) << c.what;

        EXPECT_EQ (loaded, c.loads) << c.what;
        const auto warnings = presets.takeWarnings();
        if (c.loads)
            expectLoaded (c);
        else
        {
            EXPECT_EQ (currentState (*processor), before) << c.what;
            ASSERT_EQ (warnings.size(), 1u) << c.what;
            EXPECT_EQ (warnings[0].title, "Could not load preset") << c.what;
            EXPECT_TRUE (warnings[0].message.contains ("case")
                         && (warnings[0].message.contains (": it") || warnings[0].message.contains (": the file")))
                << "names the preset and why: " << warnings[0].message;
        }

        if (! c.text)
        {
            EXPECT_FALSE (presets.getAllPresets().contains ("case")) << "a pipe is never listed";
        }
        file.deleteFile();
    }
}

// Each shape of input that is read whole and loads, at an eighth of its size and whole: the
// larger read costs its thread about eight times the CPU time of the smaller one, as a linear
// read does, never the sixty-four times of a read quadratic in its bytes. A ratio within one
// run, which neither the machine's load nor a sanitizer changes.
TEST_F (HostileInput, EveryReadGrowsAsItsInputDoes)
{
    constexpr int eighth = 1, whole = 8;
    // Between the eight times of a linear read and the sixty-four of a quadratic one, with
    // room for the larger read's poorer use of the caches on a busy machine.
    constexpr double maxGrowth = 20.0;
    // The least of a few runs: what the read itself costs.
    constexpr int runs = 3;
    // Each shape as large as it still loads at `whole`.
    const struct
    {
        const char* what;
        std::function<std::string (int scale)> text;
    } shapes[] {
        { "'&amp;' in a preset's name",
          [] (int scale) { return initNamed (referencesFlood ("&amp;", (std::size_t) scale * 93750)); } },
        { "'x&#1;' in a preset's name",
          [] (int scale) { return initNamed (referencesFlood ("x&#1;", (std::size_t) scale * 50000)); } },
        { "unknown children",
          [] (int scale) { return initWithFirstChildBefore (repeated ("<j/>", scale * 6250).toStdString()); } },
        { "MOD nodes", [] (int scale) { return manyModNodes (scale * 1500).toStdString(); } },
    };

    auto& presets = *processor->params.presetManager;
    const auto file = folder.getChildFile (juce::String ("grows.") + PresetManager::extension);
    for (const auto& shape : shapes)
    {
        const auto cost = [&] (int scale) {
            const auto text = shape.text (scale);
            EXPECT_TRUE (file.replaceWithData (text.data(), text.size()));
            auto least = ThreadCpuTime::Duration::max();
            for (int run = 0; run < runs; ++run)
                least = std::min (least, runBoundedOnSmallStack (shape.what, [&] {
                                      EXPECT_TRUE (presets.loadPreset ("grows")) << shape.what;
                                      processor->params.copyStateForSaving();
                                  }));
            return least;
        };
        const auto small = cost (eighth), large = cost (whole);
        EXPECT_LT ((double) large.count(), maxGrowth * (double) small.count())
            << shape.what << ": " << small.count() / 1000 << " us, then " << large.count() / 1000 << " us";
    }
    presets.takeWarnings();
}

// A host hands over the state blob, or (an LV2 host) the blob in the framework's memory-block
// text form: both ways reach the same reader.
TEST_F (HostileInput, EveryHostStateEndsQuicklyWithTheStateKeptOrLoaded)
{
    // Each way makes what the host hands over from the state, then the call that restores it.
    const std::vector<std::pair<const char*, std::function<std::function<void()> (const juce::MemoryBlock&)>>> ways {
        { "as a blob",
          [&] (const juce::MemoryBlock& state) {
              return [&, state] { processor->setStateInformation (state.getData(), (int) state.getSize()); };
          } },
        { "as an LV2 host's text",
          [&] (const juce::MemoryBlock& state) {
              return [&, text = state.toBase64Encoding()] {
                  processor->setStateFromText (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
              };
          } },
    };
    for (const auto& [way, handOver] : ways)
        for (const auto& c : hostileCases())
        {
            if (! c.text)
                continue; // a host hands over bytes, never a file

            const auto restore = handOver (wrappedState (c.text()));
            const auto before = currentState (*processor);
            juce::MemoryBlock saved;
            const auto took = runBoundedOnSmallStack (c.what, [&] {
                restore();
                processor->getStateInformation (saved);
            });
            EXPECT_LT (took, readBudget) << c.what << " " << way;

            const auto warnings = processor->params.presetManager->takeWarnings();
            if (c.loads)
            {
                EXPECT_TRUE (warnings.empty()) << c.what << " " << way;
                expectLoaded (c);
                // What it saves of what it took, it takes again.
                const auto refusal = QuorvaneAudioProcessor::findStateRefusal (saved.getData(), (int) saved.getSize());
                EXPECT_TRUE (refusal.isEmpty()) << c.what << " " << way << ": " << refusal;
                if (! c.restoredName.empty())
                {
                    EXPECT_EQ (processor->params.copyStateForSaving()[PresetManager::presetNameProperty].toString(),
                               juce::String::fromUTF8 (c.restoredName.data(), (int) c.restoredName.size()))
                        << c.what << " " << way;
                }
            }
            else
            {
                EXPECT_EQ (currentState (*processor), before) << c.what << " " << way;
                ASSERT_EQ (warnings.size(), 1u) << c.what << " " << way;
                EXPECT_EQ (warnings[0].title, "Saved state not restored");
                EXPECT_TRUE (warnings[0].message.startsWith ("The saved state could not be read: it"))
                    << warnings[0].message;
            }
        }

    // A blob cut short or without the wrapper changes nothing either.
    juce::MemoryBlock own;
    processor->getStateInformation (own);
    const auto before = currentState (*processor);
    for (const auto size : { (size_t) 0, (size_t) 7, (size_t) 9, own.getSize() / 2 })
    {
        processor->setStateInformation (own.getData(), (int) size);
        EXPECT_EQ (currentState (*processor), before) << size << " bytes";
    }
}

// The text an LV2 host keeps, changed where the framework's decoder trusts it: the count it
// declares (the framework allocates that much before reading on; -1 aborts the host) and the
// characters. Each is refused at once with a reason, and the instance keeps its state.
TEST_F (HostileInput, EveryDamagedHostStateTextIsRefusedQuicklyWithAReason)
{
    juce::MemoryBlock own;
    processor->getStateInformation (own);
    const auto text = own.toBase64Encoding().toStdString();
    const auto payload = text.substr (text.find ('.') + 1);
    const auto count = std::to_string (own.getSize());
    auto withForeignCharacter = payload;
    withForeignCharacter[payload.size() / 2] = '$';

    const struct
    {
        const char* what;
        std::string text;
        const char* why;
    } cases[] {
        { "a count of -1", "-1." + payload, "it does not begin with a byte count and a \".\"" },
        { "a count of 2147483647", "2147483647." + payload, "it declares more than the 1048585 bytes it may hold" },
        { "a count of 2^64 + 1", "18446744073709551617." + payload, "it declares more than" },
        { "a count larger than the text", std::to_string (own.getSize() + 1) + "." + payload,
          "characters of data instead of" },
        { "a count smaller than the text", std::to_string (own.getSize() - 1) + "." + payload,
          "characters of data instead of" },
        { "a count larger than the text, the text short", "100.ABC", "it declares 100 bytes but holds 3 characters" },
        { "a character outside the encoding", count + "." + withForeignCharacter,
          "it holds a character outside the encoding" },
        { "a NUL inside", count + "." + payload.substr (0, 10) + std::string (1, '\0') + payload.substr (11),
          "it holds a character outside the encoding" },
        { "a space before the count", " " + text, "it does not begin with a byte count" },
        { "no count", payload, "it does not begin with a byte count" },
    };

    const auto before = currentState (*processor);
    for (const auto& c : cases)
    {
        const auto took = runBoundedOnSmallStack (
            c.what, [&] { processor->setStateFromText (c.text.data(), c.text.size() + 1); });
        EXPECT_LT (took, readBudget) << c.what;
        EXPECT_EQ (currentState (*processor), before) << c.what;
        const auto warnings = processor->params.presetManager->takeWarnings();
        ASSERT_EQ (warnings.size(), 1u) << c.what;
        EXPECT_EQ (warnings[0].title, "Saved state not restored") << c.what;
        EXPECT_TRUE (warnings[0].message.startsWith ("The saved state could not be read: it")
                     && warnings[0].message.contains (c.why))
            << c.what << ": " << warnings[0].message;
    }

    // The instance's own text restores it, with or without the closing NUL or with more of
    // them, and an empty text is no state at all: nothing to say.
    const auto gain = processor->params.apvts.getParameter ("mainGain_");
    const auto withNuls = text + std::string (3, '\0');
    for (const auto length : { text.size() + 3, text.size() + 2, text.size() + 1, text.size() })
    {
        gain->setValueNotifyingHost (gain->getValue() * 0.5f);
        processor->setStateFromText (withNuls.data(), length);
        EXPECT_EQ (currentState (*processor), before) << length;
        EXPECT_TRUE (processor->params.presetManager->takeWarnings().empty()) << length;
    }
    processor->setStateFromText ("", 1);
    EXPECT_TRUE (processor->params.presetManager->takeWarnings().empty());
}

// The standalone's "Load a saved state..." reads the chosen file as a preset is read: a pipe,
// a device, a folder, an empty file or one past the cap is refused at once with a reason and
// the sound stays; the program's own saved state restores.
TEST_F (HostileInput, ASavedStateFileIsReadOnlyWhereItIsARegularFileWithinTheCap)
{
    juce::MemoryBlock own;
    processor->getStateInformation (own);
    const auto pipe = folder.getChildFile ("pipe.state");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto empty = folder.getChildFile ("empty.state");
    ASSERT_TRUE (empty.create().wasOk());
    const auto large = folder.getChildFile ("large.state");
    const std::string beyondTheCap (StateBlob::maxBytes + 1, 'x');
    ASSERT_TRUE (large.replaceWithData (beyondTheCap.data(), beyondTheCap.size()));

    const struct
    {
        juce::File file;
        const char* why;
    } cases[] {
        { pipe, "it is not a regular file" },
        { juce::File ("/dev/zero"), "it is not a regular file" },
        { folder, "it is not a regular file" },
        { folder.getChildFile ("missing.state"), "it cannot be opened" },
        { empty, "the file is empty" },
        { large, "it is larger than 1048585 bytes" },
    };
    const auto before = currentState (*processor);
    for (const auto& c : cases)
    {
        const auto took = runBoundedOnSmallStack (c.file.getFullPathName(), [&] { processor->setStateFromFile (c.file); });
        EXPECT_LT (took, readBudget) << c.file.getFullPathName();
        EXPECT_EQ (currentState (*processor), before) << c.file.getFullPathName();
        const auto warnings = processor->params.presetManager->takeWarnings();
        ASSERT_EQ (warnings.size(), 1u) << c.file.getFullPathName();
        EXPECT_EQ (warnings[0].title, "Saved state not restored");
        EXPECT_TRUE (warnings[0].message.startsWith (juce::String ("The saved state could not be read: ") + c.why))
            << warnings[0].message;
    }

    const auto saved = folder.getChildFile ("saved.state");
    ASSERT_TRUE (saved.replaceWithData (own.getData(), own.getSize()));
    processor->params.apvts.state.setProperty (PresetManager::presetNameProperty, "Changed", nullptr);
    processor->setStateFromFile (saved);
    EXPECT_TRUE (processor->params.presetManager->takeWarnings().empty());
    EXPECT_EQ (currentState (*processor), before);
}

// The reader's cap counts a state's text alike whichever way it comes: a preset file, a host's
// blob whose length leaves out the closing NUL (as the framework writes it) or counts it, and
// an LV2 host's text of the blob. The cap itself is read every way, one byte more no way.
TEST_F (HostileInput, AStateOfTheCapsSizeIsReadEveryWayAndOneByteMoreNoWay)
{
    auto& presets = *processor->params.presetManager;
    const auto file = folder.getChildFile (juce::String ("cap.") + PresetManager::extension);
    const std::string commentStart ("<!--"), commentEnd ("-->");
    const auto named = initNamed ("Cap");

    for (const auto size : { UntrustedXml::maxBytes, UntrustedXml::maxBytes + 1 })
    {
        // The default state with a comment after its declaration that fills it up to the size.
        const auto declarationEnd = named.find ("?>") + 2;
        const auto text = named.substr (0, declarationEnd) + commentStart
                          + std::string (size - named.size() - commentStart.size() - commentEnd.size(), 'x')
                          + commentEnd + named.substr (declarationEnd);
        ASSERT_EQ (text.size(), size);
        const bool readable = size <= UntrustedXml::maxBytes;

        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
        EXPECT_EQ (presets.loadPreset ("cap"), readable) << size << " bytes as a preset";

        auto countingTheNul = wrappedState (text);
        const auto lengthWithNul = (juce::uint32) text.size() + 1;
        countingTheNul.copyFrom (&lengthWithNul, 4, 4);
        const auto asText = wrappedState (text).toBase64Encoding();
        const std::vector<std::pair<const char*, std::function<void()>>> hostWays {
            { "a blob",
              [&] {
                  const auto blob = wrappedState (text);
                  processor->setStateInformation (blob.getData(), (int) blob.getSize());
              } },
            { "a blob whose length counts its NUL",
              [&] { processor->setStateInformation (countingTheNul.getData(), (int) countingTheNul.getSize()); } },
            { "an LV2 host's text",
              [&] { processor->setStateFromText (asText.toRawUTF8(), asText.getNumBytesAsUTF8() + 1); } },
        };
        for (const auto& [way, restore] : hostWays)
        {
            presets.takeWarnings();
            processor->params.apvts.state.setProperty (PresetManager::presetNameProperty, "Before", nullptr);
            restore();
            EXPECT_EQ (presets.takeWarnings().empty(), readable) << size << " bytes as " << way;
            EXPECT_EQ (processor->params.apvts.state[PresetManager::presetNameProperty].toString(),
                       readable ? "Cap" : "Before")
                << size << " bytes as " << way;
        }
    }
    presets.takeWarnings();
}
} // namespace

// The reader alone: what the framework writes, and plain XML around it, is read; whatever
// is not XML, or not the XML this program reads, is refused with a reason.
TEST (UntrustedXml, ReadsWhatTheFrameworkWritesAndRefusesTheRestWithAReason)
{
    struct Case
    {
        std::string_view text;
        const char* refusal; // empty: read
        const char* valueOfA = ""; // when read: the root's attribute "a", as UTF-8
    };
    using namespace std::string_view_literals;
    const std::vector<Case> cases {
        { "<Quorvane/>"sv, "" },
        { "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- saved --><?other x?>\n<Quorvane a='1' "
          "b=\"&amp;&lt;&gt;&quot;&apos;&#10;&#x1F600;\">"
          "text <![CDATA[<not a tag>]]> <!-- c --> &#233;<x/></Quorvane>trailing <junk"sv,
          "", "1" },
        { "<Quorvane>\xc3\xa9</Quorvane>\0<?"sv, "" },
        // References to what XML has no character for, as the framework writes them, read
        // as U+FFFD; others as they are; in CDATA they are plain text.
        { "<Quorvane a=\"&#1114112;&#1;&#xD800;&#65535;&#0;&#99999999999999999999;\"/>"sv, "",
          "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
        { "<Quorvane a=\"&#233;&#x1F600;&#9;&#1114111;&amp;#1;\"/>"sv, "", "\xc3\xa9\xf0\x9f\x98\x80\t\xf4\x8f\xbf\xbf&#1;" },
        // Comments and instructions are passed over whole: what they hold is no reference,
        // and no CDATA section starts in them.
        { "<!-- <![CDATA[ --><Quorvane a=\"&#1;\"/><!-- ]]> -->"sv, "", "\xef\xbf\xbd" },
        { "<?note <![CDATA[?><Quorvane a=\"&#1;\"/><?note ]]>?>"sv, "", "\xef\xbf\xbd" },
        { "<!-- &#1; --><?note &#1;?><Quorvane a=\"&#1;\"/>"sv, "", "\xef\xbf\xbd" },
        { ""sv, "it is empty" },
        { "  <!-- nothing -->"sv, "it holds no element" },
        // Overlong and malformed UTF-8, and UTF-16.
        { "<Quorvane>\xc0\xbc?x?>t</Quorvane>"sv, "it is not well-formed XML (line 1: invalid token)" },
        { "<Quorvane>\xf0\x80\x80\xbc/Quorvane>"sv, "it is not well-formed XML (line 1: invalid token)" },
        { "<Quorvane>\xc3(</Quorvane>"sv, "it is not well-formed XML (line 1: invalid token)" },
        { "\xff\xfe<\0Q\0"sv, "it is not UTF-8 text" },
        { "just text"sv, "it is not well-formed XML (line 1: syntax error)" },
        { "<!DOCTYPE Quorvane [<!ENTITY e \"x\">]><Quorvane a=\"&e;\"/>"sv, "it declares a document type" },
        { "<Quorvane>\n<?x?></Quorvane>"sv, "it holds a processing instruction inside an element" },
        { "<Quorvane a=\"&e;\"/>"sv, "it is not well-formed XML (line 1: undefined entity)" },
        { "<Quorvane>\n&#12a;</Quorvane>"sv, "it is not well-formed XML (line 2: invalid token)" },
        { "<Quorvane a=\"&#X41;\"/>"sv, "it is not well-formed XML (line 1: invalid token)" },
        { "<Quorvane a=\"1\" a=\"2\"/>"sv, "it is not well-formed XML (line 1: duplicate attribute)" },
        { "<Quorvane a/>"sv, "it is not well-formed XML (line 1: invalid token)" },
        { "<Quorvane><a></Quorvane>"sv, "it is not well-formed XML (line 1: mismatched tag)" },
        { "<Quorvane><a"sv, "it is damaged or truncated" },
        { "<Quorvane><!-- open"sv, "it is damaged or truncated" },
        { "<Quorvane a=\"open"sv, "it is damaged or truncated" },
        { "<Quorvane><![CDATA[open"sv, "it is damaged or truncated" },
        { "<Quorvane>\xc3"sv, "it is damaged or truncated" },
        { "<Quorvane>"sv, "it is damaged or truncated" },
        { "<?xml"sv, "it is damaged or truncated" },
    };
    for (const auto& c : cases)
    {
        const auto result = UntrustedXml::parse (c.text.data(), c.text.size(), UntrustedXml::Text::kept);
        EXPECT_EQ (result.error, juce::String (c.refusal)) << c.text;
        ASSERT_EQ (result.xml != nullptr, *c.refusal == 0) << c.text;
        if (result.xml != nullptr)
        {
            EXPECT_EQ (result.xml->getStringAttribute ("a"), juce::String::fromUTF8 (c.valueOfA)) << c.text;
        }
    }

    // Up to each limit is read, one past it is refused.
    struct Limit
    {
        std::function<juce::String (int)> text;
        int limit;
        const char* refusal;
    };
    const std::vector<Limit> limits {
        { [] (int n) { return nested (n - 1); }, UntrustedXml::maxDepth, "its elements nest deeper than 32 levels" },
        { [] (int n) { return "<Quorvane>" + repeated ("<a/>", n - 1) + "</Quorvane>"; }, UntrustedXml::maxElements,
          "it holds more than 65536 elements" },
        { manyAttributes, UntrustedXml::maxAttributesPerElement, "it has a tag with more than 128 attributes" },
        { [] (int n) { return "<Quorvane>" + repeated ("t<a/>", n) + "</Quorvane>"; }, UntrustedXml::maxTextNodes,
          "it holds more than 64 pieces of text" },
        { [] (int n) { return "<Quorvane>" + repeated (" <![CDATA[]]> ", n) + "</Quorvane>"; },
          UntrustedXml::maxTextNodes, "it holds more than 64 pieces of text" },
        // A section and the text it is joined with are one piece.
        { [] (int n) { return "<Quorvane>" + repeated ("<a>t<![CDATA[x]]>t</a>", n) + "</Quorvane>"; },
          UntrustedXml::maxTextNodes, "it holds more than 64 pieces of text" },
    };
    for (const auto& l : limits)
        for (const int n : { l.limit, l.limit + 1 })
        {
            const auto text = l.text (n).toStdString();
            EXPECT_EQ (UntrustedXml::parse (text.data(), text.size(), UntrustedXml::Text::kept).error,
                       n > l.limit ? l.refusal : "")
                << l.refusal;
        }

    // Past the cap nothing is looked at.
    const std::string large (UntrustedXml::maxBytes + 1, ' ');
    EXPECT_EQ (UntrustedXml::parse (large.data(), large.size(), UntrustedXml::Text::kept).error,
               "it is larger than 1 MiB");
}

// Text between elements is kept where it holds more than whitespace, as the framework's
// reader has it, with CDATA sections and comments joined into the text around them.
TEST (UntrustedXml, TextBetweenElementsIsOneTextElementWhereItHoldsMoreThanWhitespace)
{
    const std::string text ("<r>\n  <a/>\n  <!-- c -->x &lt;<![CDATA[ y&#1;]]> z\n  <b> </b><c><![CDATA[  ]]></c></r>");
    const auto result = UntrustedXml::parse (text.data(), text.size(), UntrustedXml::Text::kept);
    ASSERT_NE (result.xml, nullptr) << result.error;
    const auto& root = *result.xml;
    ASSERT_EQ (root.getNumChildElements(), 4);
    EXPECT_TRUE (root.getChildElement (0)->hasTagName ("a"));
    EXPECT_EQ (root.getChildElement (1)->getText(), "\n  x < y&#1; z\n  ");
    EXPECT_TRUE (root.getChildElement (2)->hasTagName ("b"));
    EXPECT_EQ (root.getChildElement (2)->getNumChildElements(), 0);
    EXPECT_TRUE (root.getChildElement (3)->hasTagName ("c"));
    EXPECT_EQ (root.getChildElement (3)->getNumChildElements(), 0);
}

// Every factory preset and the default state read to the very tree the framework's own
// reader builds from them.
TEST (UntrustedXml, EveryFactoryPresetAndTheDefaultStateReadAsTheFrameworkReadsThem)
{
    const auto documents = trustedXmlDocuments();
    EXPECT_GT (documents.size(), 1u);
    for (const auto& document : documents)
    {
        const auto result = UntrustedXml::parse (document.bytes.getData(), document.bytes.getSize(),
                                                 UntrustedXml::Text::kept);
        ASSERT_NE (result.xml, nullptr) << document.name << ": " << result.error;
        const auto framework = juce::XmlDocument::parse (document.bytes.toString());
        ASSERT_NE (framework, nullptr) << document.name;
        EXPECT_TRUE (result.xml->isEquivalentTo (framework.get(), false)) << document.name;
    }
}

// The value tree of what the reader takes: the framework's own conversion's, property by
// property and in order, for everything the program writes.
TEST (UntrustedTree, EveryFactoryPresetAndTheDefaultStateGiveTheFrameworksTree)
{
    for (const auto& document : trustedXmlDocuments())
    {
        const auto read = UntrustedXml::parse (document.bytes.getData(), document.bytes.getSize(),
                                               UntrustedXml::Text::kept);
        ASSERT_NE (read.xml, nullptr) << document.name;
        const auto ours = UntrustedTree::fromXml (*read.xml);
        ASSERT_TRUE (ours.tree.isValid()) << document.name << ": " << ours.error;
        const auto framework = juce::ValueTree::fromXml (*juce::XmlDocument::parse (document.bytes.toString()));
        EXPECT_EQ (ours.tree.toXmlString(), framework.toXmlString()) << document.name;
        EXPECT_TRUE (ours.tree.isEquivalentTo (framework)) << document.name;
    }
}

// It decodes nothing: an attribute named as the framework's binary properties is refused
// with a reason, at any depth; text between elements is left out, as the framework does.
TEST (UntrustedTree, BinaryAttributesAreRefusedAndTextIsLeftOut)
{
    const struct
    {
        const char* text;
        const char* refusal; // empty: converted
    } cases[] {
        { "<Quorvane base64:a=\"-1.\"/>", "it holds an attribute named \"base64:a\", which this program never writes" },
        { "<Quorvane><MODS><MOD index=\"0\" base64:d_1=\"400000000.A\"/></MODS></Quorvane>",
          "it holds an attribute named \"base64:d_1\", which this program never writes" },
        { "<Quorvane base64=\"-1.\" a=\"base64:-1.\"/>", "" },
        { "<Quorvane>t<a x=\"1\"/>u<b/></Quorvane>", "" },
    };
    for (const auto& c : cases)
    {
        const auto read = UntrustedXml::parse (c.text, std::strlen (c.text), UntrustedXml::Text::kept);
        ASSERT_NE (read.xml, nullptr) << c.text;
        const auto converted = UntrustedTree::fromXml (*read.xml);
        EXPECT_EQ (converted.error, juce::String (c.refusal)) << c.text;
        EXPECT_EQ (converted.tree.isValid(), *c.refusal == 0) << c.text;
    }

    const auto* withText = cases[3].text;
    const auto tree = UntrustedTree::fromXml (
                          *UntrustedXml::parse (withText, std::strlen (withText), UntrustedXml::Text::kept).xml)
                          .tree;
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (0)["x"].toString(), "1");
    EXPECT_TRUE (tree.getChild (1).hasType ("b"));
}
