#include "source/samples/SampleDropComponent.h"

#include "shared/Constants.h"
#include "shared/FirstFolder.h"
#include "shared/OpenFileBox.h"
#include "shared/UndecodableNames.h"
#include "source/samples/SampleStore.h"
#include "widgets/ControlLabel.h"
#include "widgets/LcdPainting.h"

#include <optional>

namespace
{
const juce::String chooserPatterns ("*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg");
constexpr float barThickness = 1.25f;
constexpr float armFraction = 0.26f;
constexpr float minArm = 2.0f;
constexpr int maxTextLines = 2;

// A dropped entry: the file it names, or why there is none, with the path as the user is shown
// it. The framework's drop code hands on a file whose name is not strict UTF-8 as the "file:"
// URI it came as (cmake/JuceFileBrowserCopy.cmake), since decoding it would name another file.
struct DroppedEntry
{
    juce::String shownPath;
    std::optional<juce::File> file;
    juce::String whyNot;
};

DroppedEntry readDropped (const juce::String& entry)
{
    if (const auto bytes = UndecodableNames::pathOfFileUri (entry))
    {
        if (const auto path = UndecodableNames::toString (bytes->data(), bytes->size()))
            return { *path, juce::File (*path), {} };
        const auto shownPath = UndecodableNames::shown (bytes->data(), bytes->size());
        return { shownPath, std::nullopt, shownPath.quoted() + " is not UTF-8: rename it in UTF-8 to load it" };
    }
    if (! juce::File::isAbsolutePath (entry))
        return { entry, std::nullopt, entry.quoted() + " is not a full path" };
    return { entry, juce::File (entry), {} };
}
} // namespace

SampleDropComponent::SampleDropComponent (SampleStore& storeToUse, FileCallback onFileLoadedToUse,
                                          ControlLabel& nameLabelToUse, juce::Colour colour)
    : store (storeToUse),
      onFileLoaded (std::move (onFileLoadedToUse)),
      accent (colour.withAlpha (1.0f)),
      nameLabel (nameLabelToUse)
{
    setInterceptsMouseClicks (true, true);
}

SampleDropComponent::~SampleDropComponent() = default;

bool SampleDropComponent::hasAcceptedExtension (const juce::File& file)
{
    return hasAcceptedExtension (file.getFileName());
}

bool SampleDropComponent::hasAcceptedExtension (const juce::String& name)
{
    return name.containsChar ('.')
           && SampleStore::acceptedExtensions().contains (name.fromLastOccurrenceOf (".", false, false), true);
}

void SampleDropComponent::updateLabel()
{
    if (const auto sample = store.getCurrentSample())
    {
        nameLabel.setText (sample->name, juce::dontSendNotification);
        nameLabel.repaint();
    }
}

bool SampleDropComponent::loadFile (const juce::File& file)
{
    if (! store.loadFromFile (file))
    {
        if (onLoadFailed)
            onLoadFailed (store.getLastError());
        return false;
    }
    if (onFileLoaded)
        onFileLoaded (file);
    updateLabel();
    return true;
}

bool SampleDropComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& entry : files)
        if (hasAcceptedExtension (readDropped (entry).shownPath))
            return true;
    return false;
}

void SampleDropComponent::filesDropped (const juce::StringArray& files, int, int)
{
    for (const auto& entry : files)
    {
        const auto dropped = readDropped (entry);
        if (! hasAcceptedExtension (dropped.shownPath))
            continue;
        if (dropped.file.has_value())
            loadFile (*dropped.file);
        else if (onLoadFailed)
            onLoadFailed (dropped.whyNot);
        return;
    }
}

bool SampleDropComponent::isChooserClick (const juce::MouseEvent& event) const
{
    return event.mods.isLeftButtonDown()
           && getLocalBounds().toFloat().contains (getLocalPoint (event.eventComponent, event.position));
}

void SampleDropComponent::mouseUp (const juce::MouseEvent& event)
{
    if (isChooserClick (event))
        openChooser();
}

void SampleDropComponent::openChooser()
{
    // Without a display there is nothing to show a dialog on.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    const auto folder = lastFolder.isDirectory() ? lastFolder : FirstFolder::home();
    chooser = std::make_unique<juce::FileChooser> ("Choose an audio file", folder, chooserPatterns, true);
    juce::WeakReference<SampleDropComponent> self (this);
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    OpenFileBox::launch (*chooser, flags, this, [self] (const juce::FileChooser& finished) {
        if (self == nullptr)
            return;
        const auto result = finished.getResult();
        // The chooser is destroyed once this call no longer uses it, unless a newer one took its place.
        juce::MessageManager::callAsync ([self, done = &finished] {
            if (self != nullptr && self->chooser.get() == done)
                self->chooser.reset();
        });
        // Nothing chosen: cancelled. Whatever else was chosen is loaded or refused with the
        // reason (a name typed for a file that is not there, say).
        if (result == juce::File())
            return;
        if (result.getParentDirectory().isDirectory())
            self->lastFolder = result.getParentDirectory();
        self->loadFile (result);
    });
}

void SampleDropComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    if (bounds.getWidth() > 2.0f && bounds.getHeight() > 2.0f)
    {
        const auto inner = bounds.reduced (1.0f);
        const auto arm = std::max (armFraction * std::min (inner.getWidth(), inner.getHeight()), minArm);
        g.setColour (accent);
        drawCornerBrackets (g, inner, barThickness, arm);
    }
    g.setFont (Constants::LCD_VALUE_FONT);
    g.drawFittedText ("Load", getLocalBounds(), juce::Justification::centred, maxTextLines);
}
