# JUCE 7.0.5's core module is compiled from a copy of its unity file in which the string code
# (juce_String.cpp) and the Linux file code (juce_linux_CommonFile.cpp) are copies with
# checked changes. As with the other copies, a change replaces a piece of the original
# that must be there exactly once, so that another JUCE version stops the configure instead of
# compiling a file changed blindly.
#
# A string made from a pointer counted the bytes it needs by decoding the text, and then,
# for a text already in UTF-8, copied its bytes as they stand up to its end. A byte that
# decodes to nothing (a lone 0x80, or C0 80) ends the count early and an overlong form counts
# short, so the copy overran the heap: for every string made from a pointer into such a text,
# among them each file's name (File::getFileName) that the framework's file box lists. The
# copy counts the bytes of a text in the string's own encoding, which the copy then writes
# whole. The other ways of making a string decode both to count and to write, or copy the
# bytes of a range they measure, so they need no change.
#
# The directory iterator leaves out every name that is not strict UTF-8 (a Latin-1 name from
# an archive or another system's stick), before matching it and before any string is made of
# it: the framework's string code steps over a lead byte without checking what follows, so
# such a name was cut in the wrong place, read past its end, taken for another name or joined
# into a path naming another file. Every listing (the preset lists, the file boxes, the
# factory library's tidy-up) sees only names that are whole; the program's lists count what
# was left out and tell the user (shared/UndecodableNames.h). The iterator also makes each name
# from its first and last byte, which copies exactly what it measures.

include("${CMAKE_CURRENT_LIST_DIR}/JuceCopies.cmake")

function(quorvane_use_patched_juce_core)
    quorvane_juce_module_file(juce_core text/juce_String.cpp string_original)
    file(READ "${string_original}" string_text)
    quorvane_replace_once(string_text [==[
        auto bytesNeeded = sizeof (CharType) + CharPointerType::getBytesRequiredFor (text);
        auto dest = createUninitialisedBytes (bytesNeeded);
        CharPointerType (dest).writeAll (text);
]==] [==[
        // A text in the string's own encoding is copied byte for byte, terminator included.
        auto bytesNeeded = std::is_same_v<CharPointer, CharPointerType>
                               ? text.sizeInBytes()
                               : sizeof (CharType) + CharPointerType::getBytesRequiredFor (text);
        auto dest = createUninitialisedBytes (bytesNeeded);
        CharPointerType (dest).writeAll (text);
]==] "string's copy of a character pointer")
    quorvane_compile_module_with_copy(juce_core text/juce_String.cpp "${string_text}" [==[
#include "text/juce_String.cpp"
]==])

    quorvane_juce_module_file(juce_core native/juce_linux_CommonFile.cpp file_original)
    file(READ "${file_original}" file_text)
    quorvane_replace_once(file_text [==[
namespace juce
{
]==] [==[
#include "shared/StrictUtf8.h"

namespace juce
{
]==] "file code's namespace")
    quorvane_replace_once(file_text [==[
                if (fnmatch (wildcardUTF8, de->d_name, FNM_CASEFOLD) == 0)
                {
                    filenameFound = CharPointer_UTF8 (de->d_name);
]==] [==[
                // A name that is not strict UTF-8 is left out: the string code would cut it,
                // read past its end or take it for another name.
                if (! StrictUtf8::isValid (de->d_name))
                    continue;

                if (fnmatch (wildcardUTF8, de->d_name, FNM_CASEFOLD) == 0)
                {
                    filenameFound = String (CharPointer_UTF8 (de->d_name),
                                            CharPointer_UTF8 (de->d_name + strlen (de->d_name)));
]==] "directory iterator's file name")
    quorvane_compile_module_with_copy(juce_core native/juce_linux_CommonFile.cpp "${file_text}" [==[
 #include "native/juce_linux_CommonFile.cpp"
 #include "native/juce_linux_Files.cpp"
]==])
endfunction()
