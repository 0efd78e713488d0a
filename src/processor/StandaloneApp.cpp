// The standalone program's application: the framework's own (the same window, options and
// audio set-up), except that the settings file and the saved state in it are checked
// before the framework reads them, and the editor tells the user about what was refused.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "processor/PluginProcessor.h"
#include "processor/StandaloneStart.h"

namespace
{
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        appProperties.setStorageParameters (options);
        settingsFile = options.getDefaultFile();
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Before the framework opens the file, which it does on the first request.
        std::vector<PresetManager::Warning> refused;
        if (auto warning = StandaloneStart::checkSettingsFile (settingsFile))
            refused.push_back (*warning);
        auto* settings = appProperties.getUserSettings();
        if (auto warning = StandaloneStart::checkSavedState (*settings, settingsFile))
            refused.push_back (*warning);

        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), settings,
            false, juce::String(), nullptr, juce::Array<juce::StandalonePluginHolder::PluginInOuts>());
        mainWindow->setVisible (true);

        if (auto* processor = dynamic_cast<QuorvaneAudioProcessor*> (mainWindow->getAudioProcessor()))
            for (const auto& warning : refused)
                processor->params.presetManager->alert (warning.title, warning.message);
    }

    void shutdown() override
    {
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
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
    juce::ApplicationProperties appProperties;
    juce::File settingsFile;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
} // namespace

// The standalone target's entry point asks for this (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP).
JUCE_CREATE_APPLICATION_DEFINE (StandaloneApp)
