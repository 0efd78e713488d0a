#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/FallbackFontsLook.h"
#include "editor/SaveBox.h"
#include "shared/ClockedTimer.h"
#include "widgets/ControlLabel.h"
#include "widgets/LCDButton.h"
#include "widgets/LCDSelector.h"

#include <memory>

class PresetManager;

// The preset browser of the header: category and preset lists, "<" and ">" through the
// category, "Save" and "Delete". A front end of the preset manager, which holds the truth:
// the lists are read from it, and the shown category and preset follow its current ones,
// also when something else replaced the state (a host restore or undo, the default state).
// Nothing is lost by accident: a save over an existing preset and every delete ask first,
// and only their confirm buttons act. Each row names one file, which it loads and deletes;
// names a folder holds that no row can stand for (not UTF-8, or not loadable) are left out,
// and the user is told once, when a list is read, which folder holds how many and why.
class PresetsComponent : public juce::Component, private ClockedTimer
{
public:
    explicit PresetsComponent (PresetManager& presetManager);
    ~PresetsComponent() override;

    void resized() override;

    // Refills the preset list from the current category, with nothing selected.
    void reloadPresetList();
    // Selects the manager's current category and preset.
    void restoreSelectionFromState();
    // Refills both lists and selects the manager's current category and preset.
    void reloadCategoryAndPresetLists();

    // Where the save dialog's answer goes: saves the state as a preset in the chosen file,
    // with the preset extension added unless the name has it. An existing file, or a link at
    // the name (which stays, the file it leads to getting the preset), is replaced only after
    // the user confirmed it. The manager refuses files outside its folder, links leading out
    // of it included, and tells the user why.
    void saveToChosenFile (const juce::File& chosen);

    LCDSelector& getCategorySelector() noexcept { return categorySelector; }
    LCDSelector& getPresetSelector() noexcept { return presetSelector; }
    LCDButton& getSaveButton() noexcept { return saveButton; }
    LCDButton& getDeleteButton() noexcept { return deleteButton; }
    LCDButton& getPreviousButton() noexcept { return prevButton; }
    LCDButton& getNextButton() noexcept { return nextButton; }
    const ControlLabel& getCaption() const noexcept { return label; }

    // The question on screen (delete or replace), or null.
    juce::AlertWindow* getOpenQuestion() const noexcept { return openQuestion.getComponent(); }
    // The save box on screen, or null (also while the framework's own dialog asks instead).
    SaveBox* getOpenSaveBox() const noexcept { return saveBox.get(); }

private:
    void timerCallback() override;

    void save();
    void showPresetAt (int index);
    void askToDelete();
    void categoryChanged();
    void presetChanged();
    void writePreset (const juce::File& file);

    // The manager's current category and preset as the lists show them now.
    void noteShownState();

    static juce::String selectedText (LCDSelector& selector);
    static bool selectText (LCDSelector& selector, const juce::String& text);

    PresetManager& manager;
    // The save dialog and the questions are the framework's windows: their fonts fall back
    // too, so that names in any script show there.
    juce::SharedResourcePointer<FallbackFontsLook> frameworkFonts;

    ControlLabel label;
    LCDButton saveButton;
    LCDButton deleteButton;
    LCDButton prevButton;
    LCDButton nextButton;
    LCDSelector categorySelector;
    LCDSelector presetSelector;

    juce::String shownCategory;
    juce::String shownPreset;
    // The category the current preset was loaded from; a category pick changes the
    // manager's current category but not this.
    juce::String presetCategory;
    // The manager's library revision the lists were read at.
    int shownLibraryRevision = -1;
    juce::Component::SafePointer<juce::AlertWindow> openQuestion;

    // Last, so that they go first: their destruction ends an open dialog. The chooser asks
    // only where the save box cannot be made (a framework whose browser is built otherwise).
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<SaveBox> saveBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsComponent)
};
