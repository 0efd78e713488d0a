#include "editor/PresetsComponent.h"

#include "editor/RowLayout.h"
#include "presets/PresetManager.h"
#include "shared/ConfirmationBox.h"
#include "shared/Constants.h"
#include "shared/ReplaceQuestion.h"
#include "shared/WholeFile.h"

namespace
{
const juce::String noPresetText { "No Preset Selected" };
const juce::String saveDialogTitle { "Please enter the name of the preset to save" };

// How often the browser looks whether something else replaced the state.
constexpr int followStateIntervalMs = 200;

// Widths and gaps at scale 1.
constexpr int wideGap = 10;
constexpr int wideGapExtra = 5;
constexpr int narrowGap = 5;
constexpr int fileButtonWidth = 60;
constexpr int categoryWidth = 70;
constexpr int presetWidth = 180;
constexpr int stepButtonWidth = 25;

using Constants::scaledSize;

// The name as typed, without the preset extension when it ends with it in any case.
juce::String presetNameOf (const juce::String& typed)
{
    const auto suffix = "." + PresetManager::extension;
    return typed.endsWithIgnoreCase (suffix) ? typed.dropLastCharacters (suffix.length()) : typed;
}

juce::String presetNameOf (const juce::File& chosen)
{
    return presetNameOf (chosen.getFileName());
}

// The Replace question about what is at the preset's name: a preset, or a link the user made.
juce::String replaceQuestion (const juce::String& name, const juce::File& file,
                              const WholeFile::Destination& destination, const juce::File& root)
{
    const auto category = file.getParentDirectory().getFileName().quoted();
    return ReplaceQuestion::text ({ "A preset named " + name.quoted() + " already exists in " + category,
                                    "The name " + name.quoted() + " in " + category, "Do you want to replace it?",
                                    "the preset" },
                                  destination, root);
}

// Over the box and the text inside it, which take the mouse themselves.
void showPointingHand (LCDSelector& selector)
{
    auto& box = selector.getBox();
    box.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    for (auto* child : box.getChildren())
        child->setMouseCursor (juce::MouseCursor::PointingHandCursor);
}
} // namespace

PresetsComponent::PresetsComponent (PresetManager& presetManager) : manager (presetManager)
{
    addAndMakeVisible (label);
    label.setup ("Presets:", Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR, juce::Justification::centredLeft);

    const auto neutral = Constants::NEUTRAL_COLOR.withAlpha (1.0f);
    struct ButtonSetup
    {
        LCDButton& button;
        const char* text;
        const char* help;
        std::function<void()> onClick;
    };
    for (auto& b :
         { ButtonSetup { saveButton, "Save", "Saves the current preset", [this] { save(); } },
           ButtonSetup { prevButton, "<", "Load the previous preset",
                         [this] { showPresetAt (manager.loadPreviousPreset()); } },
           ButtonSetup { nextButton, ">", "Load the next preset", [this] { showPresetAt (manager.loadNextPreset()); } },
           ButtonSetup { deleteButton, "Delete", "Delete the currently selected preset", [this] { askToDelete(); } } })
    {
        addAndMakeVisible (b.button);
        b.button.setup (b.text, b.help, neutral);
        b.button.onClick = b.onClick;
    }

    addAndMakeVisible (categorySelector);
    categorySelector.setup ({}, "Preset category", neutral, false);
    categorySelector.setOnChange ([this] { categoryChanged(); });
    showPointingHand (categorySelector);

    addAndMakeVisible (presetSelector);
    presetSelector.setup ({}, "List of presets in this category", neutral, false);
    presetSelector.setOnChange ([this] { presetChanged(); });
    presetSelector.getBox().setReloadOnSameSelection (true);
    // A list opened shows the folder as it is now.
    for (auto* selector : { &categorySelector, &presetSelector })
        selector->getBox().onBeforePopup = [this] { reloadCategoryAndPresetLists(); };
    presetSelector.getBox().setTextWhenNothingSelected (noPresetText);
    showPointingHand (presetSelector);

    if (manager.getCurrentCategory().isEmpty())
    {
        const auto categories = manager.getAllCategories();
        if (! categories.isEmpty())
            manager.setCurrentCategory (categories.contains (PresetManager::userCategory) ? PresetManager::userCategory
                                                                                          : categories[0]);
    }

    presetCategory = manager.getCurrentCategory();
    reloadCategoryAndPresetLists();
    startTimer (followStateIntervalMs);
}

PresetsComponent::~PresetsComponent()
{
    stopTimer();
    saveBox.reset();
    chooser.reset();

    // A question left open would act on a browser that is gone: it closes as cancelled.
    if (auto* question = openQuestion.getComponent())
        question->exitModalState ((int) ConfirmationAnswer::cancel);
}

void PresetsComponent::resized()
{
    auto row = getLocalBounds();
    label.setBounds (row.removeFromLeft (label.getTrueWidth()));

    const int g1 = scaledSize (wideGap) + scaledSize (wideGapExtra);
    const int g2 = scaledSize (narrowGap);
    layOutRowFromLeft (row, { { g1, saveButton, scaledSize (fileButtonWidth) },
                              { g2, deleteButton, scaledSize (fileButtonWidth) },
                              { g1, categorySelector, scaledSize (categoryWidth) },
                              { g2, presetSelector, scaledSize (presetWidth) },
                              { g1, prevButton, scaledSize (stepButtonWidth) },
                              { g2, nextButton, scaledSize (stepButtonWidth) } });
}

juce::String PresetsComponent::selectedText (LCDSelector& selector)
{
    auto& box = selector.getBox();
    return box.getSelectedItemIndex() >= 0 ? box.getText() : juce::String();
}

bool PresetsComponent::selectText (LCDSelector& selector, const juce::String& text)
{
    auto& box = selector.getBox();
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
        {
            box.setSelectedItemIndex (i, juce::dontSendNotification);
            return true;
        }
    return false;
}

void PresetsComponent::noteShownState()
{
    shownCategory = manager.getCurrentCategory();
    shownPreset = manager.getCurrentPreset();
}

void PresetsComponent::reloadPresetList()
{
    auto& box = presetSelector.getBox();
    box.clear (juce::dontSendNotification);
    box.addItemList (manager.browsePresets(), 1);
    box.setTextWhenNothingSelected (noPresetText);
    box.setSelectedItemIndex (-1, juce::dontSendNotification);
    noteShownState();
}

void PresetsComponent::restoreSelectionFromState()
{
    const auto category = manager.getCurrentCategory();
    const auto preset = manager.getCurrentPreset();
    if (category.isNotEmpty())
        selectText (categorySelector, category);

    reloadPresetList();
    // After a mere category pick the current preset came from another category, where a
    // preset of the same name is a different one.
    if (preset.isNotEmpty() && category == presetCategory)
        selectText (presetSelector, preset);
}

void PresetsComponent::reloadCategoryAndPresetLists()
{
    shownLibraryRevision = manager.getLibraryRevision();
    const auto categories = manager.browseCategories();
    auto& box = categorySelector.getBox();
    box.clear (juce::dontSendNotification);
    box.addItemList (categories, 1);
    if (! selectText (categorySelector, manager.getCurrentCategory()) && ! categories.isEmpty())
        box.setSelectedItemIndex (0, juce::dontSendNotification);

    restoreSelectionFromState();
}

void PresetsComponent::timerCallback()
{
    // A preset load, a host restore or undo, or the default state replaced the state and
    // with it the current category and preset; or the library was set up after the lists
    // were read (on a first start the factory presets arrive after the editor opened).
    if (manager.getCurrentCategory() != shownCategory || manager.getCurrentPreset() != shownPreset
        || manager.getLibraryRevision() != shownLibraryRevision)
    {
        presetCategory = manager.getCurrentCategory();
        reloadCategoryAndPresetLists();
    }
}

void PresetsComponent::showPresetAt (int index)
{
    // A step that loaded nothing (an empty category, an unreadable file) shows what is
    // still loaded.
    if (index < 0)
    {
        restoreSelectionFromState();
        return;
    }

    // The step counted in the folder as it is now, which may hold presets that came after
    // the list was read: the list is read again and shows the loaded preset by its name.
    presetCategory = manager.getCurrentCategory();
    reloadCategoryAndPresetLists();
}

void PresetsComponent::categoryChanged()
{
    const auto category = selectedText (categorySelector);
    if (category.isEmpty())
        return;

    manager.setCurrentCategory (category);
    reloadPresetList();
}

void PresetsComponent::presetChanged()
{
    const auto preset = selectedText (presetSelector);
    if (preset.isEmpty())
        return;

    if (const auto category = selectedText (categorySelector); category.isNotEmpty())
        manager.setCurrentCategory (category);

    // An unreadable file leaves the loaded preset shown, not the one that failed.
    if (manager.loadPreset (preset))
    {
        presetCategory = manager.getCurrentCategory();
        noteShownState();
    }
    else
        restoreSelectionFromState();
}

void PresetsComponent::save()
{
    // The dialog is a window: none without a display to show it on.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;
    // Without a preset folder there is nowhere to save: the manager says why.
    if (! manager.checkLibraryForSaving())
        return;

    auto folder = manager.getCategoryDirectory (manager.getCurrentCategory().isEmpty() ? PresetManager::userCategory
                                                                                       : manager.getCurrentCategory());
    if (folder == juce::File() || ! folder.isDirectory())
        folder = manager.getUserCategoryDirectory();

    const auto pattern = "*." + PresetManager::extension;
    saveBox = std::make_unique<SaveBox> (saveDialogTitle, folder, manager.getRootDirectory(), pattern,
                                         *getTopLevelComponent());
    if (const auto missing = saveBox->getMissingParts(); missing.isNotEmpty())
    {
        // A framework whose browser is built otherwise: its own dialog asks instead.
        juce::Logger::writeToLog ("The save box is not shown, the framework's file browser lacks " + missing
                                  + "; the framework's own dialog asks instead.");
        saveBox.reset();
    }
    if (saveBox != nullptr)
    {
        // A name that could not be saved is refused in the box, which stays open with it.
        saveBox->findRefusal = [this] (const juce::File& shownFolder, const juce::String& typed) {
            return manager.whyNotSaveable (shownFolder, presetNameOf (typed));
        };
        // The box goes before its answer is acted on: a question about replacing a preset
        // is never left over it, nor it under one.
        saveBox->enterModalState (true,
                                  juce::ModalCallbackFunction::create (
                                      [browser = juce::Component::SafePointer<PresetsComponent> (this)] (int result) {
                                          if (browser == nullptr || browser->saveBox == nullptr)
                                              return;
                                          const auto file = browser->saveBox->getChosenFile();
                                          browser->saveBox.reset();
                                          if (result == SaveBox::savedResult)
                                              browser->saveToChosenFile (file);
                                      }),
                                  false);
        return;
    }

    chooser = std::make_unique<juce::FileChooser> (saveDialogTitle, folder, pattern, true);
    // No overwrite warning from the dialog: the name it checks may still lack the
    // extension, so saveToChosenFile asks about the file it really writes.
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                          [this] (const juce::FileChooser& dialog) { saveToChosenFile (dialog.getResult()); });
}

void PresetsComponent::saveToChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto name = presetNameOf (chosen);
    const auto file = PresetManager::presetFileIn (chosen.getParentDirectory(), name);
    // A name the lists could not show, load or delete is refused (and why said) before any
    // question about replacing; so is a name of spaces only, or none.
    if (! manager.acceptsSaveTarget (file))
        return;

    // A link at the name is asked about whether or not it leads to a file.
    const auto destination = WholeFile::destinationOf (file);
    if (! destination.exists && ! destination.throughLink)
    {
        writePreset (file);
        return;
    }

    const auto question = replaceQuestion (name, file, destination, manager.getRootDirectory());
    openQuestion = askForConfirmation ("Replace Preset", question, "Replace", *this,
                                       [browser = juce::Component::SafePointer<PresetsComponent> (this), file] {
                                           if (browser != nullptr)
                                               browser->writePreset (file);
                                       });
}

void PresetsComponent::writePreset (const juce::File& file)
{
    manager.saveUserPreset (file);

    // Only files in a category folder show in the lists.
    if (file.getParentDirectory().getParentDirectory() == manager.getRootDirectory())
        reloadCategoryAndPresetLists();
}

void PresetsComponent::askToDelete()
{
    // The preset the list shows, in the category the list was read from: after a mere
    // category pick nothing is shown and nothing can be deleted.
    const auto name = selectedText (presetSelector);
    if (name.isEmpty())
        return;

    const auto category = manager.getCurrentCategory();
    const auto where = category.isEmpty() ? juce::String() : " in the category " + category.quoted();
    openQuestion = askForConfirmation (
        "Delete Preset", "Are you sure you want to delete this preset?\n\n" + name.quoted() + where, "Delete", *this,
        [browser = juce::Component::SafePointer<PresetsComponent> (this), name, category] {
            if (browser == nullptr)
                return;

            // Something else changed the category while the
            // question was open: the name would meet another file.
            if (browser->manager.getCurrentCategory() == category)
                browser->manager.deletePreset (name);
            browser->reloadCategoryAndPresetLists();
        });
}
