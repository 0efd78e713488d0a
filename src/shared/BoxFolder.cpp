/*
 * Checks folder paths as raw bytes before a file browser enters them, and turns text typed with a
 * leading "~" into a folder built from the home folder's bytes. whyNotShown and fromTyped both
 * pass those bytes to UndecodableNames::toString, and when it yields nothing they build one shared
 * message through whyNotEnteredAt. keepRefusal and refusalOf store and read the browser's last
 * refusal in its properties under a single key, so the box around the browser can show it. Both
 * assert that they run on the message thread.
 */
#include "shared/BoxFolder.h"

#include "shared/HomeFolder.h"
#include "shared/ThreadChecks.h"
#include "shared/UndecodableNames.h"

#include <cstring>
#include <optional>
#include <string>

#include <pwd.h>

namespace
{
const juce::Identifier refusalKey ("quorvaneFolderRefusal");
constexpr juce::juce_wchar homeMark = '~';
const char* const messageThreadOnly = "message thread only";

// The bytes are shown through UndecodableNames::shown, so the message never holds the undecodable
// path as a plain string.
juce::String whyNotEnteredAt (const std::string& pathBytes, const juce::String& named)
{
    return named + " cannot be opened in this box: its path, "
           + UndecodableNames::shown (pathBytes.data(), pathBytes.size()).quoted()
           + ", is not UTF-8, and would be read as another folder's. Rename the folder in UTF-8 to open it.";
}

// The home folder of the user named (the program's user for an empty name), as bytes.
std::optional<std::string> homeOf (const juce::String& user)
{
    if (user.isEmpty())
        return HomeFolder::pathBytes();
    // getpwnam is given the typed user name. An unknown user, or an entry with no home directory,
    // yields nullopt.
    if (const auto* entry = ::getpwnam (user.toRawUTF8()); entry != nullptr && entry->pw_dir != nullptr)
        return std::string (entry->pw_dir);
    return std::nullopt;
}
} // namespace

juce::String BoxFolder::whyNotShown (const juce::File& folder)
{
    // The string holds the path's bytes as they came (the checked copy of the string code).
    const auto* bytes = folder.getFullPathName().toRawUTF8();
    const std::string path (bytes, std::strlen (bytes));
    if (UndecodableNames::toString (path.data(), path.size()).has_value())
        return {};
    return whyNotEnteredAt (path, "The folder");
}

BoxFolder::Typed BoxFolder::fromTyped (const juce::String& text)
{
    if (! text.startsWithChar (homeMark))
        return { juce::File (text), {} };

    // For "~bob/Loops", user is "bob" and rest is "/Loops". For "~" alone, both are empty and the
    // program's own home is used.
    const auto user = text.substring (1).upToFirstOccurrenceOf ("/", false, false);
    const auto rest = text.substring (1 + user.length());
    const auto named = juce::String ("\"~") + user + "\"";
    const auto home = homeOf (user);
    // An empty home path is refused as well, since "~" joined to it would give a path from the
    // file system's root.
    if (! home.has_value() || home->empty())
        return { {}, named + " names no home folder on this system." };
    const auto homePath = UndecodableNames::toString (home->data(), home->size());
    if (! homePath.has_value())
        return { {}, whyNotEnteredAt (*home, named + ", the home folder,") };
    // The home's decoded path is joined to rest as it stands, so "~/a" becomes the home's path
    // followed by "/a".
    return { juce::File (*homePath + rest), {} };
}

void BoxFolder::keepRefusal (juce::FileBrowserComponent& browser, const juce::String& why)
{
    QUORVANE_ASSERT_THREAD (juce::MessageManager::existsAndIsCurrentThread(), messageThreadOnly);
    browser.getProperties().set (refusalKey, why);
}

juce::String BoxFolder::refusalOf (const juce::FileBrowserComponent& browser)
{
    QUORVANE_ASSERT_THREAD (juce::MessageManager::existsAndIsCurrentThread(), messageThreadOnly);
    // A browser with no refusal kept yet reads as an empty string, the same as one that entered
    // its last folder.
    return browser.getProperties()[refusalKey].toString();
}
