#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <set>

// The factory presets of an archive, installed into the preset root. Several instances and
// processes may install at once into one root (hosts and plug-in scans starting together on
// a new machine): every file arrives whole under its own name (see WholeFile), one writer's
// file stays when another's arrives first, and the marker follows only once every file is
// whole. A preset left empty or cut short by an older version is mended at the next start;
// a preset the user saved over a factory one stays as the user saved it.
class FactoryLibrary
{
public:
    static const juce::String markerName;
    static const juce::String version;
    // Temporary files that waited this long belong to no writer at work any more.
    static const juce::RelativeTime staleAfter;

    // isInsideRoot says whether a path stays inside the root once resolved; presetType is the
    // root element of a preset file.
    FactoryLibrary (const juce::File& root, std::function<bool (const juce::File&)> isInsideRoot,
                    const juce::String& presetType);

    // Installs what the archive has and the root lacks: without the marker (or with an old
    // one) every missing file; with it only what is damaged, since the user may have deleted
    // presets. Returns true when the marker says the current library is installed.
    bool install (const void* zipData, std::size_t zipSize) const;

private:
    // The marker's text without surrounding white space; empty when it is no small regular file.
    juce::String readMarker() const;
    // Whether a file of the wrong size is the user's own preset rather than a damaged copy.
    bool holdsAPreset (const juce::File& file) const;
    // Deletes, directly in folder, the temporary files that writers killed half way left there,
    // ours and those of earlier versions (formerNames), once no writer can be at work on them.
    void removeLeftovers (const juce::File& folder, const std::set<juce::String>& formerNames) const;

    const juce::File root;
    const std::function<bool (const juce::File&)> isInsideRoot;
    const juce::String presetType;
};
