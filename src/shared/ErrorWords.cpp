/*
 * Turns an errno value into a lowercase sentence part for a user notice. Common write failures get
 * fixed wording, and any other value gets the system's strerror text. asSentence capitalises such
 * a part and ends it with a full stop.
 */
#include "shared/ErrorWords.h"

#include <cerrno>
#include <cstring>

juce::String ErrorWords::of (int error)
{
    switch (error)
    {
        case ENOSPC: return "no space left on the device";
        case EDQUOT: return "the disk quota is used up";
        case EFBIG: return "the file would exceed the file-size limit";
        // Both permission errors share one wording.
        case EACCES:
        case EPERM: return "no permission to write there";
        case EROFS: return "the file system is read-only";
        case ELOOP: return "its links lead round in a circle";
        case ENOENT: return "its folder is gone";
        case ENOTDIR: return "a name on its path is not a folder";
        case EISDIR: return "it is a folder";
        case ENAMETOOLONG: return "its name is too long";
        case EIO: return "the device failed to write it";
        default: break;
    }
    // The system's own words, as the middle of a sentence.
    const juce::String words (std::strerror (error));
    // Only the first character is lowered, so "Broken pipe" becomes "broken pipe" to read well
    // after a colon.
    return words.substring (0, 1).toLowerCase() + words.substring (1);
}

juce::String ErrorWords::asSentence (const juce::String& part)
{
    // An empty part gives just ".".
    return part.substring (0, 1).toUpperCase() + part.substring (1) + ".";
}
