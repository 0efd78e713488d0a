#pragma once

#include <juce_core/juce_core.h>

// Stand-ins for the desktop dialog programs (zenity, kdialog), first on PATH for the whole test
// program, so that the program meets them as on a desktop where one is installed. Each answers
// "(null)", as zenity does for a name it cannot carry, and records that it ran: the program's
// boxes are its own and never run one.
namespace DialogProgramStandIns
{
// Writes the stand-ins below the (temporary) home folder and puts them first on PATH; true
// when done. Before any box opens.
bool install();

// What ran, a line per run (its name and arguments); empty while none has.
juce::StringArray runs();

// The answer a stand-in gives, which no file of the tests bears.
extern const juce::String answer;
} // namespace DialogProgramStandIns
