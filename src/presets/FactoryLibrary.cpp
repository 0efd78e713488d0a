#include "presets/FactoryLibrary.h"

#include "shared/RegularFile.h"
#include "shared/WholeFile.h"

#include <cstring>
#include <map>
#include <set>
#include <utility>

#include <sys/stat.h>

const juce::String FactoryLibrary::markerName { ".factory_version" };
const juce::String FactoryLibrary::version { "2" };
const juce::RelativeTime FactoryLibrary::staleAfter = juce::RelativeTime::minutes (10);

namespace
{
// The marker holds the library's version and a line end; anything much longer is no
// marker of ours.
constexpr std::size_t maxMarkerBytes = 256;

// What lies at a preset's place, from one look at the place itself: a link is not followed,
// for the link is what lies there.
struct Place
{
    enum class Kind
    {
        nothing,
        regularFile,
        other // a link, a folder, a FIFO, ...: the user's
    };
    Kind kind = Kind::nothing;
    juce::int64 size = 0;
};

Place look (const juce::File& file)
{
    struct stat info
    {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return { S_ISREG (info.st_mode) ? Place::Kind::regularFile : Place::Kind::other, (juce::int64) info.st_size };
}

// Whether a folder that could not be made is kept from being made by something of the user's:
// the nearest thing on its path that exists is no folder (a file, a FIFO, a link that leads to
// no folder). Otherwise the folder could not be made for another reason (no write access, a
// full disk), which the next start may not meet.
bool isBlockedByTheUser (const juce::File& folder)
{
    for (auto path = folder; path.getParentDirectory() != path; path = path.getParentDirectory())
        if (look (path).kind != Place::Kind::nothing)
            return ! path.isDirectory();
    return false;
}

// Where earlier versions wrote each preset before it took its name.
juce::String formerTemporaryName (const juce::File& target)
{
    return "." + target.getFileName() + ".part";
}

// The folder, made if missing; also when another writer makes it at the same moment.
bool ensureFolder (const juce::File& folder)
{
    folder.createDirectory();
    return folder.isDirectory();
}

// The entry's bytes, all of them, or nothing.
bool readEntry (juce::ZipFile& archive, int index, juce::MemoryBlock& bytes)
{
    const std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (index));
    if (in == nullptr)
        return false;
    const auto expected = archive.getEntry (index)->uncompressedSize;
    return (juce::int64) in->readIntoMemoryBlock (bytes) == expected && (juce::int64) bytes.getSize() == expected;
}
} // namespace

FactoryLibrary::FactoryLibrary (const juce::File& libraryRoot, std::function<bool (const juce::File&)> insideRoot)
    : root (libraryRoot),
      isInsideRoot (std::move (insideRoot))
{}

juce::String FactoryLibrary::readMarker() const
{
    // Read only as a small regular file: a pipe in its place would hold the start.
    juce::MemoryBlock bytes;
    if (RegularFile::read (root.getChildFile (markerName), maxMarkerBytes, bytes).failed())
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()).trim();
}

bool FactoryLibrary::isCutShortCopy (const juce::File& file, const juce::MemoryBlock& entry)
{
    juce::MemoryBlock held;
    return RegularFile::read (file, entry.getSize(), held).wasOk() && held.getSize() < entry.getSize()
           && (held.isEmpty() || std::memcmp (held.getData(), entry.getData(), held.getSize()) == 0);
}

void FactoryLibrary::removeLeftovers (const juce::File& folder, const std::set<juce::String>& formerNames) const
{
    const auto stale = juce::Time::getCurrentTime() - staleAfter;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFiles))
    {
        const auto name = entry.getFile().getFileName();
        if ((WholeFile::isTemporaryName (name) || formerNames.count (name) > 0) && entry.getModificationTime() < stale)
            entry.getFile().deleteFile();
    }
}

bool FactoryLibrary::install (const void* zipData, std::size_t zipSize) const
{
    ensureFolder (root);
    const bool installed = readMarker() == version;
    if (zipData == nullptr || zipSize == 0)
        return installed;

    juce::MemoryInputStream archiveStream (zipData, zipSize, false);
    juce::ZipFile archive (archiveStream);
    if (archive.getNumEntries() == 0)
        return installed;

    bool anyFailed = false;
    std::map<juce::File, std::set<juce::String>> formerNamesByFolder { { root, {} } };

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        auto name = archive.getEntry (i)->filename.replaceCharacter ('\\', '/');
        const bool isFolder = name.endsWithChar ('/');
        if (isFolder)
            name = name.dropLastCharacters (1);
        const auto target = root.getChildFile (name);

        if (isFolder)
        {
            // Once installed, a category the user deleted stays deleted.
            if (! installed && isInsideRoot (target))
                anyFailed |= ! ensureFolder (target) && ! isBlockedByTheUser (target);
            continue;
        }

        formerNamesByFolder[target.getParentDirectory()].insert (formerTemporaryName (target));
        // A preset the user deleted after the library was installed stays deleted. One of the
        // archive's size is whole (every copy takes its name only once it is complete), and
        // one larger is no copy of ours. A link, a folder, a FIFO or the like at a preset's
        // place is the user's: the library is whole without it.
        const auto place = look (target);
        const auto entrySize = archive.getEntry (i)->uncompressedSize;
        if ((place.kind == Place::Kind::nothing && installed) || place.kind == Place::Kind::other
            || (place.kind == Place::Kind::regularFile && place.size >= entrySize) || ! isInsideRoot (target))
            continue;

        const auto folder = target.getParentDirectory();
        if (! ensureFolder (folder))
        {
            anyFailed |= ! isBlockedByTheUser (folder);
            continue;
        }
        juce::MemoryBlock bytes;
        if (! readEntry (archive, i, bytes))
        {
            anyFailed = true;
            continue;
        }
        // Shorter than the entry: a copy that an older version left empty or cut short, which
        // would never load, or a file of the user's (a hand edit, a preset saved over the
        // factory one), which stays as it is.
        const bool exists = place.kind == Place::Kind::regularFile;
        if (exists && ! isCutShortCopy (target, bytes))
            continue;

        auto outcome = WholeFile::Outcome::failed;
        if (! exists)
            // Another process may put it there first: then its whole copy stays.
            outcome = WholeFile::create (target, bytes.getData(), bytes.getSize());
        else if (WholeFile::replace (target, bytes.getData(), bytes.getSize()))
            outcome = WholeFile::Outcome::written;
        anyFailed |= outcome == WholeFile::Outcome::failed;
    }

    for (const auto& [folder, formerNames] : formerNamesByFolder)
        if (folder == root || isInsideRoot (folder))
            removeLeftovers (folder, formerNames);

    // A library with a file missing or damaged for a reason the next start may not meet is
    // tried again then. One that is whole, also where nothing was new or the user keeps
    // something of theirs at a preset's place, gets its marker: from then on a preset the
    // user deletes stays deleted.
    if (installed)
        return true;
    if (anyFailed)
        return false;

    const juce::String content = version + "\r\n";
    return bool (WholeFile::replace (root.getChildFile (markerName), content.toRawUTF8(), content.getNumBytesAsUTF8()));
}
