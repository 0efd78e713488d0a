#include "shared/WholeFile.h"

#include "shared/ChildName.h"
#include "shared/ScopedDescriptor.h"

#include <cerrno>
#include <cstdint>
#include <cstdio> // renameat2
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Hidden, so that no list of presets or categories shows them.
const juce::String temporaryPrefix { ".quorvane-" };
const juce::String temporarySuffix { ".part" };
constexpr int randomHexDigits = 16;
// Random names collide only when something else made the name: a few tries tell.
constexpr int maxNameAttempts = 8;

juce::String randomHex()
{
    std::random_device device;
    const auto value = ((std::uint64_t) device() << 32) | (std::uint64_t) device();
    return juce::String::toHexString ((juce::int64) value).paddedLeft ('0', randomHexDigits);
}

bool writeAll (int fd, const void* data, std::size_t size)
{
    auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto written = ::write (fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= (std::size_t) written;
    }
    return true;
}

// A new file of this writer's own beside the target, holding the bytes on disk; an invalid
// file when that failed (and nothing is left behind).
juce::File writeTemporary (const juce::File& target, const void* data, std::size_t size)
{
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        // Joined as a name, not read as a path, so that it lies beside the target whatever
        // the target's own name.
        const auto temporary = ChildName::join (target.getParentDirectory(),
                                                temporaryPrefix + randomHex() + temporarySuffix);
        ScopedDescriptor fd (
            ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (! fd.isOpen())
        {
            if (errno == EEXIST)
                continue;
            return {};
        }
        if (writeAll (fd.get(), data, size) && ::fsync (fd.get()) == 0 && fd.close())
            return temporary;
        fd.close();
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return {};
    }
    return {};
}

bool hardLinksUnsupported (int error)
{
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}
} // namespace

WholeFile::Outcome WholeFile::create (const juce::File& target, const void* data, std::size_t size)
{
    const auto temporary = writeTemporary (target, data, size);
    if (temporary == juce::File())
        return Outcome::failed;

    const auto from = temporary.getFullPathName().toStdString(), to = target.getFullPathName().toStdString();
    // A second name for the whole file, which the system refuses when the target exists.
    auto outcome = Outcome::failed;
    if (::link (from.c_str(), to.c_str()) == 0)
        outcome = Outcome::written;
    else if (errno == EEXIST)
        outcome = Outcome::alreadyThere;
    else if (hardLinksUnsupported (errno))
    {
        // A file system without hard links: only a writer within this instant can come first.
        if (target.exists())
            outcome = Outcome::alreadyThere;
        else if (::rename (from.c_str(), to.c_str()) == 0)
            outcome = Outcome::written;
    }

    ::unlink (from.c_str());
    return outcome;
}

bool WholeFile::replace (const juce::File& target, const void* data, std::size_t size)
{
    const auto temporary = writeTemporary (target, data, size);
    if (temporary == juce::File())
        return false;

    const auto from = temporary.getFullPathName().toStdString();
    if (::rename (from.c_str(), target.getFullPathName().toRawUTF8()) == 0)
        return true;
    ::unlink (from.c_str());
    return false;
}

WholeFile::Outcome WholeFile::rename (const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName().toStdString(), target = to.getFullPathName().toStdString();
    if (::renameat2 (AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return Outcome::written;
    if (errno == EEXIST)
        return Outcome::alreadyThere;
    if (errno != EINVAL && errno != ENOSYS)
        return Outcome::failed;

    // A file system that cannot refuse to replace: only a writer within this instant can come
    // first.
    struct stat info
    {};
    if (::lstat (target.c_str(), &info) == 0)
        return Outcome::alreadyThere;
    return ::rename (source.c_str(), target.c_str()) == 0 ? Outcome::written : Outcome::failed;
}

bool WholeFile::replace (const juce::File& target, const juce::XmlElement& document)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, {});
    return replace (target, text.getData(), text.getDataSize());
}

bool WholeFile::isTemporaryName (const juce::String& name)
{
    if (! name.startsWith (temporaryPrefix) || ! name.endsWith (temporarySuffix))
        return false;
    const auto middle = name.substring (temporaryPrefix.length(), name.length() - temporarySuffix.length());
    return middle.length() == randomHexDigits && middle.containsOnly ("0123456789abcdef");
}
