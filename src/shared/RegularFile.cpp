/*
 * Reads a whole file through one descriptor. It is opened non-blocking, then checked with fstat to
 * be a regular file within the limit, then read to end of file into a buffer one byte larger than
 * the reported size. Any difference between the bytes read and that size fails. Only a full,
 * matching read reaches out.
 */
#include "shared/RegularFile.h"

#include "shared/ByteCount.h"
#include "shared/ScopedDescriptor.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

juce::Result systemError (const juce::String& what)
{
    return juce::Result::fail (what + " (" + juce::String (std::strerror (errno)) + ")");
}
} // namespace

juce::String RegularFile::tooLarge (std::size_t maxBytes)
{
    return "it is larger than " + describeByteCount (maxBytes);
}

juce::Result RegularFile::read (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& out)
{
    // Checked on the open descriptor, so that nothing can be swapped in between.
    const ScopedDescriptor fd (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return systemError ("it cannot be opened");

    struct stat info
    {};
    if (::fstat (fd.get(), &info) != 0 || ! S_ISREG (info.st_mode))
        return juce::Result::fail ("it is not a regular file");
    const auto expected = (std::size_t) info.st_size;
    // With maxBytes 100, a 100-byte file passes and a 101-byte file is refused.
    if (expected > maxBytes)
        return juce::Result::fail (tooLarge (maxBytes));

    // One byte more than expected shows a file that grew since.
    juce::MemoryBlock bytes (expected + 1);
    std::size_t filled = 0;
    while (filled < bytes.getSize())
    {
        const auto got = ::read (fd.get(), static_cast<char*> (bytes.getData()) + filled, bytes.getSize() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemError ("it cannot be read");
        // A read of 0 bytes is end of file: a file that shrank stops short here and fails the
        // check below.
        if (got == 0)
            break;
        filled += (std::size_t) got;
    }
    if (filled != expected)
        return juce::Result::fail ("it changed while it was read");

    // The spare byte is trimmed before the swap; every refusal returns before this point, so out
    // is left untouched.
    bytes.setSize (expected);
    out.swapWith (bytes);
    return juce::Result::ok();
}
