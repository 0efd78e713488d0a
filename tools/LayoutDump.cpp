// Prints every host parameter in host order as "<id>\t<default plain value>", one a line,
// for tools/make_init_state.py. The default state lists every parameter, so it is built
// from the layout itself rather than from a copy of it.

#include "processor/PluginProcessor.h"

#include <cstdio>
#include <memory>

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    for (auto* parameter : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            std::printf ("%s\t%.9g\n", ranged->getParameterID().toRawUTF8(),
                         (double) ranged->convertFrom0to1 (ranged->getDefaultValue()));
    return 0;
}
