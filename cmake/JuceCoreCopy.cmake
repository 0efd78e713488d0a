# JUCE 7.0.5's core module is compiled from a copy of its unity file whose Linux file code
# (juce_linux_CommonFile.cpp) is a copy with one checked change. As with the other copies,
# the change replaces a piece of the original that must be there exactly once, so that
# another JUCE version stops the configure instead of compiling a file changed blindly.
#
# The directory iterator made each name it found from one pointer: the framework then counts
# the bytes it needs by decoding the name, which stops at a byte that decodes to nothing (a
# lone 0x80, or C0 80), and copies every byte up to the name's end into that shorter buffer.
# A file so named in a listed folder (the preset library) overran the heap. The copy makes
# the name from its first and last byte, which copies exactly what it measures.

include("${CMAKE_CURRENT_LIST_DIR}/JuceCopies.cmake")

function(quorvane_use_patched_juce_core)
    quorvane_juce_module_file(juce_core native/juce_linux_CommonFile.cpp file_original)
    file(READ "${file_original}" file_text)
    quorvane_replace_once(file_text [==[
                    filenameFound = CharPointer_UTF8 (de->d_name);
]==] [==[
                    filenameFound = String (CharPointer_UTF8 (de->d_name),
                                            CharPointer_UTF8 (de->d_name + strlen (de->d_name)));
]==] "directory iterator's file name")
    quorvane_compile_module_with_copy(juce_core native/juce_linux_CommonFile.cpp "${file_text}" [==[
 #include "native/juce_linux_CommonFile.cpp"
 #include "native/juce_linux_Files.cpp"
]==])
endfunction()
