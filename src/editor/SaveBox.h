#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "shared/BoxPlacement.h"
#include "shared/FocusStops.h"
#include "shared/ScrollingMessage.h"

#include <functional>
#include <memory>
#include <vector>

// The box in which a preset is named and saved, never a desktop dialog program's. The
// framework's own save dialog, which would stand there, swallows
// Escape in its name field, lets Return on a focused button also press its default button,
// shows no sign of where the keyboard is and leaves its "New Folder" box on screen when it
// closes; it opens in the middle of the screen.
//
// This one opens centred over the editor's window (and follows it), with the keyboard in the
// name field. Keys do what their labels say, one thing each: Escape cancels from anywhere in
// the box (or closes the new-category row first, when that is open); Return in the name field
// saves, Return or Space on a focused button presses that button only, Return in the list opens a
// folder or takes the keyboard back to the name field; Tab goes round the controls in the
// order they are seen, and a ring shows the focused one. A name is chosen, and only then
// written, when Save is pressed, Return is pressed in the name field or a file is
// double-clicked in the list (which takes that file's name). The name is taken as typed, one
// name in the folder shown, whatever its first character; one that cannot be saved is refused
// in the box, with the reason, and the box stays open with it. "New Category" opens a row
// inside the box (never a box of its own) that makes a folder of the name typed in the preset
// root and opens it; a name the file system would not keep as typed is refused the same way.
//
// Owned by whoever opens it; it closes itself with exitModalState: savedResult after a save,
// with the chosen file in getChosenFile(), or 0. A box whose framework browser lacks a part
// it takes over (see findBrowserParts) is never whole: getMissingParts() names what is
// missing, and its owner asks otherwise. Message thread only.
class SaveBox : public juce::AlertWindow, private juce::FileBrowserListener
{
public:
    static constexpr int savedResult = 1;

    // folder: where the browser starts; presetRoot: where new categories go; pattern: the
    // files the list shows; window: the component whose window the box centres over.
    SaveBox (const juce::String& title, const juce::File& folder, const juce::File& presetRoot,
             const juce::String& pattern, juce::Component& window);
    ~SaveBox() override;

    // The parts of the framework's browser the box takes over, found among its children.
    struct BrowserParts
    {
        juce::TextEditor* nameField = nullptr;
        juce::Label* nameFieldCaption = nullptr;
        juce::ComboBox* folderBox = nullptr;
        juce::Component* fileList = nullptr;
        // The parts not found, by name ("the name field, the file list"); empty when all are there.
        juce::String missing;
    };
    static BrowserParts findBrowserParts (juce::FileBrowserComponent& browser);
    // What the box lacks of the framework's browser; empty when the box is whole.
    const juce::String& getMissingParts() const noexcept { return missingParts; }

    // Says why the name typed cannot be saved in the folder the box shows (empty: it can).
    // The box asks it before it closes; without it any one name is taken.
    std::function<juce::String (const juce::File& folder, const juce::String& typed)> findRefusal;

    // The file to save, once the box closed with savedResult.
    const juce::File& getChosenFile() const noexcept { return chosenFile; }
    // Why the name or category typed last was refused, as the box shows it; empty when nothing
    // was refused since.
    const juce::String& getRefusal() const noexcept { return refusal.getText(); }
    juce::Rectangle<int> getRefusalArea() const
    {
        return refusal.isVisible() ? refusal.getBounds() : juce::Rectangle<int>();
    }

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
    void browserRootChanged (const juce::File&) override;

    // Sizes the box within the display and lays out its content.
    void arrange();
    void save();
    void cancel();
    void openCategoryRow();
    void closeCategoryRow();
    void createCategory();
    // Shows why what was typed was refused, or nothing for the empty text.
    void showRefusal (const juce::String& why);

    juce::File presetRoot;
    juce::Font titleFont;
    juce::Font refusalFont;
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    // Parts of the browser that it keeps for its life: its name field and the field's
    // caption, folder box and file list.
    juce::TextEditor* nameField = nullptr;
    juce::Label* nameFieldCaption = nullptr;
    juce::ComboBox* folderBox = nullptr;
    juce::Component* fileList = nullptr;
    juce::String missingParts;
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
    ScrollingMessage refusal;

    juce::File chosenFile;
    FocusStops focusStops;
    BoxPlacement placement;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveBox)
};
