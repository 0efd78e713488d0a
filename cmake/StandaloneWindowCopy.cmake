# JUCE 7.0.5's standalone window (juce_StandaloneFilterWindow.h, which the program's own
# application class includes) is included from a copy made here with one checked change. As
# with the other copies, the change replaces a piece of the original that must be there
# exactly once, so that another JUCE version stops the configure instead of compiling a window
# changed blindly.
#
# "Load a saved state..." read whatever file was chosen whole, with no bound and no check of
# its kind (a device grew the program by gigabytes, a pipe held the message thread), and gave
# the bytes to the processor. The copy hands the file to the program's own read
# (src/processor/SavedStateFile.h), which reads only a regular file within the state's cap
# and refuses anything else with a reason, as for a preset or a host's state. Its box, where
# the framework shows its own, opens over the program's window and stays with it
# (src/shared/OpenFileBox.h).
#
# "Save current state..." wrote through the framework's temporary file, which is named by
# reading the chosen name again as a path: a state saved as "~Mine" had its temporary file in
# the working folder, and failed where that is gone or read-only. The copy writes through the
# program's own whole-file writer (src/shared/WholeFile.h), beside the file chosen.

include("${CMAKE_CURRENT_LIST_DIR}/JuceCopies.cmake")

function(quorvane_use_patched_standalone_window)
    quorvane_juce_source(juce_audio_plugin_client_Standalone juce_audio_plugin_client_Standalone.cpp client_sources)
    get_filename_component(client_dir "${client_sources}" DIRECTORY)
    set(original "${client_dir}/Standalone/juce_StandaloneFilterWindow.h")
    file(READ "${original}" text)
    quorvane_replace_once(text [==[
        auto flags = FileBrowserComponent::openMode
                   | FileBrowserComponent::canSelectFiles;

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
        ::OpenFileBox::launch (*stateFileChooser, processor->getActiveEditor(), [this] (const FileChooser& fc)
        {
            if (fc.getResult() == File{})
                return;

            setLastFile (fc);

            ::SavedStateFile::restore (*processor, fc.getResult());
        });
]==] "load of a saved state in askUserToLoadState()")

    quorvane_replace_once(text [==[
            if (! fc.getResult().replaceWithData (data.getData(), data.getSize()))
]==] [==[
            if (! ::WholeFile::replace (fc.getResult(), data.getData(), data.getSize()))
]==] "write of a saved state in askUserToSaveState()")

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
