# JUCE 7.0.5's file browser (juce_FileBrowserComponent.cpp), the box around it
# (juce_FileChooserDialogBox.cpp), the X11 code that takes dropped files
# (juce_linux_X11_DragAndDrop.cpp) and the manager of modal boxes are compiled into the GUI
# module from copies with checked changes. The browser and its box are what juce::FileChooser
# shows, always (the build turns the desktop dialog programs off with
# JUCE_DISABLE_NATIVE_FILECHOOSERS): "Load a saved state...", "Save current state..." and the
# wave tool's "Load" open files through them, and the preset Save box is built around the
# browser. As with the other copies, each change replaces a piece of the original that must be
# there exactly once, so that another JUCE version stops the configure instead of compiling a
# browser changed blindly.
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
#
# The box opened with the keyboard on itself, not on its field, so keys typed as it opened were
# lost; in the copies the field is the first part to take the keyboard and the box hands it on.
# Escape in the field closes the box, as elsewhere in it. A box opened on a file selects that
# file's row only when the folder's listing ends, and the row's name then replaced whatever
# the user had typed or chosen meanwhile, so that Return opened the file the box opened on: in
# the copies that late row leaves the field as the user left it, in save mode too, where it
# had replaced the name behind the overwrite question, so that the file written was another
# than the one the question named.
#
# The listing leaves out names that are not strict UTF-8 (cmake/JuceCoreCopy.cmake). Under its
# title the box says how many names of the folder shown it leaves out so, counted as its
# filter would have listed them, and that they must be renamed; the line follows the folder.
# The browser offered the home folder and the desktop below it as places to go, also where the
# home folder's path is not UTF-8 and its string names another folder: in the copy only a home
# folder whose path is UTF-8 is offered. juce::FileChooser hands what is chosen on through a
# URL, which cuts such a path in the wrong place: the box in the copy hands on only a file whose
# path is strict UTF-8 and comes back from a URL byte for byte, and else says why under its
# title and stays open (no box of the program opens in such a folder: src/shared/FirstFolder.h).
# Only the first folder was checked so: "~" in the path field read the home folder from HOME
# unchecked, and a home folder "k.wav\xF0" showed the file "k.wav" beside it, whose row a
# double-click handed on as ".". In the copy the browser enters no folder whose path is not
# strict UTF-8, wherever it is sent (the path field, "~" read from the home folder's bytes, a
# folder double-clicked, the parent button, the places), and the box says why under its title
# (src/shared/BoxFolder.h); a double-click hands on only a row of the folder shown. A name with
# a "/" typed into the save box's field lies below the folder shown, also one with a "~"; so
# does a folder made with "New Folder" ("~" made nothing, "~x" a folder in the working folder).
#
# The save box asked before overwriting a file in the framework's own alert box, whose Return
# pressed "Overwrite" with no ring on either button; it did not ask for a link to nothing, which
# the write follows. In the copy it asks the program's own question (src/shared/ConfirmationBox.h):
# the keyboard on "Cancel", Tab moving a ring, Return or Space pressing the button with the ring.
# Over a link it says where the link leads and that it stays (src/shared/ReplaceQuestion.h).
# The chooser reads the browser's file again once the box closes: the box closes on
# "Overwrite" only while that is still the file the question named.
#
# The X11 drop code (juce_linux_X11_DragAndDrop.cpp) decoded a dropped file's name leniently,
# so a Latin-1 name became the name of another file or of none. Its copy hands on such a file
# as the "file:" URI it came as, which no path begins with, and the drop target refuses it
# with the reason (src/source/samples/SampleDropComponent.cpp).
#
# A modal box was cancelled as soon as its window was reported minimised (a window manager
# minimises a box with the window it belongs to): the file boxes went with the program's
# window and were gone, nothing chosen, when it came back. The copy of the modal components'
# manager (juce_ModalComponentManager.cpp) cancels only a box hidden or taken off the screen.

include("${CMAKE_CURRENT_LIST_DIR}/JuceCopies.cmake")

function(quorvane_use_patched_juce_file_browser)
    quorvane_juce_module_file(juce_gui_basics filebrowser/juce_FileBrowserComponent.cpp browser_original)
    file(READ "${browser_original}" browser_text)
    quorvane_replace_once(browser_text [==[
namespace juce
{

FileBrowserComponent::FileBrowserComponent (int flags_,
]==] [==[
#include "shared/BoxFolder.h"
#include "shared/FirstFolder.h"
#include "shared/HomeFolder.h"

namespace juce
{

FileBrowserComponent::FileBrowserComponent (int flags_,
]==] "browser's namespace")
    quorvane_replace_once(browser_text [==[
    rootPaths.add ("/");
    rootNames.add ("/");
    rootPaths.add (File::getSpecialLocation (File::userHomeDirectory).getFullPathName());
    rootNames.add (TRANS("Home folder"));
    rootPaths.add (File::getSpecialLocation (File::userDesktopDirectory).getFullPathName());
    rootNames.add (TRANS("Desktop"));
]==] [==[
    rootPaths.add ("/");
    rootNames.add ("/");

    // A home folder whose path is not strict UTF-8 is no place to go: its string, and the
    // desktop's below it, would be cut in the wrong place.
    if (HomeFolder::isUsable())
    {
        rootPaths.add (File::getSpecialLocation (File::userHomeDirectory).getFullPathName());
        rootNames.add (TRANS("Home folder"));
        rootPaths.add (File::getSpecialLocation (File::userDesktopDirectory).getFullPathName());
        rootNames.add (TRANS("Desktop"));
    }
]==] "getDefaultRoots()")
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
    filenameBox.setReadOnly ((flags & (filenameBoxIsReadOnly | canSelectMultipleItems)) != 0);
]==] [==[
    filenameBox.setReadOnly ((flags & (filenameBoxIsReadOnly | canSelectMultipleItems)) != 0);

    // The field is the first to take the keyboard: the box around it hands it on, so that keys
    // typed as the box opens reach the field. Escape there closes the box, as elsewhere in it.
    filenameBox.setExplicitFocusOrder (1);
    filenameBox.onEscapeKey = [this]
    {
        if (auto* box = findParentComponentOfClass<FileChooserDialogBox>())
            box->exitModalState (0);
    };
]==] "file field's set-up")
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
void FileBrowserComponent::setRoot (const File& newRootDirectory)
{
    bool callListeners = false;

    if (currentRoot != newRootDirectory)
    {
        callListeners = true;
]==] [==[
// The browser stays in its folder and keeps why it did not enter another, which its listeners
// (the box around it) hear of as a change of folder and show.
static void stayAndSayWhy (FileBrowserComponent& browser, ComboBox& pathBox,
                           ListenerList<FileBrowserListener>& listeners, const String& why)
{
    ::BoxFolder::keepRefusal (browser, why);
    pathBox.setText (browser.getRoot().getFullPathName(), dontSendNotification);
    Component::BailOutChecker checker (&browser);
    listeners.callChecked (checker, [&] (FileBrowserListener& l) { l.browserRootChanged (browser.getRoot()); });
}

void FileBrowserComponent::setRoot (const File& askedFor)
{
    // A folder whose path is not strict UTF-8 is not entered, wherever the browser is sent
    // (its string would be cut in the wrong place and its rows name files beside it); the box
    // says why. The first folder gives way to the nearest one above it that will do.
    auto newRootDirectory = askedFor;
    if (const auto why = ::BoxFolder::whyNotShown (askedFor); why.isNotEmpty())
    {
        if (::BoxFolder::whyNotShown (currentRoot).isEmpty())
        {
            stayAndSayWhy (*this, currentPathBox, listeners, why);
            return;
        }
        newRootDirectory = ::FirstFolder::nearest (askedFor.getFullPathName().toStdString());
    }

    bool callListeners = false;

    if (currentRoot != newRootDirectory)
    {
        callListeners = true;
        ::BoxFolder::keepRefusal (*this, {});
]==] "setRoot()'s check of the folder")
    quorvane_replace_once(browser_text [==[
void FileBrowserComponent::setFileName (const String& newName)
{
    filenameBox.setText (newName, true);

    fileListComponent->setSelectedFile (currentRoot.getChildFile (newName));
}
]==] [==[
// The row setFileName asks the list to select, which the list selects only once its listing
// ends, and the name written into the field with it; kept with the field.
static const Identifier rowAskedFor ("rowAskedFor"), nameWrittenWithRow ("nameWrittenWithRow");

void FileBrowserComponent::setFileName (const String& newName)
{
    filenameBox.setText (newName, true);

    const auto row = fileNamedBelow (currentRoot, newName);
    filenameBox.getProperties().set (rowAskedFor, row.getFullPathName());
    filenameBox.getProperties().set (nameWrittenWithRow, newName);
    fileListComponent->setSelectedFile (row);
}
]==] "setFileName()")
    quorvane_replace_once(browser_text [==[
    if (newFilenames.size() > 0)
        filenameBox.setText (newFilenames.joinIntoString (", "), false);

    sendListenerChangeMessage();
}
]==] [==[
    // The row setFileName asked for, selected when a late listing ends, leaves the field alone
    // once the user has typed in it or chosen another row meanwhile, in either mode: in save
    // mode the overwrite question names the file in the field, which is the file written.
    auto& asked = filenameBox.getProperties();
    const bool isRowAskedFor = newFilenames.size() == 1 && asked.contains (rowAskedFor)
                               && chosenFiles.getFirst().getFullPathName() == asked[rowAskedFor].toString();
    const bool fieldChangedSince = isRowAskedFor && filenameBox.getText() != asked[nameWrittenWithRow].toString();
    if (isRowAskedFor)
    {
        asked.remove (rowAskedFor);
        asked.remove (nameWrittenWithRow);
    }

    if (newFilenames.size() > 0 && ! fieldChangedSince)
        filenameBox.setText (newFilenames.joinIntoString (", "), false);

    sendListenerChangeMessage();
}
]==] "selectionChanged()'s field")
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
        // The file double-clicked is the one opened, whatever was typed: the field names it,
        // a row of the folder shown, never a step ("." or "..") out of it.
        if (! isSaveMode() && ! filenameBox.isReadOnly())
        {
            if (f.getParentDirectory() != currentRoot)
                return;
            filenameBox.setText (f.getFileName(), false);
        }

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
    quorvane_replace_once(browser_text [==[
        auto f = currentRoot.getChildFile (filenameBox.getText());

        if (f.isDirectory())
]==] [==[
        // Below the folder shown, also a name that begins with "~".
        auto f = fileNamedBelow (currentRoot, filenameBox.getText());

        if (f.isDirectory())
]==] "changeFilename()'s path in save mode")
    quorvane_replace_once(browser_text [==[
        else
        {
            File f (newText);
]==] [==[
        else
        {
            // "~" is read from the bytes of the home folder's path, checked, never from the
            // framework's string of it.
            const auto typed = ::BoxFolder::fromTyped (newText);
            if (typed.whyNot.isNotEmpty())
            {
                stayAndSayWhy (*this, currentPathBox, listeners, typed.whyNot);
                return;
            }
            File f (typed.path);
]==] "path field's folder in updateSelectedPath()")
    quorvane_compile_module_with_copy(juce_gui_basics filebrowser/juce_FileBrowserComponent.cpp "${browser_text}" [==[
#include "filebrowser/juce_FileBrowserComponent.cpp"
]==])

    quorvane_juce_module_file(juce_gui_basics filebrowser/juce_FileChooserDialogBox.cpp box_original)
    file(READ "${box_original}" box_text)
    quorvane_replace_once(box_text [==[
namespace juce
{

class FileChooserDialogBox::ContentComponent  : public Component
]==] [==[
#include "shared/BoxFolder.h"
#include "shared/ChildName.h"
#include "shared/ConfirmationBox.h"
#include "shared/ReplaceQuestion.h"
#include "shared/StrictUtf8.h"
#include "shared/UndecodableNames.h"

#include <cstring>

namespace juce
{

class FileChooserDialogBox::ContentComponent  : public Component
]==] "dialog box's namespace")
    quorvane_replace_once(box_text [==[
        text.createLayout (getLookAndFeel().createFileChooserHeaderText (getName(), instructions),
                           (float) getWidth() - 12.0f);
]==] [==[
        auto header = getLookAndFeel().createFileChooserHeaderText (getName(), instructions);

        if (noteOnFolder.isNotEmpty())
            header.append ((instructions.isEmpty() ? "" : "\n") + noteOnFolder, Font (noteFontHeight),
                           findColour (FileChooserDialogBox::titleTextColourId));

        text.createLayout (header, (float) getWidth() - 12.0f);
]==] "dialog box's header text")
    quorvane_replace_once(box_text [==[
    String instructions;
    TextLayout text;
};
]==] [==[
    String instructions;
    // What the folder shown holds but the list leaves out, or why what was chosen cannot be,
    // under the instructions.
    String noteOnFolder;
    static constexpr float noteFontHeight = 14.0f;
    TextLayout text;

    void showNote (const String& note)
    {
        noteOnFolder = note;
        // Also what a screen reader reads of the box.
        setDescription (note);
        resized();
        repaint();
    }
};
]==] "dialog box's content members")
    quorvane_replace_once(box_text [==[
    FileChooserDialogBox::selectionChanged();
]==] [==[
    FileChooserDialogBox::selectionChanged();
    FileChooserDialogBox::browserRootChanged (chooserComponent.getRoot());

    // The box hands the keyboard on to its first part, the field.
    setWantsKeyboardFocus (false);
]==] "dialog box's set-up")
    quorvane_replace_once(box_text [==[
void FileChooserDialogBox::browserRootChanged (const File&) {}
]==] [==[
// How many names in the folder the browser shows are not strict UTF-8, which the listing
// leaves out, counted as the browser would have listed them: its filter sees each name with
// U+FFFD in place of what does not decode, which keeps the extension it matches.
static String noteOnNamesLeftOut (const FileBrowserComponent& browser)
{
    const auto& folder = browser.getRoot();
    const auto count = UndecodableNames::countIn (folder, [&] (const String& shownName, UndecodableNames::Kind kind)
    {
        const auto standIn = folder.getChildFile ("./" + shownName);
        return kind == UndecodableNames::Kind::folders ? browser.isDirectorySuitable (standIn)
                                                       : browser.isFileSuitable (standIn);
    });
    return UndecodableNames::whyLeftOut (count, folder);
}

void FileChooserDialogBox::browserRootChanged (const File&)
{
    // Why the browser did not enter the folder it was sent to, above what the folder it shows
    // leaves out.
    const auto& browser = content->chooserComponent;
    StringArray notes { ::BoxFolder::refusalOf (browser), noteOnNamesLeftOut (browser) };
    notes.removeEmptyStrings();
    content->showNote (notes.joinIntoString ("\n"));
}
]==] "browserRootChanged()")
    quorvane_replace_once(box_text [==[
void FileChooserDialogBox::okButtonPressed()
{
    if (warnAboutOverwritingExistingFiles
         && content->chooserComponent.isSaveMode()
         && content->chooserComponent.getSelectedFile(0).exists())
    {
        AlertWindow::showOkCancelBox (MessageBoxIconType::WarningIcon,
                                      TRANS("File already exists"),
                                      TRANS("There's already a file called: FLNM")
                                         .replace ("FLNM", content->chooserComponent.getSelectedFile(0).getFullPathName())
                                        + "\n\n"
                                        + TRANS("Are you sure you want to overwrite it?"),
                                      TRANS("Overwrite"),
                                      TRANS("Cancel"),
                                      this,
                                      ModalCallbackFunction::forComponent (okToOverwriteFileCallback, this));
    }
    else
    {
        exitModalState (1);
    }
}
]==] [==[
// juce::FileChooser hands each file chosen on as a URL, which its caller reads back as a file:
// a path that is not strict UTF-8 comes back as another file's. Why the file cannot be handed
// on so, byte for byte; empty when it can.
static String whyNotHandedOn (const File& file)
{
    const auto path = file.getFullPathName();
    const auto* bytes = path.toRawUTF8();
    const auto size = std::strlen (bytes);
    const auto shown = UndecodableNames::shown (bytes, size).quoted();

    if (! StrictUtf8::isValid (bytes, size))
        return shown + " cannot be chosen in this box: its path is not UTF-8, and would be read as another "
                       "file's. Rename the folder in UTF-8 to choose it.";
    if (std::strcmp (URL (file).getLocalFile().getFullPathName().toRawUTF8(), bytes) != 0)
        return shown + " cannot be chosen in this box: it would be handed on as another file.";
    return {};
}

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

    for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
    {
        if (const auto why = whyNotHandedOn (browser.getSelectedFile (i)); why.isNotEmpty())
        {
            content->showNote (why);
            return;
        }
    }

    // The program's own question, the keyboard on Cancel as in all of its questions; also for
    // a link to nothing, which the write would follow. Over a link it says where that leads and
    // that it stays. The framework's chooser reads the browser's file again once the box
    // closes: it is handed on only while it is still the file the question named.
    if (warnAboutOverwritingExistingFiles && browser.isSaveMode() && (named.exists() || named.isSymbolicLink()))
    {
        const auto path = named.getFullPathName().quoted();
        const auto question = ::ReplaceQuestion::text ({ "There's already a file called " + path, "The name " + path,
                                                         "Are you sure you want to overwrite it?", "what is saved" },
                                                       ::WholeFile::destinationOf (named), {});
        askForConfirmation ("File already exists", question, "Overwrite", *this,
                            [box = SafePointer<FileChooserDialogBox> (this), named]
                            {
                                if (box == nullptr)
                                    return;
                                if (box->content->chooserComponent.getSelectedFile (0) == named)
                                    box->exitModalState (1);
                                else
                                    box->content->showNote (named.getFullPathName().quoted()
                                                            + " was not overwritten: the name in the field changed "
                                                              "while the question was open.");
                            });
        return;
    }

    exitModalState (1);
}
]==] "okButtonPressed()")
    quorvane_replace_once(box_text [==[
        if (! parent.getChildFile (name).createDirectory())
]==] [==[
        // One folder of the name typed in the folder shown, also one that begins with "~".
        if (! ::ChildName::join (parent, name).createDirectory())
]==] "createNewFolderConfirmed()")
    quorvane_compile_module_with_copy(juce_gui_basics filebrowser/juce_FileChooserDialogBox.cpp "${box_text}" [==[
#include "filebrowser/juce_FileChooserDialogBox.cpp"
]==])

    quorvane_juce_module_file(juce_gui_basics native/x11/juce_linux_X11_DragAndDrop.cpp drop_original)
    file(READ "${drop_original}" drop_text)
    quorvane_replace_once(drop_text [==[
namespace juce
{

static Cursor createDraggingHandCursor();
]==] [==[
#include "shared/UndecodableNames.h"

namespace juce
{

static Cursor createDraggingHandCursor();
]==] "drop code's namespace")
    quorvane_replace_once(drop_text [==[
                    const auto escaped = line.replace ("+", "%2B").replace ("file://", String(), true);
                    dragInfo.files.add (URL::removeEscapeChars (escaped));
]==] [==[
                    // A file whose name is not strict UTF-8 (or holds a NUL) is handed on as the
                    // URI it came as, which no path begins with: decoded, it would name another file.
                    const auto path = UndecodableNames::pathOfFileUri (line.trim());

                    if (path.has_value() && ! UndecodableNames::toString (path->data(), path->size()).has_value())
                    {
                        dragInfo.files.add (line.trim());
                        continue;
                    }

                    const auto escaped = line.replace ("+", "%2B").replace ("file://", String(), true);
                    dragInfo.files.add (URL::removeEscapeChars (escaped));
]==] "dropped files' names")
    quorvane_compile_module_with_copy(juce_gui_basics native/x11/juce_linux_X11_DragAndDrop.cpp "${drop_text}" [==[
 #include "native/x11/juce_linux_X11_DragAndDrop.cpp"
]==])

    quorvane_juce_module_file(juce_gui_basics components/juce_ModalComponentManager.cpp modal_original)
    file(READ "${modal_original}" modal_text)
    quorvane_replace_once(modal_text [==[
    void componentVisibilityChanged() override
    {
        if (! component->isShowing())
            cancel();
    }
]==] [==[
    void componentVisibilityChanged() override
    {
        // A box minimised with the window it belongs to comes back with it: only a box hidden
        // or taken off the screen is cancelled.
        if (! component->isShowing() && ! isOnlyMinimised())
            cancel();
    }

    bool isOnlyMinimised() const
    {
        for (auto* c = component; c != nullptr; c = c->getParentComponent())
            if (! c->isVisible())
                return false;

        auto* peer = component->getPeer();
        return peer != nullptr && peer->isMinimised();
    }
]==] "modal item's visibility check")
    quorvane_compile_module_with_copy(juce_gui_basics components/juce_ModalComponentManager.cpp "${modal_text}" [==[
#include "components/juce_ModalComponentManager.cpp"
]==])
endfunction()
