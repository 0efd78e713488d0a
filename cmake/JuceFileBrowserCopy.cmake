# JUCE 7.0.5's file browser (juce_FileBrowserComponent.cpp) and the box around it
# (juce_FileChooserDialogBox.cpp) are compiled into the GUI module from copies with checked
# changes. They are the box juce::FileChooser shows where no desktop dialog program (zenity,
# kdialog) answers: "Load a saved state..." and the wave tool's "Load" open files through
# it. As with the other copies, each change replaces a piece of the original that must be
# there exactly once, so that another JUCE version stops the configure instead of compiling
# a browser changed blindly.
#
# In open mode the browser put the highlighted row's name into its file field whenever the
# field lost the keyboard, so clicking "Open" after typing a name opened the highlighted file
# instead; it joined a typed name that begins with "~" to the home folder instead of the
# folder shown; Return on a path only moved to the file's folder; and "Open" stayed disabled,
# saying nothing, for a name of no file. In the copies, Open, Return and a double-click take
# what the field names: a name is joined below the folder shown whatever its first
# character, a full path (from "/") is that path; a folder named opens in the list; any
# other name is handed to whoever opens it, which says why a file that is not there or that
# it refuses is not opened. A double-click on a row first puts the row's name into the field.

include("${CMAKE_CURRENT_LIST_DIR}/JuceCopies.cmake")

function(quorvane_use_patched_juce_file_browser)
    quorvane_juce_module_file(juce_gui_basics filebrowser/juce_FileBrowserComponent.cpp browser_original)
    file(READ "${browser_original}" browser_text)
    quorvane_replace_once(browser_text [==[
    filenameBox.onFocusLost  = [this]
    {
        if (! isSaveMode())
            selectionChanged();
    };
]==] [==[
    // The field keeps what was typed when it loses the keyboard (to "Open", say): what it
    // names is what is opened.
]==] "file field's focus-lost handler")
    quorvane_replace_once(browser_text [==[
File FileBrowserComponent::getSelectedFile (int index) const noexcept
{
    if ((flags & canSelectDirectories) != 0 && filenameBox.getText().isEmpty())
        return currentRoot;

    if (! filenameBox.isReadOnly())
        return currentRoot.getChildFile (filenameBox.getText());
]==] [==[
// The file a name in the field names: a full path is that path; any other name lies below
// the folder shown, also one that begins with "~" (which File::getChildFile would read as the
// home folder).
static File fileNamedBelow (const File& folder, const String& name)
{
    if (name.startsWithChar (File::getSeparatorChar()))
        return File (name);
    return folder.getChildFile ("./" + name);
}

File FileBrowserComponent::getSelectedFile (int index) const noexcept
{
    if ((flags & canSelectDirectories) != 0 && filenameBox.getText().isEmpty())
        return currentRoot;

    if (! filenameBox.isReadOnly())
        return fileNamedBelow (currentRoot, filenameBox.getText());
]==] "getSelectedFile()")
    quorvane_replace_once(browser_text [==[
bool FileBrowserComponent::currentFileIsValid() const
{
    auto f = getSelectedFile (0);
]==] [==[
bool FileBrowserComponent::currentFileIsValid() const
{
    // Open takes any name in the field: a folder opens in the list, and whoever opens a file
    // says why one that is not there cannot be.
    if (! isSaveMode() && ! filenameBox.isReadOnly())
        return filenameBox.getText().isNotEmpty() || (flags & canSelectDirectories) != 0;

    auto f = getSelectedFile (0);
]==] "currentFileIsValid()")
    quorvane_replace_once(browser_text [==[
    fileListComponent->setSelectedFile (currentRoot.getChildFile (newName));
]==] [==[
    fileListComponent->setSelectedFile (fileNamedBelow (currentRoot, newName));
]==] "setFileName()'s row")
    quorvane_replace_once(browser_text [==[
    else
    {
        Component::BailOutChecker checker (this);
        listeners.callChecked (checker, [&] (FileBrowserListener& l) { l.fileDoubleClicked (f); });
    }
}
]==] [==[
    else
    {
        // The file double-clicked is the one opened, whatever was typed: the field names it.
        if (! isSaveMode() && ! filenameBox.isReadOnly())
            filenameBox.setText (f.getRelativePathFrom (currentRoot), false);

        Component::BailOutChecker checker (this);
        listeners.callChecked (checker, [&] (FileBrowserListener& l) { l.fileDoubleClicked (f); });
    }
}
]==] "fileDoubleClicked()")
    quorvane_replace_once(browser_text [==[
void FileBrowserComponent::changeFilename()
{
    if (filenameBox.getText().containsChar (File::getSeparatorChar()))
]==] [==[
void FileBrowserComponent::changeFilename()
{
    // Return opens what the field names, as "Open" does: a folder in the list, a file as a
    // double-click on it would (the box around the browser opens it).
    if (! isSaveMode())
    {
        const auto named = getSelectedFile (0);

        if (named.isDirectory() && named != currentRoot)
        {
            setRoot (named);
            chosenFiles.clear();
            filenameBox.setText ({});
        }
        else if (filenameBox.getText().isNotEmpty())
        {
            Component::BailOutChecker checker (this);
            listeners.callChecked (checker, [&] (FileBrowserListener& l) { l.fileDoubleClicked (named); });
        }

        return;
    }

    if (filenameBox.getText().containsChar (File::getSeparatorChar()))
]==] "changeFilename()")
    quorvane_compile_module_with_copy(juce_gui_basics filebrowser/juce_FileBrowserComponent.cpp "${browser_text}" [==[
#include "filebrowser/juce_FileBrowserComponent.cpp"
]==])

    quorvane_juce_module_file(juce_gui_basics filebrowser/juce_FileChooserDialogBox.cpp box_original)
    file(READ "${box_original}" box_text)
    quorvane_replace_once(box_text [==[
void FileChooserDialogBox::okButtonPressed()
{
]==] [==[
void FileChooserDialogBox::okButtonPressed()
{
    // A folder named in an open box's field opens in the list, as Return on it does.
    auto& browser = content->chooserComponent;
    const auto named = browser.getSelectedFile (0);

    if (! browser.isSaveMode() && named.isDirectory() && named != browser.getRoot())
    {
        browser.setRoot (named);
        browser.setFileName ({});
        return;
    }

]==] "okButtonPressed()")
    quorvane_compile_module_with_copy(juce_gui_basics filebrowser/juce_FileChooserDialogBox.cpp "${box_text}" [==[
#include "filebrowser/juce_FileChooserDialogBox.cpp"
]==])
endfunction()
