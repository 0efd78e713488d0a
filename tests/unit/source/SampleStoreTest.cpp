#include "params/SourceUIParams.h"
#include "source/samples/SampleStore.h"

#include "TestAudioFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

// The sample store against files the test writes itself: one per format it can write, and a
// table of inputs that must be refused without touching the loaded sample.

namespace
{
class SampleStoreTest : public ::testing::Test
{
protected:
    void TearDown() override { folder.deleteRecursively(); }

    juce::File child (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File writeAudio (const juce::String& name, int channels = 1, int frames = 441, float peak = 0.5f,
                           int bits = 16) const
    {
        return TestAudioFiles::writeSine (child (name), channels, frames, peak, bits);
    }

    juce::File writeBytes (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        const auto file = child (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    juce::MemoryBlock readBytes (const juce::File& file) const
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // Each file is refused with a message that names it, and the loaded sample stays.
    template <typename Files>
    void expectEachRefusedKeepingTheSample (const Files& files)
    {
        ASSERT_TRUE (store.loadBuiltIn ("Sine"));
        const auto before = store.getCurrentSample();
        for (const auto& file : files)
        {
            EXPECT_FALSE (store.loadFromFile (file)) << file.getFileName();
            EXPECT_EQ (store.getCurrentSample(), before) << file.getFileName();
            EXPECT_TRUE (store.getLastError().contains (file.getFileName())) << store.getLastError();
        }
    }

    const juce::File folder { juce::File::createTempFile ("samples") };
    SampleStore store;

public:
    SampleStoreTest() { folder.createDirectory(); }
};

TEST_F (SampleStoreTest, EveryBuiltInWaveLoadsByItsExactName)
{
    for (const auto& name : SourceUIParams::WaveFileValues)
    {
        ASSERT_TRUE (store.loadBuiltIn (name)) << name << ": " << store.getLastError();
        const auto sample = store.getCurrentSample();
        EXPECT_EQ (sample->name, name);
        EXPECT_TRUE (sample->fromMemory);
        EXPECT_EQ (sample->file, juce::File());
        EXPECT_GT (sample->buffer.getNumSamples(), 1);
    }
    EXPECT_FALSE (store.loadBuiltIn ("sine"));
    EXPECT_EQ (store.getCurrentSample()->name, SourceUIParams::WaveFileValues.strings.getLast());
    EXPECT_TRUE (store.getLastError().contains ("sine"));
}

TEST_F (SampleStoreTest, EachWritableFormatLoadsChannelZeroFromAFile)
{
    for (const auto* name : { "short.wav", "short.aiff", "short.flac", "short.ogg" })
    {
        const auto file = writeAudio (name, 2);
        ASSERT_TRUE (file.existsAsFile()) << name;
        ASSERT_TRUE (store.loadFromFile (file)) << name << ": " << store.getLastError();
        const auto sample = store.getCurrentSample();
        EXPECT_EQ (sample->name, "short");
        EXPECT_EQ (sample->file, file);
        EXPECT_FALSE (sample->fromMemory);
        EXPECT_EQ (sample->buffer.getNumChannels(), 1);
        EXPECT_NEAR (sample->buffer.getNumSamples(), 441, 64) << name;
        EXPECT_NEAR (sample->buffer.getMagnitude (0, 0, sample->buffer.getNumSamples()), 0.5f, 0.05f) << name;
        EXPECT_TRUE (store.getLastError().isEmpty());
    }
}

// Sign changes of channel 0 between two frames: the written sine, sin (0.1 i), changes sign
// every 10 pi frames.
int signChanges (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    int changes = 0;
    for (int i = from + 1; i < to; ++i)
        changes += (buffer.getSample (0, i - 1) < 0.0f) != (buffer.getSample (0, i) < 0.0f) ? 1 : 0;
    return changes;
}

TEST_F (SampleStoreTest, AnMp3FileDecodesWithTheFrameworksReader)
{
    constexpr int encodedFrames = 4410;
    constexpr int mp3FrameLength = 1152; // the reader counts whole frames, and the encoder adds a delay
    for (const int channels : { 1, 2 })
    {
        const auto file = TestAudioFiles::writeSineMp3 (child ("Flute.mp3"), channels, encodedFrames);
        ASSERT_TRUE (file.existsAsFile()) << "lame could not encode the fixture (scripts/setup.sh installs it)";
        ASSERT_TRUE (store.loadFromFile (file)) << store.getLastError();
        const auto sample = store.getCurrentSample();
        const auto& buffer = sample->buffer;
        EXPECT_EQ (sample->name, "Flute");
        EXPECT_EQ (sample->sampleRate, 44100.0);
        EXPECT_EQ (buffer.getNumChannels(), 1);
        EXPECT_GE (buffer.getNumSamples(), encodedFrames);
        EXPECT_LE (buffer.getNumSamples(), encodedFrames + 3 * mp3FrameLength);

        // Past the encoder's delay: the sine's level and pitch.
        const int from = 2 * mp3FrameLength, to = encodedFrames;
        EXPECT_NEAR (buffer.getMagnitude (0, from, to - from), 0.5f, 0.05f) << channels;
        EXPECT_NEAR (signChanges (buffer, from, to), (to - from) * 0.1 / juce::MathConstants<double>::pi, 3.0)
            << channels;
    }
}

TEST_F (SampleStoreTest, BrokenMp3FilesAreRefusedWithAMessage)
{
    const auto good = TestAudioFiles::writeSineMp3 (child ("good.mp3"));
    ASSERT_TRUE (good.existsAsFile()) << "lame could not encode the fixture (scripts/setup.sh installs it)";
    const auto goodBytes = readBytes (good);

    auto truncated = goodBytes;
    truncated.setSize (goodBytes.getSize() / 2);

    // The encoder's info frame declares the number of frames, and the reader believes it.
    const auto declaringFrames = [&] (juce::uint32 frames) {
        auto bytes = goodBytes;
        auto* begin = static_cast<char*> (bytes.getData());
        auto* info = std::search (begin, begin + bytes.getSize(), "Info", "Info" + 4);
        EXPECT_LT (info + 12, begin + bytes.getSize()) << "no info frame";
        if (info + 12 < begin + bytes.getSize())
        {
            const auto bigEndian = juce::ByteOrder::swapIfLittleEndian (frames);
            std::memcpy (info + 8, &bigEndian, 4);
        }
        return bytes;
    };

    const juce::File bad[] {
        writeBytes ("truncated.mp3", truncated),
        writeBytes ("moreFrames.mp3", declaringFrames (900)),
        writeBytes ("hugeFrames.mp3", declaringFrames (0x7fffffffu)),
        writeBytes ("text.mp3", juce::MemoryBlock ("ID3 but no audio\n", 17)),
    };

    expectEachRefusedKeepingTheSample (bad);
    EXPECT_TRUE (store.loadFromFile (good)) << store.getLastError();
}

TEST_F (SampleStoreTest, FloatValuesAreMadeFiniteAndClampedToUnity)
{
    const auto file = writeAudio ("loud.wav", 1, 64, 1.0e30f, 32);
    auto bytes = readBytes (file);
    // Poison one value of the float data with a NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy (static_cast<char*> (bytes.getData()) + bytes.getSize() - 4, &nan, 4);
    writeBytes ("loud.wav", bytes);
    ASSERT_TRUE (store.loadFromFile (file)) << store.getLastError();
    const auto& buffer = store.getCurrentSample()->buffer;
    EXPECT_EQ (buffer.getSample (0, buffer.getNumSamples() - 1), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 0, buffer.getNumSamples()), 1.0f);
}

TEST_F (SampleStoreTest, BadInputsLeaveTheLoadedSampleAndSayWhy)
{
    const auto good = writeAudio ("good.wav");
    const auto goodBytes = readBytes (good);

    auto truncated = goodBytes;
    truncated.setSize (goodBytes.getSize() / 2);

    // A header that declares a data chunk of nearly 4 GB over a few bytes of audio.
    auto huge = goodBytes;
    const auto* begin = static_cast<const char*> (huge.getData());
    const auto dataAt = std::search (begin, begin + huge.getSize(), "data", "data" + 4) - begin;
    ASSERT_GT (dataAt, 0);
    const juce::uint32 hugeLength = 0xfffffff0u;
    std::memcpy (static_cast<char*> (huge.getData()) + dataAt + 4, &hugeLength, 4);

    const auto tooWide = writeAudio ("wide.wav", SampleStore::maxChannels + 1, 16);
    ASSERT_TRUE (tooWide.existsAsFile());

    child ("folder.wav").createDirectory();
    ASSERT_EQ (mkfifo (child ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
    child ("loopA.wav").createSymbolicLink (child ("loopB.wav"), true);
    child ("loopB.wav").createSymbolicLink (child ("loopA.wav"), true);

    const juce::File bad[] {
        child ("folder.wav"),
        child ("pipe.wav"),
        child ("loopA.wav"),
        child ("missing.wav"),
        writeBytes ("empty.wav", {}),
        writeBytes ("truncated.wav", truncated),
        writeBytes ("huge.wav", huge),
        tooWide,
        writeBytes ("text.wav", juce::MemoryBlock ("just some words\n", 16)),
    };

    expectEachRefusedKeepingTheSample (bad);

    // The same bytes refused from memory too, and a good file afterwards still loads.
    const auto before = store.getCurrentSample();
    EXPECT_FALSE (store.loadFromMemory (huge.getData(), (int) huge.getSize(), "huge"));
    EXPECT_EQ (store.getCurrentSample(), before);
    EXPECT_TRUE (store.loadFromFile (good));
}

// Names from another system (Latin-1 and other bytes that are not UTF-8), reached through a
// link or a folder on the way: refused with the reason, never decoded into another file's name.
TEST_F (SampleStoreTest, ALinkToANameThatIsNotUtf8IsRefusedWithTheReason)
{
    const std::string base = folder.getFullPathName().toStdString() + "/";
    // The bytes of a good sample under a name the framework cannot hold.
    const auto writeUnder = [&] (const std::string& name) {
        const auto written = writeAudio ("written.wav", 1, 300);
        return ::rename (written.getFullPathName().toRawUTF8(), (base + name).c_str()) == 0;
    };
    const char* const names[] { "Caf\xE9.wav", "x\xE0 y.wav", "x\xAFy.wav",      "\x80.wav",
                                "\xC0\x80.wav", "end\xF0",     "\xED\xA0\x80.wav", "30\xB0.wav" };
    // What a lenient decoding made of the last one: another file, which must never be opened.
    const auto other = writeAudio ("300.wav", 1, 200);
    ASSERT_TRUE (other.existsAsFile());

    juce::Array<juce::File> links;
    for (const auto* name : names)
    {
        ASSERT_TRUE (writeUnder (name)) << name;
        const auto link = child ("link" + juce::String (links.size()) + ".wav");
        ASSERT_EQ (::symlink ((base + name).c_str(), link.getFullPathName().toRawUTF8()), 0) << name;
        links.add (link);
    }
    // A folder whose name is not UTF-8, reached through a link to it.
    ASSERT_EQ (::mkdir ((base + "Hlj\xF3\xF0").c_str(), 0755), 0);
    ASSERT_TRUE (writeUnder ("Hlj\xF3\xF0/b.wav"));
    ASSERT_EQ (::symlink ((base + "Hlj\xF3\xF0").c_str(), (base + "linked folder").c_str()), 0);
    links.add (child ("linked folder").getChildFile ("b.wav"));

    expectEachRefusedKeepingTheSample (links);
    for (const auto& link : links)
    {
        ASSERT_TRUE (store.loadBuiltIn ("Sine"));
        store.loadFromFile (link);
        EXPECT_TRUE (store.getLastError().contains ("is not UTF-8: rename it")) << store.getLastError();
        EXPECT_EQ (store.getCurrentSample()->name, "Sine") << link.getFileName();
    }
}
} // namespace
