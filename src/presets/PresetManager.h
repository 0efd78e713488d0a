#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "shared/WholeFile.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// The preset library: one XML file per preset in category folders under the preset root.
// Lists, loads, steps through, saves and deletes presets, keeps the current preset name
// and category as properties of the state tree, and installs the factory library.
// Every file it touches lies inside the preset root; names that would lead elsewhere
// are refused.
class PresetManager : private juce::ValueTree::Listener
{
public:
    // Receives a warning for the user: a title and a message.
    using AlertSink = std::function<void (const juce::String& title, const juce::String& message)>;

    struct Warning
    {
        juce::String title;
        juce::String message;
    };

    static const juce::String companyName;
    static const juce::String projectName;
    static const juce::String extension;
    static const juce::String presetNameProperty;
    static const juce::String presetCategoryProperty;
    // The preset root; invalid while the home folder's name is not UTF-8 (findDefaultDirectory).
    static const juce::File defaultDirectory;

    static const juce::String userCategory;

    // Uses the default location (see setDefaultLocation).
    explicit PresetManager (juce::AudioProcessorValueTreeState& state);
    PresetManager (juce::AudioProcessorValueTreeState& state, const juce::File& presetRoot, AlertSink alerts,
                   bool installsFactoryLibrary = true);
    ~PresetManager() override;

    // The root, alert sink and factory install of managers built with the one-argument
    // constructor from now on. The program keeps defaultDirectory, no sink and the install;
    // tests point every manager at a temporary folder, collect the warnings and leave the
    // library out where they do not need it.
    static void setDefaultLocation (const juce::File& presetRoot, AlertSink alerts, bool installsFactoryLibrary);

    // Every warning is also kept here until the editor takes it to show it: the processor
    // never opens a window of its own (in a plug-in host without the editor that would
    // bring the host down), and without an editor the plug-in simply plays on. The oldest
    // are dropped beyond maxKeptWarnings. Any thread.
    std::vector<Warning> takeWarnings();
    static constexpr size_t maxKeptWarnings = 8;
    // Keeps a warning for the editor and hands it to the alert sink: the library's own, and
    // those of whoever restores a state (a host state or the program's saved one that
    // could not be read). Any thread.
    void alert (const juce::String& title, const juce::String& message) const;

    // The lock that serialises every replacement of the state: a host may restore its
    // state on its own thread while a preset loads, and the preset's name and category
    // live in the state. The hub sets it; without it nothing is locked.
    void setStateLock (std::recursive_mutex& lock) { stateLock = &lock; }

    std::function<void()> onPresetLoaded;
    std::function<void (juce::ValueTree&)> onBeforeLoad;
    std::function<void (juce::ValueTree&)> onBeforeSave;
    // Names what a preset lacks of the sections every preset holds (empty: nothing); a
    // preset that lacks anything is refused as incomplete. The hub sets it.
    std::function<juce::StringArray (const juce::ValueTree&)> findMissingSections;
    // Says why a preset, readied for loading, would be saved larger than a preset may be
    // read (empty: it fits); such a preset is refused. The hub sets it.
    std::function<juce::String (const juce::ValueTree&)> findSizeExcess;

    juce::String getCurrentPreset() const;
    juce::String getCurrentCategory() const;
    void setCurrentCategory (const juce::String& name);

    juce::File getRootDirectory() const { return root; }
    // The root for the empty name, else the root's folder of that name. A name that is
    // not a plain folder name (a separator, "." or "..") gives an invalid file.
    juce::File getCategoryDirectory (const juce::String& category) const;
    juce::File getUserCategoryDirectory() const;

    juce::StringArray getAllCategories() const;
    juce::StringArray getPresetsInCategory (const juce::String& category) const;
    juce::StringArray getAllPresets() const;

    // A list as the user sees it, and what its folder holds that the list leaves out: names
    // that are not strict UTF-8 (the framework's listing passes over them), and names that
    // loading refuses (a backslash, "." or ".."; a preset's extension written otherwise), so
    // that every row loads and deletes the one file it names.
    struct Listing
    {
        juce::StringArray names;
        juce::File folder;
        // What the user is told of the names left out; an empty message when none is.
        Warning leftOut;
    };
    Listing listCategories() const;
    Listing listPresetsIn (const juce::String& category) const;

    // The lists the browser shows: what listCategories and listPresetsIn (of the current
    // category) list, and the user is told what their folder leaves out, once until that
    // changes.
    juce::StringArray browseCategories();
    juce::StringArray browsePresets();

    // Why there is no preset library (the home folder's name is not UTF-8, see HomeFolder);
    // empty when there is one.
    juce::String whyNoLibrary() const;
    // True when there is a preset folder to save into; otherwise tells the user why not.
    bool checkLibraryForSaving() const;
    // The preset root for the home folder as it is now; invalid while the home folder is not
    // usable.
    static juce::File findDefaultDirectory();

    // The file of the preset `name` in folder, the name taken whole whatever its first
    // character; invalid when it holds a "/" (see ChildName::join).
    static juce::File presetFileIn (const juce::File& folder, const juce::String& name);
    // Empty when the name, as it stands, can name a preset: one name that fits the file
    // system, with no backslash or control character, not "." or ".." (see ChildName); else
    // why not. A category's name, in addition, is not dots alone.
    static juce::String whyNotPresetName (const juce::String& name);
    static juce::String whyNotCategoryName (const juce::String& name);

    // Writes the state as a preset into file, which must be one the lists show and that loads
    // and deletes like any other (see acceptsSaveTarget); where file is a link, into the file it
    // leads to, which must lie inside the root too.
    void saveUserPreset (const juce::File& file);
    // True when a preset saved as file would be listed in its category, load and delete:
    // the file lies directly in a category folder, its name passes whyNotPresetName, and a
    // link at its name leads inside the root.
    // Otherwise tells the user why and returns false.
    bool acceptsSaveTarget (const juce::File& file) const;
    // Empty when a preset named `name` saved in folder would be listed, load and delete; else
    // why not. Tells nobody: a box that asks for the name shows the reason itself.
    juce::String whyNotSaveable (const juce::File& folder, const juce::String& name) const;

    // Loads the preset of that name from the current category; a preset that can't be
    // loaded changes nothing, and the user is told which file and why.
    bool loadPreset (const juce::String& name);
    // Both step to the nearest preset that loads, passing over (and naming to the user) those
    // that can't, with wrap-around; they return the index loaded, or -1 when the category is
    // empty or nothing in it loads.
    int loadNextPreset();
    int loadPreviousPreset();
    void deletePreset (const juce::String& name);

    // Creates the root and the "User" folder and installs the factory library (unless this
    // manager leaves it out). The constructor posts this to the message thread, so that
    // merely building a processor (as the LV2 bundle build does, without a message loop)
    // writes nothing.
    void prepareLibrary();
    // Advances each time prepareLibrary has run: the lists read before it may lack the
    // folders and the factory presets it made. Any thread.
    int getLibraryRevision() const noexcept { return libraryRevision.load(); }

    // Copies the archive's presets that are not there yet, or that an earlier run left empty
    // or cut short, into the root (see FactoryLibrary); anything else at a preset's place is
    // the user's and stays. Returns true when the marker says the current library is
    // installed. The marker is written once the library is whole, what the user keeps at a
    // preset's place aside.
    bool installFactoryPresets (const void* zipData, size_t zipSize);

    // Drops "value" properties that do not hold a finite number from the PARAM children,
    // so that their parameters take their defaults instead of a NaN or an infinity.
    static void dropNonFiniteParameterValues (juce::ValueTree& state);

private:
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void bindToState();

    // The preset file of `name` in `category`, or an invalid file when either would lead
    // outside the root.
    juce::File presetFile (const juce::String& category, const juce::String& name) const;
    bool isInsideRoot (const juce::File& file) const;
    // Empty when a preset saved as file would be listed, load and delete; else why not.
    juce::String whyNotSaveableAs (const juce::File& file) const;
    // Empty when a preset saved as file may be written at its destination: a link at its name
    // leads inside the root, and can be followed; else why not.
    juce::String whyNotDestination (const juce::File& file, const WholeFile::Destination& destination) const;
    // Loads the preset; empty on success, else what the user is told (the file and why).
    juce::String applyPreset (const juce::String& name);
    // From index on, in steps of step, the first preset that loads; -1 when none does.
    int loadFirstLoadable (const juce::StringArray& presets, int index, int step);

    std::unique_lock<std::recursive_mutex> lockState() const;

    // Tells the user what the listing left out, unless this was the last thing said of it.
    void reportLeftOut (const Listing& listing);

    juce::AudioProcessorValueTreeState& valueTreeState;
    std::recursive_mutex* stateLock = nullptr;
    const juce::Identifier stateType;
    juce::Value currentPreset;
    juce::Value currentCategory;
    const juce::File root;
    const AlertSink alertSink;
    const bool installsFactoryLibrary;
    std::atomic<int> libraryRevision { 0 };

    mutable std::mutex warningsLock;
    mutable std::vector<Warning> keptWarnings;
    // The last thing said of each list that leaves names out, by its title and folder.
    std::map<juce::String, juce::String> toldLeftOut;

    // Lets the posted library set-up find out, on the message thread, whether this manager
    // still exists, also when a host destroys it on another thread; the destructor waits
    // for a set-up that is running.
    struct PostedCallGuard
    {
        std::mutex lock;
        PresetManager* manager;
    };
    std::shared_ptr<PostedCallGuard> postedCallGuard;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
