/*
 * Collects in memory the default state and each factory preset embedded in the binary, so that
 * tests can feed every shipped document to the XML readers.
 */
#pragma once

#include "presets/PresetManager.h"

#include <juce_core/juce_core.h>

#include <BinaryData.h>

#include <vector>

// The XML the program ships: the default state and every factory preset, by name.
struct TrustedXmlDocument
{
    juce::String name;
    juce::MemoryBlock bytes;
};

inline std::vector<TrustedXmlDocument> trustedXmlDocuments()
{
    std::vector<TrustedXmlDocument> documents;
    documents.push_back ({ "Init.xml", juce::MemoryBlock (BinaryData::Init_xml, (size_t) BinaryData::Init_xmlSize) });

    // The false argument makes the stream read the embedded bytes in place instead of copying
    // them.
    juce::MemoryInputStream archiveStream (BinaryData::FactoryPresets_zip, (size_t) BinaryData::FactoryPresets_zipSize,
                                           false);
    juce::ZipFile archive (archiveStream);
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto& name = archive.getEntry (i)->filename;
        // Entries without the preset extension, such as folders or other files, are skipped.
        if (! name.endsWith (PresetManager::extension))
            continue;
        std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (i));
        TrustedXmlDocument document { name, {} };
        in->readIntoMemoryBlock (document.bytes);
        documents.push_back (std::move (document));
    }
    return documents;
}
