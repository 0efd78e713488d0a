#include "presets/PresetManager.h"
#include "support/DialogProgramStandIns.h"
#include "support/HostErrorHandler.h"
#include "support/XScreen.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <pwd.h>
#include <unistd.h>

namespace
{
// Every JUCE assertion (logged in optimised builds too) fails the running test; one
// outside any test fails the program.
class AssertionsFailTests : public juce::Logger
{
public:
    std::atomic<int> outsideTests { 0 };

private:
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;
        if (! message.startsWith ("JUCE Assertion failure"))
            return;
        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
            ADD_FAILURE() << message;
        else
            ++outsideTests;
    }
};

bool listingOnly (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (juce::String (argv[i]).startsWith ("--gtest_list_tests"))
            return true;
    return false;
}

// The tests write settings and presets below HOME: it must be the temporary folder that
// scripts/in-xvfb.sh made, never the user's own.
bool homeIsTemporary()
{
    const auto* home = std::getenv ("HOME");
    if (home == nullptr || *home == 0)
        return false;
    const juce::File folder (home);
    if (const auto* user = getpwuid (getuid()); user != nullptr && folder == juce::File (user->pw_dir))
        return false;
    return folder.getChildFile (".quorvane-temporary-home").existsAsFile();
}

} // namespace

int main (int argc, char** argv)
{
    // Read before InitGoogleTest, which takes the flags it knows out of argv.
    const bool listing = listingOnly (argc, argv);
    ::testing::InitGoogleTest (&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    if (! homeIsTemporary())
    {
        std::cerr << "HOME is not a temporary test home: run this program through scripts/in-xvfb.sh" << std::endl;
        return 2;
    }
    if (! XScreen::internWindowManagerAtoms())
    {
        std::cerr << "no X display: run this program through scripts/in-xvfb.sh" << std::endl;
        return 2;
    }
    XScreen::parkPointer();
    HostErrorHandler::install();
    // The program meets a desktop where a dialog program is installed, and runs none.
    if (! DialogProgramStandIns::install())
    {
        std::cerr << "could not put the stand-ins for the desktop dialog programs on PATH" << std::endl;
        return 2;
    }

    AssertionsFailTests assertions;
    juce::Logger::setCurrentLogger (&assertions);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        PresetManager::setDefaultLocation (
            home.getChildFile ("Presets"), [] (const juce::String&, const juce::String&) {}, false);
        result = RUN_ALL_TESTS();
    }
    juce::Logger::setCurrentLogger (nullptr);
    if (assertions.outsideTests > 0)
    {
        std::cerr << assertions.outsideTests << " JUCE assertion(s) failed outside the tests" << std::endl;
        return 1;
    }
    return result;
}
