// The standalone program's application: the framework's own (the same window, options and
// audio set-up), except that the settings file and every value in it are checked before
// the framework reads them, and the editor tells the user about what was refused.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "processor/PluginProcessor.h"
#include "processor/SavedStateFile.h"
#include "processor/StandaloneStart.h"
#include "shared/ErrorWords.h" // the window copy's reasons for a failed write
#include "shared/FirstFolder.h"
#include "shared/OpenFileBox.h"
#include "shared/WholeFile.h"

#include <csignal>
#include <iostream>

// The framework's window, from a checked copy whose "Load a saved state..." reads the file as
// the program reads a state and whose "Save current state..." writes through the program's own
// writer, from boxes that open only where every name of the path is UTF-8 and stay with the
// window (cmake/StandaloneWindowCopy.cmake).
#include <juce_StandaloneFilterWindow.h>

namespace
{
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        // A write cut by a file-size limit (a shell's `ulimit -f`) fails as on a full disk, and
        // is told so, instead of ending the program and losing the unsaved work.
        std::signal (SIGXFSZ, SIG_IGN);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // The framework's common settings, which would read the same file again, are not
        // opened: the user's settings alone, checked, are what the holder reads.
        auto opened = StandaloneStart::openInHome (options, QuorvaneAudioProcessor::findStateRefusal);
        settings = std::move (opened.settings);

        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings.get(), false, juce::String(), nullptr, juce::Array<juce::StandalonePluginHolder::PluginInOuts>());
        mainWindow->setVisible (true);

        settings->onNotKept = [this] (const juce::String& whyNot) {
            tell (StandaloneStart::notKept (settings->getFile(), whyNot));
        };
        if (opened.notice.has_value())
            tell (*opened.notice);
    }

    void shutdown() override
    {
        mainWindow = nullptr;
        if (settings == nullptr)
            return;
        // No window is left to show it: a write that fails now says why on the standard error,
        // whether or not the editor told it before.
        settings->onNotKept = nullptr;
        if (const auto written = settings->saveIfNeeded(); ! written && settings->tellsFailures())
            std::cerr << StandaloneStart::notKeptAtEnd (settings->getFile(), written.whyNot).message << std::endl;
        settings = nullptr;
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
            quit();
    }

private:
    // In the editor's notice, and where the program was started from a terminal, which keeps it.
    void tell (const StandaloneStart::Notice& notice)
    {
        juce::Logger::writeToLog (notice.title + ": " + notice.message);
        if (mainWindow == nullptr)
            return;
        if (auto* processor = dynamic_cast<QuorvaneAudioProcessor*> (mainWindow->getAudioProcessor()))
            processor->params.presetManager->alert (notice.title, notice.message);
    }

    juce::PropertiesFile::Options options;
    // The checked settings, written back to the settings file unless it is to stay as it is
    // (StandaloneStart).
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
} // namespace

// The standalone target's entry point asks for this (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP).
JUCE_CREATE_APPLICATION_DEFINE (StandaloneApp)
