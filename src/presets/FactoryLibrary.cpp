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

// What lies at a preset's place, from one look at it.
struct Place
{
    bool exists = false;
    bool isRegularFile = false;
    juce::int64 size = 0;
};

Place look (const juce::File& file)
{
    struct stat info
    {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return { true, S_ISREG (info.st_mode), (juce::int64) info.st_size };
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

    bool anyWritten = false, anyFailed = false;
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
                anyFailed |= ! ensureFolder (target);
            continue;
        }

        formerNamesByFolder[target.getParentDirectory()].insert (formerTemporaryName (target));
        // A preset the user deleted after the library was installed stays deleted. One of the
        // archive's size is whole (every copy takes its name only once it is complete), and
        // one larger is no copy of ours.
        const auto place = look (target);
        const auto entrySize = archive.getEntry (i)->uncompressedSize;
        if ((! place.exists && installed) || (place.isRegularFile && place.size >= entrySize)
            || ! isInsideRoot (target))
            continue;
        if (place.exists && ! place.isRegularFile)
        {
            // A folder or the like where a preset should be: nothing to install there.
            anyFailed |= ! installed;
            continue;
        }

        juce::MemoryBlock bytes;
        if (! ensureFolder (target.getParentDirectory()) || ! readEntry (archive, i, bytes))
        {
            anyFailed = true;
            continue;
        }
        // Shorter than the entry: a copy that an older version left empty or cut short, which
        // would never load, or a file of the user's (a hand edit, a preset saved over the
        // factory one), which stays as it is.
        if (place.exists && ! isCutShortCopy (target, bytes))
            continue;

        auto outcome = WholeFile::Outcome::failed;
        if (! place.exists)
            // Another process may put it there first: then its whole copy stays.
            outcome = WholeFile::create (target, bytes.getData(), bytes.getSize());
        else if (WholeFile::replace (target, bytes.getData(), bytes.getSize()))
            outcome = WholeFile::Outcome::written;
        anyWritten |= outcome == WholeFile::Outcome::written;
        anyFailed |= outcome == WholeFile::Outcome::failed;
    }

    for (const auto& [folder, formerNames] : formerNamesByFolder)
        if (folder == root || isInsideRoot (folder))
            removeLeftovers (folder, formerNames);

    // A library with a file missing or damaged is tried again at the next start; one where
    // nothing was new leaves the marker as it was.
    if (installed)
        return true;
    if (! anyWritten || anyFailed)
        return false;

    const juce::String content = version + "\r\n";
    return WholeFile::replace (root.getChildFile (markerName), content.toRawUTF8(), content.getNumBytesAsUTF8());
}
