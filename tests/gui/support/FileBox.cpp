#include "support/FileBox.h"

#include "support/GuiSupport.h"

namespace
{
// The first component below parent (depth first) of the kind that matches.
template <typename Part>
Part* findInside (juce::Component& parent, const std::function<bool (Part&)>& matches = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* part = dynamic_cast<Part*> (child); part != nullptr && (! matches || matches (*part)))
            return part;
        if (auto* inner = findInside<Part> (*child, matches))
            return inner;
    }
    return nullptr;
}

// Long enough for the framework to post what a key or a click sets off.
constexpr int settleMs = 60;
} // namespace

juce::FileChooserDialogBox* FileBox::findOpen()
{
    return dynamic_cast<juce::FileChooserDialogBox*> (
        juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

juce::FileChooserDialogBox* FileBox::waitUntilOpen()
{
    juce::FileChooserDialogBox* open = nullptr;
    // Shown, and with the X server's keyboard focus, which the box asked for: a focus that
    // came later would take the keyboard from the control a test clicked into.
    waitUntil ([&open] {
        open = findOpen();
        return open != nullptr && open->isShowing() && open->getPeer() != nullptr && open->getPeer()->isFocused();
    });
    pumpMessages (settleMs);
    return open;
}

FileBox::FileBox (juce::FileChooserDialogBox& openBox)
    : box (&openBox),
      browser (findInside<juce::FileBrowserComponent> (openBox)),
      mouse (openBox)
{
    if (browser == nullptr)
        return;
    // The field and the list are the browser's own children; the path box keeps its text in
    // a label, not in a text editor.
    for (auto* child : browser->getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            field = editor;
    list = dynamic_cast<juce::ListBox*> (browser->getDisplayComponent());
    pathBox = findInside<juce::ComboBox> (*browser);
    newFolderButton = findInside<juce::TextButton> (
        openBox, [] (juce::TextButton& button) { return button.getButtonText() == "New Folder"; });
    // "Open", or "Save" in a save box.
    openButton = findInside<juce::TextButton> (openBox, [this] (juce::TextButton& button) {
        return button.getButtonText() == browser->getActionVerb();
    });
}

bool FileBox::isWhole() const
{
    return box != nullptr && browser != nullptr && field != nullptr && list != nullptr && openButton != nullptr
           && pathBox != nullptr;
}

bool FileBox::highlight (const juce::File& file)
{
    return waitUntil ([&] {
        if (browser->getHighlightedFile() != file)
            browser->getDisplayComponent()->setSelectedFile (file);
        return browser->getHighlightedFile() == file;
    });
}

void FileBox::press (const juce::KeyPress& key)
{
    if (box != nullptr && box->getPeer() != nullptr)
        box->getPeer()->handleKeyPress (key);
    pumpMessages (settleMs);
}

void FileBox::typeIntoField (const juce::String& text)
{
    mouse.click (*field);
    press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    for (const auto c : text)
        press (juce::KeyPress ((int) c, {}, c));
}

void FileBox::typeIntoPath (const juce::String& text)
{
    // The path box's text is a label that opens its editor on a click.
    if (auto* label = findInside<juce::Label> (*pathBox))
        mouse.click (*label);
    press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    for (const auto c : text)
        press (juce::KeyPress ((int) c, {}, c));
    pressReturn();
    // The browser reads the path once the message loop comes round, and then shows the path
    // of the folder it is in, whether it entered another or not.
    waitUntil ([this] { return pathBox->getText() == browser->getRoot().getFullPathName(); });
}

void FileBox::pressReturn()
{
    press (juce::KeyPress (juce::KeyPress::returnKey));
}

void FileBox::clickOpen()
{
    mouse.click (*openButton);
    pumpMessages (settleMs);
}

bool FileBox::doubleClick (const juce::File& file)
{
    if (! highlight (file))
        return false;
    const auto row = list->getRowPosition (list->getSelectedRow(), true);
    mouse.doubleClick (*list, row.getCentre().toFloat());
    pumpMessages (settleMs);
    return true;
}

juce::StringArray FileBox::rows() const
{
    auto& listing = browser->getDisplayComponent()->directoryContentsList;
    waitUntil ([&listing] { return ! listing.isStillLoading(); });
    juce::StringArray names;
    for (int i = 0; i < listing.getNumFiles(); ++i)
        names.add (listing.getFile (i).getFileName());
    return names;
}

juce::String FileBox::noteOnFolder() const
{
    auto* content = box != nullptr ? box->getContentComponent() : nullptr;
    return content != nullptr ? content->getDescription() : juce::String();
}
