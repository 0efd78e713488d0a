#pragma once

#include "shared/WholeFile.h"

#include <juce_core/juce_core.h>

// The text of a question before something at a name is replaced. A link there is the user's:
// the question says where it leads and that it stays, the file at its end getting the bytes
// (made, where the link leads to nothing yet). The preset browser's Replace question and the
// file box's overwrite question say it in the same words.
namespace ReplaceQuestion
{
struct Words
{
    // What is at the name, as a sentence without its full stop: "A preset named "Lead"
    // already exists in "Bass"".
    juce::String existing;
    // The name, for a link that leads to nothing: "The name "Lead" in "Bass"".
    juce::String name;
    // The question: "Do you want to replace it?"
    juce::String question;
    // What is written: "the preset".
    juce::String written;
};

// The question about what is at the name, whose rewrite goes to destination; where the link
// leads is shown below shownFrom when it lies there, else as its full path.
juce::String text (const Words& words, const WholeFile::Destination& destination, const juce::File& shownFrom);
} // namespace ReplaceQuestion
