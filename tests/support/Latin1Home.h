#pragma once

#include "ScopedHome.h"

#include <algorithm>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// A home folder whose name is Latin-1 ("Caf\xE9", or a name given), set as HOME while it lives,
// inside a folder of its own whose entries the test reads as bytes: nothing may be made anywhere
// in it but the home folder itself, which stays empty.
class Latin1Home
{
public:
    explicit Latin1Home (const std::string& parentFolder, const std::string& homeName = "Caf\xE9")
        : parent (parentFolder), name (homeName), home (parentFolder + "/" + homeName), folderMade (parent, home),
          homeSet (home)
    {
    }

    ~Latin1Home()
    {
        ::rmdir (home.c_str());
        ::rmdir (parent.c_str());
    }

    Latin1Home (const Latin1Home&) = delete;
    Latin1Home& operator= (const Latin1Home&) = delete;

    // The names in folder, as bytes, sorted.
    static std::vector<std::string> entriesOf (const std::string& folder)
    {
        std::vector<std::string> names;
        if (auto* listing = ::opendir (folder.c_str()))
        {
            while (const auto* entry = ::readdir (listing))
                if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
                    names.emplace_back (entry->d_name);
            ::closedir (listing);
        }
        std::sort (names.begin(), names.end());
        return names;
    }

    // True when the parent holds the home folder alone, and the home folder nothing.
    bool nothingMade() const
    {
        return entriesOf (parent) == std::vector<std::string> { name } && entriesOf (home).empty();
    }

    const std::string parent, name, home;

private:
    struct FoldersMade
    {
        FoldersMade (const std::string& outer, const std::string& inner)
        {
            ::mkdir (outer.c_str(), 0755);
            ::mkdir (inner.c_str(), 0755);
        }
    };
    const FoldersMade folderMade;
    const ScopedHome homeSet;
};
