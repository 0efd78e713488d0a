#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/BoxPlacement.h"
#include "editor/FocusStops.h"

#include <memory>
#include <vector>

// The box in which a preset is named and saved where no desktop dialog program answers the
// framework's file chooser. The framework's own save dialog, which would stand there, swallows
// Escape in its name field, lets Return on a focused button also press its default button,
// shows no sign of where the keyboard is and leaves its "New Folder" box on screen when it
// closes; it opens in the middle of the screen.
//
// This one opens centred over the editor's window (and follows it), with the keyboard in the
// name field. Keys do what their labels say, one thing each: Escape cancels from anywhere in
// the box (or closes the new-category row first, when that is open); Return in the name field
// saves, Return on a focused button presses that button only, Return in the list opens a
// folder or takes the keyboard back to the name field; Tab goes round the controls in the
// order they are seen, and a ring shows the focused one. Nothing is written unless Save is
// pressed or Return is pressed in the name field. "New Category" opens a row inside the box
// (never a box of its own) that makes a folder in the preset root and opens it.
//
// Owned by whoever opens it; it closes itself with exitModalState: savedResult after a save,
// with the chosen file in getChosenFile(), or 0. Message thread only.
class SaveBox : public juce::AlertWindow, private juce::FileBrowserListener
{
public:
    static constexpr int savedResult = 1;

    // folder: where the browser starts; presetRoot: where new categories go; pattern: the
    // files the list shows; window: the component whose window the box centres over.
    SaveBox (const juce::String& title, const juce::File& folder, const juce::File& presetRoot,
             const juce::String& pattern, juce::Component& window);
    ~SaveBox() override;

    // The file to save, once the box closed with savedResult.
    const juce::File& getChosenFile() const noexcept { return chosenFile; }

    juce::FileBrowserComponent& getBrowser() noexcept { return browser; }
    juce::TextEditor& getNameField() noexcept { return *nameField; }
    juce::Button& getSaveButton() noexcept { return saveButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }
    juce::Button& getNewCategoryButton() noexcept { return newCategoryButton; }
    juce::TextEditor& getCategoryField() noexcept { return categoryField; }
    bool isNewCategoryRowOpen() const noexcept { return categoryRowOpen; }

    // The controls that take the keyboard, in Tab order (those of the new-category row while
    // it is open); and the one of them that holds the keyboard now, or null.
    std::vector<juce::Component*> getFocusStops() const { return focusStops.reachable(); }
    juce::Component* getFocusedStop() const { return focusStops.focused(); }
    // Where the ring around the focused control is drawn, in the box's coordinates.
    juce::Rectangle<int> getFocusRingArea() const { return focusStops.ringArea(); }

    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

private:
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    std::vector<juce::Component*> listFocusStops();

    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File&) override {}

    // Sizes the box within the display and lays out its content.
    void arrange();
    void save();
    void cancel();
    void openCategoryRow();
    void closeCategoryRow();
    void createCategory();

    juce::File presetRoot;
    juce::Font titleFont;
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    // Parts of the browser that it keeps for its life: its name field and the field's
    // caption, folder box and file list.
    juce::TextEditor* nameField = nullptr;
    juce::Label* nameFieldCaption = nullptr;
    juce::ComboBox* folderBox = nullptr;
    juce::Component* fileList = nullptr;
    // Return in the file list, before the list takes it.
    std::unique_ptr<juce::KeyListener> listReturnKey;

    juce::TextButton newCategoryButton { "New Category" };
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton saveButton { "Save" };

    juce::Label categoryCaption;
    juce::TextEditor categoryField;
    juce::TextButton createCategoryButton { "Create" };
    juce::TextButton closeCategoryButton { "Cancel" };
    bool categoryRowOpen = false;

    juce::File chosenFile;
    FocusStops focusStops;
    BoxPlacement placement;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveBox)
};
