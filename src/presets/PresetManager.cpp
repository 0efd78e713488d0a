#include "presets/PresetManager.h"

#include "presets/FactoryLibrary.h"
#include "shared/ChildName.h"
#include "shared/ErrorWords.h"
#include "shared/HomeFolder.h"
#include "shared/UndecodableNames.h"
#include "shared/UntrustedTree.h"
#include "shared/UntrustedXml.h"
#include "shared/WholeFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include <BinaryData.h>

const juce::String PresetManager::companyName { "Kelvorin" };
const juce::String PresetManager::projectName { "Quorvane" };
const juce::String PresetManager::extension { "quorvanePreset" };
const juce::String PresetManager::presetNameProperty { "presetName" };
const juce::String PresetManager::presetCategoryProperty { "presetCategory" };
const juce::File PresetManager::defaultDirectory = findDefaultDirectory();

const juce::String PresetManager::userCategory { "User" };

namespace
{
const juce::String managerTitle { "Preset Manager" };
const juce::String saveFailedTitle { "Could not save preset" };
const juce::String loadFailedTitle { "Could not load preset" };
const juce::String skippedTitle { "Skipped presets that could not be loaded" };
const juce::String categoriesLeftOutTitle { "Categories not listed" };
const juce::String presetsLeftOutTitle { "Presets not listed" };

// The longest name, in bytes of UTF-8, of a preset. Earlier versions wrote a preset through a
// temporary sibling named after it with "_temp" and up to eight hex digits before the
// extension, so that the file system took no longer name: a preset saved here can be saved
// over by them too, where one library serves both.
constexpr int formerTemporarySuffixBytes = 5 + 8;
const int maxPresetNameBytes = ChildName::maxBytes - formerTemporarySuffixBytes - 1
                               - (int) PresetManager::extension.getNumBytesAsUTF8();

// How many unloadable presets, or names left out of a list, one warning names.
constexpr int maxNamedInAWarning = 3;

// The first few lines, one under the other, and how many more there are.
juce::String firstFewOf (const juce::StringArray& lines)
{
    auto text = lines.joinIntoString ("\n", 0, maxNamedInAWarning);
    if (lines.size() > maxNamedInAWarning)
        text << "\n... and " << (lines.size() - maxNamedInAWarning) << " more.";
    return text;
}

struct DefaultLocation
{
    juce::File root;
    PresetManager::AlertSink alerts;
    bool installsFactoryLibrary;
};

DefaultLocation& defaultLocation()
{
    static DefaultLocation location { PresetManager::defaultDirectory, {}, true };
    return location;
}

// The subjects of the sentences that say why a name is refused.
const juce::String presetNameSubject { "A preset name" };
const juce::String categoryNameSubject { "A category name" };

// A name that stays one folder or file name: no separator, not "." or "..".
bool isPlainName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\") && name != "." && name != "..";
}

// Why a name found on the disk is not listed: loading would refuse it (see isPlainName); said
// in the words a typed name is refused with.
juce::String whyLoadingRefuses (const juce::String& name, const juce::String& subject)
{
    return isPlainName (name) ? juce::String() : ChildName::whyRefused (name, subject, ChildName::maxBytes);
}

// The preset name of a file to be saved: its name before the extension (for ".quorvanePreset"
// the framework would call the whole of it the name), or the whole name where it has none.
juce::String presetNameOf (const juce::File& file)
{
    return file.getFileName().upToLastOccurrenceOf (".", false, false);
}

// The path with every symbolic link and "." or ".." resolved, also where its tail does
// not exist yet; empty when it cannot be resolved.
std::filesystem::path resolvedPath (const juce::File& file)
{
    if (file == juce::File())
        return {};

    std::error_code error;
    auto path = std::filesystem::weakly_canonical (std::filesystem::path (file.getFullPathName().toStdString()), error);
    return error ? std::filesystem::path() : path;
}

// A regular file, also behind symbolic links: a pipe or a device named like a preset would
// block whoever opens it.
bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::path (file.getFullPathName().toStdString()), error);
}

// What the user is told of the names a list of folder leaves out: how many are not UTF-8, and
// each name refused (a line "name": why), the first few of them.
juce::String describeLeftOut (const juce::File& folder, int undecodable, juce::StringArray refusals)
{
    juce::StringArray paragraphs;
    if (undecodable > 0)
        paragraphs.add (UndecodableNames::whyLeftOut (undecodable, folder));

    if (! refusals.isEmpty())
    {
        refusals.sort (true);
        const auto count = refusals.size();
        const bool one = count == 1;
        paragraphs.add ((one ? juce::String ("1 name") : juce::String (count) + " names") + " in "
                        + folder.getFullPathName().quoted() + (one ? " is" : " are")
                        + " not listed, as the program would not load " + (one ? "it" : "them") + ": rename "
                        + (one ? "it" : "them") + " to see " + (one ? "it" : "them") + " here.\n"
                        + firstFewOf (refusals));
    }
    return paragraphs.joinIntoString ("\n\n");
}
} // namespace

juce::File PresetManager::findDefaultDirectory()
{
    // Every path made of a home folder whose name is not UTF-8 names another folder.
    if (! HomeFolder::isUsable())
        return {};
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (companyName)
        .getChildFile (projectName)
        .getChildFile ("Presets");
}

juce::String PresetManager::whyNoLibrary() const
{
    if (root != juce::File())
        return {};
    if (const auto why = HomeFolder::whyNothingKept(); why.isNotEmpty())
        return why;
    return "There is no preset folder, so presets can be neither listed nor saved.";
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state)
    : PresetManager (state, defaultLocation().root, defaultLocation().alerts, defaultLocation().installsFactoryLibrary)
{}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state, const juce::File& presetRoot, AlertSink alerts,
                              bool installsLibrary)
    : valueTreeState (state),
      stateType (state.state.getType()),
      root (presetRoot),
      alertSink (std::move (alerts)),
      installsFactoryLibrary (installsLibrary),
      postedCallGuard (std::make_shared<PostedCallGuard>())
{
    valueTreeState.state.addListener (this);
    bindToState();

    if (getCurrentCategory().isEmpty())
        currentCategory = getAllCategories().contains ("Factory", true) ? juce::String ("Factory") : userCategory;

    // Folders and the factory library wait for the message loop: building the LV2 bundle
    // constructs the processor without one and must not write into the user's home.
    postedCallGuard->manager = this;
    juce::MessageManager::callAsync ([guard = postedCallGuard] {
        const std::lock_guard<std::mutex> lock (guard->lock);
        if (guard->manager != nullptr)
            guard->manager->prepareLibrary();
    });
}

PresetManager::~PresetManager()
{
    {
        const std::lock_guard<std::mutex> lock (postedCallGuard->lock);
        postedCallGuard->manager = nullptr;
    }
    valueTreeState.state.removeListener (this);
}

void PresetManager::setDefaultLocation (const juce::File& presetRoot, AlertSink alerts, bool installsLibrary)
{
    defaultLocation() = { presetRoot, std::move (alerts), installsLibrary };
}

void PresetManager::alert (const juce::String& title, const juce::String& message) const
{
    {
        const std::lock_guard<std::mutex> lock (warningsLock);
        if (keptWarnings.size() >= maxKeptWarnings)
            keptWarnings.erase (keptWarnings.begin());
        keptWarnings.push_back ({ title, message });
    }

    if (alertSink)
        alertSink (title, message);
}

std::vector<PresetManager::Warning> PresetManager::takeWarnings()
{
    const std::lock_guard<std::mutex> lock (warningsLock);
    return std::exchange (keptWarnings, {});
}

void PresetManager::bindToState()
{
    auto& state = valueTreeState.state;
    currentPreset.referTo (state.getPropertyAsValue (presetNameProperty, nullptr));
    currentCategory.referTo (state.getPropertyAsValue (presetCategoryProperty, nullptr));
}

void PresetManager::valueTreeRedirected (juce::ValueTree&)
{
    bindToState();
}

std::unique_lock<std::recursive_mutex> PresetManager::lockState() const
{
    return stateLock != nullptr ? std::unique_lock (*stateLock) : std::unique_lock<std::recursive_mutex>();
}

juce::String PresetManager::getCurrentPreset() const
{
    const auto lock = lockState();
    return currentPreset.toString();
}

juce::String PresetManager::getCurrentCategory() const
{
    const auto lock = lockState();
    return currentCategory.toString();
}

void PresetManager::setCurrentCategory (const juce::String& name)
{
    const auto lock = lockState();
    if (! isPlainName (name) || name == getCurrentCategory())
        return;

    currentCategory = name;
}

bool PresetManager::isInsideRoot (const juce::File& file) const
{
    const auto base = resolvedPath (root);
    const auto path = resolvedPath (file);
    if (base.empty() || path.empty())
        return false;

    const auto [baseEnd, pathRest] = std::mismatch (base.begin(), base.end(), path.begin(), path.end());
    return baseEnd == base.end() && pathRest != path.end();
}

juce::File PresetManager::getCategoryDirectory (const juce::String& category) const
{
    if (category.isEmpty())
        return root;

    if (! isPlainName (category))
        return {};

    const auto folder = ChildName::join (root, category);
    return isInsideRoot (folder) ? folder : juce::File();
}

juce::File PresetManager::getUserCategoryDirectory() const
{
    return ChildName::join (root, userCategory);
}

juce::File PresetManager::presetFileIn (const juce::File& folder, const juce::String& name)
{
    return ChildName::join (folder, name + "." + extension);
}

juce::File PresetManager::presetFile (const juce::String& category, const juce::String& name) const
{
    const auto folder = getCategoryDirectory (category);
    if (folder == juce::File() || ! isPlainName (name))
        return {};

    const auto file = presetFileIn (folder, name);
    return isInsideRoot (file) ? file : juce::File();
}

juce::StringArray PresetManager::getAllCategories() const
{
    return listCategories().names;
}

juce::StringArray PresetManager::getPresetsInCategory (const juce::String& category) const
{
    return listPresetsIn (category).names;
}

juce::StringArray PresetManager::getAllPresets() const
{
    return getPresetsInCategory (getCurrentCategory());
}

PresetManager::Listing PresetManager::listCategories() const
{
    Listing listing { {}, root, {} };
    if (root == juce::File())
        return listing;

    juce::StringArray refusals;
    for (const auto& folder :
         root.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::yes))
    {
        if (! isInsideRoot (folder))
            continue;
        const auto name = folder.getFileName();
        if (const auto why = whyLoadingRefuses (name, categoryNameSubject); why.isNotEmpty())
            refusals.add (name.quoted() + ": " + why);
        else
            listing.names.add (name);
    }

    listing.names.sort (true);
    listing.leftOut = { categoriesLeftOutTitle,
                        describeLeftOut (root, UndecodableNames::countIn (root, UndecodableNames::Kind::folders),
                                         refusals) };
    return listing;
}

PresetManager::Listing PresetManager::listPresetsIn (const juce::String& category) const
{
    Listing listing { {}, getCategoryDirectory (category), {} };
    const auto& folder = listing.folder;
    if (folder == juce::File() || ! folder.isDirectory())
        return listing;

    // Loading and deleting add the extension as it is written here to the name: a file whose
    // extension is written otherwise would be a row that opens nothing.
    const auto suffix = "." + extension;
    juce::StringArray refusals;
    for (const auto& file :
         folder.findChildFiles (juce::File::findFiles, false, "*" + suffix, juce::File::FollowSymlinks::yes))
    {
        if (! isRegularFile (file) || ! isInsideRoot (file))
            continue;
        const auto fileName = file.getFileName();
        if (! fileName.endsWith (suffix))
        {
            refusals.add (fileName.quoted() + ": the program loads only files ending in " + suffix.quoted()
                          + ", written so.");
            continue;
        }
        const auto name = fileName.dropLastCharacters (suffix.length());
        if (const auto why = whyLoadingRefuses (name, presetNameSubject); why.isNotEmpty())
            refusals.add (fileName.quoted() + ": " + why);
        else
            listing.names.add (name);
    }

    listing.names.sort (true);
    listing.leftOut = {
        presetsLeftOutTitle,
        describeLeftOut (folder, UndecodableNames::countIn (folder, UndecodableNames::Kind::files, suffix.toRawUTF8()),
                         refusals)
    };
    return listing;
}

juce::StringArray PresetManager::browseCategories()
{
    auto listing = listCategories();
    reportLeftOut (listing);
    return listing.names;
}

juce::StringArray PresetManager::browsePresets()
{
    auto listing = listPresetsIn (getCurrentCategory());
    reportLeftOut (listing);
    return listing.names;
}

void PresetManager::reportLeftOut (const Listing& listing)
{
    const auto& [title, message] = listing.leftOut;
    const auto list = title + " " + listing.folder.getFullPathName();
    {
        const std::lock_guard<std::mutex> lock (warningsLock);
        if (message.isEmpty())
        {
            // Said again when the folder leaves something out after it left nothing out.
            toldLeftOut.erase (list);
            return;
        }
        auto& told = toldLeftOut[list];
        if (told == message)
            return;
        told = message;
    }
    alert (title, message);
}

juce::String PresetManager::whyNotPresetName (const juce::String& name)
{
    return ChildName::whyRefused (name, presetNameSubject, maxPresetNameBytes);
}

juce::String PresetManager::whyNotCategoryName (const juce::String& name)
{
    if (const auto why = ChildName::whyRefused (name, categoryNameSubject, ChildName::maxBytes); why.isNotEmpty())
        return why;
    // The framework's folder listings pass over every name of dots alone.
    if (name.containsOnly ("."))
        return "A category name cannot be only dots: the lists would not show " + name.quoted() + ".";
    return {};
}

juce::String PresetManager::whyNotSaveableAs (const juce::File& file) const
{
    if (const auto why = whyNoLibrary(); why.isNotEmpty())
        return why;
    if (const auto why = whyNotPresetName (presetNameOf (file)); why.isNotEmpty())
        return why;

    // Where the name lies; a link at the name is looked at last, by where it leads.
    const auto folder = file.getParentDirectory();
    const auto rootPath = resolvedPath (root);
    const bool inRootItself = ! rootPath.empty() && resolvedPath (folder) == rootPath;
    if (! inRootItself && ! isInsideRoot (folder))
        return "Presets can only be saved inside the preset folder:\n" + root.getFullPathName();

    // Only the presets in a category folder show in the lists; "/" or ".." typed in the name
    // put the file somewhere else.
    if (inRootItself)
        return "Presets are kept in category folders: " + file.getFileName().quoted()
               + " would land in the preset folder itself, where no list shows it. Save into a category, without "
                 "\"..\" in the name.";
    if (resolvedPath (folder.getParentDirectory()) != rootPath)
        return "A preset name cannot contain \"/\": " + file.getRelativePathFrom (root).quoted()
               + " would land in a sub-folder of a category, where no list shows it.";
    return whyNotDestination (file, WholeFile::destinationOf (file));
}

juce::String PresetManager::whyNotDestination (const juce::File& file, const WholeFile::Destination& destination) const
{
    if (destination.whyNot.isNotEmpty())
        return file.getFileName().quoted() + " cannot be written: " + destination.whyNot + ".";
    // A link the user made is written through, under the same rule as a name.
    if (destination.throughLink && ! isInsideRoot (destination.file))
        return file.getFileName().quoted() + " is a link to a file outside the preset folder:\n"
               + destination.file.getFullPathName()
               + "\nPresets can only be saved inside the preset folder: save under another name, or change the link.";
    return {};
}

bool PresetManager::acceptsSaveTarget (const juce::File& file) const
{
    const auto why = whyNotSaveableAs (file);
    if (why.isNotEmpty())
        alert (saveFailedTitle, why);
    return why.isEmpty();
}

bool PresetManager::checkLibraryForSaving() const
{
    const auto why = whyNoLibrary();
    if (why.isNotEmpty())
        alert (saveFailedTitle, why);
    return why.isEmpty();
}

juce::String PresetManager::whyNotSaveable (const juce::File& folder, const juce::String& name) const
{
    if (const auto why = whyNotPresetName (name); why.isNotEmpty())
        return why;
    return whyNotSaveableAs (presetFileIn (folder, name));
}

void PresetManager::saveUserPreset (const juce::File& file)
{
    if (file == juce::File() || ! acceptsSaveTarget (file))
        return;

    auto state = [this] {
        const auto lock = lockState();
        return valueTreeState.copyState();
    }();
    if (onBeforeSave)
        onBeforeSave (state);

    const auto xml = state.createXml();
    if (xml == nullptr)
    {
        alert (saveFailedTitle, "Internal error: failed to create XML.");
        return;
    }

    const auto folder = file.getParentDirectory();
    if (folder.createDirectory().failed())
    {
        alert (saveFailedTitle, "Could not create directory:\n" + folder.getFullPathName());
        return;
    }

    // Where the bytes go, looked at again now: a link at the name may have changed since.
    const auto destination = WholeFile::destinationOf (file);
    if (const auto why = whyNotDestination (file, destination); why.isNotEmpty())
    {
        alert (saveFailedTitle, why);
        return;
    }
    const auto& target = destination.file;
    const auto targetFolder = target.getParentDirectory();

    if (! targetFolder.hasWriteAccess())
    {
        alert (saveFailedTitle, "No write access to directory:\n" + targetFolder.getFullPathName());
        return;
    }

    if (target.exists() && ! target.hasWriteAccess())
    {
        alert (saveFailedTitle, "No write access to file:\n" + target.getFullPathName());
        return;
    }

    // Written where the check found, or refused where the links changed since.
    if (const auto written = WholeFile::replace (destination, *xml); ! written)
        alert (saveFailedTitle, "Could not write preset file:\n" + target.getFullPathName() + "\n"
                                    + ErrorWords::asSentence (written.whyNot));
}

void PresetManager::dropNonFiniteParameterValues (juce::ValueTree& state)
{
    static const juce::Identifier paramType { "PARAM" }, valueProperty { "value" };

    for (auto child : state)
        if (child.hasType (paramType) && child.hasProperty (valueProperty)
            && ! std::isfinite ((double) child.getProperty (valueProperty)))
            child.removeProperty (valueProperty, nullptr);
}

bool PresetManager::loadPreset (const juce::String& name)
{
    if (name.isEmpty())
        return false;

    const auto why = applyPreset (name);
    if (why.isNotEmpty())
        alert (loadFailedTitle, why);
    return why.isEmpty();
}

juce::String PresetManager::applyPreset (const juce::String& name)
{
    const auto category = getCurrentCategory();
    const auto file = presetFile (category, name);
    // Names the file as it lies in the preset folder, which is short enough to read whole.
    const auto unreadable = [&] (const juce::String& reason) {
        return (file == juce::File() ? name.quoted() : file.getRelativePathFrom (root))
               + " could not be read: " + reason;
    };
    if (file == juce::File())
        return unreadable ("a preset name cannot contain \"/\" or \"\\\", nor be \".\" or \"..\".");
    if (! file.existsAsFile())
        return unreadable ("the file is gone.");

    // Whatever the file holds, it is read in bounded time and memory or refused.
    const auto read = UntrustedXml::parseFile (file, UntrustedXml::Text::dropped);
    if (read.xml == nullptr)
        return unreadable (read.error + ".");
    const auto& xml = read.xml;
    if (! xml->hasTagName (stateType.toString()))
        return unreadable ("the file holds no preset of this program.");

    // Taken before the tree exists, so that the state this load replaces is released under
    // the lock too.
    const auto lock = lockState();
    const auto converted = UntrustedTree::fromXml (*xml);
    if (! converted.tree.isValid())
        return unreadable (converted.error + ".");
    auto tree = converted.tree;

    if (findMissingSections)
        if (const auto missing = findMissingSections (tree); ! missing.isEmpty())
            return unreadable ("it is incomplete (it lacks " + missing.joinIntoString (", ") + ").");

    dropNonFiniteParameterValues (tree);
    if (onBeforeLoad)
        onBeforeLoad (tree);
    if (findSizeExcess)
        if (const auto excess = findSizeExcess (tree); excess.isNotEmpty())
            return unreadable (excess + ".");

    valueTreeState.replaceState (tree);

    // The file's own name and folder decide, whatever the file says about itself; a preset
    // loaded from the root keeps the root's empty category.
    currentPreset = name;
    if (getCurrentCategory() != category)
        currentCategory = category;

    if (onPresetLoaded)
        onPresetLoaded();

    return {};
}

int PresetManager::loadFirstLoadable (const juce::StringArray& presets, int index, int step)
{
    // Past the presets that can't be loaded, each tried once, to the next one that can; the
    // user hears once about all that were passed over (the first few, when many were).
    juce::StringArray passedOver;
    const auto tellPassedOver = [&] (const juce::String& title, const juce::String& heading) {
        alert (title, heading + firstFewOf (passedOver));
    };

    for (int tried = 0; tried < presets.size(); ++tried, index = (index + step + presets.size()) % presets.size())
    {
        const auto why = applyPreset (presets[index]);
        if (why.isEmpty())
        {
            if (! passedOver.isEmpty())
                tellPassedOver (skippedTitle, {});
            return index;
        }
        passedOver.add (why);
    }

    tellPassedOver (loadFailedTitle, "No preset in this category could be loaded.\n");
    return -1;
}

int PresetManager::loadNextPreset()
{
    const auto presets = getAllPresets();
    if (presets.isEmpty())
        return -1;

    const auto current = presets.indexOf (getCurrentPreset());
    return loadFirstLoadable (presets, current >= 0 && current < presets.size() - 1 ? current + 1 : 0, 1);
}

int PresetManager::loadPreviousPreset()
{
    const auto presets = getAllPresets();
    if (presets.isEmpty())
        return -1;

    const auto current = presets.indexOf (getCurrentPreset());
    return loadFirstLoadable (presets, current > 0 ? current - 1 : presets.size() - 1, -1);
}

void PresetManager::deletePreset (const juce::String& name)
{
    if (name.isEmpty())
        return;

    const auto file = presetFile (getCurrentCategory(), name);
    if (file == juce::File())
    {
        alert (managerTitle, "Preset " + name.quoted() + " is not inside the preset folder and was not deleted!");
        return;
    }

    if (! file.existsAsFile())
    {
        alert (managerTitle, "Preset file " + file.getFullPathName() + " does not exist!");
        return;
    }

    if (! file.deleteFile())
    {
        alert (managerTitle, "Preset file " + file.getFullPathName() + " could not be deleted!");
        return;
    }

    const auto lock = lockState();
    if (name == getCurrentPreset())
        currentPreset = juce::String();
}

void PresetManager::prepareLibrary()
{
    // Nothing is made at a path that is not the one meant.
    if (const auto why = whyNoLibrary(); why.isNotEmpty())
    {
        alert (HomeFolder::nothingKeptTitle, why);
        ++libraryRevision;
        return;
    }

    // Another process starting at the same moment may make it first: only a root that is
    // not there afterwards is a failure.
    root.createDirectory();
    if (! root.isDirectory())
        alert (managerTitle, "Could not create the preset directory:\n" + root.getFullPathName());

    getUserCategoryDirectory().createDirectory();

    if (installsFactoryLibrary)
        installFactoryPresets (BinaryData::FactoryPresets_zip, (size_t) BinaryData::FactoryPresets_zipSize);

    ++libraryRevision;
}

bool PresetManager::installFactoryPresets (const void* zipData, size_t zipSize)
{
    const FactoryLibrary library (root, [this] (const juce::File& file) { return isInsideRoot (file); });
    return library.install (zipData, zipSize);
}
