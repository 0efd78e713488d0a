#include "ValueControlsDriver.h"

#include <gtest/gtest.h>

// The atoms go first: JUCE looks them up once, when it opens the display.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    gui::internWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    Constants::initialiseFonts();
    return RUN_ALL_TESTS();
}
