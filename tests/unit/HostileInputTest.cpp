#include "MessageLoop.h"

#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"
#include "shared/UntrustedXml.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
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
// Generous for a loaded machine; a read that hangs never ends at all.
constexpr auto timeLimit = std::chrono::seconds (60);

// Runs the call on a thread with a small stack and waits for it within the time limit. A
// call that does not end leaves a thread behind that still uses the test's objects: the
// program stops there, failing, rather than hang the run.
void runBoundedOnSmallStack (const juce::String& what, std::function<void()> call)
{
    struct Job
    {
        std::function<void()> call;
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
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
            running.call();
            const std::lock_guard<std::mutex> lock (running.lock);
            running.done = true;
            running.ended.notify_all();
            return nullptr;
        },
        handedOver);
    pthread_attr_destroy (&attributes);
    if (created != 0)
    {
        delete handedOver;
        FAIL() << "no thread for " << what;
    }

    std::unique_lock<std::mutex> lock (job->lock);
    if (! job->ended.wait_for (lock, timeLimit, [&] { return job->done; }))
    {
        std::fprintf (stderr, "FAILED: reading %s did not end within the time limit\n", what.toRawUTF8());
        std::fflush (stderr);
        std::_Exit (EXIT_FAILURE);
    }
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

// `count` MOD nodes, rounds of every pair of source and destination: each pair carries 0.5
// in the first round, 0.25 in every repeat.
juce::String manyModNodes (int count)
{
    juce::MemoryOutputStream out;
    out << "<Quorvane><MODS>";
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

// The framework's binary wrapper around a state's text, as hosts store it.
juce::MemoryBlock wrappedState (const juce::String& text)
{
    constexpr int magicNumber = 0x21324356;
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (magicNumber);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return block;
}

struct HostileCase
{
    const char* what;
    std::function<juce::String()> text; // empty for a pipe in place of a file
    bool loads;
};

const std::vector<HostileCase>& hostileCases()
{
    static const std::vector<HostileCase> cases {
        { "nothing at all", [] { return juce::String(); }, false },
        { "a processing instruction followed by text inside an element",
          [] { return juce::String ("<Quorvane><?x?>t</Quorvane>"); }, false },
        { "the same behind the usual declaration",
          [] { return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvane><?x?>t</Quorvane>"); },
          false },
        { "40,000 nested elements", [] { return nested (40000); }, false },
        { "a document type that names a device",
          [] { return juce::String ("<!DOCTYPE Quorvane SYSTEM \"/dev/zero\"><Quorvane a=\"&e;\"/>"); }, false },
        { "50 MB of unknown children", [] { return "<Quorvane>" + repeated ("<junk/>", 7500000) + "</Quorvane>"; },
          false },
        { "a pipe named like a preset", {}, false },
        { "30,000 MOD nodes", [] { return manyModNodes (30000); }, true },
        { "a million unknown children", [] { return "<Quorvane>" + repeated ("<j/>", 1000000) + "</Quorvane>"; },
          false },
        { "half a million attributes on one element", [] { return manyAttributes (500000); }, false },
        { "65,000 unknown children", [] { return "<Quorvane>" + repeated ("<j/>", 65000) + "</Quorvane>"; }, true },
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
            ASSERT_TRUE (file.replaceWithText (c.text(), false, false, nullptr)) << c.what;
        else
            ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0) << c.what;

        const auto before = currentState (*processor);
        bool loaded = false;
        runBoundedOnSmallStack (c.what, [&] {
            loaded = presets.loadPreset ("case");
            processor->params.copyStateForSaving();
        });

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

TEST_F (HostileInput, EveryHostStateEndsQuicklyWithTheStateKeptOrLoaded)
{
    for (const auto& c : hostileCases())
    {
        if (! c.text)
            continue; // a host hands over bytes, never a file

        const auto state = wrappedState (c.text());
        const auto before = currentState (*processor);
        runBoundedOnSmallStack (c.what, [&] {
            processor->setStateInformation (state.getData(), (int) state.getSize());
            juce::MemoryBlock saved;
            processor->getStateInformation (saved);
        });

        if (c.loads)
            expectLoaded (c);
        else
            EXPECT_EQ (currentState (*processor), before) << c.what;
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
} // namespace

// The scan alone: what the framework writes, and plain XML around it, passes; everything
// that would send the framework's reader astray, or that it does not write, is refused
// with a reason.
TEST (UntrustedXml, AcceptsWhatTheFrameworkWritesAndRefusesTheRestWithAReason)
{
    struct Case
    {
        std::string_view text;
        const char* refusal; // empty: accepted
    };
    using namespace std::string_view_literals;
    const std::vector<Case> cases {
        { "<Quorvane/>"sv, "" },
        { "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- saved --><?other x?>\n<Quorvane a='1' "
          "b=\"&amp;&lt;&gt;&quot;&apos;&#10;&#x1F600;\">"
          "text <![CDATA[<not a tag>]]> <!-- c --> &#233;<x/></Quorvane>trailing <junk"sv,
          "" },
        { "<Quorvane>\xc3\xa9</Quorvane>\0<?"sv, "" },
        { ""sv, "it is empty" },
        { "\xff\xfe<\0Q\0"sv, "it is not UTF-8 text" },
        { "<Quorvane>\xc3(</Quorvane>"sv, "it is not UTF-8 text" },
        { "just text"sv, "it does not start with an element" },
        { "<!DOCTYPE Quorvane [<!ENTITY e \"x\">]><Quorvane/>"sv, "it declares a document type" },
        { "<Quorvane><?x?></Quorvane>"sv, "it holds a processing instruction inside an element" },
        { "<Quorvane a=\"&e;\"/>"sv, "it holds an unknown or malformed character reference" },
        { "<Quorvane>&#x110000;</Quorvane>"sv, "it holds an unknown or malformed character reference" },
        { "<Quorvane>&#0;</Quorvane>"sv, "it holds an unknown or malformed character reference" },
        { "<Quorvane>&#12a;</Quorvane>"sv, "it holds an unknown or malformed character reference" },
        { "<Quorvane>&amp</Quorvane>"sv, "it holds an unknown or malformed character reference" },
        { "<Quorvane a=\"1\" a=\"2\"/>"sv, "a tag repeats its attribute \"a\"" },
        { "<Quorvane a/>"sv, "an attribute has no value" },
        { "<Quorvane a=1/>"sv, "an attribute value is not in quotes" },
        { "<Quorvane <!-- x --> a=\"1\"/>"sv, "a tag holds an unexpected character" },
        { "<Quorvane>< a/></Quorvane>"sv, "it holds a '<' that starts no tag" },
        { "<Quorvane><!x></Quorvane>"sv, "it holds a '<' that starts no tag" },
        { "<Quorvane><a"sv, "it is damaged or truncated" },
        { "<Quorvane><!-- open"sv, "it is damaged or truncated" },
        { "<Quorvane a=\"open"sv, "it is damaged or truncated" },
        { "<Quorvane>"sv, "it is damaged or truncated" },
        { "<?xml"sv, "it is damaged or truncated" },
    };
    for (const auto& c : cases)
    {
        const auto result = UntrustedXml::parse (c.text.data(), c.text.size());
        EXPECT_EQ (result.error, juce::String (c.refusal)) << c.text;
        EXPECT_EQ (result.xml != nullptr, *c.refusal == 0) << c.text;
    }

    // Up to each limit passes, one past it is refused.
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
        { manyAttributes, UntrustedXml::maxAttributesPerElement, "a tag holds more than 128 attributes" },
    };
    for (const auto& l : limits)
        for (const int n : { l.limit, l.limit + 1 })
        {
            const auto text = l.text (n).toStdString();
            EXPECT_EQ (UntrustedXml::findRefusal (text.data(), text.size()), n > l.limit ? l.refusal : "") << l.refusal;
        }

    // Past the cap nothing is looked at.
    const std::string large (UntrustedXml::maxBytes + 1, ' ');
    EXPECT_EQ (UntrustedXml::parse (large.data(), large.size()).error, "it is larger than 4 MiB");
}

// Every factory preset and the default state pass the scan unchanged.
TEST (UntrustedXml, EveryFactoryPresetAndTheDefaultStatePass)
{
    EXPECT_EQ (UntrustedXml::findRefusal (BinaryData::Init_xml, (size_t) BinaryData::Init_xmlSize), "");

    juce::MemoryInputStream archiveStream (BinaryData::FactoryPresets_zip, (size_t) BinaryData::FactoryPresets_zipSize,
                                           false);
    juce::ZipFile archive (archiveStream);
    int presets = 0;
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        if (! archive.getEntry (i)->filename.endsWith (PresetManager::extension))
            continue;
        std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (i));
        juce::MemoryBlock bytes;
        in->readIntoMemoryBlock (bytes);
        const auto result = UntrustedXml::parse (bytes.getData(), bytes.getSize());
        EXPECT_NE (result.xml, nullptr) << archive.getEntry (i)->filename << ": " << result.error;
        ++presets;
    }
    EXPECT_GT (presets, 0);
}
