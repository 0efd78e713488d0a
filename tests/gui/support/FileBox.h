#pragma once

#include "support/PeerInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's own file box, which juce::FileChooser shows (never a desktop dialog
// program), driven as a person drives it: a row highlighted, a name typed into the field, then
// Return, a click on Open or a double-click on a row; a path typed into the path field above
// the list. Mouse input through the box's peer.
class FileBox
{
public:
    // The file box open now (the topmost modal component), or null.
    static juce::FileChooserDialogBox* findOpen();
    // Waits until a file box shows, painted once with its list read; null when none came.
    static juce::FileChooserDialogBox* waitUntilOpen();

    explicit FileBox (juce::FileChooserDialogBox& box);

    // True when the parts the test drives were all found.
    bool isWhole() const;
    juce::Component::SafePointer<juce::FileChooserDialogBox> box;
    juce::FileBrowserComponent* browser = nullptr;
    juce::TextEditor* field = nullptr;
    juce::ListBox* list = nullptr;
    juce::Button* openButton = nullptr;
    juce::ComboBox* pathBox = nullptr;
    juce::Button* newFolderButton = nullptr; // a save box's

    // Highlights the file's row as a click on it does, once the list holds it; true when the
    // row is highlighted.
    bool highlight (const juce::File& file);
    // Clicks into the field and types the text over what it held.
    void typeIntoField (const juce::String& text);
    // Clicks into the path field, types the text over what it held and presses Return; returns
    // once the browser has read it.
    void typeIntoPath (const juce::String& text);
    void pressReturn();
    void clickOpen();
    // Double-clicks the file's row; false when the list shows no such row.
    bool doubleClick (const juce::File& file);

    // The names of the rows, once the folder's listing has ended.
    juce::StringArray rows() const;
    // The line the box shows under its title about names of the folder it leaves out.
    juce::String noteOnFolder() const;

private:
    void press (const juce::KeyPress& key);

    PeerInput mouse;
};
