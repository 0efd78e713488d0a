/*
 * Keeps a source's sample store in step with the samples node of the state tree and with the wave
 * type selector. A file loaded through the drop box is recorded as the source's external path.
 * Changes to the node's path arrive through the tree listener, are posted to the message loop and
 * reload the store, and an empty path falls back to the selector's built-in wave. handledPath
 * marks the recorded path already acted on, so a selector change made while a restored path is
 * pending leaves that path alone.
 */
#include "source/samples/CursorWaveComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "params/SourceUIParams.h"
#include "params/StateTreeIds.h"
#include "shared/Constants.h"
#include "source/SourceStyle.h"
#include "source/pages/PageControls.h"
#include "source/pages/ToolPageLayout.h"
#include "source/samples/SampleStore.h"
#include "widgets/ControlSizes.h"
#include "widgets/HelpLineNotices.h"

CursorWaveComponent::CursorWaveComponent (Params& p, juce::uint8 source, SampleStore& sampleStore)
    : params (p),
      sourceIndex (source),
      store (sampleStore),
      dropBox (
          sampleStore,
          [this] (const juce::File& file) {
              // Set before the path is written, so that the selector treats this path as already
              // handled and a later type change replaces it.
              handledPath = file.getFullPathName();
              params.setExternalSamplePath (sourceIndex, file);
          },
          sampleNameLabel, SourceStyle::accent (source))
{
    auto& apvts = params.apvts;
    const auto& ui = params.synthParams.sources[source == 0 ? 0 : 1].uiParams;
    const auto accent = SourceStyle::accent (source).withAlpha (1.0f);

    dropBox.setOnLoadFailed ([this] (const juce::String& why) { report (why); });

    addAndMakeVisible (waveSelector);
    waveSelector.setup (SourceUIParams::WaveFileValues, "(Wave Type) Type of waveform to add into the simulation",
                        accent, true);
    waveSelector.linkAndAttach (apvts, parameterIdOf (ui.waveFile_));
    waveSelector.setOnChange ([this] {
        // A restored state sets the selector and the recorded path together: a path that has
        // not been acted on yet is that state's own, and its reload is on its way.
        if (params.getExternalSamplePath (sourceIndex) != handledPath)
            return;
        // Cleared together with the recorded path, so the two stay equal.
        handledPath.clear();
        params.clearExternalSamplePath (sourceIndex);
        loadInternalSelected();
    });

    const auto setUpBox = [&] (ControlLabel& label, const juce::String& caption, LCDBox<float>& box,
                               const juce::RangedAudioParameter* parameter, const juce::String& help) {
        PageControls::addLcdCaption (*this, label, caption, true);
        PageControls::addLcdBox (*this, box, true, apvts, parameter, {}, help, accent);
    };
    setUpBox (widthLabel, "Width:", widthBox, ui.widthWave_, "(Width) Width of the wave to add");
    setUpBox (imagLabel, "Imag:", iPhaseBox, ui.iPhaseWave_,
              "(i-Phase) Imaginary plane phase rotation of the wave to add. Will affect direction");

    addAndMakeVisible (dropBox);
    // Binding posts a reload of the node's path. When the node is missing, the path Params holds
    // is reloaded instead, so one reload is queued either way.
    bindSampleNode();
    if (! sampleNode.isValid())
        postReload (params.getExternalSamplePath (sourceIndex));

    addAndMakeVisible (sampleNameLabel);
    sampleNameLabel.setup ("None", Constants::LCD_VALUE_FONT, accent, juce::Justification::centred);
}

CursorWaveComponent::~CursorWaveComponent()
{
    // Both listeners are removed, because bindSampleNode registers on the state tree as well as on
    // the node.
    params.apvts.state.removeListener (this);
    sampleNode.removeListener (this);
}

void CursorWaveComponent::report (const juce::String& message)
{
    if (onMessage)
        onMessage (message);
    HelpLineNotices::post (*this, message);
}

void CursorWaveComponent::bindSampleNode()
{
    if (sampleNode.isValid())
        sampleNode.removeListener (this);
    sampleNode = {};
    // The listener goes on the state's own tree object: only that one hears a redirection.
    params.apvts.state.addListener (this);
    const auto node = params.apvts.state.getChildWithName (StateTreeIds::samples)
                          .getChildWithName (StateTreeIds::sampleNodes[sourceIndex == 0 ? 0 : 1]);
    if (! node.isValid())
        return;
    sampleNode = node;
    sampleNode.addListener (this);
    // A node without the path property yields an empty string, which reload answers with the
    // selected built-in wave.
    postReload (sampleNode[StateTreeIds::samplePath].toString());
}

void CursorWaveComponent::postReload (const juce::String& path)
{
    juce::WeakReference<CursorWaveComponent> self (this);
    // Runs later on the message loop, so the reload happens after the current tree change has
    // finished. The weak reference drops the call if the page was deleted in the meantime.
    juce::MessageManager::callAsync ([self, path] {
        if (self != nullptr)
            self->reload (path);
    });
}

void CursorWaveComponent::reload (const juce::String& path)
{
    // Recorded before loading, even when loading then fails, so the selector sees this path as
    // acted on.
    handledPath = path;
    if (path.isEmpty())
    {
        loadInternalSelected();
        return;
    }
    // A recorded file that is missing or unreadable keeps its entry (the disk may come back)
    // and the previous sample; the reload itself never writes the tree.
    const juce::File file (path);
    // The page's own drop and both reports of one change (root and node) ask again for the
    // file just loaded: an unchanged file is not decoded twice.
    const auto current = store.getCurrentSample();
    // Example: after a drop, the node's change posts a reload of the same path. The store already
    // holds that file with the same modification time, so only the label is refreshed.
    if (current != nullptr && ! current->fromMemory && current->file == file
        && current->modified == file.getLastModificationTime())
    {
        dropBox.updateLabel();
        return;
    }
    if (store.loadFromFile (file))
        dropBox.updateLabel();
    else
        report (store.getLastError());
}

void CursorWaveComponent::loadInternalSelected()
{
    const auto id = waveSelector.getBox().getSelectedId();
    // Ids are 1-based, with 0 meaning no selection: id 3 loads WaveFileValues[2], and an
    // out-of-range id loads nothing.
    if (id <= 0 || id > SourceUIParams::WaveFileValues.size())
        return;
    if (store.loadBuiltIn (SourceUIParams::WaveFileValues[id - 1]))
        dropBox.updateLabel();
}

void CursorWaveComponent::valueTreeRedirected (juce::ValueTree& tree)
{
    // Only a redirection of the state object itself means the old samples node may be stale and
    // must be bound again.
    if (tree == params.apvts.state)
        bindSampleNode();
}

void CursorWaveComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (sampleNode.isValid() && tree == sampleNode && property == StateTreeIds::samplePath)
        postReload (tree[property].toString());
}

void CursorWaveComponent::resized()
{
    using namespace Constants;
    const int width = getWidth();
    const auto rows = ToolPageLayout::rowsOf (getHeight());

    ToolPageLayout::placeBoxRow (width, rows, dropBox, SourceStyle::fraction (0.015f, width), widthLabel, widthBox,
                                 imagLabel, iPhaseBox);

    const int selectorWidth = ControlSizes::scaled (80.0f);
    // Centred horizontally and within the second row: if the scaled width is 80, a width of 300
    // puts the selector at x 110. The name label gets the same bounds and lies over the selector.
    const juce::Rectangle<int> selector ((width - selectorWidth) / 2, rows.y2 + (rows.h2 - LCD_BOX_HEIGHT) / 2,
                                         selectorWidth, LCD_BOX_HEIGHT);
    waveSelector.setBounds (selector);
    sampleNameLabel.setBounds (selector);
}
