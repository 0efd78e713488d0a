// Prints every host parameter in host order as "<id>\t<default plain value>", one a line,
// for tools/make_init_state.py. The default state lists every parameter, so it is built
// from the layout itself rather than from a copy of it.
// With --destinations: every modulation destination as "<stored number>\t<name>", for the
// factory preset tools, which check their numbering against it.

#include "params/ModulationTypes.h"
#include "processor/PluginProcessor.h"
#include "shared/ValueLists.h"

#include <cstdio>
#include <cstring>
#include <memory>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    if (argc > 1 && std::strcmp (argv[1], "--destinations") == 0)
    {
        for (int d = 0; d < numDestinations; ++d)
            std::printf ("%d\t%s\n", d, Constants::DestinationTypeValues[d].toRawUTF8());
        return 0;
    }

    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    for (auto* parameter : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            std::printf ("%s\t%.9g\n", ranged->getParameterID().toRawUTF8(),
                         (double) ranged->convertFrom0to1 (ranged->getDefaultValue()));
    return 0;
}
