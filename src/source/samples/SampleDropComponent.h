#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ControlLabel;
class SampleStore;

// The small "Load" box of the wave tool: accepts dropped audio files and opens a file chooser
// when clicked, loading the file into the store. Message thread only.
class SampleDropComponent : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    using FileCallback = std::function<void (const juce::File&)>;
    using FailureCallback = std::function<void (const juce::String& why)>;

    SampleDropComponent (SampleStore& store, FileCallback onFileLoaded, ControlLabel& nameLabel, juce::Colour colour);
    ~SampleDropComponent() override;

    // Told why a dropped or chosen file was refused; the loaded sample stays as it was.
    void setOnLoadFailed (FailureCallback callback) { onLoadFailed = std::move (callback); }

    // Shows the current sample's name in the name label.
    void updateLabel();

    // Loads the file into the store and reports the outcome through the callbacks.
    bool loadFile (const juce::File& file);

    static bool hasAcceptedExtension (const juce::File& file);
    static bool hasAcceptedExtension (const juce::String& name);
    // A release of the left button over the box: the framework also reports releases of other
    // buttons and those that end outside the pressed box.
    bool isChooserClick (const juce::MouseEvent& event) const;
    bool isChooserOpen() const noexcept { return chooser != nullptr; }

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void openChooser();

    SampleStore& store;
    FileCallback onFileLoaded;
    FailureCallback onLoadFailed;
    juce::File lastFolder;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::Colour accent;
    ControlLabel& nameLabel;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SampleDropComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleDropComponent)
};
