/*
 * Tests MemoryBase64, which turns raw memory into the "count.body" text that juce::MemoryBlock
 * uses and reads it back, and WaveTreeCodec, which stores initial waves and potential lists as
 * base64 properties of named ValueTree child nodes. Encoded texts are checked against the
 * framework's own decoder. Malformed texts must be refused without touching the destination.
 * Stored trees must round-trip bit for bit, also after a trip through XML. Writers must reuse or
 * append their node and honour the undo manager. Readers must refuse damaged nodes and turn
 * out-of-range or non-finite stored values into usable ones.
 */
#include "params/MemoryBase64.h"
#include "params/WaveTreeCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using Utilities::PTables;
using Utilities::WFTables;

// Child node types that writers create and readers look up. The tests always pass the same name to
// both sides.
const juce::String waveNode ("SRC_I_INITIAL");
const juce::String potentialsNode ("SRC_I_POTENTIALS");

// Builds two tables of 512 floats, as the 1024-float memcmp below relies on. The fixed seed gives
// the same values on every run, with magnitudes from about 1e-30 to 1e29. The fixed entries add
// -0.0, the smallest denormal and the largest float.
WFTables makeAwkwardWave()
{
    // Values whose bits a text round trip through decimal would change.
    WFTables wave (2);
    juce::Random random (1234);
    for (auto& v : wave.data)
        v = (random.nextFloat() - 0.5f) * std::pow (10.0f, (float) random.nextInt ({ -30, 30 }));
    wave.table (0)[0] = 1.0f;
    wave.table (0)[1] = -0.0f;
    wave.table (0)[2] = std::numeric_limits<float>::denorm_min();
    wave.table (1)[511] = std::numeric_limits<float>::max();
    return wave;
}

// Fills all 24 slots with positions in 0..511 and types in 0..11. For example, j = 23 gives (2231
// + 5) % 512 = 188 with type 11. The damage cases later show that types outside 0..11 are refused.
PTables makeList()
{
    PTables list;
    for (int j = 0; j < 24; ++j)
    {
        list.positions[(size_t) j] = (j * 97 + 5) % 512;
        list.types[(size_t) j] = j % 12;
    }
    return list;
}

// A tree that went through the text form hosts and preset files keep.
juce::ValueTree throughXml (const juce::ValueTree& tree)
{
    // After XML every property comes back as a string, so readers must also accept text-typed
    // counts and sizes.
    return juce::ValueTree::fromXml (tree.toXmlString());
}
} // namespace

TEST (MemoryBase64, StoredFormsAreTheFrameworksMemoryBlockText)
{
    const std::vector<float> zeros (512, 0.0f);
    // Each base64 character carries 6 bits. So 2048 bytes need ceil(16384 / 6) = 2731 characters,
    // and 96 bytes need exactly 768 / 6 = 128. The expectation shows that zero bytes encode as
    // ".".
    EXPECT_EQ (MemoryBase64::encode (zeros.data(), 2048), "2048." + juce::String::repeatedString (".", 2731));
    const std::int32_t slots[24] {};
    EXPECT_EQ (MemoryBase64::encode (slots, 96), "96." + juce::String::repeatedString (".", 128));

    // 1.0f lies in memory as 00 00 80 3F.
    std::vector<float> one (512, 0.0f);
    one[0] = 1.0f;
    // Only the prefix is compared, so just the first float's bytes matter here.
    EXPECT_TRUE (MemoryBase64::encode (one.data(), 2048).startsWith ("2048....f+."));

    // Every byte value survives, and the decoder agrees with the framework's.
    unsigned char bytes[256];
    // Bytes 255 down to 0 cover every byte value exactly once.
    for (int i = 0; i < 256; ++i)
        bytes[i] = (unsigned char) (255 - i);
    const auto text = MemoryBase64::encode (bytes, sizeof (bytes));
    juce::MemoryBlock viaFramework;
    // The same text is decoded both by juce::MemoryBlock and by decodeExact, and both must give
    // back the original bytes.
    ASSERT_TRUE (viaFramework.fromBase64Encoding (text));
    unsigned char decoded[256] {};
    ASSERT_TRUE (MemoryBase64::decodeExact (text, decoded, sizeof (decoded)));
    EXPECT_EQ (std::memcmp (decoded, bytes, sizeof (bytes)), 0);
    EXPECT_EQ (std::memcmp (viaFramework.getData(), bytes, sizeof (bytes)), 0);
}

TEST (MemoryBase64, RefusesAnyTextThatIsNotExactlyThePayload)
{
    const std::vector<float> values (512, 0.25f);
    const auto valid = MemoryBase64::encode (values.data(), 2048);
    // body is the payload after the first ".". It is reused below to build wrong counts and
    // damaged payloads.
    const auto body = valid.fromFirstOccurrenceOf (".", false, false);

    const juce::String cases[] = {
        "",
        body,                                  // no count, no "."
        "2048",                                // nothing after the count
        "-1." + body,                          // the framework throws std::bad_alloc on this
        "2000000000." + body,                  // and allocates 2 GB on this
        "99999999999999999999999." + body,     // overflows any integer
        "2047." + body.dropLastCharacters (1), // short declared count, matching length
        "4096." + body + body,                 // longer payload than the node holds
        "+2048." + body,
        " 2048." + body,
        "2048.." + body,
        "2048." + body.dropLastCharacters (1),       // truncated
        "2048." + body + ".",                        // one character too many
        "2048." + body.replaceSection (100, 1, "/"), // outside the alphabet
        "2048." + body.replaceSection (100, 1, "="),
        "2048." + body.replaceSection (100, 1, " "),
        "2048." + body.replaceSection (100, 1, juce::String::fromUTF8 ("\xc3\xa9")),
        "2048." + body.dropLastCharacters (1) + "\n",
    };

    for (const auto& text : cases)
    {
        // Prefilling with 7.0f exposes any partial write. A refused text must leave all 512 values
        // as they were.
        std::vector<float> dest (512, 7.0f);
        EXPECT_FALSE (MemoryBase64::decodeExact (text, dest.data(), 2048)) << text.substring (0, 24);
        EXPECT_EQ (dest, std::vector<float> (512, 7.0f)) << "written although refused";
    }

    std::vector<float> dest (512, 7.0f);
    EXPECT_TRUE (MemoryBase64::decodeExact (valid, dest.data(), 2048));
    EXPECT_EQ (dest, values);
}

// decode takes a byte cap (1000 here) and returns a Result whose error message must contain the
// listed reason.
TEST (MemoryBase64, TextsFromOutsideDecodeWithinTheirCapOrAreRefusedWithAReason)
{
    unsigned char bytes[300];
    for (int i = 0; i < 300; ++i)
        bytes[i] = (unsigned char) (i * 7);
    const auto valid = MemoryBase64::encode (bytes, sizeof (bytes));
    const auto body = valid.fromFirstOccurrenceOf (".", false, false);

    struct Case
    {
        juce::String text;
        const char* reason;
    };
    const Case refused[] = {
        { "", "byte count" },
        { body, "byte count" },
        { "-1." + body, "byte count" },
        { "2147483647.A", "more than the 1000 bytes" },
        { "1001." + body, "more than the 1000 bytes" },
        { "99999999999999999999999999.", "more than the 1000 bytes" },
        { "301." + body, "instead of" },
        { "300." + body + "A", "instead of" },
        { "300." + body.replaceSection (7, 1, "="), "outside the encoding at offset 7" },
    };

    for (const auto& c : refused)
    {
        // The block starts as "kept" so a refused decode that still wrote to it would be caught.
        juce::MemoryBlock out ("kept", 4);
        // The length is passed as a UTF-8 byte count, so decoding never depends on a terminator.
        const auto result = MemoryBase64::decode (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8(), 1000, out);
        EXPECT_TRUE (result.failed()) << c.text.substring (0, 24);
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        EXPECT_EQ (out, juce::MemoryBlock ("kept", 4)) << "changed although refused";
    }

    // A text that stops before its terminator (a host's string of a given length) is read to
    // that length only.
    const juce::String padded = valid + "junk";
    juce::MemoryBlock out;
    // The length given covers only the valid text, so the trailing "junk" is never read.
    ASSERT_TRUE (MemoryBase64::decode (padded.toRawUTF8(), valid.getNumBytesAsUTF8(), 1000, out).wasOk());
    EXPECT_EQ (out, juce::MemoryBlock (bytes, sizeof (bytes)));

    // A zero count with an empty payload is valid and yields an empty block. A null pointer with
    // length 0 is refused.
    ASSERT_TRUE (MemoryBase64::decode ("0.", 2, 1000, out).wasOk());
    EXPECT_EQ (out.getSize(), 0u);
    EXPECT_TRUE (MemoryBase64::decode (nullptr, 0, 1000, out).failed());
}

TEST (WaveTreeCodec, InitialWaveRoundTripsBitForBit)
{
    const auto wave = makeAwkwardWave();
    juce::ValueTree waves ("WAVES");
    // A null undo manager writes directly, with no undoable action.
    WaveTreeCodec::writeInitialWave (waves, waveNode, &wave, nullptr);

    const auto node = waves.getChildWithName (waveNode);
    EXPECT_EQ ((int) node["version"], 1);
    EXPECT_EQ ((int) node["size"], 512);

    for (const auto& tree : { waves, throughXml (waves) })
    {
        const auto read = WaveTreeCodec::readInitialWave (tree, waveNode);
        ASSERT_NE (read, nullptr);
        EXPECT_EQ (read->numTables, 2u);
        // memcmp compares bits. A float comparison would treat -0.0 and 0.0 as equal, so this is
        // what proves the sign and the denormal survived.
        EXPECT_EQ (std::memcmp (read->data.data(), wave.data.data(), 1024 * sizeof (float)), 0);
    }
}

TEST (WaveTreeCodec, PotentialsRoundTripBitForBit)
{
    const auto list = makeList();
    juce::ValueTree potentials ("POTENTIALS");
    // The count 17 is stored apart from the 24 slots. The node reports potsN 24 and numPotentials
    // 17.
    WaveTreeCodec::writePotentials (potentials, potentialsNode, &list, 17, nullptr);

    const auto node = potentials.getChildWithName (potentialsNode);
    EXPECT_EQ ((int) node["version"], 2);
    EXPECT_EQ ((int) node["potsN"], 24);
    EXPECT_EQ ((int) node["numPotentials"], 17);

    for (const auto& tree : { potentials, throughXml (potentials) })
    {
        const auto read = WaveTreeCodec::readPotentials (tree, potentialsNode);
        ASSERT_TRUE (read.has_value());
        EXPECT_EQ (read->count, 17);
        EXPECT_EQ (read->list->positions, list.positions);
        EXPECT_EQ (read->list->types, list.types);
    }
}

TEST (WaveTreeCodec, WritersFindOrAppendTheirNodeAndGoThroughUndo)
{
    juce::UndoManager undo;
    juce::ValueTree parent ("WAVES");
    // The unrelated child comes first, so the new wave node must be appended at index 1.
    parent.appendChild (juce::ValueTree ("OTHER"), nullptr);

    const WFTables zeros (2);
    // Each write gets its own transaction. The first undo therefore restores the zero wave and the
    // second removes the node.
    undo.beginNewTransaction();
    WaveTreeCodec::writeInitialWave (parent, waveNode, &zeros, &undo);
    ASSERT_EQ (parent.getNumChildren(), 2);
    EXPECT_EQ (parent.getChild (1).getType().toString(), waveNode);

    auto wave = makeAwkwardWave();
    undo.beginNewTransaction();
    // The second write reuses the existing node, which keeps the child count at 2.
    WaveTreeCodec::writeInitialWave (parent, waveNode, &wave, &undo);
    EXPECT_EQ (parent.getNumChildren(), 2);
    ASSERT_NE (WaveTreeCodec::readInitialWave (parent, waveNode), nullptr);
    EXPECT_EQ (WaveTreeCodec::readInitialWave (parent, waveNode)->data, wave.data);

    undo.undo();
    EXPECT_EQ (WaveTreeCodec::readInitialWave (parent, waveNode)->data, zeros.data);
    undo.undo();
    EXPECT_FALSE (parent.getChildWithName (waveNode).isValid());

    // Without a block only the scalar properties are written.
    WaveTreeCodec::writeInitialWave (parent, waveNode, nullptr, nullptr);
    WaveTreeCodec::writePotentials (parent, potentialsNode, nullptr, 3, nullptr);
    // With null blocks the nodes hold only two and three scalar properties, so no base64 field was
    // written.
    EXPECT_EQ (parent.getChildWithName (waveNode).getNumProperties(), 2);
    EXPECT_EQ (parent.getChildWithName (potentialsNode).getNumProperties(), 3);
}

TEST (WaveTreeCodec, DamagedInitialWavesAreRefused)
{
    const WFTables wave (2);
    juce::ValueTree valid ("WAVES");
    WaveTreeCodec::writeInitialWave (valid, waveNode, &wave, nullptr);
    // realText is a valid stored real part, and body is that text without its count. Both are used
    // to build the damaged variants.
    const auto realText = valid.getChildWithName (waveNode)["real_b64"].toString();
    const auto body = realText.fromFirstOccurrenceOf (".", false, false);

    struct Case
    {
        const char* what;
        std::function<void (juce::ValueTree&)> damage;
    };
    // Each case breaks one thing, and each must make the reader return nullptr.
    const Case cases[] = {
        { "no node", [] (juce::ValueTree& n) { n.getParent().removeChild (n, nullptr); } },
        { "size 256", [] (juce::ValueTree& n) { n.setProperty ("size", 256, nullptr); } },
        { "no size", [] (juce::ValueTree& n) { n.removeProperty ("size", nullptr); } },
        { "size not a number", [] (juce::ValueTree& n) { n.setProperty ("size", "many", nullptr); } },
        { "no real part", [] (juce::ValueTree& n) { n.removeProperty ("real_b64", nullptr); } },
        { "no imaginary part", [] (juce::ValueTree& n) { n.removeProperty ("imag_b64", nullptr); } },
        { "count -1", [body] (juce::ValueTree& n) { n.setProperty ("real_b64", "-1." + body, nullptr); } },
        { "count 2000000000",
          [body] (juce::ValueTree& n) { n.setProperty ("imag_b64", "2000000000." + body, nullptr); } },
        { "count 2047",
          [body] (juce::ValueTree& n) { n.setProperty ("real_b64", "2047." + body.dropLastCharacters (1), nullptr); } },
        { "count 4096", [body] (juce::ValueTree& n) { n.setProperty ("real_b64", "4096." + body + body, nullptr); } },
        { "truncated",
          [realText] (juce::ValueTree& n) { n.setProperty ("imag_b64", realText.dropLastCharacters (40), nullptr); } },
        { "bad character",
          [body] (juce::ValueTree& n) {
              // "!" is outside the encoding alphabet.
              n.setProperty ("real_b64", "2048." + body.replaceSection (5, 1, "!"), nullptr);
          } },
        { "standard base64",
          [] (juce::ValueTree& n) {
              // Text from juce::Base64::toBase64 lacks the "count." prefix the reader expects.
              n.setProperty ("real_b64", juce::Base64::toBase64 (juce::String::repeatedString ("A", 2048)), nullptr);
          } },
    };

    for (const auto& c : cases)
    {
        // createCopy gives each case its own deep copy, so the damage never reaches valid.
        auto tree = valid.createCopy();
        auto node = tree.getChildWithName (waveNode);
        c.damage (node);
        EXPECT_EQ (WaveTreeCodec::readInitialWave (tree, waveNode), nullptr) << c.what;
    }
}

TEST (WaveTreeCodec, DamagedPotentialListsAreRefused)
{
    const auto list = makeList();
    juce::ValueTree valid ("POTENTIALS");
    WaveTreeCodec::writePotentials (valid, potentialsNode, &list, 5, nullptr);
    const auto typesText = valid.getChildWithName (potentialsNode)["potType_b64"].toString();

    // Re-encodes the 24 int32 types (96 bytes) with one slot changed, so only that one value is
    // out of range.
    auto withType = [&list] (int slot, std::int32_t type) {
        auto types = list.types;
        types[(size_t) slot] = type;
        return MemoryBase64::encode (types.data(), 96);
    };

    struct Case
    {
        const char* what;
        std::function<void (juce::ValueTree&)> damage;
    };
    // With a count of 5, slots 0 and 4 are both placed, so the out-of-range types 12 and -1 there
    // must cause refusal.
    const Case cases[] = {
        { "no node", [] (juce::ValueTree& n) { n.getParent().removeChild (n, nullptr); } },
        { "no types", [] (juce::ValueTree& n) { n.removeProperty ("potType_b64", nullptr); } },
        { "no positions", [] (juce::ValueTree& n) { n.removeProperty ("potPos_b64", nullptr); } },
        { "empty positions", [] (juce::ValueTree& n) { n.setProperty ("potPos_b64", "", nullptr); } },
        { "count 95",
          [typesText] (juce::ValueTree& n) {
              // Keeps the ".body" but declares 95 bytes instead of 96.
              n.setProperty ("potType_b64", "95" + typesText.fromFirstOccurrenceOf (".", true, false), nullptr);
          } },
        { "truncated",
          [typesText] (juce::ValueTree& n) {
              n.setProperty ("potType_b64", typesText.dropLastCharacters (3), nullptr);
          } },
        { "type 12 placed",
          [withType] (juce::ValueTree& n) { n.setProperty ("potType_b64", withType (4, 12), nullptr); } },
        { "type -1 placed",
          [withType] (juce::ValueTree& n) { n.setProperty ("potType_b64", withType (0, -1), nullptr); } },
    };

    for (const auto& c : cases)
    {
        auto tree = valid.createCopy();
        auto node = tree.getChildWithName (potentialsNode);
        c.damage (node);
        EXPECT_FALSE (WaveTreeCodec::readPotentials (tree, potentialsNode).has_value()) << c.what;
    }
}

TEST (WaveTreeCodec, StoredValuesAreMadeSafe)
{
    auto wave = makeAwkwardWave();
    wave.table (0)[10] = std::numeric_limits<float>::quiet_NaN();
    wave.table (1)[20] = std::numeric_limits<float>::infinity();
    wave.table (1)[21] = -std::numeric_limits<float>::infinity();
    juce::ValueTree waves ("WAVES");
    WaveTreeCodec::writeInitialWave (waves, waveNode, &wave, nullptr);
    const auto read = WaveTreeCodec::readInitialWave (waves, waveNode);
    ASSERT_NE (read, nullptr);
    // Non-finite values read back as 0, while ordinary values such as the leading 1.0 stay intact.
    EXPECT_EQ (read->table (0)[10], 0.0f);
    EXPECT_EQ (read->table (1)[20], 0.0f);
    EXPECT_EQ (read->table (1)[21], 0.0f);
    EXPECT_EQ (read->table (0)[0], 1.0f);

    auto list = makeList();
    // The expectations below map 512 to 0, -1 to 511 and INT_MIN to 0, which matches wrapping into
    // 0..511.
    list.positions[0] = 512;
    list.positions[1] = -1;
    list.positions[2] = -2147483647 - 1;
    // Slot 23's type 99 is ignored while the slot lies beyond the count, and it reads back as 0.
    list.types[23] = 99; // an unused slot
    // A negative count reads as 0 and 30 is clamped to the 24 slots, while 4 stays 4.
    for (const auto& [stored, expected] : { std::pair { -3, 0 }, std::pair { 30, 24 }, std::pair { 4, 4 } })
    {
        juce::ValueTree potentials ("POTENTIALS");
        WaveTreeCodec::writePotentials (potentials, potentialsNode, &list, stored, nullptr);
        const auto readList = WaveTreeCodec::readPotentials (potentials, potentialsNode);
        if (stored == 30)
        {
            // Clamping the count to 24 places slot 23, so its type 99 now makes the whole list
            // invalid.
            EXPECT_FALSE (readList.has_value()) << "slot 23 is placed now and its type is damaged";
            continue;
        }
        ASSERT_TRUE (readList.has_value()) << stored;
        EXPECT_EQ (readList->count, expected);
        EXPECT_EQ (readList->list->positions[0], 0);
        EXPECT_EQ (readList->list->positions[1], 511);
        EXPECT_EQ (readList->list->positions[2], 0);
        EXPECT_EQ (readList->list->types[23], 0);
    }

    // A count stored as text, as XML gives it back, or as no number at all.
    juce::ValueTree potentials ("POTENTIALS");
    const auto intact = makeList();
    WaveTreeCodec::writePotentials (potentials, potentialsNode, &intact, 4, nullptr);
    auto node = potentials.getChildWithName (potentialsNode);
    // The count may come back as text. "7" parses to 7, non-numeric text, NaN and a void var read
    // as 0, and 1e300 is clamped to 24.
    const std::pair<juce::var, int> counts[] = {
        { "7", 7 }, { "none", 0 }, { 1.0e300, 24 }, { std::numeric_limits<double>::quiet_NaN(), 0 }, { juce::var(), 0 }
    };
    for (const auto& [stored, expected] : counts)
    {
        node.setProperty ("numPotentials", stored, nullptr);
        const auto readList = WaveTreeCodec::readPotentials (potentials, potentialsNode);
        ASSERT_TRUE (readList.has_value()) << stored.toString();
        EXPECT_EQ (readList->count, expected) << stored.toString();
    }
}
