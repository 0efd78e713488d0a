#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A file system keeps whatever bytes a name was given, and some of them decode to nothing or to
// fewer bytes in UTF-8: a lone 0x80, the overlong forms C0 80, E0 80 80 and C1 81 (an 'A').
// A string made from a pointer into such a text (a substring, a file's name) must keep those
// bytes as they stand and stay inside its own memory: a copy that counted the decoded text and
// then copied the raw bytes overran the heap, which the sanitizer build shows. Comparisons are
// made on the bytes: the framework's own comparison decodes, and "x" + 0x80 equals "x" there.

namespace
{
std::string bytesOf (const juce::String& text)
{
    return text.toStdString();
}

juce::String fromBytes (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.c_str()));
}

struct OddBytes
{
    const char* what;
    std::string bytes;
};

std::string repeated (const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

const OddBytes oddBytes[] {
    { "a lone 0x80", "\x80" },
    { "C0 80", "\xC0\x80" },
    { "E0 80 80", "\xE0\x80\x80" },
    { "C1 81 sixty times", repeated ("\xC1\x81", 60) },
};

// Long enough that a copy measured short runs far past its buffer.
const std::string longTail (120, 'a');

TEST (UndecodableBytes, AStringAndItsSubstringsKeepTheBytes)
{
    for (const auto& odd : oddBytes)
    {
        SCOPED_TRACE (odd.what);
        const auto bytes = "x" + odd.bytes + longTail + odd.bytes + "z";
        const auto text = fromBytes (bytes);
        EXPECT_EQ (bytesOf (text), bytes);
        EXPECT_EQ (bytesOf (juce::String (juce::StringRef (text))), bytes);
        EXPECT_EQ (bytesOf (text.substring (1)), bytes.substr (1));
        EXPECT_EQ (bytesOf (text.substring (1, 1 << 20)), bytes.substr (1));
        EXPECT_EQ (bytesOf (text.fromFirstOccurrenceOf ("x", false, false)), bytes.substr (1));
        EXPECT_EQ (bytesOf (text.upToLastOccurrenceOf ("z", false, false)), bytes.substr (0, bytes.size() - 1));
    }
}

// A folder and a file in it, both named with the bytes, taken apart byte for byte; the listings
// leave such a name out, so that no list shows it cut or as another name.
TEST (UndecodableBytes, AFileNamedWithThemIsTakenApartByteForByteAndLeftOutOfListings)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("quorvane-bytes", "", false);
    ASSERT_TRUE (root.createDirectory());
    for (const auto& odd : oddBytes)
    {
        SCOPED_TRACE (odd.what);
        const auto folderName = "d" + odd.bytes;
        const auto folderPath = bytesOf (root.getFullPathName()) + "/" + folderName;
        const auto stem = "x" + odd.bytes + longTail;
        const auto name = stem + ".wav";
        ASSERT_EQ (::mkdir (folderPath.c_str(), 0755), 0);
        const int fd = ::open ((folderPath + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE (fd, 0);
        ::close (fd);

        const juce::File file (fromBytes (folderPath + "/" + name));
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (bytesOf (file.getFileName()), name);
        EXPECT_EQ (bytesOf (file.getFileNameWithoutExtension()), stem);
        EXPECT_EQ (bytesOf (file.getFileExtension()), ".wav");
        EXPECT_EQ (bytesOf (file.withFileExtension ("xml").getFileName()), stem + ".xml");
        EXPECT_EQ (bytesOf (file.getParentDirectory().getFullPathName()), folderPath);
        EXPECT_EQ (bytesOf (file.getParentDirectory().getFileName()), folderName);
        EXPECT_EQ (bytesOf (file.getRelativePathFrom (root)), folderName + "/" + name);

        const int whole = ::open ((folderPath + "/ok.wav").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE (whole, 0);
        ::close (whole);
        const auto listed = juce::File (fromBytes (folderPath)).findChildFiles (juce::File::findFiles, false, "*.wav");
        ASSERT_EQ (listed.size(), 1);
        EXPECT_EQ (bytesOf (listed[0].getFullPathName()), folderPath + "/ok.wav");
    }
    // The framework's own removal cannot see the names it leaves out.
    EXPECT_GT (std::filesystem::remove_all (bytesOf (root.getFullPathName())), 0u);
}
} // namespace
