# JUCE 7.0.5's standalone window (juce_StandaloneFilterWindow.h, which the program's own
# application class includes) is included from a copy made here with checked changes. As with
# the other copies, each change replaces a piece of the original that must be there exactly
# once, so that another JUCE version stops the configure instead of compiling a window changed
# blindly.
#
# 1. "Load a saved state..." read whatever file was chosen whole, with no bound and no check
#    of its kind (a device grew the program by gigabytes, a pipe held the message thread), and
#    gave the bytes to the processor. The copy hands the file to the program's own read
#    (src/processor/SavedStateFile.h), which reads only a regular file within the state's cap
#    and refuses anything else with a reason, as for a preset or a host's state.
# 2. The file chosen became the last file, the default of the next box, before it was read: a
#    WAV refused as a state was offered to "Save current state...", where Return, Return
#    replaced it. In the copy only a state that was read, or written, becomes the last file.
# 3. "Save current state..." wrote through the framework's temporary file, which is named by
#    reading the chosen name again as a path: a state saved as "~Mine" had its temporary file
#    in the working folder, and failed where that is gone or read-only. The copy writes through
#    the program's own whole-file writer (src/shared/WholeFile.h), beside the file chosen.
# 4. Both boxes opened at the last file or at the documents folder below the home folder,
#    whatever their paths: under a home folder named in Latin-1 the framework's box cut the
#    path in the wrong place and wrote the state elsewhere ("/wstate" for "newstate"). In the
#    copy they open only where every name of the path is UTF-8, else at the nearest folder
#    above (src/shared/FirstFolder.h).
# 5. Both boxes are the framework's own, never a desktop dialog program's (which answered
#    "(null)" for a name it could not carry); they open over the program's window and stay
#    with it (src/shared/OpenFileBox.h); the save box asks before it overwrites a file as the
#    program's questions ask, the keyboard on Cancel (cmake/JuceFileBrowserCopy.cmake).

include("${CMAKE_CURRENT_LIST_DIR}/JuceCopies.cmake")

function(quorvane_use_patched_standalone_window)
    quorvane_juce_source(juce_audio_plugin_client_Standalone juce_audio_plugin_client_Standalone.cpp client_sources)
    get_filename_component(client_dir "${client_sources}" DIRECTORY)
    set(original "${client_dir}/Standalone/juce_StandaloneFilterWindow.h")
    file(READ "${original}" text)
    quorvane_replace_once(text [==[
    File getLastFile() const
    {
        File f;

        if (settings != nullptr)
            f = File (settings->getValue ("lastStateFile"));

        if (f == File())
            f = File::getSpecialLocation (File::userDocumentsDirectory);

        return f;
    }
]==] [==[
    File getLastFile() const
    {
        // Only where every name of the path is UTF-8, or the nearest folder above.
        if (settings != nullptr)
            if (const auto last = settings->getValue ("lastStateFile"); File::isAbsolutePath (last))
                return ::FirstFolder::forFile (File (last));

        return ::FirstFolder::documents();
    }
]==] "getLastFile()")

    quorvane_replace_once(text [==[
        stateFileChooser->launchAsync (flags, [this] (const FileChooser& fc)
        {
            if (fc.getResult() == File{})
                return;

            setLastFile (fc);

            MemoryBlock data;
            processor->getStateInformation (data);

            if (! fc.getResult().replaceWithData (data.getData(), data.getSize()))
]==] [==[
        ::OpenFileBox::launch (*stateFileChooser, flags, processor->getActiveEditor(), [this] (const FileChooser& fc)
        {
            if (fc.getResult() == File{})
                return;

            MemoryBlock data;
            processor->getStateInformation (data);

            // The file becomes the next box's default once it holds a state.
            if (::WholeFile::replace (fc.getResult(), data.getData(), data.getSize()))
                setLastFile (fc);
            else
]==] "write of a saved state in askUserToSaveState()")

    quorvane_replace_once(text [==[
        stateFileChooser->launchAsync (flags, [this] (const FileChooser& fc)
        {
            if (fc.getResult() == File{})
                return;

            setLastFile (fc);

            MemoryBlock data;

            if (fc.getResult().loadFileAsData (data))
                processor->setStateInformation (data.getData(), (int) data.getSize());
            else
                AlertWindow::showMessageBoxAsync (AlertWindow::WarningIcon,
                                                  TRANS("Error whilst loading"),
                                                  TRANS("Couldn't read from the specified file!"));
        });
]==] [==[
        ::OpenFileBox::launch (*stateFileChooser, flags, processor->getActiveEditor(), [this] (const FileChooser& fc)
        {
            if (fc.getResult() == File{})
                return;

            // Only a state that was read becomes the next box's default: a file refused would be
            // offered to the next save, and replaced by it.
            if (::SavedStateFile::restore (*processor, fc.getResult()))
                setLastFile (fc);
        });
]==] "load of a saved state in askUserToLoadState()")

    # Included from where the copy lies, so by its place in the module.
    quorvane_replace_once(text [==[
 #include "../utility/juce_CreatePluginFilter.h"
]==] " #include \"${client_dir}/utility/juce_CreatePluginFilter.h\"\n" "include of juce_CreatePluginFilter.h")

    set(copy_dir "${CMAKE_BINARY_DIR}/juce_standalone_window")
    quorvane_write_if_changed("${copy_dir}/juce_StandaloneFilterWindow.h" "${text}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
    set_property(SOURCE "${CMAKE_SOURCE_DIR}/src/processor/StandaloneApp.cpp" APPEND PROPERTY
                 INCLUDE_DIRECTORIES "${copy_dir}")
endfunction()
