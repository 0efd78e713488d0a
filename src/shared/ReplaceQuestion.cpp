/*
 * Picks one of three wordings of the replace question. The plain one is used when the destination
 * was not reached through a link or names no file; otherwise the wording names where the link
 * leads, and it differs by whether a file exists there.
 */
#include "shared/ReplaceQuestion.h"

juce::String ReplaceQuestion::text (const Words& words, const WholeFile::Destination& destination,
                                    const juce::File& shownFrom)
{
    if (! destination.throughLink || destination.file == juce::File())
        return words.existing + ".\n\n" + words.question;

    const auto& target = destination.file;
    // With shownFrom /p and a target of /p/Bass/Lead, the question shows "Bass/Lead"; a target
    // outside /p is shown by its full path.
    const auto where = (target.isAChildOf (shownFrom) ? target.getRelativePathFrom (shownFrom)
                                                      : target.getFullPathName())
                           .quoted();
    if (destination.exists)
        return words.existing + ": a link to " + where + ".\n\n" + words.question
               + " The link stays, and the file it leads to gets " + words.written + ".";
    return words.name + " is taken by a link to " + where + ", where there is no file.\n\n" + words.question
           + " The link stays, and " + words.written + " is written where it leads.";
}
