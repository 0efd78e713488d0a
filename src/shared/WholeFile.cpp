#include "shared/WholeFile.h"

#include "shared/ChildName.h"
#include "shared/ScopedDescriptor.h"
#include "shared/StrictUtf8.h"

#include <cerrno>
#include <climits> // PATH_MAX
#include <cstdint>
#include <cstdio> // renameat2
#include <cstdlib> // realpath
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>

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
// The program's new files, before the umask: readable by all, written by the user.
constexpr mode_t newFileMode = 0644;
// What a rewritten file keeps of the old one's mode: read, write and execute for its owner,
// group and others. Set-user-ID and set-group-ID stay off, as the system itself turns them off
// when a file is written.
constexpr mode_t keptModeBits = 0777;
// The most links followed from a target to its end: the system's own bound when it resolves a
// path.
constexpr int maxLinksFollowed = 40;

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

// A new file of this writer's own beside the target with the mode given, holding the bytes on
// disk; an invalid file when that failed (and nothing is left behind).
juce::File writeTemporary (const juce::File& target, const void* data, std::size_t size, mode_t mode)
{
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        // Joined as a name, not read as a path, so that it lies beside the target whatever
        // the target's own name.
        const auto temporary = ChildName::join (target.getParentDirectory(),
                                                temporaryPrefix + randomHex() + temporarySuffix);
        // Made with the mode, so that it is never more open than that, not even for an instant.
        ScopedDescriptor fd (
            ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (! fd.isOpen())
        {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // The umask took bits off that the old file had. Where the file system keeps no modes
        // this fails, and the file stays no more open than the old one.
        if (mode != newFileMode)
            ::fchmod (fd.get(), mode);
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

// A path's folder and last name, as bytes.
std::pair<std::string, std::string> splitPath (const std::string& path)
{
    const auto slash = path.rfind ('/');
    if (slash == std::string::npos)
        return { ".", path };
    return { slash == 0 ? std::string ("/") : path.substr (0, slash), path.substr (slash + 1) };
}

juce::String systemError()
{
    return " (" + juce::String (std::strerror (errno)) + ")";
}

WholeFile::Destination refused (const juce::String& why)
{
    return { {}, why, true, false };
}

// The mode a rewrite of destination gives the new file: that of the file there, else that of
// a new one.
mode_t modeFor (const juce::File& destination)
{
    struct stat info
    {};
    if (::stat (destination.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode))
        return info.st_mode & keptModeBits;
    return newFileMode;
}
} // namespace

WholeFile::Destination WholeFile::destinationOf (const juce::File& target)
{
    Destination destination { target, {}, false, false };
    auto path = target.getFullPathName().toStdString();
    bool endsInFolder = false;
    for (int followed = 0;; ++followed)
    {
        struct stat info
        {};
        // Nothing there, or nothing that can be reached: the file is made there, or the write
        // fails and says so.
        if (::lstat (path.c_str(), &info) != 0)
            break;
        if (! S_ISLNK (info.st_mode))
        {
            destination.exists = true;
            endsInFolder = S_ISDIR (info.st_mode);
            break;
        }
        if (followed == maxLinksFollowed)
            return refused ("its links lead round in a circle, or through more than " + juce::String (maxLinksFollowed)
                            + " links");
        destination.throughLink = true;

        char text[PATH_MAX];
        const auto length = ::readlink (path.c_str(), text, sizeof (text));
        if (length < 0)
            return refused ("its link cannot be read" + systemError());
        if ((std::size_t) length >= sizeof (text) || ! StrictUtf8::isValid (text, (std::size_t) length))
            return refused ("it is a link to a name that is not UTF-8 or too long");
        const std::string next (text, (std::size_t) length);
        // A relative link starts from its own folder, as the system reads it.
        path = ! next.empty() && next.front() == '/' ? next : splitPath (path).first + "/" + next;
    }
    if (! destination.throughLink)
        return destination;

    // The folder as the system finds it, so that no ".." is left in the path for the framework
    // to read otherwise (it takes "a/link/.." for "a").
    const auto [folder, name] = splitPath (path);
    if (endsInFolder || name.empty() || name == "." || name == "..")
        return refused ("it is a link to a folder");
    std::unique_ptr<char, decltype (&std::free)> found (::realpath (folder.c_str(), nullptr), &std::free);
    if (found == nullptr)
        return refused ("it is a link into a folder that cannot be reached" + systemError());
    const std::string foundFolder = found.get();
    if (! StrictUtf8::isValid (foundFolder.c_str()))
        return refused ("it is a link into a folder whose name is not UTF-8");
    destination.file = ChildName::join (juce::File (juce::String::fromUTF8 (foundFolder.c_str())),
                                        juce::String::fromUTF8 (name.c_str()));
    return destination;
}

WholeFile::Outcome WholeFile::create (const juce::File& target, const void* data, std::size_t size)
{
    const auto temporary = writeTemporary (target, data, size, newFileMode);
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
    // Beside the file at the end of the links, so that the rename stays on one file system and
    // takes the place of that file, not of the link.
    const auto destination = destinationOf (target).file;
    if (destination == juce::File())
        return false;
    const auto temporary = writeTemporary (destination, data, size, modeFor (destination));
    if (temporary == juce::File())
        return false;

    const auto from = temporary.getFullPathName().toStdString();
    if (::rename (from.c_str(), destination.getFullPathName().toRawUTF8()) == 0)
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
