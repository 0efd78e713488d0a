#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <set>

// The factory presets of an archive, installed into the preset root. Several instances and
// processes may install at once into one root (hosts and plug-in scans starting together on
// a new machine): every file arrives whole under its own name (see WholeFile), one writer's
// file stays when another's arrives first, and the marker follows only once every file is
// whole. A preset left empty or cut short by an older version (a beginning of the archive's
// entry) is mended at the next start; anything else at a preset's place is the user's (a
// preset saved over a factory one, a hand edit, a link, a folder, a FIFO) and stays as it is,
// and the library counts as whole without it.
class FactoryLibrary
{
public:
    static const juce::String markerName;
    static const juce::String version;
    // Temporary files that waited this long belong to no writer at work any more.
    static const juce::RelativeTime staleAfter;

    // isInsideRoot says whether a path stays inside the root once resolved.
    FactoryLibrary (const juce::File& root, std::function<bool (const juce::File&)> isInsideRoot);

    // Installs what the archive has and the root lacks: without the marker (or with an old
    // one) every missing file, then the marker unless something failed that the next start may
    // not meet; with it only what is cut short, since the user may have deleted presets.
    // Returns true when the marker says the current library is installed.
    bool install (const void* zipData, std::size_t zipSize) const;

private:
    // The marker's text without surrounding white space; empty when it is no small regular file.
    juce::String readMarker() const;
    // Whether the file holds a strict beginning of the entry's bytes (nothing at all
    // included): a copy cut short rather than a file of the user's.
    static bool isCutShortCopy (const juce::File& file, const juce::MemoryBlock& entry);
    // Deletes, directly in folder, the temporary files that writers killed half way left there,
    // ours and those of earlier versions (formerNames), once no writer can be at work on them.
    void removeLeftovers (const juce::File& folder, const std::set<juce::String>& formerNames) const;

    const juce::File root;
    const std::function<bool (const juce::File&)> isInsideRoot;
};
