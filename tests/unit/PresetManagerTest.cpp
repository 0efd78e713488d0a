/*
 * Exercises PresetManager against a real temporary home folder: each fixture builds a
 * two-parameter processor, points a manager at a preset root three levels below that home, and
 * records every alert the manager raises through the callback given to its constructor. Tests put
 * preset files on disk, either through JUCE calls or through raw POSIX calls when a name's bytes
 * must reach the disk unchanged. They then drive listing, loading, stepping, saving and deleting,
 * and check parameter values, the current preset and category, the alerts raised and what is left
 * on disk. DiskNames extends the fixture for names that are not clean UTF-8. FactoryInstallTest
 * extends it for installing a zip archive built in memory, where a marker file in the root decides
 * whether a full install runs.
 */
#include "presets/PresetManager.h"
#include "FileOnDisk.h"
#include "Latin1Home.h"
#include "MessageLoop.h"
#include "ScopedGoneWorkingFolder.h"
#include "ScopedUnprivileged.h"

#include <gtest/gtest.h>

#include <BinaryData.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A processor with two parameters and the state type of the real one: enough to save,
// load and replace states without building the whole synthesiser.
class StateProcessor : public juce::AudioProcessor
{
public:
    // The tree's type is the same string presetXml writes as its default root element. Gain
    // defaults to 1 and tone to 5, both on a 0 to 10 range; the non-finite test expects exactly
    // these defaults back.
    StateProcessor()
        : apvts (
            *this, nullptr, "Quorvane",
            { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain", 0.0f, 10.0f, 1.0f),
              std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "tone", 1 }, "Tone", 0.0f, 10.0f,
                                                           5.0f) })
    {}

    // The raw parameter value holds the plain number rather than the 0 to 1 form, so a preset
    // storing gain 7.5 reads back here as 7.5.
    float value (const char* id) { return apvts.getRawParameterValue (id)->load(); }
    void set (const char* id, float plain)
    {
        // Only "gain" and "tone" exist in this tree, so callers pass one of those two ids.
        auto* p = apvts.getParameter (id);
        // setValueNotifyingHost takes a normalised value, so the plain number is converted first:
        // 4 on the 0 to 10 range becomes 0.4.
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    // The overrides from here on are empty. The tests themselves reach the state only through
    // apvts, not through getStateInformation or setStateInformation.
    const juce::String getName() const override { return "State"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Public so the fixture can hand it to PresetManager, and so tests can set presetName and
    // presetCategory on its state directly, as a restored session would.
    juce::AudioProcessorValueTreeState apvts;
};

// One alert as the manager raised it. Tests compare the title exactly and the message exactly or
// by substring, in the order the alerts arrived.
struct Alert
{
    juce::String title, message;
};

// Builds preset text with a single gain PARAM. Only the default rootType matches the state type,
// so passing another name gives well-formed XML that must still be refused. The stored name
// "Stored" and category "Elsewhere" match no file or folder any test uses, so a test can tell the
// file's own attributes from the name taken after the file.
juce::String presetXml (float gain, const juce::String& rootType = "Quorvane")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootType
           + " presetName=\"Stored\" presetCategory=\"Elsewhere\">" + "<PARAM id=\"gain\" value=\""
           + juce::String (gain) + "\"/></" + rootType + ">\n";
}

class PresetManagerTest : public ::testing::Test
{
protected:
    // Each test gets its own home, so files left by one test cannot reach another.
    void SetUp() override
    {
        // createTempFile only picks an unused path; the next line turns it into a directory.
        home = juce::File::createTempFile ("home");
        ASSERT_TRUE (home.createDirectory().wasOk());
        // Readable by the unprivileged user of the read-only tests.
        chmod (home.getFullPathName().toRawUTF8(), 0755);
        // The root is not created here. A test can therefore see whether the manager itself made
        // any part of that path; tests that need the root on disk create it, or let writePreset do
        // so.
        root = home.getChildFile ("Kelvorin/Quorvane/Presets");
    }

    // The manager is destroyed while its root still exists, and only then is the whole home
    // removed with everything the test made.
    void TearDown() override
    {
        manager.reset();
        home.deleteRecursively();
    }

    // Each call replaces any earlier manager, so the returned reference is good only until the
    // next call or TearDown. The lambda captures this, so alerts land in the fixture's vector.
    PresetManager& make()
    {
        manager = std::make_unique<PresetManager> (processor.apvts, root,
                                                   [this] (const juce::String& t, const juce::String& m) {
                                                       alerts.push_back ({ t, m });
                                                   });
        return *manager;
    }

    // Any text is accepted, so tests also use this for empty, non-XML or foreign files. An empty
    // category yields the category folder as root itself, so the file lands straight in the root,
    // as the root-loading test needs.
    juce::File writePreset (const juce::String& category, const juce::String& name, const juce::String& text)
    {
        auto file = root.getChildFile (category).getChildFile (name + "." + PresetManager::extension);
        // createDirectory also makes missing parents, so the first preset written brings the root
        // itself into being.
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    // home is the temporary folder deleted in TearDown; root is the preset folder below it.
    juce::File home, root;
    // Declared before manager, so it is built first and destroyed last, while the manager still
    // refers to its apvts.
    StateProcessor processor;
    std::vector<Alert> alerts;
    // Destroyed first among the members, being declared last; TearDown resets it earlier still.
    std::unique_ptr<PresetManager> manager;
};

// The LV2 bundle build constructs and destroys the processor without running a message loop.
TEST_F (PresetManagerTest, AManagerGoneBeforeTheMessageLoopRunsWritesNothing)
{
    // The manager is made and dropped at once, so anything it scheduled for later finds it gone.
    make();
    manager.reset();
    // Running the loop gives any posted callback its chance to run. Nothing may be written, so
    // even the top folder of the root's path must still be missing.
    runMessageLoop (20);
    EXPECT_FALSE (home.getChildFile ("Kelvorin").exists());
}

TEST_F (PresetManagerTest, AFactoryFolderIsTheStartingCategory)
{
    // The folder is lowercase on disk, while the category reported is expected capitalised.
    root.getChildFile ("factory").createDirectory();
    EXPECT_EQ (make().getCurrentCategory(), "Factory");
}

TEST_F (PresetManagerTest, AnUncreatableRootIsReported)
{
    // A plain file at the first folder of the root's path makes creating the root fail, whatever
    // the manager tries.
    home.getChildFile ("Kelvorin").replaceWithText ("a file where a folder should be");
    // prepareLibrary is called directly, instead of waiting for the message loop, so the alert is
    // raised before the checks.
    make().prepareLibrary();
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, "Preset Manager");
    EXPECT_EQ (alerts[0].message, "Could not create the preset directory:\n" + root.getFullPathName());
}

// Expected order: "bass" falls between "Basics" and "Keys" only when case is ignored.
TEST_F (PresetManagerTest, CategoriesAndPresetsAreListedSortedIgnoringCase)
{
    for (auto name : { "Xtra", "bass", "Basics", "Keys" })
        root.getChildFile (name).createDirectory();
    // A dot-named plain file in the root is neither a folder nor a preset, so it must not show as
    // a category.
    root.getChildFile (".factory_version").replaceWithText ("2");
    writePreset ("Keys", "beta", presetXml (1));
    writePreset ("Keys", "Alpha", presetXml (1));
    // The inner dot of "Gamma.Ray" stays; only the extension is taken off the listed name.
    writePreset ("Keys", "Gamma.Ray", presetXml (1));
    // A file with another extension in a category folder is not listed.
    root.getChildFile ("Keys/notes.txt").replaceWithText ("not a preset");

    auto& presets = make();
    EXPECT_EQ (presets.getAllCategories(), juce::StringArray ({ "Basics", "bass", "Keys", "Xtra" }));
    EXPECT_EQ (presets.getPresetsInCategory ("Keys"), juce::StringArray ({ "Alpha", "beta", "Gamma.Ray" }));
    EXPECT_TRUE (presets.getPresetsInCategory ("Missing").isEmpty());
}

// The framework measured a listed name by decoding it, which ends at a lone 0x80 byte, and
// then copied the whole name: a file so named overran the heap (the sanitizer build shows it).
TEST_F (PresetManagerTest, AFileNameWithAByteThatDecodesToNothingIsLeftOutWithoutOverrun)
{
    writePreset ("Keys", "Alpha", presetXml (1));
    const auto folder = root.getChildFile ("Keys").getFullPathName().toStdString();
    // Built as std::string, so the byte goes to disk exactly as written; the 200 letters make the
    // name far longer than the part before that byte.
    const auto name = "x\x80" + std::string (200, 'a') + "." + PresetManager::extension.toStdString();
    // A raw open is used so the name's bytes reach the disk as they stand, with no string
    // conversion on the way.
    const int fd = ::open ((folder + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE (fd, 0);
    ::close (fd);

    // Only the readable preset is listed; the odd file is left out rather than shown under a
    // shortened name.
    EXPECT_EQ (make().getPresetsInCategory ("Keys"), juce::StringArray ("Alpha"));
}

// Loading must apply the file's parameters, report the file's name and category, and call the two
// hooks in order around the change.
TEST_F (PresetManagerTest, LoadingReplacesTheStateAndNamesItAfterTheFile)
{
    writePreset ("Keys", "Bright", presetXml (7.5f));
    auto& presets = make();
    std::vector<juce::String> calls;
    // The hook receives the tree read from the file before it is applied, so it still carries the
    // file's own presetName "Stored". By the end the state is named after the file, "Bright".
    presets.onBeforeLoad = [&] (juce::ValueTree& tree) { calls.push_back ("before " + tree["presetName"].toString()); };
    presets.onPresetLoaded = [&] { calls.push_back ("after"); };

    presets.setCurrentCategory ("Keys");
    ASSERT_TRUE (presets.loadPreset ("Bright"));
    EXPECT_FLOAT_EQ (processor.value ("gain"), 7.5f);
    EXPECT_EQ (presets.getCurrentPreset(), "Bright");
    EXPECT_EQ (presets.getCurrentCategory(), "Keys");
    // The state property, not only the manager's getter, must carry the file name, since a saved
    // session restores from the state.
    EXPECT_EQ (processor.apvts.state["presetName"].toString(), "Bright");
    EXPECT_EQ (calls, (std::vector<juce::String> { "before Stored", "after" }));
}

TEST_F (PresetManagerTest, LoadingFromTheRootKeepsTheEmptyCategory)
{
    writePreset ("", "Loose", presetXml (2));
    auto& presets = make();
    // The current category is taken from the state's presetCategory, as other tests set it too, so
    // an empty value makes loadPreset look in the root itself.
    processor.apvts.state.setProperty ("presetCategory", "", nullptr);

    ASSERT_TRUE (presets.loadPreset ("Loose"));
    EXPECT_EQ (presets.getCurrentCategory(), "");
    EXPECT_FLOAT_EQ (processor.value ("gain"), 2.0f);
}

TEST_F (PresetManagerTest, AFileThatIsNoPresetChangesNothing)
{
    writePreset ("User", "Text", "just some words");
    writePreset ("User", "Foreign", presetXml (9, "SomethingElse"));
    writePreset ("User", "Good", presetXml (3));
    auto& presets = make();
    presets.setCurrentCategory ("User");
    // A good load first, then gain is moved to 4. A failing load that touched the state would then
    // show as a gain other than 4.
    ASSERT_TRUE (presets.loadPreset ("Good"));
    processor.set ("gain", 4);
    int loads = 0;
    // Set after the good load, so the counter sees only what the failing loads below might
    // trigger.
    presets.onPresetLoaded = [&] { ++loads; };

    // The four cases: no such file, text that is not XML, XML of another root type, and an empty
    // name.
    for (auto name : { "Missing", "Text", "Foreign", "" })
    {
        EXPECT_FALSE (presets.loadPreset (name)) << name;
        EXPECT_FLOAT_EQ (processor.value ("gain"), 4.0f) << name;
        EXPECT_EQ (presets.getCurrentPreset(), "Good") << name;
        EXPECT_EQ (presets.getCurrentCategory(), "User") << name;
    }
    EXPECT_EQ (loads, 0);
}

TEST_F (PresetManagerTest, NonFiniteParameterValuesFallBackToTheDefault)
{
    // Both values are non-finite. Each must fall back to the parameter's default, not to the value
    // held before the load.
    writePreset ("User", "Broken",
                 "<Quorvane><PARAM id=\"gain\" value=\"nan\"/><PARAM id=\"tone\" value=\"-inf\"/></Quorvane>");
    auto& presets = make();
    // Setting both to 3 first makes a kept old value distinguishable from the defaults 1 and 5.
    processor.set ("gain", 3);
    processor.set ("tone", 3);
    presets.setCurrentCategory ("User");

    ASSERT_TRUE (presets.loadPreset ("Broken"));
    EXPECT_FLOAT_EQ (processor.value ("gain"), 1.0f);
    EXPECT_FLOAT_EQ (processor.value ("tone"), 5.0f);
}

TEST_F (PresetManagerTest, NextAndPreviousWrapAndPassOverPresetsThatCannotLoad)
{
    // Three presets whose gains 1, 2 and 3 show which one is loaded.
    writePreset ("Keys", "A", presetXml (1));
    writePreset ("Keys", "B", presetXml (2));
    writePreset ("Keys", "C", presetXml (3));
    auto& presets = make();
    presets.setCurrentCategory ("Keys");

    EXPECT_EQ (presets.loadNextPreset(), 0); // not in the list: the first
    // From A at index 0 the next is B at 1; the previous step then returns to A, and one more
    // previous step wraps round to C at 2.
    EXPECT_EQ (presets.loadNextPreset(), 1);
    EXPECT_EQ (presets.loadPreviousPreset(), 0);
    EXPECT_EQ (presets.loadPreviousPreset(), 2); // wraps to the last
    EXPECT_EQ (presets.getCurrentPreset(), "C");
    EXPECT_EQ (presets.loadNextPreset(), 0); // wraps to the first
    EXPECT_FLOAT_EQ (processor.value ("gain"), 1.0f);

    // Renaming the state makes the current preset one the list does not hold, so the step chooses
    // from an end of the list.
    processor.apvts.state.setProperty ("presetName", "Gone", nullptr);
    EXPECT_EQ (presets.loadPreviousPreset(), 2); // not in the list: the last

    // A preset that can't be loaded is passed over, and named.
    const auto broken = writePreset ("Keys", "B", "garbage");
    alerts.clear();
    EXPECT_EQ (presets.loadPreviousPreset(), 0);
    EXPECT_EQ (presets.getCurrentPreset(), "A");
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_TRUE (alerts[0].message.contains (broken.getRelativePathFrom (root))) << alerts[0].message;

    // Nothing that loads: nothing changes, and the user hears why.
    writePreset ("Keys", "A", "");
    writePreset ("Keys", "C", "<Other/>");
    alerts.clear();
    EXPECT_EQ (presets.loadNextPreset(), -1);
    EXPECT_EQ (presets.getCurrentPreset(), "A");
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_TRUE (alerts[0].message.startsWith ("No preset in this category could be loaded")) << alerts[0].message;

    // A category with no folder has no presets, so both directions return -1.
    presets.setCurrentCategory ("User");
    EXPECT_EQ (presets.loadNextPreset(), -1);
    EXPECT_EQ (presets.loadPreviousPreset(), -1);
}

TEST_F (PresetManagerTest, SavingWritesTheStampedStateAndLeavesTheCurrentPreset)
{
    auto& presets = make();
    // The hook stamps the tree that is written. The state must stay unstamped, as the check below
    // on createdWith shows, so the hook works on a tree separate from the live state.
    presets.onBeforeSave = [] (juce::ValueTree& tree) { tree.setProperty ("createdWith", "1.0.0", nullptr); };
    processor.apvts.state.setProperty ("presetName", "Current", nullptr);
    processor.set ("gain", 6);

    const auto file = root.getChildFile ("User/Mine." + PresetManager::extension);
    // The User folder does not exist yet; saving must make it without raising an alert.
    presets.saveUserPreset (file);
    EXPECT_TRUE (alerts.empty());
    // Saving under a new name does not make that name current.
    EXPECT_EQ (presets.getCurrentPreset(), "Current");
    EXPECT_FALSE (processor.apvts.state.hasProperty ("createdWith"));

    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    // The file must begin with an XML declaration, not only parse.
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));
    EXPECT_EQ (xml->getStringAttribute ("createdWith"), "1.0.0");

    // Gain goes to 0 so that the value coming back on load can only come from the saved file.
    processor.set ("gain", 0);
    presets.setCurrentCategory ("User");
    ASSERT_TRUE (presets.loadPreset ("Mine"));
    EXPECT_FLOAT_EQ (processor.value ("gain"), 6.0f);

    // A default File stands for a cancelled dialog: nothing is written and no alert is raised.
    presets.saveUserPreset (juce::File()); // a cancelled dialog
    EXPECT_TRUE (alerts.empty());
}

TEST_F (PresetManagerTest, SaveFailuresAreReported)
{
    auto& presets = make();
    const auto readOnly = root.getChildFile ("Locked");
    ASSERT_TRUE (readOnly.createDirectory().wasOk());
    // The folders above Locked are opened to others so the unprivileged scope below can still
    // reach Locked. Locked itself is read-only at 0555.
    chmod (home.getChildFile ("Kelvorin").getFullPathName().toRawUTF8(), 0755);
    chmod (home.getChildFile ("Kelvorin/Quorvane").getFullPathName().toRawUTF8(), 0755);
    chmod (root.getFullPathName().toRawUTF8(), 0755);
    chmod (readOnly.getFullPathName().toRawUTF8(), 0555);
    // A plain file where a category folder would be makes making that folder fail.
    root.getChildFile ("Blocker").replaceWithText ("a file where a folder should be");

    const auto lockedFile = readOnly.getChildFile ("P." + PresetManager::extension);
    const auto blockedFile = root.getChildFile ("Blocker/P." + PresetManager::extension);
    const auto outsideFile = home.getChildFile ("P." + PresetManager::extension);
    {
        // Only the first save runs in the unprivileged scope, where the read-only mode of Locked
        // takes effect.
        const ScopedUnprivileged unprivileged;
        presets.saveUserPreset (lockedFile);
    }
    presets.saveUserPreset (blockedFile);
    presets.saveUserPreset (outsideFile);

    // Three saves, three alerts, in save order: read-only folder, uncreatable folder, outside the
    // preset root.
    ASSERT_EQ (alerts.size(), 3u);
    for (const auto& a : alerts)
        EXPECT_EQ (a.title, "Could not save preset");
    EXPECT_EQ (alerts[0].message, "No write access to directory:\n" + readOnly.getFullPathName());
    EXPECT_EQ (alerts[1].message, "Could not create directory:\n" + blockedFile.getParentDirectory().getFullPathName());
    EXPECT_TRUE (alerts[2].message.startsWith ("Presets can only be saved inside the preset folder"));
    EXPECT_FALSE (lockedFile.exists());
    EXPECT_FALSE (outsideFile.exists());
}

// A save over what the user keeps at a preset's name: a file keeps its permission bits; a link
// stays and the file it leads to gets the preset (made where the link leads to nothing yet),
// under the rule of the name itself, inside the preset folder. A link that leads outside it or
// cannot be followed is refused with the reason, in the save box as at the save, and nothing
// changes.
TEST_F (PresetManagerTest, ASaveOverALinkWritesThroughItInsideTheFolderAndAFileKeepsItsPermissionBits)
{
    auto& presets = make();
    const auto user = root.getChildFile ("User"), pads = root.getChildFile ("Pads"),
               outside = home.getChildFile ("outside");
    for (const auto& folder : { user, pads, outside })
        ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto preset = user.getChildFile ("Mine." + PresetManager::extension);
    const auto second = user.getChildFile ("Second." + PresetManager::extension);
    const auto inPads = pads.getChildFile ("Real." + PresetManager::extension);
    const auto outsideFile = outside.getChildFile ("Victim." + PresetManager::extension);
    // The file is written first and then chmod sets the exact mode, since the mode a new file gets
    // would be cut by the umask.
    const auto fileWithMode = [] (const juce::File& file, mode_t mode) {
        ASSERT_TRUE (file.replaceWithText ("old"));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);
    };
    // The link text is stored as given. A relative target resolves from the link's own folder, so
    // "../Pads/..." from User reaches Pads.
    const auto linkAt = [] (const juce::File& link, const juce::String& text) {
        ASSERT_EQ (::symlink (text.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    };

    struct Case
    {
        const char* what;
        std::function<void()> make;
        // A refused case expects the save not to write, so only the refusal text and the outside
        // file are checked for it.
        juce::File gets; // an invalid file: refused
        // Permission bits expected on the file that receives the preset.
        mode_t mode;
        // Substring expected in the reason; empty for cases that must save.
        const char* refusal;
    };
    // Relative to User, this leads to Real in the Pads category, inside the preset root.
    const auto relativeToPads = "../Pads/Real." + PresetManager::extension;
    // Four cases save and four are refused. For the link to nothing inside the folder, the preset
    // is created at the link's target and gets 0644 cut by the umask; with a umask of 022 that
    // stays 0644.
    const Case cases[] = {
        { "a plain file", [&] { fileWithMode (preset, 0644); }, preset, 0644, "" },
        { "a 0600 file", [&] { fileWithMode (preset, 0600); }, preset, 0600, "" },
        { "a link to a 0600 preset of another category",
          [&] {
              fileWithMode (inPads, 0600);
              linkAt (preset, relativeToPads);
          },
          inPads, 0600, "" },
        { "a link to nothing yet inside the folder", [&] { linkAt (preset, relativeToPads); }, inPads,
          FileOnDisk::maskedByUmask (0644), "" },
        { "a link to a file outside the folder",
          [&] {
              fileWithMode (outsideFile, 0644);
              linkAt (preset, outsideFile.getFullPathName());
          },
          {},
          0,
          "is a link to a file outside the preset folder" },
        { "a link to nothing outside the folder",
          [&] { linkAt (preset, outsideFile.getFullPathName()); },
          {},
          0,
          "is a link to a file outside the preset folder" },
        { "a circle of links",
          [&] {
              // Mine points to Second and Second back to Mine, so following either never reaches a
              // file.
              linkAt (preset, second.getFileName());
              linkAt (second, preset.getFileName());
          },
          {},
          0,
          "its links lead round in a circle" },
        { "a folder at the name",
          [&] { ASSERT_TRUE (preset.createDirectory().wasOk()); },
          {},
          0,
          "\"Mine.quorvanePreset\" cannot be written: it is a folder." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ::rmdir (preset.getFullPathName().toRawUTF8());
        // unlink removes a link itself and not its target, so each case starts from no files at
        // all, including the outside one.
        for (const auto& file : { preset, second, inPads, outsideFile })
            ::unlink (file.getFullPathName().toRawUTF8());
        c.make();
        // Taken before the save so the check below can show that the link's text did not change.
        const auto link = FileOnDisk::linkTextOf (preset);
        // Recorded so a refused case can show the outside file neither appeared nor changed.
        const bool outsideExisted = outsideFile.existsAsFile();
        alerts.clear();

        // Asked before the save, so the reason shown while saving can be compared with the save's
        // own alert.
        const auto why = presets.whyNotSaveable (user, "Mine");
        presets.saveUserPreset (preset);
        EXPECT_EQ (FileOnDisk::linkTextOf (preset), link) << "a link stays as it was";
        if (c.gets == juce::File())
        {
            EXPECT_TRUE (why.contains (c.refusal)) << why;
            ASSERT_EQ (alerts.size(), 1u);
            // The alert carries the very reason whyNotSaveable gave, word for word.
            EXPECT_EQ (alerts[0].message, why);
            EXPECT_EQ (outsideFile.existsAsFile(), outsideExisted);
            EXPECT_EQ (outsideFile.loadFileAsString(), outsideExisted ? "old" : "");
            continue;
        }
        EXPECT_EQ (why, "");
        // The streamed message is evaluated only when the expectation fails, so alerts[0] is read
        // only when an alert exists.
        EXPECT_TRUE (alerts.empty()) << alerts[0].message;
        EXPECT_TRUE (c.gets.loadFileAsString().contains ("<Quorvane")) << "the preset was written there";
        // Masking with 07777 keeps the permission and special bits and drops the file-type bits
        // that modeOf also returns.
        EXPECT_EQ (FileOnDisk::modeOf (c.gets) & 07777, c.mode);
    }
}

TEST_F (PresetManagerTest, DeletingClearsTheNameOnlyOfTheDeletedCurrentPreset)
{
    const auto a = writePreset ("User", "A", presetXml (1));
    const auto b = writePreset ("User", "B", presetXml (2));
    auto& presets = make();
    presets.setCurrentCategory ("User");
    // A is loaded, so it is the current preset during the deletes below.
    ASSERT_TRUE (presets.loadPreset ("A"));

    // Deleting a preset other than the current one leaves the current name as it is.
    presets.deletePreset ("B");
    EXPECT_FALSE (b.exists());
    EXPECT_EQ (presets.getCurrentPreset(), "A");

    // Deleting the current preset clears only its name; the category stays.
    presets.deletePreset ("A");
    EXPECT_FALSE (a.exists());
    EXPECT_EQ (presets.getCurrentPreset(), "");
    EXPECT_EQ (presets.getCurrentCategory(), "User");

    // A second delete of the same name finds no file and reports the full path.
    presets.deletePreset ("A");
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, "Preset Manager");
    EXPECT_EQ (alerts[0].message, "Preset file " + a.getFullPathName() + " does not exist!");
}

// Categories reach the manager from saved states and preset files: none of them may
// lead it outside its folder.
TEST_F (PresetManagerTest, NamesThatLeaveTheRootAreRefused)
{
    const auto outsideFolder = home.getChildFile ("outside");
    const auto outsidePreset = outsideFolder.getChildFile ("Victim." + PresetManager::extension);
    outsideFolder.createDirectory();
    outsidePreset.replaceWithText (presetXml (9));
    root.getChildFile ("User").createDirectory();
    // Makes "Linked" inside the root a link to the folder outside it, so a category name with no
    // dots still leads out of the root.
    ASSERT_TRUE (outsideFolder.createSymbolicLink (root.getChildFile ("Linked"), true));
    auto& presets = make();

    // Each bad category reaches the manager through the state, as a saved session would carry it.
    // Every operation must then find nothing, and the outside preset must survive the delete.
    for (auto category : { "../../../outside", "User/../../../../outside", "..", ".", "a/b", "..\\x", "Linked" })
    {
        SCOPED_TRACE (category);
        processor.apvts.state.setProperty ("presetCategory", category, nullptr);
        EXPECT_TRUE (presets.getAllPresets().isEmpty());
        EXPECT_FALSE (presets.loadPreset ("Victim"));
        EXPECT_EQ (presets.loadNextPreset(), -1);
        alerts.clear();
        presets.deletePreset ("Victim");
        // Delete reports that it did not act rather than failing silently.
        EXPECT_EQ (alerts.size(), 1u);
        EXPECT_TRUE (outsidePreset.existsAsFile());
    }

    processor.apvts.state.setProperty ("presetCategory", "User", nullptr);
    // setCurrentCategory refuses the same kinds of names and keeps "User" current.
    for (auto category : { "..", ".", "../outside", "a/b" })
    {
        presets.setCurrentCategory (category);
        EXPECT_EQ (presets.getCurrentCategory(), "User") << category;
    }
    // Preset names with path parts are refused for loading and deleting alike.
    for (auto name : { "../../../outside/Victim", "../../Victim" })
    {
        EXPECT_FALSE (presets.loadPreset (name));
        presets.deletePreset (name);
    }
    EXPECT_TRUE (outsidePreset.existsAsFile());
    // A category folder that is a link leading out of the root is not listed.
    EXPECT_FALSE (presets.getAllCategories().contains ("Linked"));
    // presetXml (9) was never loaded: gain is still at its default of 1.
    EXPECT_FLOAT_EQ (processor.value ("gain"), 1.0f);
}

// A name the user types or a file carries is one preset or category name whatever it begins
// with: saved as it stands, listed, loaded, stepped onto and deleted, as a preset and as a
// category. "." and ".." and a "/" are refused with the reason, and a file that carries a
// refused name says why it does not load. The working folder plays no part: here it is gone,
// as for a host started in a folder deleted since, and nothing is made outside the preset
// folder.
TEST_F (PresetManagerTest, NamesAreTakenWholeWhateverTheyBeginWith)
{
    // The working folder is gone for the whole test, so any path resolved against it would fail or
    // land beside it.
    const ScopedGoneWorkingFolder workingFolder;
    ASSERT_TRUE (workingFolder.isGone());
    // Counts everything under the parent of the gone working folder; anything made relative to the
    // working folder would show up here.
    const auto madeBesideTheWorkingFolder = [&] {
        return workingFolder.getParent().findChildFiles (juce::File::findFilesAndDirectories, true, "*").size();
    };
    // Joins strings rather than calling getChildFile, so the expected path holds each name exactly
    // as typed.
    const auto inRoot = [this] (const juce::String& path) { return juce::File (root.getFullPathName() + "/" + path); };
    const auto user = inRoot ("User");
    writePreset ("User", "A", presetXml (1));
    auto& presets = make();

    // One name tried both as a preset and as a category.
    struct Row
    {
        juce::String name;
        const char* refusal; // empty: taken
        const char* categoryRefusal;
    };
    // "..." is a taken preset name but a refused category name; every other row is either taken in
    // both roles or refused in both.
    const Row rows[] = {
        { "~x", "", "" },
        { "~", "", "" },
        { "~root", "", "" },
        { ".x", "", "" },
        { "-x", "", "" },
        { " x ", "", "" },
        { "...", "", "cannot be only dots" }, // the framework's listings pass over such folders
        { "~/x", "cannot contain \"/\"", "cannot contain \"/\"" },
        { ".", "cannot be \".\" or \"..\"", "cannot be \".\" or \"..\"" },
        { "..", "cannot be \".\" or \"..\"", "cannot be \".\" or \"..\"" },
    };
    // Goes up by one for each taken row, so every saved preset holds a gain no earlier row used:
    // the first taken row saves 3.
    float gain = 2.0f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("\"" + row.name + "\"");
        alerts.clear();
        const auto file = inRoot ("User/" + row.name + "." + PresetManager::extension);
        const auto why = presets.whyNotSaveable (user, row.name);
        const auto categoryWhy = PresetManager::whyNotCategoryName (row.name);
        EXPECT_TRUE (juce::String (row.categoryRefusal).isEmpty() ? categoryWhy.isEmpty()
                                                                  : categoryWhy.contains (row.categoryRefusal))
            << categoryWhy;
        if (juce::String (row.refusal).isNotEmpty())
        {
            EXPECT_TRUE (why.contains (row.refusal)) << why;
            const auto category = presets.getCurrentCategory();
            const auto loaded = processor.value ("gain");
            // A refused name must leave the current category as it was.
            presets.setCurrentCategory (row.name);
            EXPECT_EQ (presets.getCurrentCategory(), category) << "a category that is no single name is never current";
            // A name with "/" cannot be one file in User, so the file part is skipped for it.
            if (row.name.containsChar ('/'))
                continue;

            // The same name carried by a file put there by hand.
            presets.saveUserPreset (file);
            ASSERT_EQ (alerts.size(), 1u);
            EXPECT_TRUE (alerts[0].message.contains (row.refusal)) << alerts[0].message;
            EXPECT_FALSE (file.exists());
            // The same name is then written by hand; loading must still refuse it and keep the
            // loaded gain.
            ASSERT_TRUE (file.replaceWithText (presetXml (9)));
            EXPECT_FALSE (presets.loadPreset (row.name));
            EXPECT_TRUE (alerts.back().message.contains ("could not be read")) << alerts.back().message;
            EXPECT_FLOAT_EQ (processor.value ("gain"), loaded) << "what was loaded stays";
            file.deleteFile();
            continue;
        }

        EXPECT_EQ (why, "");
        // presetFileIn builds the same path the string join gives, name untouched.
        EXPECT_EQ (PresetManager::presetFileIn (user, row.name), file);

        // As a preset in "User": saved there and nowhere else, listed, loaded, stepped onto, deleted.
        presets.setCurrentCategory ("User");
        ASSERT_TRUE (presets.loadPreset ("A"));
        gain += 1.0f;
        processor.set ("gain", gain);
        // The row's gain was set just before, so the saved file holds that gain.
        presets.saveUserPreset (PresetManager::presetFileIn (user, row.name));
        EXPECT_TRUE (alerts.empty()) << alerts.front().message;
        EXPECT_TRUE (file.existsAsFile());
        // Exactly two files under the whole home: preset A and the one just saved, so nothing went
        // anywhere else.
        EXPECT_EQ (home.findChildFiles (juce::File::findFiles, true, "*").size(), 2);
        EXPECT_EQ (madeBesideTheWorkingFolder(), 0);
        EXPECT_TRUE (presets.getAllPresets().contains (row.name));

        processor.set ("gain", 0.0f);
        ASSERT_TRUE (presets.loadPreset (row.name));
        EXPECT_FLOAT_EQ (processor.value ("gain"), gain);
        ASSERT_TRUE (presets.loadPreset ("A"));
        // Only two presets are in User, so the next step from A always reaches the row's preset;
        // the expected index is taken from the listing, wherever the name sorts.
        EXPECT_EQ (presets.loadNextPreset(), presets.getAllPresets().indexOf (row.name));
        EXPECT_EQ (presets.getCurrentPreset(), row.name);
        EXPECT_FLOAT_EQ (processor.value ("gain"), gain);

        presets.deletePreset (row.name);
        EXPECT_FALSE (file.exists());
        // The deleted preset was current after the step, so its name is cleared.
        EXPECT_EQ (presets.getCurrentPreset(), "");

        if (categoryWhy.isNotEmpty())
            continue;

        // As a category: listed, current, and its preset loads, steps and deletes.
        const auto category = inRoot (row.name);
        ASSERT_TRUE (category.createDirectory().wasOk());
        // Joined as a string so the folder name stays exactly as the row gives it.
        const auto inside = juce::File (category.getFullPathName() + "/P." + PresetManager::extension);
        ASSERT_TRUE (inside.replaceWithText (presetXml (gain)));
        EXPECT_TRUE (presets.getAllCategories().contains (row.name));
        presets.setCurrentCategory (row.name);
        EXPECT_EQ (presets.getCurrentCategory(), row.name);
        EXPECT_EQ (presets.getCategoryDirectory (row.name), category);
        processor.set ("gain", 0.0f);
        // The category holds one preset, so the first next step loads index 0 and brings back the
        // row's gain.
        EXPECT_EQ (presets.loadNextPreset(), 0);
        EXPECT_FLOAT_EQ (processor.value ("gain"), gain);
        presets.deletePreset ("P");
        EXPECT_FALSE (inside.exists());
        EXPECT_TRUE (alerts.empty()) << alerts.front().message;
        ASSERT_TRUE (category.deleteRecursively());
    }
}

// Names as the disk holds them: bytes, in Latin-1 from an old archive, cut short, overlong or
// a surrogate; names that loading refuses; and a control character, which loads. Each one either lists, loads, steps and
// deletes as the one file it names, or is left out, untouched, and the user is told which
// folder holds how many and why, once until that changes.
struct DiskName
{
    // The name exactly as stored on disk, with no conversion.
    std::string bytes;
    // Whether the listing must show the name; every unlisted name must be left on disk untouched.
    bool listed;
};

const DiskName diskNames[] = {
    { "Caf\xE9", false },
    { "x\xE0 y", false },
    { "x\xAFy", false }, // 0xAF once decoded to "/": it showed, loaded and deleted as "y"
    { "y", true },
    { "a\x80one", false },
    { "a\x80two", false },
    { std::string ("a\x80") + "b", false }, // the three showed as "a" and loaded one of them
    { "a", true },
    { "\x80", false },
    { "\xC0\x80", false },
    { "ab\xF0", false },
    { "\xED\xA0\x80", false },
    { "Caf\xC3\xA9", true },
    { "a\\b", false }, // was listed, then refused on load
    { "tab\there", true },
};
// How many names in diskNames the summary must report as not UTF-8.
constexpr int notUtf8 = 10;
// Built from UTF-8 bytes, so the juce::String holds the decoded name that the listing is expected
// to return.
const juce::String cafe (juce::CharPointer_UTF8 ("Caf\xC3\xA9"));

class DiskNames : public PresetManagerTest
{
protected:
    void SetUp() override
    {
        PresetManagerTest::SetUp();
        // writeRaw makes only one folder level with mkdir, so the root must already exist.
        ASSERT_TRUE (root.createDirectory().wasOk());
    }

    // The framework's own removal cannot see the names it leaves out.
    void TearDown() override
    {
        manager.reset();
        // Removes by bytes, so files whose names JUCE leaves out are deleted too.
        std::filesystem::remove_all (home.getFullPathName().toStdString());
    }

    // Writes a preset under the name's bytes into folder (made when missing); its gain tells
    // which file loaded.
    static void writeRaw (const std::string& folder, const std::string& name, float gain)
    {
        ::mkdir (folder.c_str(), 0755);
        const auto path = folder + "/" + name;
        // O_TRUNC makes a second write under the same name replace the text instead of leaving the
        // tail of a longer one.
        const int fd = ::open (path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE (fd, 0) << path;
        const auto text = presetXml (gain).toStdString();
        // A short write fails the test, so no file holds a partial preset.
        ASSERT_EQ (::write (fd, text.data(), text.size()), (ssize_t) text.size());
        ::close (fd);
    }

    static bool exists (const std::string& path)
    {
        struct stat info
        {};
        // stat takes the path as bytes, so it sees files whatever their names hold.
        return ::stat (path.c_str(), &info) == 0;
    }

    std::string rootBytes() const { return root.getFullPathName().toStdString(); }
    static std::string fileName (const DiskName& n) { return n.bytes + "." + PresetManager::extension.toStdString(); }
    // Row 0 gives 1.0, row 3 gives 2.5 and row 14 gives 8.0. Every row gets its own value inside
    // the 0 to 10 range, and none reaches the 9 given to the upper-case file.
    static float gainOf (size_t row) { return 1.0f + (float) row * 0.5f; }

    // Filters the recorded alerts by title, so checks can count one kind among others.
    std::vector<Alert> alertsTitled (const juce::String& title) const
    {
        std::vector<Alert> found;
        std::copy_if (alerts.begin(), alerts.end(), std::back_inserter (found),
                      [&] (const Alert& a) { return a.title == title; });
        return found;
    }
};

TEST_F (DiskNames, EachPresetRowLoadsAndDeletesItsOwnFileAndTheRestAreLeftOutWithTheUserTold)
{
    // All rows go into one category folder, so the listing must tell them apart by their bytes.
    const auto odd = rootBytes() + "/Odd";
    for (size_t i = 0; i < std::size (diskNames); ++i)
        writeRaw (odd, fileName (diskNames[i]), gainOf (i));
    // Listed by the framework, whose wildcard ignores case, and opened by nothing.
    writeRaw (odd, "Upper.QUORVANEPRESET", 9.0f);

    auto& presets = make();
    presets.setCurrentCategory ("Odd");
    // listPresetsIn returns the listed names together with one summary alert for what it left out.
    const auto listing = presets.listPresetsIn ("Odd");
    // The four rows marked as listed, in listing order, with the UTF-8 row decoded.
    EXPECT_EQ (listing.names, juce::StringArray ("a", cafe, "tab\there", "y"));

    // The summary quotes the folder path, so the expected text does too.
    const auto folder = root.getChildFile ("Odd").getFullPathName().quoted();
    const auto& told = listing.leftOut.message;
    EXPECT_EQ (listing.leftOut.title, "Presets not listed");
    EXPECT_TRUE (told.contains (juce::String (notUtf8) + " names in " + folder + " are not UTF-8")) << told;
    // Two names are readable but refused: the one with a backslash and the upper-case extension.
    EXPECT_TRUE (told.contains ("2 names in " + folder + " are not listed, as the program would not load them"))
        << told;
    for (const auto* why : { "\"a\\b.quorvanePreset\": A preset name cannot contain \"\\\"",
                             "\"Upper.QUORVANEPRESET\": the program loads only files ending in" })
        EXPECT_TRUE (told.contains (why)) << why << " in:\n" << told;

    // Told once while the folder stays as it is; again when what it leaves out changes.
    alerts.clear();
    // Two browses with the folder unchanged must raise the summary only once.
    EXPECT_EQ (presets.browsePresets(), listing.names);
    EXPECT_EQ (presets.browsePresets(), listing.names);
    ASSERT_EQ (alertsTitled ("Presets not listed").size(), 1u);
    EXPECT_EQ (alerts[0].message, told);
    ::unlink ((odd + "/Upper.QUORVANEPRESET").c_str());
    // With the upper-case file gone, what is left out has changed, so the next browse raises a new
    // summary and a repeat does not.
    presets.browsePresets();
    presets.browsePresets();
    EXPECT_EQ (alertsTitled ("Presets not listed").size(), 2u);
    EXPECT_TRUE (alerts.back().message.contains ("1 name in")) << alerts.back().message;

    // Every row loads its own file, and the arrows visit each row once a round.
    for (size_t i = 0; i < std::size (diskNames); ++i)
    {
        if (! diskNames[i].listed)
            continue;
        const juce::String name (juce::CharPointer_UTF8 (diskNames[i].bytes.c_str()));
        SCOPED_TRACE (name);
        // Each listed name loads the file its row wrote, shown by that row's own gain.
        ASSERT_TRUE (presets.loadPreset (name));
        EXPECT_FLOAT_EQ (processor.value ("gain"), gainOf (i));
    }
    ASSERT_TRUE (presets.loadPreset (listing.names[0]));
    // Two full rounds: with four names the steps return 1, 2, 3, 0, 1, 2, 3, 0.
    for (int i = 1; i <= 2 * listing.names.size(); ++i)
        EXPECT_EQ (presets.loadNextPreset(), i % listing.names.size());

    // Delete removes the file its row names, and nothing else.
    alerts.clear();
    for (size_t i = 0; i < std::size (diskNames); ++i)
    {
        if (! diskNames[i].listed)
            continue;
        // Deleting by the decoded name must remove the file under the row's exact bytes.
        presets.deletePreset (juce::CharPointer_UTF8 (diskNames[i].bytes.c_str()));
        EXPECT_FALSE (exists (odd + "/" + fileName (diskNames[i])));
    }
    EXPECT_TRUE (alerts.empty()) << alerts.front().message;
    EXPECT_TRUE (presets.getAllPresets().isEmpty());
    // Listed files are all gone; every unlisted file is still there.
    for (const auto& n : diskNames)
        EXPECT_EQ (exists (odd + "/" + fileName (n)), ! n.listed) << n.bytes;
}

TEST_F (DiskNames, EachCategoryRowIsItsOwnFolderAndTheRestAreLeftOutWithTheUserTold)
{
    // Each row becomes a category folder holding one preset, Lead, whose gain marks the row.
    for (size_t i = 0; i < std::size (diskNames); ++i)
        writeRaw (rootBytes() + "/" + diskNames[i].bytes, "Lead." + PresetManager::extension.toStdString(), gainOf (i));

    auto& presets = make();
    const auto listing = presets.listCategories();
    EXPECT_EQ (listing.names, juce::StringArray ("a", cafe, "tab\there", "y"));
    const auto& told = listing.leftOut.message;
    // Categories have their own summary title, separate from the one for presets.
    EXPECT_EQ (listing.leftOut.title, "Categories not listed");
    EXPECT_TRUE (
        told.contains (juce::String (notUtf8) + " names in " + root.getFullPathName().quoted() + " are not UTF-8"))
        << told;
    EXPECT_TRUE (told.contains ("\"a\\b\": A category name cannot contain \"\\\"")) << told;

    for (size_t i = 0; i < std::size (diskNames); ++i)
    {
        if (! diskNames[i].listed)
            continue;
        const juce::String category (juce::CharPointer_UTF8 (diskNames[i].bytes.c_str()));
        SCOPED_TRACE (category);
        // Each listed category must be its own folder: one Lead preset, the row's gain, and a
        // delete inside it alone.
        presets.setCurrentCategory (category);
        EXPECT_EQ (presets.getAllPresets(), juce::StringArray ("Lead"));
        ASSERT_TRUE (presets.loadPreset ("Lead"));
        EXPECT_FLOAT_EQ (processor.value ("gain"), gainOf (i));
        presets.deletePreset ("Lead");
    }
    // Every listed folder lost its Lead; every unlisted one kept it.
    for (const auto& n : diskNames)
        EXPECT_EQ (exists (rootBytes() + "/" + n.bytes + "/Lead." + PresetManager::extension.toStdString()), ! n.listed)
            << n.bytes;
}

// While the home folder's name is not UTF-8 the framework cuts every path made of it in the
// wrong place: nothing is made anywhere, the user is told why at start, and saving says so.
TEST_F (PresetManagerTest, ALatin1HomeMakesNothingAndSaysWhy)
{
    const Latin1Home latin1 (home.getFullPathName().toStdString() + "/elsewhere");
    // With such a home, no default directory is offered at all.
    EXPECT_EQ (PresetManager::findDefaultDirectory(), juce::File());

    // Built directly rather than through make(), so it gets the directory findDefaultDirectory
    // returned.
    PresetManager presets (processor.apvts, PresetManager::findDefaultDirectory(),
                           [this] (const juce::String& t, const juce::String& m) {
                               alerts.push_back ({ t, m });
                           });
    runMessageLoop (20); // the library is set up from the message loop
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, "Presets and settings not kept");
    const auto why = alerts[0].message;
    EXPECT_TRUE (why.contains (juce::String (juce::CharPointer_UTF8 ("/elsewhere/Caf\xEF\xBF\xBD\"")))) << why;
    EXPECT_TRUE (why.contains ("is not UTF-8, so presets and settings cannot be kept")) << why;

    // With no root, nothing is listed in either browse.
    EXPECT_TRUE (presets.browseCategories().isEmpty());
    EXPECT_TRUE (presets.browsePresets().isEmpty());
    // The save is refused with the same reason given at start, under the save title.
    presets.saveUserPreset (home.getChildFile ("x." + PresetManager::extension));
    ASSERT_EQ (alerts.size(), 2u);
    EXPECT_EQ (alerts[1].title, "Could not save preset");
    EXPECT_EQ (alerts[1].message, why);
    EXPECT_TRUE (latin1.nothingMade());
}

//==============================================================================
// Factory install from an archive made by the test.

struct ArchiveEntry
{
    juce::String name, content;
};

// Each entry's content is copied into its own stream and stored at the highest compression level.
// A name ending in "/" gives a folder entry.
juce::MemoryBlock makeArchive (const std::vector<ArchiveEntry>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& e : entries)
        builder.addEntry (new juce::MemoryInputStream (e.content.toRawUTF8(), e.content.getNumBytesAsUTF8(), true), 9,
                          e.name, {});

    juce::MemoryOutputStream out;
    // The archive is written to memory; its bytes are what the install reads.
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

// One folder entry and three presets. The contents are plain words, not XML, so a check for exact
// bytes shows whether the install copied them unchanged.
const std::vector<ArchiveEntry> library { { "Keys/", "" },
                                          { "Keys/Piano.quorvanePreset", "piano" },
                                          { "Bass/Deep.quorvanePreset", "deep" },
                                          { "User/Init.quorvanePreset", "init" } };

class FactoryInstallTest : public PresetManagerTest
{
protected:
    // Requires make() first, since it calls through the fixture's manager.
    bool install (const juce::MemoryBlock& zip)
    {
        return manager->installFactoryPresets (zip.getData(), zip.getSize());
    }
    // The install marker lives in the root; its text decides whether a full install runs.
    juce::File marker() const { return root.getChildFile (".factory_version"); }
    juce::String contentOf (const char* path) const { return root.getChildFile (path).loadFileAsString(); }

    // Built once per test from the shared entry list.
    const juce::MemoryBlock archive = makeArchive (library);
};

TEST_F (FactoryInstallTest, AFreshInstallWritesEveryFileThenTheMarker)
{
    make();
    EXPECT_TRUE (install (archive));
    EXPECT_EQ (contentOf ("Keys/Piano.quorvanePreset"), "piano");
    EXPECT_EQ (contentOf ("Bass/Deep.quorvanePreset"), "deep");
    // The marker is written after the files, with exactly this text.
    EXPECT_EQ (marker().loadFileAsString(), "2\r\n");
    // No temporary file of the install is left anywhere under the root.
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, true, "*.part").size(), 0);

    // The next start skips the install: a deleted file stays deleted.
    root.getChildFile ("Bass/Deep.quorvanePreset").deleteFile();
    // The marker is present now, so this install skips the files and the deleted one stays
    // deleted.
    EXPECT_TRUE (install (archive));
    EXPECT_FALSE (root.getChildFile ("Bass/Deep.quorvanePreset").exists());
}

TEST_F (FactoryInstallTest, TheMarkerDecidesWhetherToInstall)
{
    const struct
    {
        const char* marker; // nullptr: no marker file
        bool installs;
    } cases[] = { { nullptr, true }, { "2", false }, { "  2 \r\n\n", false }, { "1", true }, { "", true } };

    make();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.marker == nullptr ? "no marker" : c.marker);
        // Each case starts from a fresh root, so one case's install does not decide the next.
        root.deleteRecursively();
        root.createDirectory();
        if (c.marker != nullptr)
            marker().replaceWithText (c.marker);
        // A preset the user saved over a factory one is never overwritten.
        root.getChildFile ("Keys").createDirectory();
        // Passing nullptr for line endings keeps the text's own "\n", so the file's bytes equal
        // presetXml (2.0f) exactly and can be compared below.
        root.getChildFile ("Keys/Piano.quorvanePreset").replaceWithText (presetXml (2.0f), false, false, nullptr);

        EXPECT_TRUE (install (archive));
        EXPECT_EQ (root.getChildFile ("Bass/Deep.quorvanePreset").existsAsFile(), c.installs);
        // Whether or not the install ran, the user's preset at the factory preset's place is left
        // as it is.
        EXPECT_EQ (contentOf ("Keys/Piano.quorvanePreset"), presetXml (2.0f));
        if (c.installs)
        {
            EXPECT_EQ (marker().loadFileAsString(), "2\r\n");
        }
    }
}

// What older versions left when several processes installed at once or a run was cut short:
// a file that is empty or a beginning of the preset, which would never load. The next start
// mends it, whether or not a marker was written. Any other file at that place is the user's
// (a preset saved over the factory one, a hand edit left unfinished) and stays as it is.
TEST_F (FactoryInstallTest, OnlyACopyCutShortIsMendedAtTheNextStart)
{
    const auto factory = presetXml (1.5f);
    // The first 40 characters of the factory preset, standing for a copy cut short.
    const auto beginning = factory.substring (0, 40);
    const struct
    {
        const char* what;
        juce::String content;
        bool mended;
    } cases[] = { { "an empty file", "", true },
                  { "a beginning of the preset", beginning, true },
                  { "all but its last byte", factory.dropLastCharacters (1), true },
                  { "a beginning and a comment line, unfinished", beginning + "\n<!-- to do -->\n", false },
                  { "a beginning with its last byte changed", beginning.dropLastCharacters (1) + "_", false },
                  { "two copies over one another", beginning + factory, false },
                  { "the user's own preset of the same size", presetXml (3.5f), false },
                  { "the user's own shorter preset", presetXml (3.0f, "Q"), false } };
    const auto withPreset = makeArchive (
        { { "Keys/Piano.quorvanePreset", factory }, { "Bass/Deep.quorvanePreset", "deep" } });

    make();
    for (const bool withMarker : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (withMarker ? " with the marker" : " without the marker"));
            root.deleteRecursively();
            root.getChildFile ("Keys").createDirectory();
            // Line endings are kept as given, so the file holds exactly the case's bytes.
            root.getChildFile ("Keys/Piano.quorvanePreset").replaceWithText (c.content, false, false, nullptr);
            if (withMarker)
                marker().replaceWithText ("2\r\n");

            EXPECT_TRUE (install (withPreset));
            EXPECT_EQ (contentOf ("Keys/Piano.quorvanePreset"), c.mended ? factory : c.content);
            EXPECT_EQ (marker().loadFileAsString(), "2\r\n");
            // With the marker, the install only mends and Deep is never written; without it, every
            // file arrives.
            EXPECT_EQ (root.getChildFile ("Bass/Deep.quorvanePreset").existsAsFile(), ! withMarker);
        }
}

// Temporary files that a writer killed half way left behind go once they are old enough that
// no writer can still be at work on them; those of earlier versions too.
TEST_F (FactoryInstallTest, TemporaryFilesOfKilledWritersAreRemoved)
{
    make();
    root.getChildFile ("Keys").createDirectory();
    // An hour back, old enough for the install to count a writer as gone.
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    // Removed: two old files in the hex-named pattern and one old file in the name pattern preset
    // plus ".part".
    const juce::File left[] = { root.getChildFile ("Keys/.quorvane-0123456789abcdef.part"),
                                root.getChildFile ("Keys/.Piano.quorvanePreset.part"),
                                root.getChildFile (".quorvane-fedcba9876543210.part") };
    // Kept: a fresh file that a writer may still be using, an old file whose name does not match
    // the hex pattern, and an old file that is not hidden.
    const juce::File kept[] = { root.getChildFile ("Keys/.quorvane-00000000000000aa.part"), // a writer at work
                                root.getChildFile ("Keys/.quorvane-notes.part"),
                                root.getChildFile ("Keys/Piano notes.part") };
    for (const auto& file : left)
    {
        file.replaceWithText ("pi");
        file.setLastModificationTime (longAgo);
    }
    for (const auto& file : kept)
        file.replaceWithText ("pi");
    // Only these two are aged; kept[0] keeps its fresh time.
    kept[1].setLastModificationTime (longAgo);
    kept[2].setLastModificationTime (longAgo);

    EXPECT_TRUE (install (archive));
    for (const auto& file : left)
        EXPECT_FALSE (file.exists()) << file.getFileName();
    for (const auto& file : kept)
        EXPECT_TRUE (file.exists()) << file.getFileName();
}

// Many instances installing into one root at once, as hosts starting together on a new machine
// do: every file arrives whole, the marker follows, and no temporary file is left.
TEST_F (FactoryInstallTest, InstancesInstallingAtOnceLeaveEveryFileWhole)
{
    make();
    // Eight managers on one root, all writing at once.
    constexpr int writers = 8;
    std::vector<std::unique_ptr<PresetManager>> managers;
    for (int i = 0; i < writers; ++i)
        managers.push_back (std::make_unique<PresetManager> (processor.apvts, root, nullptr, false));

    // The embedded factory archive, not the small one the fixture builds.
    const auto zip = juce::MemoryBlock (BinaryData::FactoryPresets_zip, (size_t) BinaryData::FactoryPresets_zipSize);
    // Each thread counts down and spins until all have arrived, so the installs start as close
    // together as the threads allow.
    std::atomic<int> waiting { writers };
    std::vector<std::thread> threads;
    for (auto& m : managers)
        threads.emplace_back ([&, presets = m.get()] {
            for (--waiting; waiting.load() > 0;)
                std::this_thread::yield();
            presets->installFactoryPresets (zip.getData(), zip.getSize());
        });
    for (auto& t : threads)
        t.join();

    // The stream reads the block in place; zip lives until the end of the test.
    juce::MemoryInputStream zipStream (zip, false);
    juce::ZipFile expected (zipStream);
    int files = 0;
    for (int i = 0; i < expected.getNumEntries(); ++i)
    {
        const auto name = expected.getEntry (i)->filename;
        // Folder entries have no content to compare.
        if (name.endsWithChar ('/'))
            continue;
        std::unique_ptr<juce::InputStream> in (expected.createStreamForEntry (i));
        juce::MemoryBlock bytes;
        in->readIntoMemoryBlock (bytes);
        juce::MemoryBlock installed;
        EXPECT_TRUE (root.getChildFile (name).loadFileAsData (installed)) << name;
        // Compared byte for byte with the archive entry, so a file from a writer cut short would
        // fail here.
        EXPECT_TRUE (installed == bytes) << name;
        ++files;
    }
    EXPECT_EQ (files, 145);
    EXPECT_EQ (marker().loadFileAsString(), "2\r\n");
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, true, "*.part").size(), 0);
}

// The marker is read only as a small regular file: a pipe in its place cannot hold the start,
// and a folder or a long file is no marker of ours.
TEST_F (FactoryInstallTest, AMarkerThatIsNoSmallRegularFileIsNoMarker)
{
    make();
    const std::vector<std::pair<const char*, std::function<void()>>> markers {
        { "a pipe", [&] { ASSERT_EQ (mkfifo (marker().getFullPathName().toRawUTF8(), 0600), 0); } },
        { "a folder", [&] { ASSERT_TRUE (marker().createDirectory().wasOk()); } },
        { "\"2\" and a mebibyte of spaces",
          [&] { ASSERT_TRUE (marker().replaceWithText ("2" + juce::String::repeatedString (" ", 1024 * 1024))); } },
    };
    for (const auto& [what, makeMarker] : markers)
    {
        SCOPED_TRACE (what);
        root.deleteRecursively();
        root.createDirectory();
        makeMarker();
        // The result is not checked; Deep existing afterwards shows the full install ran.
        install (archive);
        EXPECT_TRUE (root.getChildFile ("Bass/Deep.quorvanePreset").existsAsFile());
    }
}

// A library found whole, also where the user keeps something of theirs at a preset's place (a
// link, a folder, a FIFO, a file where a category's folder would be), gets its marker; what the
// user put there stays as it was, and a factory preset the user deletes afterwards stays
// deleted over the starts that follow.
TEST_F (FactoryInstallTest, WhatTheUserKeepsAtAPresetsPlaceStaysAndTheLibraryCountsAsWhole)
{
    // Lambdas return a fresh File each time, since the root is rebuilt for every case.
    const auto deep = [this] { return root.getChildFile ("Bass/Deep.quorvanePreset"); };
    const auto mine = [this] { return root.getChildFile ("User/Mine.quorvanePreset"); };
    // Makes the Bass folder, then puts a link at Deep's place with the given text, relative to
    // Bass.
    const auto linkDeepTo = [&] (const char* target) {
        ASSERT_TRUE (root.getChildFile ("Bass").createDirectory().wasOk());
        ASSERT_EQ (::symlink (target, deep().getFullPathName().toRawUTF8()), 0);
    };
    const struct
    {
        const char* what;
        std::function<void()> put;
        // File-type bits from lstat, so a link is seen as a link and not as what it leads to.
        mode_t kind; // of what lies at the place the user took
        // Path, relative to the root, of what the user keeps; its type must be the same before and
        // after.
        const char* place;
    } cases[] = {
        { "nothing: every preset there", [&] { ASSERT_TRUE (install (archive)); }, S_IFREG,
          "Bass/Deep.quorvanePreset" },
        { "a link to an empty file of the user's",
          [&] {
              ASSERT_TRUE (mine().create().wasOk());
              linkDeepTo ("../User/Mine.quorvanePreset");
          },
          S_IFLNK, "Bass/Deep.quorvanePreset" },
        { "a link to a missing file", [&] { linkDeepTo ("../User/Missing.quorvanePreset"); }, S_IFLNK,
          "Bass/Deep.quorvanePreset" },
        { "a folder", [&] { ASSERT_TRUE (deep().createDirectory().wasOk()); }, S_IFDIR, "Bass/Deep.quorvanePreset" },
        { "a FIFO",
          [&] {
              ASSERT_TRUE (root.getChildFile ("Bass").createDirectory().wasOk());
              ASSERT_EQ (::mkfifo (deep().getFullPathName().toRawUTF8(), 0600), 0);
          },
          S_IFIFO, "Bass/Deep.quorvanePreset" },
        { "a file where the category's folder would be",
          [&] { ASSERT_TRUE (root.getChildFile ("Bass").replaceWithText ("notes")); }, S_IFREG, "Bass" },
    };

    make();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        root.deleteRecursively();
        ASSERT_TRUE (root.createDirectory().wasOk());
        c.put();
        // Every case starts with no marker, so the install must decide from what it finds.
        marker().deleteFile();
        const auto kindAt = [&] {
            struct stat info
            {};
            // lstat inspects the place itself without following a link; no entry there gives 0.
            return ::lstat (root.getChildFile (c.place).getFullPathName().toRawUTF8(), &info) == 0
                       ? info.st_mode & S_IFMT
                       : mode_t (0);
        };
        ASSERT_EQ (kindAt(), c.kind);

        EXPECT_TRUE (install (archive));
        EXPECT_EQ (marker().loadFileAsString(), "2\r\n");
        EXPECT_EQ (contentOf ("Keys/Piano.quorvanePreset"), "piano");
        EXPECT_EQ (kindAt(), c.kind);
        if (mine().exists())
        {
            // The user's file reached through a link stays empty: the install did not write
            // through the link.
            EXPECT_EQ (mine().getSize(), 0) << "not written through the link";
        }

        // The marker is now written, so a deleted factory preset must stay deleted over the starts
        // that follow.
        ASSERT_TRUE (root.getChildFile ("Keys/Piano.quorvanePreset").deleteFile());
        for (int start = 0; start < 3; ++start)
        {
            EXPECT_TRUE (install (archive));
            EXPECT_FALSE (root.getChildFile ("Keys/Piano.quorvanePreset").exists()) << "start " << start;
            EXPECT_EQ (kindAt(), c.kind);
        }
    }
}

// A file that could not be written for a reason the next start may not meet (here a category
// folder the program may not write) keeps the marker unwritten, and the next start mends it.
TEST_F (FactoryInstallTest, AFailedEntryKeepsTheMarkerUnwrittenUntilARetrySucceeds)
{
    make();
    ASSERT_TRUE (root.getChildFile ("Bass").createDirectory().wasOk());
    // The root is opened to all, so the unprivileged install can still write Keys.
    ASSERT_EQ (::chmod (root.getFullPathName().toRawUTF8(), 0777), 0);
    // Bass is read-only, so Deep cannot be written there while unprivileged.
    ASSERT_EQ (::chmod (root.getChildFile ("Bass").getFullPathName().toRawUTF8(), 0555), 0);
    {
        const ScopedUnprivileged unprivileged;
        // The install reports failure but still writes the entries it can, as the Piano check
        // below shows.
        EXPECT_FALSE (install (archive));
    }
    EXPECT_FALSE (marker().exists());
    EXPECT_EQ (contentOf ("Keys/Piano.quorvanePreset"), "piano");

    // Bass is made writable again; the next install must write Deep and then the marker.
    ASSERT_EQ (::chmod (root.getChildFile ("Bass").getFullPathName().toRawUTF8(), 0755), 0);
    EXPECT_TRUE (install (archive));
    EXPECT_EQ (contentOf ("Bass/Deep.quorvanePreset"), "deep");
    EXPECT_EQ (marker().loadFileAsString(), "2\r\n");
}

TEST_F (FactoryInstallTest, AShortEntryIsNotKept)
{
    auto shortArchive = makeArchive ({ { "Keys/Piano.quorvanePreset", "piano" } });
    // Claim a longer file in the central directory than the entry holds.
    auto* bytes = static_cast<juce::uint8*> (shortArchive.getData());
    bool patched = false;
    // The bound keeps every byte read or written, up to i + 24, inside the block.
    for (size_t i = 0; i + 28 < shortArchive.getSize(); ++i)
        if (bytes[i] == 0x50 && bytes[i + 1] == 0x4b && bytes[i + 2] == 0x01 && bytes[i + 3] == 0x02)
        {
            bytes[i + 24] += 10;
            patched = true;
        }
    // The signature must have been found, or the archive would be unchanged and the test would
    // prove nothing.
    ASSERT_TRUE (patched);

    make();
    EXPECT_FALSE (install (shortArchive));
    EXPECT_FALSE (root.getChildFile ("Keys/Piano.quorvanePreset").exists());
    EXPECT_FALSE (marker().exists());
    // Nothing at all under the root: no preset, no temporary file, no marker.
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, true, "*").size(), 0);
}

TEST_F (FactoryInstallTest, EntriesThatLeaveTheRootAreSkipped)
{
    // Names that climb up, climb through a category, use a backslash, name an absolute path or a
    // folder outside; only the last entry is a proper preset.
    const auto evil = makeArchive ({ { "../escaped.quorvanePreset", "x" },
                                     { "Keys/../../escaped2.quorvanePreset", "x" },
                                     { "..\\escaped3.quorvanePreset", "x" },
                                     { home.getChildFile ("absolute.quorvanePreset").getFullPathName(), "x" },
                                     { "../outsideFolder/", "" },
                                     { "Keys/Piano.quorvanePreset", "piano" } });
    make();
    // The bad entries are skipped without failing the install, so the good one still arrives.
    EXPECT_TRUE (install (evil));
    EXPECT_EQ (contentOf ("Keys/Piano.quorvanePreset"), "piano");

    // Everything under home must be the root, inside it, or one of the folders leading to it.
    const auto everything = home.findChildFiles (juce::File::findFilesAndDirectories, true, "*");
    for (const auto& f : everything)
        EXPECT_TRUE (f == root || f.isAChildOf (root) || root.isAChildOf (f)) << f.getFullPathName();
}

TEST_F (FactoryInstallTest, AnEmptyOrMissingArchiveInstallsNothing)
{
    make();
    // An archive with no entries installs nothing and reports failure.
    EXPECT_FALSE (install (makeArchive ({})));
    // A null pointer with zero size also reports failure, and no marker appears from either call.
    EXPECT_FALSE (manager->installFactoryPresets (nullptr, 0));
    EXPECT_FALSE (marker().exists());
}

} // namespace
