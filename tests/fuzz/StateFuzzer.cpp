#include "FuzzSetUp.h"
#include "TrustedXml.h"
#include "WrappedState.h"
#include "XmlReadBack.h"

#include "params/MemoryBase64.h"
#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"
#include "shared/UntrustedTree.h"
#include "shared/UntrustedXml.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace juce
{
// The framework's own step of its message loop (juce_events): delivers one posted message,
// or returns false when none is waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// libFuzzer's entry: any bytes the whole way a host state goes, to the restored state and
// back. Each input is one of three things, by its first bytes:
// - the framework's binary state wrapper (its magic number first): a host's blob;
// - a digit first: the text an LV2 host keeps (the blob in the memory-block text form);
// - anything else: XML text, which goes through the reader's own read-back check and then,
//   wrapped as a blob, the same way as a host's.
// Whatever is refused must come with a reason and change nothing; whatever is taken is saved,
// and what is saved must be taken again and save to the same bytes. A fault stops the run
// with the input saved.
namespace
{
constexpr std::uint8_t stateMagic[] { 0x56, 0x43, 0x32, 0x21 };

using FuzzSetUp::fault;

// One instance for the whole run, as a host keeps one.
struct Rig
{

    std::vector<PresetManager::Warning> takeWarnings() { return processor->params.presetManager->takeWarnings(); }

    juce::MemoryBlock saved()
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    // Delivers what the hub posted, as the program's message loop would.
    static void deliverPostedCalls()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {}
    }

    const FuzzSetUp::Home home;
    const std::unique_ptr<QuorvaneAudioProcessor> processor = std::make_unique<QuorvaneAudioProcessor>();
};

Rig& rig()
{
    static Rig instance;
    return instance;
}

// The state was taken: what it saves now must be taken again and save to the same bytes.
void checkSavedStateReadsBack()
{
    auto& r = rig();
    const auto first = r.saved();
    r.processor->setStateInformation (first.getData(), (int) first.getSize());
    Rig::deliverPostedCalls();
    if (const auto warnings = r.takeWarnings(); ! warnings.empty())
        fault ("the saved state is refused (" + warnings.front().message + "):\n" + first.toString());
    const auto second = r.saved();
    if (second != first)
        fault ("the saved state saves otherwise when it is restored:\n" + first.toString() + "\n---\n"
               + second.toString());
}

// Restores a state the given way: either it replaces the state, or it is refused with a
// reason and leaves the state as it was (no state at all says nothing). Returns the refusal.
template <typename Restore>
juce::String restoreAndCheck (Restore&& restore)
{
    auto& r = rig();
    r.takeWarnings();
    const auto before = r.processor->params.apvts.state;
    restore();
    Rig::deliverPostedCalls();
    const auto warnings = r.takeWarnings();
    const bool replaced = r.processor->params.apvts.state != before;

    if (! warnings.empty())
    {
        if (replaced || warnings.size() > 1)
            fault ("a refused state changed the state or was reported more than once");
        if (! warnings.front().message.startsWith ("The saved state could not be read: it"))
            fault ("a refused state is reported without a reason: " + warnings.front().message);
        return warnings.front().message;
    }
    if (replaced)
        checkSavedStateReadsBack();
    return {};
}

void runText (const char* text, std::size_t length)
{
    auto& r = rig();
    juce::MemoryBlock blob;
    // The NULs a host may keep after the text are no part of it.
    auto withoutNuls = length;
    while (withoutNuls > 0 && text[withoutNuls - 1] == '\0')
        --withoutNuls;
    const auto decoded = MemoryBase64::decode (text, withoutNuls, StateBlob::maxBytes, blob);
    const auto refusal = restoreAndCheck ([&] { r.processor->setStateFromText (text, length); });
    // The decoder's refusal is the one reported.
    if (decoded.failed() && withoutNuls > 0 && ! refusal.contains (decoded.getErrorMessage()))
        fault ("a refused text is not reported with the decoder's reason (" + decoded.getErrorMessage() + ")");
}

void runBlob (const juce::MemoryBlock& blob)
{
    restoreAndCheck ([&] { rig().processor->setStateInformation (blob.getData(), (int) blob.getSize()); });
}

// The default state and each factory preset, the states a host would keep for them (the blob
// and an LV2 host's text of it) and the largest of each, as seeds written into the folder named
// by QUORVANE_FUZZ_SEED_DIR, when it is set.
void writeStateSeeds (const juce::File& folder)
{
    auto& r = rig();
    for (const auto& document : trustedXmlDocuments())
        folder.getChildFile (juce::File::createLegalFileName (document.name))
            .replaceWithData (document.bytes.getData(), document.bytes.getSize());

    int written = 0;
    const auto write = [&] {
        const auto blob = r.saved();
        const auto name = "state-" + juce::String (written++);
        folder.getChildFile (name + ".bin").replaceWithData (blob.getData(), blob.getSize());
        folder.getChildFile (name + ".txt").replaceWithText (blob.toBase64Encoding());
    };
    write();

    // At the caps: the largest state as XML of the reader's cap, as a host's blob of it (the
    // largest blob read) and as an LV2 host's text of that blob (the longest text read).
    const auto largest = FuzzSetUp::largestStateText();
    const auto largestBlob = wrappedState (largest);
    if (const auto refusal = QuorvaneAudioProcessor::findStateRefusal (largestBlob.getData(),
                                                                       (int) largestBlob.getSize());
        refusal.isNotEmpty())
        fault ("the largest state is refused: " + refusal);
    folder.getChildFile ("cap-state.xml").replaceWithData (largest.data(), largest.size());
    folder.getChildFile ("cap-state.bin").replaceWithData (largestBlob.getData(), largestBlob.getSize());
    folder.getChildFile ("cap-state.txt").replaceWithText (largestBlob.toBase64Encoding());

    for (const auto& document : trustedXmlDocuments())
    {
        const auto read = UntrustedXml::parse (document.bytes.getData(), document.bytes.getSize(),
                                               UntrustedXml::Text::dropped);
        if (read.xml == nullptr)
            fault (document.name + " is refused: " + read.error);
        r.processor->params.loadState (UntrustedTree::fromXml (*read.xml).tree);
        Rig::deliverPostedCalls();
        write();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    rig();
    if (const auto* seedDir = std::getenv ("QUORVANE_FUZZ_SEED_DIR"))
        writeStateSeeds (juce::File (juce::String::fromUTF8 (seedDir)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size >= sizeof (stateMagic) && std::memcmp (data, stateMagic, sizeof (stateMagic)) == 0)
        runBlob (juce::MemoryBlock (data, size));
    else if (size > 0 && data[0] >= '0' && data[0] <= '9')
        runText (reinterpret_cast<const char*> (data), size);
    else
    {
        if (const auto fault = XmlReadBack::check (data, size); fault.isNotEmpty())
            ::fault (fault);
        runBlob (wrappedState (std::string (reinterpret_cast<const char*> (data), size)));
    }
    return 0;
}
