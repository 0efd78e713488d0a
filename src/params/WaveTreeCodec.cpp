/*
 * Converts a source's initial wave and potential list to and from ValueTree child nodes, storing
 * the raw arrays as base64 text through MemoryBase64. Writers create the child on demand and set
 * the scalar properties before any payload, so the node exists even without one. Readers decode
 * into a fresh block and return it only when every decodeExact succeeded. Loaded values are then
 * brought into range: non-finite samples become 0, positions wrap onto the grid and types are
 * checked.
 */
#include "params/WaveTreeCodec.h"

#include "params/MemoryBase64.h"

#include <bit>
#include <cmath>
#include <cstring>

// The stored forms are little-endian and the payloads are copied as they lie in memory.
static_assert (std::endian::native == std::endian::little);

namespace WaveTreeCodec
{
namespace
{
const juce::Identifier versionId ("version");
const juce::Identifier sizeId ("size");
const juce::Identifier realId ("real_b64");
const juce::Identifier imagId ("imag_b64");
const juce::Identifier potsNId ("potsN");
const juce::Identifier numPotentialsId ("numPotentials");
const juce::Identifier positionsId ("potPos_b64");
const juce::Identifier typesId ("potType_b64");

// These are 2048 bytes per table and 96 per slot array, the exact lengths decodeExact requires.
constexpr std::size_t tableBytes = sizeof (float) * Utilities::gridSize;
constexpr std::size_t slotBytes = sizeof (std::int32_t) * Utilities::maxPotentials;

// An integer property that may come back from XML as text or from a host as any
// number; values that are no number at all read as fallback.
int readIntProperty (const juce::ValueTree& node, const juce::Identifier& id, int fallback)
{
    const auto& value = node.getProperty (id);
    if (value.isVoid())
        return fallback;

    // Text is parsed, so "512" from XML matches; other variants convert through double.
    const double d = value.isString() ? value.toString().getDoubleValue() : (double) value;
    if (! std::isfinite (d))
        return fallback;
    // The clamp keeps the cast to int defined for huge values.
    return (int) juce::jlimit (-1.0e9, 1.0e9, d);
}
} // namespace

juce::ValueTree getOrCreateChild (juce::ValueTree& parent, const juce::String& nodeName, juce::UndoManager* undo)
{
    auto child = parent.getChildWithName (nodeName);
    if (! child.isValid())
    {
        child = juce::ValueTree (nodeName);
        parent.appendChild (child, undo);
    }
    return child;
}

void writeInitialWave (juce::ValueTree& parent, const juce::String& nodeName, const Utilities::WFTables* wave,
                       juce::UndoManager* undo)
{
    auto node = getOrCreateChild (parent, nodeName, undo);
    node.setProperty (versionId, 1, undo);
    node.setProperty (sizeId, Utilities::gridSize, undo);

    // In this case, payload properties already on the node are left as they were.
    if (wave == nullptr || wave->numTables < 2)
        return;

    node.setProperty (realId, MemoryBase64::encode (wave->table (0), tableBytes), undo);
    node.setProperty (imagId, MemoryBase64::encode (wave->table (1), tableBytes), undo);
}

std::shared_ptr<const Utilities::WFTables> readInitialWave (const juce::ValueTree& parent, const juce::String& nodeName)
{
    const auto node = parent.getChildWithName (nodeName);
    // A missing size reads as 0 and fails this check too.
    if (! node.isValid() || readIntProperty (node, sizeId, 0) != Utilities::gridSize)
        return nullptr;

    auto wave = std::make_shared<Utilities::WFTables> (2);
    if (! MemoryBase64::decodeExact (node.getProperty (realId).toString(), wave->table (0), tableBytes)
        || ! MemoryBase64::decodeExact (node.getProperty (imagId).toString(), wave->table (1), tableBytes))
        return nullptr;

    // Non-finite samples are zeroed, so the returned block holds only finite values.
    for (auto& v : wave->data)
        if (! std::isfinite (v))
            v = 0.0f;

    return wave;
}

void writePotentials (juce::ValueTree& parent, const juce::String& nodeName, const Utilities::PTables* list,
                      int numPotentials, juce::UndoManager* undo)
{
    auto node = getOrCreateChild (parent, nodeName, undo);
    node.setProperty (versionId, 2, undo);
    node.setProperty (potsNId, Utilities::maxPotentials, undo);
    node.setProperty (numPotentialsId, numPotentials, undo);

    if (list == nullptr)
        return;

    node.setProperty (positionsId, MemoryBase64::encode (list->positions.data(), slotBytes), undo);
    node.setProperty (typesId, MemoryBase64::encode (list->types.data(), slotBytes), undo);
}

std::optional<StoredPotentials> readPotentials (const juce::ValueTree& parent, const juce::String& nodeName)
{
    const auto node = parent.getChildWithName (nodeName);
    // A node written with a null list lacks both payloads and reads as nothing.
    if (! node.isValid() || ! node.hasProperty (positionsId) || ! node.hasProperty (typesId))
        return std::nullopt;

    const int count = juce::jlimit (0, Utilities::maxPotentials, readIntProperty (node, numPotentialsId, 0));

    auto list = std::make_shared<Utilities::PTables>();
    if (! MemoryBase64::decodeExact (node.getProperty (positionsId).toString(), list->positions.data(), slotBytes)
        || ! MemoryBase64::decodeExact (node.getProperty (typesId).toString(), list->types.data(), slotBytes))
        return std::nullopt;

    for (int j = 0; j < Utilities::maxPotentials; ++j)
    {
        auto& position = list->positions[(size_t) j];
        // The double modulo wraps negatives too: -1 becomes 511 and 513 becomes 1.
        position = (std::int32_t) (((std::int64_t) position % Utilities::gridSize + Utilities::gridSize)
                                   % Utilities::gridSize);

        auto& type = list->types[(size_t) j];
        if (type < 0 || type >= Utilities::numPotentialTypes)
        {
            // A bad type in a counted slot rejects the whole node; in an unused slot it is reset
            // to 0.
            if (j < count)
                return std::nullopt;
            type = 0;
        }
    }

    return StoredPotentials { std::move (list), count };
}
} // namespace WaveTreeCodec
