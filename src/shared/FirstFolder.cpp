#include "shared/FirstFolder.h"

#include "shared/HomeFolder.h"
#include "shared/UndecodableNames.h"

#include <optional>

#include <sys/stat.h>

namespace
{
const std::string root { "/" };

bool isFolderAt (const std::string& path)
{
    struct stat status;
    return ::stat (path.c_str(), &status) == 0 && S_ISDIR (status.st_mode);
}

// The path of the folder that holds path's last name, as bytes: "/" is a byte of its own in
// UTF-8 and in any other encoding, so no name is cut. Empty for a path that is not absolute.
std::string folderAbove (std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto slash = path.rfind ('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? root : path.substr (0, slash);
}

// The path as a file when its bytes are strict UTF-8 and name a folder that is there.
std::optional<juce::File> usableFolder (const std::string& path)
{
    if (path.empty() || path.front() != '/' || ! isFolderAt (path))
        return std::nullopt;
    if (const auto text = UndecodableNames::toString (path.data(), path.size()))
        return juce::File (*text);
    return std::nullopt;
}

std::string bytesOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}
} // namespace

juce::File FirstFolder::nearest (const std::string& pathBytes)
{
    for (auto path = pathBytes; ! path.empty() && path != root; path = folderAbove (path))
        if (const auto folder = usableFolder (path))
            return *folder;
    return juce::File (root);
}

juce::File FirstFolder::forFile (const juce::File& file)
{
    const auto path = bytesOf (file);
    const auto folder = folderAbove (path);
    if (usableFolder (folder).has_value() && UndecodableNames::toString (path.data(), path.size()).has_value())
        return file;
    return nearest (folder);
}

juce::File FirstFolder::home()
{
    return nearest (HomeFolder::pathBytes());
}

juce::File FirstFolder::documents()
{
    // The framework finds the documents folder below the home folder (or where the home
    // folder's user-dirs.dirs says), reading the home folder's path as a string: only a home
    // folder that reads as one is asked.
    if (! HomeFolder::isUsable())
        return home();
    return nearest (bytesOf (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)));
}
