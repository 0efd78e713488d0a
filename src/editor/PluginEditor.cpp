#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "shared/Constants.h"

QuorvaneAudioProcessorEditor::QuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& audioProcessor)
    : juce::AudioProcessorEditor (audioProcessor), params (audioProcessor.params)
{
    Constants::initialiseFonts();
    addChildComponent (warningNotice);
    setSize (BASE_WIDTH, BASE_HEIGHT);
    showKeptWarnings();
    startTimerHz (15);
}

QuorvaneAudioProcessorEditor::~QuorvaneAudioProcessorEditor()
{
    stopTimer();
    params.setEditorVisibility (false);
}

void QuorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff10141a));
}

void QuorvaneAudioProcessorEditor::resized()
{
    warningNotice.setBounds (getLocalBounds().withSizeKeepingCentre (juce::jmin (480, getWidth()), juce::jmin (190, getHeight())));
}

void QuorvaneAudioProcessorEditor::showKeptWarnings()
{
    if (auto warnings = params.presetManager->takeWarnings(); ! warnings.empty())
        warningNotice.add (warnings);
}

void QuorvaneAudioProcessorEditor::visibilityChanged()
{
    // Showing also depends on the parents, which settle after this call.
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<QuorvaneAudioProcessorEditor> (this)]
                                     {
                                         if (editor != nullptr)
                                             editor->reportVisibility();
                                     });
}

void QuorvaneAudioProcessorEditor::timerCallback()
{
    reportVisibility();
    showKeptWarnings();
}

void QuorvaneAudioProcessorEditor::reportVisibility()
{
    const bool showing = isShowing();
    if (showing == reportedShowing)
        return;

    reportedShowing = showing;
    params.setEditorVisibility (showing);
}
