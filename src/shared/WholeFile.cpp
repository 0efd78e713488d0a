#include "shared/WholeFile.h"

#include "shared/ChildName.h"
#include "shared/ErrorWords.h"
#include "shared/ScopedDescriptor.h"
#include "shared/StrictUtf8.h"

#include <cerrno>
#include <climits> // PATH_MAX
#include <cstdint>
#include <cstdio> // renameat2
#include <cstdlib> // realpath
#include <memory>
#include <random>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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
// A rewrite's temporary file until it has what it keeps of the old one: its owner's alone.
constexpr mode_t privateFileMode = 0600;
// What a rewritten file keeps of the old one's mode: read, write and execute for its owner,
// group and others. Set-user-ID and set-group-ID stay off, as the system itself turns them off
// when a file is written.
constexpr mode_t keptModeBits = 0777;
// What a file keeps where its group or access list cannot be kept: its owner's bits alone.
constexpr mode_t ownerModeBits = 0700;
// The most links followed from a target to its end: the system's own bound when it resolves a
// path.
constexpr int maxLinksFollowed = 40;
// Where the system keeps a file's access list beyond its permission bits.
constexpr const char* accessListAttribute = "system.posix_acl_access";

const juce::String chainChanged { "its links changed since it was checked" };

juce::String randomHex()
{
    std::random_device device;
    const auto value = ((std::uint64_t) device() << 32) | (std::uint64_t) device();
    return juce::String::toHexString ((juce::int64) value).paddedLeft ('0', randomHexDigits);
}

// The system's last error in words.
juce::String lastError()
{
    return ErrorWords::of (errno);
}

juce::String writeAll (int fd, const void* data, std::size_t size)
{
    auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto written = ::write (fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return lastError();
        // Nothing written and no error: the device takes no more.
        if (written == 0)
            return ErrorWords::of (ENOSPC);
        bytes += written;
        size -= (std::size_t) written;
    }
    return {};
}

// What a rewrite keeps of the file it replaces.
struct Replaced
{
    bool exists = false;
    mode_t mode = 0;
    gid_t group = 0;
    // The bytes of its access list; empty where it has none.
    std::string accessList;
    // It may have an access list that could not be read: the new file is private.
    bool accessListUnknown = false;
};

// The access list of the file at path, a link there not followed.
void readAccessList (const std::string& path, Replaced& replaced)
{
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        const auto size = ::lgetxattr (path.c_str(), accessListAttribute, nullptr, 0);
        if (size < 0)
        {
            replaced.accessListUnknown = errno != ENODATA && errno != ENOTSUP;
            return;
        }
        replaced.accessList.resize ((std::size_t) size);
        const auto read = ::lgetxattr (path.c_str(), accessListAttribute, replaced.accessList.data(),
                                       (std::size_t) size);
        if (read >= 0)
        {
            replaced.accessList.resize ((std::size_t) read);
            return;
        }
        // Grown between the two calls: asked again.
        if (errno != ERANGE)
            break;
    }
    replaced.accessList.clear();
    replaced.accessListUnknown = true;
}

// Gives the new file what it keeps of the one it replaces; a file the rest of the world may
// not reach where the group or the access list cannot be kept.
void keepWhatTheUserMade (int fd, const Replaced& replaced)
{
    struct stat made
    {};
    // Made with the user's group, or a set-group-ID folder's: given the old one's where the
    // user may.
    const bool groupKept = ::fstat (fd, &made) == 0
                           && (made.st_gid == replaced.group || ::fchown (fd, (uid_t) -1, replaced.group) == 0);
    const bool shared = groupKept && ! replaced.accessListUnknown;
    const auto mode = replaced.mode & (shared ? keptModeBits : ownerModeBits);

    // A folder's default access list gives the new file one of its own: it has the old one's
    // or none.
    ::fremovexattr (fd, accessListAttribute);
    // Whatever the umask took off. Where the file system keeps no modes this fails, and the
    // file stays its owner's alone, as it was made.
    ::fchmod (fd, mode);
    if (! shared || replaced.accessList.empty())
        return;
    // The list also sets the group bits from its mask, as the old file had them.
    if (::fsetxattr (fd, accessListAttribute, replaced.accessList.data(), replaced.accessList.size(), 0) != 0)
        ::fchmod (fd, mode & ownerModeBits);
}

// A new file of this writer's own in the folder, holding the bytes on disk: its name, or why
// it could not be made (and nothing is left behind). A rewrite's file has what it keeps of the
// replaced one before it holds any of the bytes.
struct Temporary
{
    std::string name;
    juce::String whyNot;
};
Temporary writeTemporary (int folder, const void* data, std::size_t size, const Replaced& replaced)
{
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        const auto name = (temporaryPrefix + randomHex() + temporarySuffix).toStdString();
        // Made with the mode, so that it is never more open than that, not even for an instant.
        ScopedDescriptor fd (::openat (folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                       replaced.exists ? privateFileMode : newFileMode));
        if (! fd.isOpen())
        {
            if (errno == EEXIST)
                continue;
            return { {}, lastError() };
        }
        if (replaced.exists)
            keepWhatTheUserMade (fd.get(), replaced);
        auto whyNot = writeAll (fd.get(), data, size);
        if (whyNot.isEmpty() && ::fsync (fd.get()) != 0)
            whyNot = lastError();
        if (whyNot.isEmpty() && ! fd.close())
            whyNot = lastError();
        if (whyNot.isEmpty())
            return { name, {} };
        fd.close();
        ::unlinkat (folder, name.c_str(), 0);
        return { {}, whyNot };
    }
    return { {}, "no name for its temporary file was free" };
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

WholeFile::Destination refused (const juce::File& target, const juce::String& why)
{
    WholeFile::Destination destination;
    destination.whyNot = why;
    destination.throughLink = true;
    destination.target = target;
    return destination;
}

// The folder's device and inode number, as the system finds it now.
void identifyFolder (WholeFile::Destination& destination)
{
    struct stat info
    {};
    if (::stat (destination.file.getParentDirectory().getFullPathName().toRawUTF8(), &info) == 0)
    {
        destination.folderDevice = (std::uint64_t) info.st_dev;
        destination.folderInode = (std::uint64_t) info.st_ino;
    }
}

bool sameFolder (const WholeFile::Destination& destination, const struct stat& info)
{
    return destination.folderDevice == (std::uint64_t) info.st_dev
           && destination.folderInode == (std::uint64_t) info.st_ino;
}

// What lies at the name in the folder, and what a rewrite keeps of it; why the rewrite is
// refused where it is no file to replace.
juce::String lookAtReplaced (int folder, const juce::File& destination, Replaced& replaced)
{
    const auto name = destination.getFileName().toStdString();
    struct stat info
    {};
    if (::fstatat (folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? juce::String() : lastError();
    // A link put at the name since the check: the rename would take its place.
    if (S_ISLNK (info.st_mode))
        return chainChanged;
    if (S_ISDIR (info.st_mode))
        return ErrorWords::of (EISDIR);
    if (! S_ISREG (info.st_mode))
        return {};
    replaced.exists = true;
    replaced.mode = info.st_mode;
    replaced.group = info.st_gid;
    readAccessList (destination.getFullPathName().toStdString(), replaced);
    return {};
}

// The folder of the destination, opened to make, name and remove files in it whatever later
// happens to its path.
int openFolder (const juce::File& file)
{
    return ::open (file.getParentDirectory().getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}
} // namespace

WholeFile::Destination WholeFile::destinationOf (const juce::File& target)
{
    Destination destination;
    destination.file = target;
    destination.target = target;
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
            return refused (target, "its links lead round in a circle, or through more than "
                                        + juce::String (maxLinksFollowed) + " links");
        destination.throughLink = true;

        char text[PATH_MAX];
        const auto length = ::readlink (path.c_str(), text, sizeof (text));
        if (length < 0)
            return refused (target, "its link cannot be read: " + lastError());
        if ((std::size_t) length >= sizeof (text) || ! StrictUtf8::isValid (text, (std::size_t) length))
            return refused (target, "it is a link to a name that is not UTF-8 or too long");
        const std::string next (text, (std::size_t) length);
        // A relative link starts from its own folder, as the system reads it.
        path = ! next.empty() && next.front() == '/' ? next : splitPath (path).first + "/" + next;
    }
    if (! destination.throughLink)
    {
        if (endsInFolder)
        {
            auto folder = refused (target, ErrorWords::of (EISDIR));
            folder.throughLink = false;
            return folder;
        }
        identifyFolder (destination);
        return destination;
    }

    // The folder as the system finds it, so that no ".." is left in the path for the framework
    // to read otherwise (it takes "a/link/.." for "a").
    const auto [folder, name] = splitPath (path);
    if (endsInFolder || name.empty() || name == "." || name == "..")
        return refused (target, "it is a link to a folder");
    std::unique_ptr<char, decltype (&std::free)> found (::realpath (folder.c_str(), nullptr), &std::free);
    if (found == nullptr)
        return refused (target, "it is a link into a folder that cannot be reached: " + lastError());
    const std::string foundFolder = found.get();
    if (! StrictUtf8::isValid (foundFolder.c_str()))
        return refused (target, "it is a link into a folder whose name is not UTF-8");
    destination.file = ChildName::join (juce::File (juce::String::fromUTF8 (foundFolder.c_str())),
                                        juce::String::fromUTF8 (name.c_str()));
    identifyFolder (destination);
    return destination;
}

WholeFile::Outcome WholeFile::create (const juce::File& target, const void* data, std::size_t size)
{
    const ScopedDescriptor folder (openFolder (target));
    if (! folder.isOpen())
        return Outcome::failed;
    const auto temporary = writeTemporary (folder.get(), data, size, {});
    if (temporary.whyNot.isNotEmpty())
        return Outcome::failed;

    const auto& from = temporary.name;
    const auto to = target.getFileName().toStdString();
    // A second name for the whole file, which the system refuses when the target exists.
    auto outcome = Outcome::failed;
    if (::linkat (folder.get(), from.c_str(), folder.get(), to.c_str(), 0) == 0)
        outcome = Outcome::written;
    else if (errno == EEXIST)
        outcome = Outcome::alreadyThere;
    else if (hardLinksUnsupported (errno))
    {
        // A file system without hard links: only a writer within this instant can come first.
        struct stat info
        {};
        if (::fstatat (folder.get(), to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            outcome = Outcome::alreadyThere;
        else if (::renameat (folder.get(), from.c_str(), folder.get(), to.c_str()) == 0)
            outcome = Outcome::written;
    }

    ::unlinkat (folder.get(), from.c_str(), 0);
    return outcome;
}

WholeFile::Written WholeFile::replace (const Destination& checked, const void* data, std::size_t size)
{
    if (checked.whyNot.isNotEmpty())
        return { checked.whyNot };
    // The chain walked again: a link put at a name on it, or a name changed, since the check
    // would send the bytes elsewhere.
    const auto now = destinationOf (checked.target);
    if (now.whyNot.isNotEmpty())
        return { now.whyNot };
    if (now.file != checked.file || now.throughLink != checked.throughLink || now.folderDevice != checked.folderDevice
        || now.folderInode != checked.folderInode)
        return { chainChanged };

    // Beside the file at the end of the links, so that the rename stays on one file system and
    // takes the place of that file, not of the link.
    const ScopedDescriptor folder (openFolder (checked.file));
    if (! folder.isOpen())
        return { lastError() };
    struct stat opened
    {};
    if (::fstat (folder.get(), &opened) != 0 || ! sameFolder (checked, opened))
        return { chainChanged };

    Replaced replaced;
    if (const auto whyNot = lookAtReplaced (folder.get(), checked.file, replaced); whyNot.isNotEmpty())
        return { whyNot };
    const auto temporary = writeTemporary (folder.get(), data, size, replaced);
    if (temporary.whyNot.isNotEmpty())
        return { temporary.whyNot };

    const auto name = checked.file.getFileName().toStdString();
    if (::renameat (folder.get(), temporary.name.c_str(), folder.get(), name.c_str()) == 0)
        return {};
    const auto whyNot = lastError();
    ::unlinkat (folder.get(), temporary.name.c_str(), 0);
    return { whyNot };
}

WholeFile::Written WholeFile::replace (const juce::File& target, const void* data, std::size_t size)
{
    return replace (destinationOf (target), data, size);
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

WholeFile::Written WholeFile::replace (const Destination& checked, const juce::XmlElement& document)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, {});
    return replace (checked, text.getData(), text.getDataSize());
}

WholeFile::Written WholeFile::replace (const juce::File& target, const juce::XmlElement& document)
{
    return replace (destinationOf (target), document);
}

bool WholeFile::isTemporaryName (const juce::String& name)
{
    if (! name.startsWith (temporaryPrefix) || ! name.endsWith (temporarySuffix))
        return false;
    const auto middle = name.substring (temporaryPrefix.length(), name.length() - temporarySuffix.length());
    return middle.length() == randomHexDigits && middle.containsOnly ("0123456789abcdef");
}
