#include "editor/Header.h"
#include "editor/PresetsComponent.h"
#include "editor/SaveBox.h"
#include "editor/WindowFit.h"
#include "params/Params.h"
#include "presets/PresetManager.h"
#include "shared/ConfirmationBox.h"
#include "shared/MessageText.h"
#include "shared/ScrollingMessage.h"
#include "support/DialogProgramStandIns.h"
#include "support/EditorOnScreen.h"
#include "support/GuiSupport.h"
#include "support/PeerInput.h"
#include "support/PopupList.h"
#include "support/XScreen.h"
#include "FileOnDisk.h"
#include "ScopedGoneWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A preset file (the default state) whose main gain tells which one is loaded.
void writePreset (const juce::File& root, const juce::String& category, const juce::String& name, float gain)
{
    auto state = Params::defaultStateTree();
    state.getChildWithProperty ("id", "mainGain_").setProperty ("value", gain, nullptr);
    const auto file = root.getChildFile (category).getChildFile (name + "." + PresetManager::extension);
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (state.createXml()->writeTo (file));
}

juce::StringArray itemsOf (LCDSelector& selector)
{
    juce::StringArray items;
    for (int i = 0; i < selector.getBox().getNumItems(); ++i)
        items.add (selector.getBox().getItemText (i));
    return items;
}

// A button of the open question by its text, or null.
juce::Button* questionButton (juce::AlertWindow& question, const juce::String& text)
{
    for (auto* child : question.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

template <typename Wanted>
Wanted* findInside (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* wanted = dynamic_cast<Wanted*> (child))
            return wanted;
        if (auto* wanted = findInside<Wanted> (*child))
            return wanted;
    }
    return nullptr;
}

// The message of an open question as it is drawn.
const MessageText* questionTextOf (juce::AlertWindow& question)
{
    return findInside<MessageText> (question);
}

// Where the message of an open question lies, in the question's coordinates.
juce::Rectangle<int> messageAreaIn (juce::AlertWindow& question)
{
    const auto* text = questionTextOf (question);
    return text != nullptr ? question.getLocalArea (text, text->getLocalBounds()) : juce::Rectangle<int>();
}

// The arrows of the browser.
enum class Step
{
    next,
    previous
};

enum class Answer
{
    confirm,
    cancel,
    escape,
    returnKey,
    spaceKey,
    closeBox
};

const char* nameOf (Answer answer)
{
    switch (answer)
    {
        case Answer::confirm: return "confirm";
        case Answer::cancel: return "Cancel";
        case Answer::escape: return "Escape";
        case Answer::returnKey: return "Return";
        case Answer::spaceKey: return "Space";
        case Answer::closeBox: return "close box";
    }
    return "";
}
} // namespace

// A real editor over a preset root of its own: "Bass" (Acid, Deep, Sub), "Keys" (Init)
// and "User" (Init, pad); the manager's warnings are collected.
class HeaderPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("HeaderPresets");
        root.deleteRecursively();
        for (const auto& [category, name, gain] : presetFiles)
            writePreset (root, category, name, gain);
        writeMoreFiles();

        PresetManager::setDefaultLocation (
            root,
            [this] (const juce::String& title, const juce::String& message) { warnings.add (title + ": " + message); },
            false);
        shown = std::make_unique<EditorOnScreen>();
        ASSERT_TRUE (shown->waitUntilShowing());
        input = std::make_unique<PeerInput> (*shown->editor);
    }

    void TearDown() override
    {
        input.reset();
        shown.reset();
        pumpMessages (50); // questions closed with the browser go away
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        PresetManager::setDefaultLocation (
            home.getChildFile ("Presets"), [] (const juce::String&, const juce::String&) {}, false);
        root.deleteRecursively();
    }

    // Files a fixture adds to the root before the editor opens.
    virtual void writeMoreFiles() {}

    Header& header() { return shown->editor->getHeader(); }
    PresetsComponent& browser() { return header().getPresets(); }
    PresetManager& manager() { return *shown->processor.params.presetManager; }
    float gain() { return shown->processor.params.apvts.getRawParameterValue ("mainGain_")->load(); }
    // Spelled out: a name beginning with "~" is no home folder here.
    juce::File fileOf (const juce::String& category, const juce::String& name)
    {
        return juce::File (root.getFullPathName() + "/" + category + "/" + name + "." + PresetManager::extension);
    }

    // The shown preset: its text when one is selected, else empty.
    juce::String shownPreset()
    {
        auto& box = browser().getPresetSelector().getBox();
        return box.getSelectedItemIndex() >= 0 ? box.getText() : juce::String();
    }

    juce::String shownCategory() { return browser().getCategorySelector().getBox().getText(); }

    void press (Step step)
    {
        input->click (step == Step::next ? browser().getNextButton() : browser().getPreviousButton());
    }

    void pick (LCDSelector& selector, const juce::String& text)
    {
        auto& box = selector.getBox();
        const int index = itemsOf (selector).indexOf (text);
        ASSERT_GE (index, 0) << text;
        box.setSelectedItemIndex (index, juce::sendNotificationSync);
    }

    void loadFromBrowser (const juce::String& category, const juce::String& name)
    {
        pick (browser().getCategorySelector(), category);
        pick (browser().getPresetSelector(), name);
        ASSERT_EQ (manager().getCurrentPreset(), name);
    }

    juce::AlertWindow* waitForQuestion()
    {
        waitUntil (
            [this] { return browser().getOpenQuestion() != nullptr && browser().getOpenQuestion()->isShowing(); },
            5000);
        return browser().getOpenQuestion();
    }

    // Answers the open question as a person would, and waits until it is gone.
    void answer (Answer how, const juce::String& confirmText)
    {
        auto* question = waitForQuestion();
        ASSERT_NE (question, nullptr);
        switch (how)
        {
            case Answer::confirm:
            case Answer::cancel:
            {
                auto* button = questionButton (*question,
                                               how == Answer::confirm ? confirmText : juce::String ("Cancel"));
                ASSERT_NE (button, nullptr);
                PeerInput (*question).click (*button);
                break;
            }
            case Answer::escape:
            case Answer::returnKey:
            case Answer::spaceKey:
            {
                // The keys go where the keyboard is, once the question has it.
                ASSERT_TRUE (waitUntil (
                    [question] { return question->isParentOf (juce::Component::getCurrentlyFocusedComponent()); },
                    5000));
                const int key = how == Answer::escape      ? juce::KeyPress::escapeKey
                                : how == Answer::returnKey ? juce::KeyPress::returnKey
                                                           : juce::KeyPress::spaceKey;
                question->getPeer()->handleKeyPress (juce::KeyPress (key));
                break;
            }
            case Answer::closeBox: question->getPeer()->handleUserClosingWindow(); break;
        }
        EXPECT_TRUE (waitUntil ([this] { return browser().getOpenQuestion() == nullptr; }, 5000));
        pumpMessages (50);
    }

    struct PresetFile
    {
        const char* category;
        const char* name;
        float gain;
    };
    const std::vector<PresetFile> presetFiles { { "Bass", "Deep", -20.0f }, { "Bass", "Acid", -21.0f },
                                                { "Bass", "Sub", -22.0f },  { "Keys", "Init", -30.0f },
                                                { "User", "Init", -40.0f }, { "User", "pad", -41.0f } };

    juce::File root;
    juce::StringArray warnings;
    std::unique_ptr<EditorOnScreen> shown;
    std::unique_ptr<PeerInput> input;
};

// The lists come from the manager, sorted regardless of case; the default state the
// processor loads (User/Init) becomes the shown preset; the bar's pieces lie where a
// person expects them and the value controls are bound.
TEST_F (HeaderPresets, ListsCategoriesAndPresetsAndShowsTheDefaultState)
{
    EXPECT_EQ (itemsOf (browser().getCategorySelector()), juce::StringArray ({ "Bass", "Keys", "User" }));
    EXPECT_EQ (shownCategory(), "User");
    EXPECT_EQ (itemsOf (browser().getPresetSelector()), juce::StringArray ({ "Init", "pad" }));

    ASSERT_TRUE (waitUntil ([this] { return shownPreset() == "Init"; })) << "shown: " << shownPreset();
    EXPECT_EQ (manager().getCurrentPreset(), "Init");

    EXPECT_EQ (browser().getBounds(), juce::Rectangle<int> (10, 8, 580, 24));
    EXPECT_EQ (header().getVoicesLabel().getX(), 620);
    EXPECT_EQ (browser().getNextButton().getRight(), browser().getCaption().getRight() + 480);
    for (auto* selector : { &browser().getCategorySelector(), &browser().getPresetSelector() })
        EXPECT_TRUE (selector->getBox().getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (header().getVoicesSelector().getParameter()->getParameterID(), "activeVoices_");
    EXPECT_EQ (header().getPanBox().getSlider().getParameter()->getParameterID(), "mainPan_");
    EXPECT_EQ (header().getGainBox().getSlider().getParameter()->getParameterID(), "mainGain_");
    EXPECT_LT (header().getPanLabel().getRight(), header().getPanBox().getX());
    EXPECT_LT (header().getPanBox().getRight(), header().getGainLabel().getX());
    EXPECT_LE (header().getGainBox().getRight(), header().getWidth());

    auto image = shown->editor->createComponentSnapshot (header().getBounds());
    saveForInspection (image, "header");
}

// Picking a category loads nothing; picking a preset loads it; ">" and "<" step through the
// category with wrap-around, from a preset that is not in it too.
TEST_F (HeaderPresets, LoadsAndStepsThroughTheCategoryWithWrap)
{
    ASSERT_TRUE (waitUntil ([this] { return shownPreset() == "Init"; }));
    const float before = gain();
    pick (browser().getCategorySelector(), "Bass");
    EXPECT_EQ (manager().getCurrentCategory(), "Bass");
    EXPECT_EQ (itemsOf (browser().getPresetSelector()), juce::StringArray ({ "Acid", "Deep", "Sub" }));
    EXPECT_EQ (browser().getPresetSelector().getBox().getText(), "");
    EXPECT_EQ (browser().getPresetSelector().getBox().getTextWhenNothingSelected(), "No Preset Selected");
    EXPECT_EQ (gain(), before);
    saveForInspection (shown->editor->createComponentSnapshot (header().getBounds()), "header-no-preset");
    pumpMessages (300);
    EXPECT_EQ (shownPreset(), "") << "the browser keeps the category pick";

    struct Row
    {
        Step step;
        const char* expected;
        float expectedGain;
    };
    // From "Init", which is not in "Bass": ">" starts at the first.
    const Row rows[] = { { Step::next, "Acid", -21.0f },    { Step::next, "Deep", -20.0f },
                         { Step::next, "Sub", -22.0f },     { Step::next, "Acid", -21.0f },
                         { Step::previous, "Sub", -22.0f }, { Step::previous, "Deep", -20.0f } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.expected);
        press (row.step);
        EXPECT_EQ (shownPreset(), row.expected);
        EXPECT_EQ (manager().getCurrentPreset(), row.expected);
        EXPECT_FLOAT_EQ (gain(), row.expectedGain);
    }

    pick (browser().getPresetSelector(), "Sub");
    EXPECT_FLOAT_EQ (gain(), -22.0f);
    EXPECT_EQ (manager().getCurrentPreset(), "Sub");

    // From a preset not in the category, "<" starts at the last.
    loadFromBrowser ("User", "pad");
    pick (browser().getCategorySelector(), "Bass");
    input->click (browser().getPreviousButton());
    EXPECT_EQ (shownPreset(), "Sub");
    EXPECT_EQ (manager().getCurrentCategory(), "Bass");
}

// The save dialog's answer: a new name gets the extension and shows in the list, a dot in a
// name stays, an existing preset is replaced only after "Replace", and a file outside the
// preset folder is refused with the manager's message.
TEST_F (HeaderPresets, SavesWithTheExtensionAndNeverOverwritesUnasked)
{
    ASSERT_TRUE (waitUntil ([this] { return shownPreset() == "Init"; }));
    const auto user = root.getChildFile ("User");

    struct NewName
    {
        const char* typed;
        const char* saved;
    };
    const NewName newNames[] = { { "Lead", "Lead" },
                                 { "Bass v1.2", "Bass v1.2" },
                                 { "Warm.QUORVANEPRESET", "Warm" },
                                 { "Glass.quorvanePreset", "Glass" } };
    for (const auto& n : newNames)
    {
        SCOPED_TRACE (n.typed);
        browser().saveToChosenFile (user.getChildFile (n.typed));
        EXPECT_EQ (browser().getOpenQuestion(), nullptr) << "a new name asks nothing";
        EXPECT_TRUE (fileOf ("User", n.saved).existsAsFile());
        EXPECT_TRUE (itemsOf (browser().getPresetSelector()).contains (n.saved));
        EXPECT_EQ (shownPreset(), "Init") << "the loaded preset stays the shown one";
    }
    EXPECT_FALSE (user.getChildFile ("Lead").exists());
    EXPECT_FALSE (user.getChildFile ("Bass v1.quorvanePreset").exists());

    // Over "pad", typed with and without the extension.
    const auto pad = fileOf ("User", "pad");
    const auto original = pad.loadFileAsString();
    for (const auto how : { Answer::cancel, Answer::escape, Answer::returnKey, Answer::spaceKey, Answer::closeBox })
    {
        SCOPED_TRACE (nameOf (how));
        browser().saveToChosenFile (user.getChildFile ("pad"));
        auto* question = waitForQuestion();
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (question->getDescription().contains ("\"pad\"")) << question->getDescription();
        answer (how, "Replace");
        EXPECT_EQ (pad.loadFileAsString(), original);
    }

    browser().saveToChosenFile (user.getChildFile ("pad." + PresetManager::extension));
    answer (Answer::confirm, "Replace");
    EXPECT_NE (pad.loadFileAsString(), original);
    EXPECT_TRUE (pad.loadFileAsString().contains ("presetName")) << "the current state was written";

    // Outside the preset folder: the manager refuses and says why; the lists stay.
    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Elsewhere");
    outside.createDirectory();
    warnings.clear();
    browser().saveToChosenFile (outside.getChildFile ("Stolen"));
    EXPECT_FALSE (outside.getChildFile ("Stolen." + PresetManager::extension).exists());
    ASSERT_EQ (warnings.size(), 1);
    EXPECT_TRUE (warnings[0].contains ("only be saved inside the preset folder")) << warnings[0];
    outside.deleteRecursively();

    // An empty name saves nothing (and says why).
    browser().saveToChosenFile (user.getChildFile ("." + PresetManager::extension));
    EXPECT_EQ (browser().getOpenQuestion(), nullptr);
    EXPECT_FALSE (user.getChildFile ("." + PresetManager::extension).exists());
}

// A link the user keeps at a preset's name, whether or not it leads to a file: Save asks the
// Replace question, which says where the link leads and starts on "Cancel", so that Return
// changes nothing; "Replace" writes the file the link leads to (made where there is none yet)
// and the link stays. A link out of the preset folder is refused with the reason, unasked.
TEST_F (HeaderPresets, ALinkAtAPresetsNameIsAskedAboutAndWrittenThrough)
{
    ASSERT_TRUE (waitUntil ([this] { return shownPreset() == "Init"; }));
    const auto user = root.getChildFile ("User");
    const auto link = fileOf ("User", "Linked");
    const auto contentOf = [] (const juce::File& file) {
        return file.existsAsFile() ? file.loadFileAsString() : juce::String ("(none)");
    };

    const struct
    {
        const char* what;
        std::string linkTo;
        juce::File gets;
        const char* said;
    } cases[] = {
        { "a link to a preset", "../Bass/Deep.quorvanePreset", fileOf ("Bass", "Deep"),
          "already exists in \"User\": a link to \"Bass/Deep.quorvanePreset\"" },
        { "a link to nothing yet", "../Bass/Gone.quorvanePreset", fileOf ("Bass", "Gone"),
          "is taken by a link to \"Bass/Gone.quorvanePreset\", where there is no file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ::unlink (link.getFullPathName().toRawUTF8());
        ASSERT_EQ (::symlink (c.linkTo.c_str(), link.getFullPathName().toRawUTF8()), 0);
        const auto before = contentOf (c.gets);

        browser().saveToChosenFile (user.getChildFile ("Linked"));
        auto* question = waitForQuestion();
        ASSERT_NE (question, nullptr) << "a link at the name is asked about";
        EXPECT_TRUE (question->getDescription().contains (c.said)) << question->getDescription();
        auto* cancel = questionButton (*question, "Cancel");
        EXPECT_TRUE (waitUntil ([cancel] { return juce::Component::getCurrentlyFocusedComponent() == cancel; }, 5000));
        pumpMessages (100);
        saveForInspection (question->createComponentSnapshot (question->getLocalBounds()),
                           juce::String ("replace-question-") + (c.gets.existsAsFile() ? "link" : "dangling-link"));
        answer (Answer::returnKey, "Replace");
        EXPECT_EQ (contentOf (c.gets), before);
        EXPECT_EQ (FileOnDisk::linkTextOf (link), c.linkTo);

        browser().saveToChosenFile (user.getChildFile ("Linked"));
        answer (Answer::confirm, "Replace");
        EXPECT_EQ (FileOnDisk::linkTextOf (link), c.linkTo) << "the link stays";
        EXPECT_TRUE (contentOf (c.gets).contains ("presetName")) << "the current state was written where it leads";
    }

    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Elsewhere");
    ASSERT_TRUE (outside.createDirectory().wasOk());
    ::unlink (link.getFullPathName().toRawUTF8());
    const auto away = outside.getFullPathName().toStdString() + "/Stolen.quorvanePreset";
    ASSERT_EQ (::symlink (away.c_str(), link.getFullPathName().toRawUTF8()), 0);
    warnings.clear();
    browser().saveToChosenFile (user.getChildFile ("Linked"));
    pumpMessages (100);
    EXPECT_EQ (browser().getOpenQuestion(), nullptr);
    ASSERT_EQ (warnings.size(), 1);
    EXPECT_TRUE (warnings[0].contains ("is a link to a file outside the preset folder")) << warnings[0];
    EXPECT_FALSE (juce::File (away).exists());
    EXPECT_EQ (FileOnDisk::linkTextOf (link), away);
    outside.deleteRecursively();
}

// Delete names the shown preset and its category and deletes it only for "Delete"; after a
// mere category pick nothing is shown and nothing can be deleted.
TEST_F (HeaderPresets, DeletesTheShownPresetOnlyWhenConfirmed)
{
    ASSERT_TRUE (waitUntil ([this] { return shownPreset() == "Init"; }));

    // The preset "Init" is loaded from "User"; only "Keys" was picked since.
    pick (browser().getCategorySelector(), "Keys");
    input->click (browser().getDeleteButton());
    pumpMessages (200);
    EXPECT_EQ (browser().getOpenQuestion(), nullptr);
    EXPECT_TRUE (fileOf ("Keys", "Init").existsAsFile());
    EXPECT_TRUE (fileOf ("User", "Init").existsAsFile());

    loadFromBrowser ("Bass", "Deep");
    for (const auto how :
         { Answer::cancel, Answer::escape, Answer::returnKey, Answer::spaceKey, Answer::closeBox, Answer::confirm })
    {
        SCOPED_TRACE (nameOf (how));
        input->click (browser().getDeleteButton());
        auto* question = waitForQuestion();
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (question->getDescription().contains ("\"Deep\"")) << question->getDescription();
        EXPECT_TRUE (question->getDescription().contains ("\"Bass\"")) << question->getDescription();
        if (how == Answer::cancel)
            saveForInspection (question->createComponentSnapshot (question->getLocalBounds()), "delete-question");
        answer (how, "Delete");

        const bool deleted = how == Answer::confirm;
        EXPECT_EQ (fileOf ("Bass", "Deep").existsAsFile(), ! deleted);
        EXPECT_EQ (manager().getCurrentPreset(), deleted ? "" : "Deep");
        EXPECT_EQ (shownPreset(), deleted ? "" : "Deep");
        EXPECT_EQ (itemsOf (browser().getPresetSelector()).contains ("Deep"), ! deleted);
    }
    EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");
}

// A question still open when the editor closes goes with it and deletes nothing later.
TEST_F (HeaderPresets, AnOpenQuestionClosesWithTheEditor)
{
    loadFromBrowser ("Bass", "Sub");
    input->click (browser().getDeleteButton());
    ASSERT_NE (waitForQuestion(), nullptr);
    juce::Component::SafePointer<juce::AlertWindow> question (browser().getOpenQuestion());

    input.reset();
    shown->window.reset();
    shown->editor.reset();
    EXPECT_TRUE (waitUntil ([&] { return question == nullptr; }, 5000));
    EXPECT_TRUE (fileOf ("Bass", "Sub").existsAsFile());
}

namespace
{
// The pixels in the ring's colour around a control: in the band just outside its bounds,
// where the ring is drawn.
int ringPixelsAround (const juce::Image& picture, juce::Rectangle<int> control, juce::Colour ring)
{
    constexpr int band = 5;
    int pixels = 0;
    const auto around = control.expanded (band);
    for (int y = around.getY(); y < around.getBottom(); ++y)
        for (int x = around.getX(); x < around.getRight(); ++x)
            if (! control.contains (x, y) && coloursNear (picture.getPixelAt (x, y), ring, 40))
                ++pixels;
    return pixels;
}

const juce::KeyPress tabKey (juce::KeyPress::tabKey),
    shiftTabKey (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0), enterKey (juce::KeyPress::returnKey),
    spaceKey (juce::KeyPress::spaceKey), escapeKey (juce::KeyPress::escapeKey);
const juce::KeyPress closingTheBox ('\0'); // stands for closing the box's window
} // namespace

// The Delete question by keys alone: it opens with the keyboard on "Cancel", a ring around
// it; Tab and shift-Tab move the ring between the buttons; Return or Space presses the button
// with the ring; Escape and closing the box cancel wherever the ring is. Only "Delete" deletes.
TEST_F (HeaderPresets, TheDeleteQuestionIsAnsweredByKeysAlone)
{
    struct Path
    {
        std::vector<juce::KeyPress> keys;
        bool deletes;
    };
    const Path paths[] = {
        { { escapeKey }, false },
        { { enterKey }, false },
        { { spaceKey }, false },
        { { tabKey, escapeKey }, false },
        { { tabKey, closingTheBox }, false },
        { { tabKey, tabKey, enterKey }, false },
        { { shiftTabKey, shiftTabKey, spaceKey }, false },
        { { tabKey, enterKey }, true },
        { { shiftTabKey, spaceKey }, true },
    };
    for (const auto& path : paths)
    {
        juce::StringArray names;
        for (const auto& key : path.keys)
            names.add (key == closingTheBox ? juce::String ("close the box") : key.getTextDescription());
        SCOPED_TRACE (names.joinIntoString (", "));

        loadFromBrowser ("Bass", "Deep");
        input->click (browser().getDeleteButton());
        auto* question = waitForQuestion();
        ASSERT_NE (question, nullptr);
        auto* cancel = questionButton (*question, "Cancel");
        auto* confirm = questionButton (*question, "Delete");
        ASSERT_TRUE (cancel != nullptr && confirm != nullptr);
        EXPECT_TRUE (waitUntil ([cancel] { return juce::Component::getCurrentlyFocusedComponent() == cancel; }, 5000))
            << "the safe answer has the keyboard first";

        const auto ring = question->findColour (juce::CaretComponent::caretColourId);
        auto* focused = cancel;
        for (const auto& key : path.keys)
        {
            EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), focused);
            auto* other = focused == cancel ? confirm : cancel;
            pumpMessages (50); // the ring follows the keyboard
            const auto picture = question->createComponentSnapshot (question->getLocalBounds());
            EXPECT_GT (ringPixelsAround (picture, focused->getBounds(), ring), focused->getWidth())
                << "a ring around \"" << focused->getButtonText() << "\"";
            EXPECT_EQ (ringPixelsAround (picture, other->getBounds(), ring), 0)
                << "no ring around \"" << other->getButtonText() << "\"";
            if (key == tabKey && focused == confirm)
                saveForInspection (picture, "delete-question-focus-ring");

            if (key == closingTheBox)
                question->getPeer()->handleUserClosingWindow();
            else
                question->getPeer()->handleKeyPress (key);
            pumpMessages (50);
            if (key == tabKey || key == shiftTabKey)
                focused = other;
        }
        EXPECT_TRUE (waitUntil ([this] { return browser().getOpenQuestion() == nullptr; }, 5000));
        pumpMessages (50);
        EXPECT_EQ (fileOf ("Bass", "Deep").existsAsFile(), ! path.deletes);
        if (path.deletes) // put it back
            browser().saveToChosenFile (fileOf ("Bass", "Deep"));
    }
}

namespace
{
// The pixels of a question's warning sign, which alone is red: its bounds in the question.
juce::Rectangle<int> warningSignIn (juce::AlertWindow& question, int& pixels)
{
    const auto image = question.createComponentSnapshot (question.getLocalBounds());
    juce::Rectangle<int> sign;
    pixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y);
                (int) c.getRed() > (int) c.getGreen() + 40 && (int) c.getRed() > (int) c.getBlue() + 40)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                sign = pixels++ == 0 ? pixel : sign.getUnion (pixel);
            }
    return sign;
}
} // namespace

// Both questions show their warning sign whole inside the box, and their message beside it,
// not over it.
TEST_F (HeaderPresets, TheQuestionsShowTheirSignWholeAndTheTextClearOfIt)
{
    loadFromBrowser ("Bass", "Deep");
    struct Question
    {
        const char* name;
        std::function<void()> ask;
        const char* confirmText;
    };
    const Question questions[] = {
        { "delete", [this] { input->click (browser().getDeleteButton()); }, "Delete" },
        { "replace", [this] { browser().saveToChosenFile (fileOf ("User", "pad")); }, "Replace" },
    };
    for (const auto& q : questions)
    {
        SCOPED_TRACE (q.name);
        q.ask();
        auto* question = waitForQuestion();
        ASSERT_NE (question, nullptr);
        pumpMessages (100);
        saveForInspection (question->createComponentSnapshot (question->getLocalBounds()),
                           juce::String (q.name) + "-question-sign");

        int pixels = 0;
        const auto sign = warningSignIn (*question, pixels);
        EXPECT_GT (pixels, 400) << "no warning sign";
        EXPECT_TRUE (question->getLocalBounds().reduced (2).contains (sign))
            << "the sign " << sign.toString() << " reaches the edge of the box "
            << question->getLocalBounds().toString();
        ASSERT_NE (questionTextOf (*question), nullptr);
        const auto message = messageAreaIn (*question);
        EXPECT_FALSE (message.intersects (sign))
            << "the message " << message.toString() << " lies on the sign " << sign.toString();
        answer (Answer::cancel, q.confirmText);
    }
}

// Preset files that come into the folder while the editor is open: the arrows step onto
// them and the opened lists show them, and the header names what was loaded.
TEST_F (HeaderPresets, TheListsFollowPresetsAddedToTheFolder)
{
    ASSERT_TRUE (waitUntil ([this] { return shownPreset() == "Init"; }));
    writePreset (root, "User", "Mid", -45.0f);
    press (Step::next);
    EXPECT_EQ (manager().getCurrentPreset(), "Mid");
    EXPECT_EQ (shownPreset(), "Mid");
    EXPECT_FLOAT_EQ (gain(), -45.0f);

    writePreset (root, "User", "Zed", -46.0f);
    ASSERT_TRUE (PopupList::choose (browser().getPresetSelector().getBox(), 3));
    EXPECT_TRUE (waitUntil ([this] { return manager().getCurrentPreset() == "Zed"; }, 5000));
    EXPECT_EQ (itemsOf (browser().getPresetSelector()), juce::StringArray ({ "Init", "Mid", "pad", "Zed" }));
    EXPECT_EQ (shownPreset(), "Zed");
    EXPECT_FLOAT_EQ (gain(), -46.0f);

    writePreset (root, "Drums", "Kick", -47.0f);
    ASSERT_TRUE (PopupList::choose (browser().getCategorySelector().getBox(), 1));
    EXPECT_TRUE (waitUntil ([this] { return shownCategory() == "Drums"; }, 5000));
    EXPECT_EQ (itemsOf (browser().getPresetSelector()), juce::StringArray ({ "Kick" }));
}

// The shown preset follows a host restore, which is also how many hosts undo a plug-in's
// state; the host's own undo of a recorded edit leaves the preset as it was, and so shown.
TEST_F (HeaderPresets, ShownPresetFollowsHostRestoreAndUndo)
{
    loadFromBrowser ("Bass", "Acid");
    juce::MemoryBlock acid;
    shown->processor.getStateInformation (acid);

    loadFromBrowser ("User", "pad");
    shown->processor.setStateInformation (acid.getData(), (int) acid.getSize());
    EXPECT_TRUE (waitUntil ([this] { return shownPreset() == "Acid" && shownCategory() == "Bass"; }))
        << shownCategory() << "/" << shownPreset();
    EXPECT_EQ (itemsOf (browser().getPresetSelector()), juce::StringArray ({ "Acid", "Deep", "Sub" }));
    EXPECT_FLOAT_EQ (gain(), -21.0f);

    auto& params = shown->processor.params;
    auto* revision = dynamic_cast<juce::AudioParameterInt*> (params.apvts.getParameter (Params::kEditRevId));
    ASSERT_NE (revision, nullptr);
    const int before = revision->get();
    params.setExternalSamplePath (0, juce::File ("/tmp/quorvane-header-undo.wav"));
    ASSERT_TRUE (waitUntil ([&] { return revision->get() != before; }));

    revision->setValueNotifyingHost (revision->convertTo0to1 ((float) before)); // the host's undo
    ASSERT_TRUE (waitUntil ([&] { return params.getExternalSamplePath (0).isEmpty(); }));
    pumpMessages (300);
    EXPECT_EQ (shownPreset(), "Acid");
    EXPECT_EQ (shownCategory(), "Bass");
}

namespace
{
// Every file (or what else juce::File::findChildFiles is told to look for) under folder, as
// paths relative to it.
juce::StringArray filesUnder (const juce::File& folder, int whatToLookFor = juce::File::findFiles)
{
    juce::StringArray paths;
    for (const auto& file : folder.findChildFiles (whatToLookFor, true, "*"))
        paths.add (file.getRelativePathFrom (folder));
    paths.sort (false);
    return paths;
}

// The file a file chooser answers for what was typed into it in folder: its full path.
juce::File typedInto (const juce::File& folder, const juce::String& typed)
{
    return juce::File (folder.getFullPathName() + "/" + typed);
}
} // namespace

// The save box: opened with "Save" and followed until it shows with the keyboard in it.
class HeaderSaveBox : public HeaderPresets
{
protected:
    void SetUp() override
    {
        // The stand-in desktop dialog program on PATH is never asked.
        ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable());
        HeaderPresets::SetUp();
        loadFromBrowser ("Bass", "Acid");
    }

    SaveBox* openSaveBox()
    {
        input->click (browser().getSaveButton());
        waitUntil (
            [this] {
                auto* box = browser().getOpenSaveBox();
                return box != nullptr && box->isShowing() && box->getFocusedStop() != nullptr;
            },
            5000);
        pumpMessages (100);
        return browser().getOpenSaveBox();
    }

    // A key as the box's window receives it, and what it sets off (clicks and the text
    // field's Return and Escape come as posted messages).
    static void press (SaveBox& box, const juce::KeyPress& key)
    {
        box.getPeer()->handleKeyPress (key);
        pumpMessages (60);
    }

    static void type (SaveBox& box, const juce::String& text)
    {
        for (const auto c : text)
            press (box, juce::KeyPress (c, {}, c));
    }
};

// "Save" opens the box over the editor, in the current category's folder, with the keyboard
// in its name field: a name typed at once there, without extension, is saved with it when
// Save is clicked.
TEST_F (HeaderSaveBox, OpensOverTheEditorInTheCurrentCategory)
{
    auto* box = openSaveBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBrowser().getRoot(), root.getChildFile ("Bass"));
    EXPECT_TRUE (box->getBrowser().isSaveMode());
    const auto editor = shown->editor->getScreenBounds(), placed = box->getScreenBounds();
    EXPECT_LE (std::abs (placed.getCentreX() - editor.getCentreX()), 1)
        << placed.toString() << " over " << editor.toString();
    EXPECT_LE (std::abs (placed.getCentreY() - editor.getCentreY()), 1)
        << placed.toString() << " over " << editor.toString();
    EXPECT_EQ (box->getFocusedStop(), &box->getNameField());
    saveForInspection (box->createComponentSnapshot (box->getLocalBounds()), "save-box");

    type (*box, "Fresh");
    PeerInput inBox (*box);
    inBox.moveTo (box->getSaveButton());
    inBox.click (box->getSaveButton());
    EXPECT_TRUE (waitUntil ([this] { return fileOf ("Bass", "Fresh").existsAsFile(); }, 5000));
    EXPECT_EQ (browser().getOpenSaveBox(), nullptr);
    EXPECT_TRUE (itemsOf (browser().getPresetSelector()).contains ("Fresh"));
    EXPECT_EQ (shownPreset(), "Acid");
    EXPECT_EQ (DialogProgramStandIns::runs(), juce::StringArray()) << "a desktop dialog program ran";
}

namespace
{
const juce::KeyPress tab (juce::KeyPress::tabKey), returnKey (juce::KeyPress::returnKey),
    escape (juce::KeyPress::escapeKey), space (juce::KeyPress::spaceKey);
const juce::KeyPress typeName ('\0'); // stands for typing the name "Fresh"

juce::String nameOfKeys (const std::vector<juce::KeyPress>& keys)
{
    juce::StringArray names;
    for (const auto& key : keys)
        names.add (key == typeName ? juce::String ("\"Fresh\"") : key.getTextDescription());
    return names.joinIntoString (", ");
}
} // namespace

// Key paths through the box, as a person takes them without the mouse, and the files they
// write: only Return in the name field or on Save saves; Escape cancels from anywhere (the
// new-category row first); Return or Space on a focused button presses that button alone; Tab goes
// round the controls with a ring on the focused one.
TEST_F (HeaderSaveBox, AnswersKeysAsTheirLabelsSay)
{
    enum class After
    {
        closed,
        open,
        categoryRowOpen
    };
    struct Path
    {
        std::vector<juce::KeyPress> keys;
        bool saves;
        After after;
    };
    const Path paths[] = {
        { { escape }, false, After::closed },
        { { typeName, escape }, false, After::closed },
        { { typeName, tab, escape }, false, After::closed },
        { { typeName, tab, returnKey }, false, After::categoryRowOpen }, // "New Category" has the keyboard
        { { typeName, tab, returnKey, escape }, false, After::open },
        { { typeName, tab, returnKey, escape, escape }, false, After::closed },
        { { typeName, tab, tab, returnKey }, false, After::closed },     // "Cancel"
        { { typeName, tab, tab, tab, returnKey }, true, After::closed }, // "Save"
        { { typeName, tab, tab, space }, false, After::closed },         // Space on "Cancel"
        { { typeName, tab, tab, tab, space }, true, After::closed },     // Space on "Save"
        { { typeName, returnKey }, true, After::closed },                // in the name field
        { { returnKey }, false, After::open },                           // no name yet
        { { typeName, juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0), returnKey },
          false,
          After::open }, // the list: the keyboard goes back to the name field
    };
    const auto fresh = fileOf ("Bass", "Fresh");
    for (const auto& path : paths)
    {
        SCOPED_TRACE (nameOfKeys (path.keys));
        const auto before = filesUnder (root);
        auto* box = openSaveBox();
        ASSERT_NE (box, nullptr);
        for (const auto& key : path.keys)
        {
            if (key == typeName)
                type (*box, "Fresh");
            else
                press (*box, key);
            if (browser().getOpenSaveBox() == nullptr)
                break;
            EXPECT_NE (box->getFocusedStop(), nullptr) << "after " << key.getTextDescription();
            EXPECT_FALSE (box->getFocusRingArea().isEmpty());
        }
        pumpMessages (100);

        EXPECT_EQ (fresh.existsAsFile(), path.saves);
        EXPECT_EQ (browser().getOpenQuestion(), nullptr) << "no question left";
        auto* open = browser().getOpenSaveBox();
        EXPECT_EQ (open != nullptr, path.after != After::closed);
        if (open != nullptr)
        {
            EXPECT_EQ (open->isNewCategoryRowOpen(), path.after == After::categoryRowOpen);
            for (int i = 0; i < 2 && browser().getOpenSaveBox() != nullptr; ++i)
                press (*browser().getOpenSaveBox(), escape);
            EXPECT_EQ (browser().getOpenSaveBox(), nullptr) << "Escape closes what the path left open";
        }
        if (! path.saves)
        {
            EXPECT_EQ (filesUnder (root), before);
        }
        fresh.deleteFile();
    }
}

// The ring shows where the keyboard is: drawn around the focused control, in the caret's
// colour, and it moves with Tab.
TEST_F (HeaderSaveBox, ShowsWhichControlHasTheKeyboard)
{
    auto* box = openSaveBox();
    ASSERT_NE (box, nullptr);
    const auto ring = box->findColour (juce::CaretComponent::caretColourId);
    const auto stops = box->getFocusStops();
    ASSERT_GE (stops.size(), 5u);
    for (size_t i = 0; i < stops.size(); ++i)
    {
        SCOPED_TRACE ((int) i);
        EXPECT_EQ (box->getFocusedStop(), stops[i]);
        const auto area = box->getFocusRingArea();
        const auto picture = box->createComponentSnapshot (box->getLocalBounds());
        int ringPixels = 0;
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (const int y : { area.getY(), area.getY() + 1, area.getBottom() - 2, area.getBottom() - 1 })
                ringPixels += coloursNear (picture.getPixelAt (x, y), ring, 40) ? 1 : 0;
        EXPECT_GT (ringPixels, area.getWidth()) << "no ring around " << area.toString();
        if (i == 1)
            saveForInspection (picture, "save-box-focus-ring");
        press (*box, tab);
    }
    EXPECT_EQ (box->getFocusedStop(), stops.front()) << "Tab goes round";
    press (*box, escape);
}

// "New Category" opens a row inside the box: its name makes a folder in the preset root
// (a category) and the box shows it; the preset saved then lands in it.
TEST_F (HeaderSaveBox, MakesANewCategoryInsideTheBox)
{
    auto* box = openSaveBox();
    ASSERT_NE (box, nullptr);
    type (*box, "Fresh");
    PeerInput (*box).click (box->getNewCategoryButton());
    ASSERT_TRUE (waitUntil ([box] { return box->isNewCategoryRowOpen(); }));
    EXPECT_EQ (box->getFocusedStop(), &box->getCategoryField());
    EXPECT_FALSE (box->getBrowser().isEnabled()) << "keys go to the row alone";
    EXPECT_TRUE (box->getLocalBounds().contains (box->getCategoryField().getBounds()));
    type (*box, "Pads");
    press (*box, returnKey);
    EXPECT_FALSE (box->isNewCategoryRowOpen());
    EXPECT_TRUE (root.getChildFile ("Pads").isDirectory());
    EXPECT_EQ (box->getBrowser().getRoot(), root.getChildFile ("Pads"));
    EXPECT_EQ (box->getFocusedStop(), &box->getNameField());
    EXPECT_EQ (box->getNameField().getText(), "Fresh") << "the name typed before stays";

    press (*box, returnKey);
    EXPECT_TRUE (waitUntil ([this] { return fileOf ("Pads", "Fresh").existsAsFile(); }, 5000));
    EXPECT_TRUE (itemsOf (browser().getCategorySelector()).contains ("Pads"));
}

namespace
{
// What the box does with a name typed: takes it as it stands, or refuses it with a reason that
// holds `refusal`.
struct TypedName
{
    juce::String typed;
    const char* refusal; // empty: taken
};
} // namespace

// A name typed into the box is one name in the folder shown, whatever its first character:
// saved there, listed, loaded, stepped onto with the arrows and deleted. A name that could not
// be is refused in the box, which stays open with the name typed and says why; nothing is
// written and the editor shows no notice of its own. The working folder plays no part: here it
// is gone, as for a host started in a folder deleted since, and nothing is made beside it.
TEST_F (HeaderSaveBox, TakesTheNameAsTypedOrSaysInTheBoxWhyNot)
{
    const ScopedGoneWorkingFolder workingFolder;
    ASSERT_TRUE (workingFolder.isGone());
    const TypedName rows[] = {
        { "~Lead", "" },
        { "~", "" },
        { "~root", "" }, // the framework would read it as root's home folder
        { ".x", "" },
        { "-x", "" },
        { " x ", "" },
        { "...", "" },
        { "~/x", "cannot contain \"/\"" },
        { "/x", "cannot contain \"/\"" },
        { "../x", "cannot contain \"/\"" },
        { ".", "cannot be \".\" or \"..\"" },
        { "..", "cannot be \".\" or \"..\"" },
        { "   ", "other than spaces" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("\"" + row.typed + "\"");
        warnings.clear();
        const auto before = filesUnder (root);
        auto* box = openSaveBox();
        ASSERT_NE (box, nullptr);
        type (*box, row.typed);
        press (*box, returnKey);

        if (juce::String (row.refusal).isNotEmpty())
        {
            ASSERT_EQ (browser().getOpenSaveBox(), box) << "the box stays open";
            EXPECT_EQ (box->getNameField().getText(), row.typed);
            EXPECT_TRUE (box->getRefusal().contains (row.refusal)) << box->getRefusal();
            const auto shownAt = box->getRefusalArea();
            EXPECT_TRUE (box->getLocalBounds().contains (shownAt)) << shownAt.toString();
            EXPECT_LT (box->getNameField().getScreenBounds().getBottom(), box->localAreaToGlobal (shownAt).getY());
            EXPECT_LT (shownAt.getBottom(), box->getSaveButton().getY());
            if (row.typed == "~/x")
                saveForInspection (box->createComponentSnapshot (box->getLocalBounds()), "save-box-refusal");
            type (*box, "y");
            EXPECT_TRUE (box->getRefusal().isEmpty()) << "the reason goes with the name it was for";
            press (*box, escape);
            EXPECT_EQ (browser().getOpenSaveBox(), nullptr);
            EXPECT_EQ (filesUnder (root), before) << "nothing written";
            EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");
            continue;
        }

        ASSERT_TRUE (waitUntil ([this] { return browser().getOpenSaveBox() == nullptr; }, 5000));
        const auto saved = fileOf ("Bass", row.typed);
        EXPECT_TRUE (saved.existsAsFile()) << saved.getFullPathName();
        EXPECT_EQ (filesUnder (root).size(), before.size() + 1) << "one file, and only there";
        EXPECT_TRUE (filesUnder (workingFolder.getParent(), juce::File::findFilesAndDirectories).isEmpty());
        ASSERT_TRUE (itemsOf (browser().getPresetSelector()).contains (row.typed));

        pick (browser().getPresetSelector(), "Acid");
        bool steppedOnto = false;
        for (int i = 0; i < itemsOf (browser().getPresetSelector()).size() && ! steppedOnto; ++i)
        {
            HeaderPresets::press (Step::next);
            steppedOnto = shownPreset() == row.typed && manager().getCurrentPreset() == row.typed;
        }
        EXPECT_TRUE (steppedOnto);
        pick (browser().getPresetSelector(), "Acid");
        pick (browser().getPresetSelector(), row.typed);
        EXPECT_EQ (manager().getCurrentPreset(), row.typed);

        input->click (browser().getDeleteButton());
        answer (Answer::confirm, "Delete");
        EXPECT_FALSE (saved.exists());
        EXPECT_FALSE (itemsOf (browser().getPresetSelector()).contains (row.typed));
        EXPECT_EQ (filesUnder (root), before);
        EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");
    }
}

// "New Category" makes the folder of the name exactly as typed, or keeps its row open with the
// text typed and says why: dots alone, a separator, only spaces, too long a name or a file in
// the way. No folder of another name is made in its place.
TEST_F (HeaderSaveBox, NewCategoryTakesTheNameAsTypedOrSaysWhyNot)
{
    ASSERT_TRUE (root.getChildFile ("Blocked").replaceWithText ("a file, not a folder"));
    const TypedName rows[] = {
        { "~Pads", "" },
        { "#@?", "" },
        { " Pads ", "" },
        { "-x", "" },
        { "...", "cannot be only dots" },
        { ".", "cannot be \".\" or \"..\"" },
        { "..", "cannot be \".\" or \"..\"" },
        { "Pads/Soft #1", "cannot contain \"/\"" },
        { "~/x", "cannot contain \"/\"" },
        { "", "other than spaces" },
        { "  ", "other than spaces" },
        { juce::String::repeatedString ("c", 256), "at most 255 bytes (this one has 256" },
        { "Blocked", "Could not create the category \"Blocked\":" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("\"" + row.typed.substring (0, 20) + "\"");
        const auto before = filesUnder (root, juce::File::findDirectories);
        auto* box = openSaveBox();
        ASSERT_NE (box, nullptr);
        PeerInput (*box).click (box->getNewCategoryButton());
        ASSERT_TRUE (waitUntil ([box] { return box->isNewCategoryRowOpen(); }));
        if (row.typed.length() > 20)
            box->getCategoryField().setText (row.typed, true);
        else
            type (*box, row.typed);
        press (*box, returnKey);

        if (juce::String (row.refusal).isNotEmpty())
        {
            EXPECT_TRUE (box->isNewCategoryRowOpen());
            EXPECT_EQ (box->getCategoryField().getText(), row.typed);
            EXPECT_TRUE (box->getRefusal().contains (row.refusal)) << box->getRefusal();
            EXPECT_TRUE (box->getLocalBounds().contains (box->getRefusalArea()));
            EXPECT_EQ (filesUnder (root, juce::File::findDirectories), before) << "no folder made";
            if (row.typed == "Pads/Soft #1")
                saveForInspection (box->createComponentSnapshot (box->getLocalBounds()), "save-box-category-refusal");
        }
        else
        {
            const auto folder = root.getFullPathName() + "/" + row.typed;
            EXPECT_FALSE (box->isNewCategoryRowOpen());
            EXPECT_TRUE (juce::File (folder).isDirectory()) << folder;
            EXPECT_EQ (box->getBrowser().getRoot().getFullPathName(), folder);
            EXPECT_EQ (filesUnder (root, juce::File::findDirectories).size(), before.size() + 1)
                << "one folder, and only there";
            EXPECT_TRUE (manager().getAllCategories().contains (row.typed));
        }
        for (int i = 0; i < 2 && browser().getOpenSaveBox() != nullptr; ++i)
            press (*browser().getOpenSaveBox(), escape);
        ASSERT_EQ (browser().getOpenSaveBox(), nullptr);
    }
}

// The box takes over parts of the framework's browser; a browser built otherwise is named
// part by part, in every build, so that the box is never shown with one missing.
TEST (SaveBoxParts, NamesEachPartTheBrowserLacks)
{
    juce::WildcardFileFilter filter ("*", "*", "all");
    juce::FileBrowserComponent browser (juce::FileBrowserComponent::saveMode
                                            | juce::FileBrowserComponent::canSelectFiles,
                                        juce::File::getSpecialLocation (juce::File::tempDirectory), &filter, nullptr);
    const auto whole = SaveBox::findBrowserParts (browser);
    EXPECT_EQ (whole.missing, "");
    ASSERT_NE (whole.nameField, nullptr);
    ASSERT_NE (whole.fileList, nullptr);

    browser.removeChildComponent (whole.nameField);
    EXPECT_EQ (SaveBox::findBrowserParts (browser).missing, "the name field");
    browser.removeChildComponent (whole.folderBox);
    browser.removeChildComponent (whole.nameFieldCaption);
    EXPECT_EQ (SaveBox::findBrowserParts (browser).missing, "the name field, the name field's caption, the folder box");
}

// Whatever name the save accepts gives a preset that is listed in its category, loads and
// deletes; a name that could not is refused before anything is written, with the reason.
TEST_F (HeaderPresets, SaveAcceptsOnlyNamesThatListLoadAndDelete)
{
    ASSERT_TRUE (waitUntil ([this] { return shownPreset() == "Init"; }));
    const auto user = root.getChildFile ("User");
    // A file name has at most 255 bytes; earlier versions wrote through "<name>_temp<8 hex>".
    const int longest = 255 - 13 - 1 - PresetManager::extension.getNumBytesAsUTF8();

    struct Row
    {
        juce::String typed;
        const char* refusal; // empty: accepted
    };
    const Row rows[] = {
        { "Plain Name", "" },
        { "~Lead", "" },
        { juce::CharPointer_UTF8 ("Ch\xc3\xb6r \xe2\x99\xab \xe5\xa3\xb0"), "" },
        { juce::String::repeatedString ("n", longest), "" },
        { juce::String::repeatedString ("n", longest + 1), "too long" },
        { juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), longest / 2 + 1), "too long" },
        { juce::String::repeatedString ("n", 300), "too long" },
        { "Back\\slash", "cannot contain \"\\\"" },
        { "sub/Name", "cannot contain \"/\"" },
        { "../Rooted", "category folders" },
        { "Tab\tName", "control characters" },
        { "Line\nBreak", "control characters" },
        { "   ", "other than spaces" },
        { "   ." + PresetManager::extension, "other than spaces" },
        { "." + PresetManager::extension, "other than spaces" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.typed.substring (0, 40) + " (" + juce::String (row.typed.getNumBytesAsUTF8()) + " bytes)");
        warnings.clear();
        const auto before = filesUnder (root);
        browser().saveToChosenFile (typedInto (user, row.typed));
        EXPECT_EQ (browser().getOpenQuestion(), nullptr);

        if (juce::String (row.refusal).isNotEmpty())
        {
            ASSERT_EQ (warnings.size(), 1) << warnings.joinIntoString ("\n");
            EXPECT_TRUE (warnings[0].startsWith ("Could not save preset")) << warnings[0];
            EXPECT_TRUE (warnings[0].contains (row.refusal)) << warnings[0];
            EXPECT_EQ (filesUnder (root), before) << "nothing written";
            continue;
        }

        EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");
        ASSERT_TRUE (itemsOf (browser().getPresetSelector()).contains (row.typed));
        pick (browser().getPresetSelector(), row.typed);
        EXPECT_EQ (manager().getCurrentPreset(), row.typed);
        EXPECT_EQ (shownPreset(), row.typed);

        input->click (browser().getDeleteButton());
        answer (Answer::confirm, "Delete");
        EXPECT_FALSE (itemsOf (browser().getPresetSelector()).contains (row.typed));
        EXPECT_EQ (filesUnder (root), before);
        EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");
    }
}

// The editor's window as small as low screens make it (365x298 on a 1366x300 screen, 314x258
// on a 1366x260 one): each notice of a refused name reads whole, scrolling its message where
// the window is too low, and its OK lies inside the notice, clear of the message and of the
// wave view.
TEST_F (HeaderPresets, ANoticeReadsWholeWithItsButtonClearOnALowWindow)
{
    auto& editor = *shown->editor;
    const auto& notice = editor.getWarningNotice();
    const auto& view = editor.getMainPanel().getWaveView();
    const auto user = root.getChildFile ("User");
    bool scrolled = false;
    for (const auto size : { juce::Point<int> (365, 298), juce::Point<int> (314, 258) })
        for (const auto& typed :
             { juce::String::repeatedString ("n", 300), juce::String ("a/b"), juce::String ("../dotdot") })
        {
            SCOPED_TRACE (size.toString() + ": " + typed.substring (0, 12));
            editor.setSize (size.x, size.y);
            warnings.clear();
            browser().saveToChosenFile (typedInto (user, typed));
            ASSERT_EQ (warnings.size(), 1);
            ASSERT_TRUE (
                waitUntil ([&] { return notice.isShowing() && warnings[0].endsWith (notice.currentMessage()); }));
            const auto placed = notice.getBounds();
            EXPECT_TRUE (editor.getLocalBounds().contains (placed)) << placed.toString();
            EXPECT_FALSE (placed.intersects (editor.getLocalArea (&view, view.getLocalBounds()))) << placed.toString();

            const auto& message = notice.getMessage();
            const auto& button = notice.getOkButton();
            EXPECT_TRUE (notice.getLocalBounds().contains (button.getBounds())) << button.getBounds().toString();
            EXPECT_TRUE (notice.getLocalBounds().contains (message.getBounds())) << message.getBounds().toString();
            EXPECT_FALSE (button.getBounds().intersects (message.getBounds()))
                << "OK " << button.getBounds().toString() << " over the message " << message.getBounds().toString();

            // Every line in view once scrolled to, the last one included; a thumb shows that
            // there is more.
            auto& scrolling = const_cast<ScrollingMessage&> (message);
            const auto& lines = message.getMessageText();
            EXPECT_EQ (lines.getLines().joinIntoString (""), notice.currentMessage().removeCharacters ("\n"));
            EXPECT_GE (message.getViewHeight(), lines.heightOfLines (1));
            for (int i = 0; i < 100 && message.getViewPositionY() + message.getViewHeight() < lines.getHeight(); ++i)
                input->scroll (scrolling, -0.2f);
            EXPECT_EQ (message.getViewPositionY() + message.getViewHeight(), lines.getHeight());
            if (message.getViewPositionY() > 0)
            {
                scrolled = true;
                auto& bar = scrolling.getVerticalScrollBar();
                const auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);
                const auto picture = bar.createComponentSnapshot (bar.getLocalBounds());
                int thumbPixels = 0;
                for (int y = 0; y < picture.getHeight(); ++y)
                    for (int x = 0; x < picture.getWidth(); ++x)
                        thumbPixels += coloursNear (picture.getPixelAt (x, y), thumb, 40) ? 1 : 0;
                EXPECT_GT (thumbPixels, bar.getHeight()) << "no thumb in the scroll bar " << bar.getBounds().toString();
            }
            pumpMessages (100); // painted
            saveForInspection (XScreen::capture (editor.getScreenBounds()),
                               "notice-low-" + juce::String (size.y) + "-" + juce::String (typed.length()));

            input->click (const_cast<juce::Button&> (button));
            EXPECT_TRUE (waitUntil ([&] { return ! notice.isVisible(); }));
        }
    EXPECT_TRUE (scrolled) << "no message scrolled: the windows are not low enough to tell";
}

// A category with presets that can't be loaded between good ones: the arrows step past them
// to the next good one and the notice names each file passed over; choosing one from the
// list says so and keeps what is loaded.
class BrokenCategory : public HeaderPresets
{
protected:
    void writeMoreFiles() override
    {
        const auto folder = root.getChildFile ("Broken");
        writePreset (root, "Broken", "A Good", -24.0f);
        writePreset (root, "Broken", "D Good", -25.0f);
        ASSERT_TRUE (folder.getChildFile ("B Empty." + PresetManager::extension).replaceWithText (""));
        const auto good = folder.getChildFile ("A Good." + PresetManager::extension).loadFileAsString();
        ASSERT_TRUE (folder.getChildFile ("C Truncated." + PresetManager::extension)
                         .replaceWithText (good.substring (0, good.length() / 2)));
        ASSERT_TRUE (folder.getChildFile ("E Foreign." + PresetManager::extension).replaceWithText ("<Other/>"));
    }

    void SetUp() override
    {
        HeaderPresets::SetUp();
        ASSERT_TRUE (waitUntil ([this] { return shownPreset() == "Init"; }));
        pick (browser().getCategorySelector(), "Broken");
    }

    const WarningNotice& notice() { return shown->editor->getWarningNotice(); }

    // Two notices, one on show and one waiting: from "A Good", each step passes over broken
    // presets and names them.
    void queueTwoNotices()
    {
        pick (browser().getPresetSelector(), "A Good");
        press (Step::next);
        press (Step::next);
        ASSERT_TRUE (waitUntil ([this] { return notice().isShowing() && notice().numWaiting() == 1; }));
    }
};

TEST_F (BrokenCategory, ArrowsStepPastPresetsThatCannotLoadAndNameThem)
{
    struct Row
    {
        Step step;
        const char* expected;
        float expectedGain;
        std::vector<const char*> passedOver;
    };
    const Row rows[] = { { Step::next, "A Good", -24.0f, {} },
                         { Step::next, "D Good", -25.0f, { "B Empty", "C Truncated" } },
                         { Step::next, "A Good", -24.0f, { "E Foreign" } },
                         { Step::previous, "D Good", -25.0f, { "E Foreign" } },
                         { Step::previous, "A Good", -24.0f, { "C Truncated", "B Empty" } } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.expected);
        warnings.clear();
        press (row.step);
        EXPECT_EQ (shownPreset(), row.expected);
        EXPECT_EQ (manager().getCurrentPreset(), row.expected);
        EXPECT_FLOAT_EQ (gain(), row.expectedGain);

        ASSERT_EQ (warnings.size(), row.passedOver.empty() ? 0 : 1) << warnings.joinIntoString ("\n");
        for (const auto* name : row.passedOver)
            EXPECT_TRUE (warnings[0].contains ("Broken/" + juce::String (name) + "." + PresetManager::extension))
                << warnings[0];
    }

    // The editor shows them, as a person reads them.
    EXPECT_TRUE (waitUntil ([this] { return notice().isVisible(); }));
    EXPECT_TRUE (notice().currentMessage().contains ("Broken/B Empty." + PresetManager::extension))
        << notice().currentMessage();

    // Chosen from the list: the notice says which file and why; "A Good" stays loaded.
    warnings.clear();
    for (const auto* name : { "B Empty", "C Truncated", "E Foreign" })
    {
        SCOPED_TRACE (name);
        pick (browser().getPresetSelector(), name);
        EXPECT_EQ (manager().getCurrentPreset(), "A Good");
        EXPECT_EQ (shownPreset(), "A Good");
        EXPECT_FLOAT_EQ (gain(), -24.0f);
    }
    ASSERT_EQ (warnings.size(), 3);
    EXPECT_TRUE (
        warnings[0].contains ("Broken/B Empty." + PresetManager::extension + " could not be read: the file is empty"))
        << warnings[0];
    EXPECT_TRUE (warnings[1].contains ("damaged or truncated")) << warnings[1];
    EXPECT_TRUE (warnings[2].contains ("no preset of this program")) << warnings[2];
}

// The notice lies where the wave view's OpenGL surface can't cover it: what the X screen shows
// there is the notice's own text, pixel for pixel, to its last line.
TEST_F (BrokenCategory, TheNoticeIsWholeOnTheScreen)
{
    press (Step::next); // "A Good"
    press (Step::next); // passes over "B Empty" and "C Truncated"
    auto& editor = *shown->editor;
    const auto& shownNotice = notice();
    ASSERT_TRUE (waitUntil ([&] { return shownNotice.isShowing(); }));
    auto& view = editor.getMainPanel().getWaveView();
    ASSERT_TRUE (view.isShowing());
    EXPECT_FALSE (shownNotice.getScreenBounds().intersects (view.getScreenBounds()));
    EXPECT_TRUE (editor.getLocalBounds().contains (shownNotice.getBounds()));

    // Text pixels: bright on the notice's dark ground, as the notice paints them itself.
    auto& noticeComponent = const_cast<WarningNotice&> (shownNotice);
    const auto messageArea = shownNotice.getMessageArea();
    const auto painted = noticeComponent.createComponentSnapshot (messageArea);
    const auto isText = [] (juce::Colour c) { return c.getBrightness() > 0.6f; };
    int textPixels = 0, textRows = 0;
    for (int y = 0; y < painted.getHeight(); ++y)
    {
        bool rowHasText = false;
        for (int x = 0; x < painted.getWidth(); ++x)
            if (isText (painted.getPixelAt (x, y)))
            {
                ++textPixels;
                rowHasText = true;
            }
        textRows += rowHasText ? 1 : 0;
    }
    ASSERT_GT (textRows, 20) << "two lines of text at least";

    shown->window->waitUntilShowing(); // painted
    const auto screenArea = noticeComponent.localAreaToGlobal (messageArea);
    juce::Image onScreen;
    int found = 0;
    waitUntil (
        [&] {
            onScreen = XScreen::capture (screenArea);
            found = 0;
            for (int y = 0; y < painted.getHeight(); ++y)
                for (int x = 0; x < painted.getWidth(); ++x)
                    if (isText (painted.getPixelAt (x, y)) && isText (onScreen.getPixelAt (x, y)))
                        ++found;
            return found >= textPixels * 95 / 100;
        },
        5000);
    saveForInspection (XScreen::capture (editor.getScreenBounds()), "notice-on-screen");
    EXPECT_GE (found, textPixels * 95 / 100) << found << " of " << textPixels << " text pixels on the screen";
}

// Names from another system on the disk (a Latin-1 archive unpacked, a stick): each row of the
// browser loads and deletes the one file it names, and what no row can stand for is left out
// and untouched, with the user told which folder holds how many and why.
class HeaderDiskNames : public HeaderPresets
{
protected:
    struct RawFile
    {
        std::string category, name;
        float gain;
    };
    const std::vector<RawFile> rawFiles {
        { "Odd", "x\xAFy", -60.0f },
        { "Odd", "y", -61.0f },
        { "Odd", "a\x80one", -62.0f },
        { "Odd", "a\x80two", -63.0f },
        { "Odd", std::string ("a\x80") + "b", -64.0f },
        { "Odd", "a", -65.0f },
        { "Odd", "a\\b", -66.0f },
        { "Caf\xE9", "Lead", -67.0f },
        { "Sons \xE0 garder", "A", -68.0f },
        { "Sons \xE0 trier", "B", -69.0f },
    };

    std::string pathOf (const RawFile& file) const
    {
        return root.getFullPathName().toStdString() + "/" + file.category + "/" + file.name + "."
               + PresetManager::extension.toStdString();
    }

    static bool exists (const std::string& path) { return ::access (path.c_str(), F_OK) == 0; }

    // Written under a name the framework takes, then renamed to the bytes.
    void writeMoreFiles() override
    {
        for (const auto& file : rawFiles)
        {
            writePreset (root, "Staging", "p", file.gain);
            ::mkdir ((root.getFullPathName().toStdString() + "/" + file.category).c_str(), 0755);
            ASSERT_EQ (::rename (fileOf ("Staging", "p").getFullPathName().toRawUTF8(), pathOf (file).c_str()), 0);
        }
        ASSERT_TRUE (root.getChildFile ("Staging").deleteFile());
    }

    const WarningNotice& notice() { return shown->editor->getWarningNotice(); }
};

TEST_F (HeaderDiskNames, EachRowLoadsAndDeletesItsOwnFileAndTheUserIsToldWhatIsLeftOut)
{
    ASSERT_TRUE (waitUntil ([this] { return shownPreset() == "Init"; }));
    EXPECT_EQ (itemsOf (browser().getCategorySelector()), juce::StringArray ({ "Bass", "Keys", "Odd", "User" }));
    ASSERT_EQ (warnings.size(), 1) << warnings.joinIntoString ("\n");
    EXPECT_TRUE (warnings[0].startsWith ("Categories not listed: 3 names in " + root.getFullPathName().quoted()
                                         + " are not UTF-8 and not listed: rename them in UTF-8"))
        << warnings[0];
    ASSERT_TRUE (waitUntil ([this] { return notice().isShowing(); }));
    EXPECT_EQ (notice().currentTitle(), "Categories not listed");
    pumpMessages (100); // painted
    saveForInspection (XScreen::capture (shown->editor->getScreenBounds()), "categories-left-out");
    input->click (const_cast<juce::Button&> (notice().getOkButton()));

    warnings.clear();
    pick (browser().getCategorySelector(), "Odd");
    EXPECT_EQ (itemsOf (browser().getPresetSelector()), juce::StringArray ({ "a", "y" }));
    ASSERT_EQ (warnings.size(), 1) << warnings.joinIntoString ("\n");
    const auto odd = root.getChildFile ("Odd").getFullPathName().quoted();
    EXPECT_TRUE (warnings[0].startsWith ("Presets not listed: 4 names in " + odd + " are not UTF-8")) << warnings[0];
    EXPECT_TRUE (warnings[0].contains ("1 name in " + odd + " is not listed, as the program would not load it"))
        << warnings[0];
    EXPECT_TRUE (warnings[0].contains ("\"a\\b.quorvanePreset\": A preset name cannot contain \"\\\"")) << warnings[0];
    ASSERT_TRUE (
        waitUntil ([this] { return notice().isShowing() && notice().currentTitle() == "Presets not listed"; }));
    pumpMessages (100);
    saveForInspection (XScreen::capture (shown->editor->getScreenBounds()), "presets-left-out");

    // The lists read again, as opening one reads them, say nothing new.
    ASSERT_TRUE (PopupList::choose (browser().getPresetSelector().getBox(), 1));
    EXPECT_EQ (shownPreset(), "y");
    EXPECT_FLOAT_EQ (gain(), -61.0f);
    EXPECT_EQ (warnings.size(), 1) << warnings.joinIntoString ("\n");

    // The arrows step from row to row, never round a pair.
    for (const auto& [step, expected, expectedGain] :
         { std::tuple (Step::next, "a", -65.0f), std::tuple (Step::next, "y", -61.0f),
           std::tuple (Step::previous, "a", -65.0f), std::tuple (Step::previous, "y", -61.0f) })
    {
        press (step);
        EXPECT_EQ (shownPreset(), expected);
        EXPECT_FLOAT_EQ (gain(), expectedGain);
    }

    // Delete removes the file the row names: "y", never "x\xAFy"; then "a", never "a\x80b".
    for (const auto* name : { "y", "a" })
    {
        SCOPED_TRACE (name);
        loadFromBrowser ("Odd", name);
        input->click (browser().getDeleteButton());
        answer (Answer::confirm, "Delete");
        EXPECT_FALSE (itemsOf (browser().getPresetSelector()).contains (name));
    }
    for (const auto& file : rawFiles)
        EXPECT_EQ (exists (pathOf (file)), file.name != "y" && file.name != "a") << pathOf (file);
    EXPECT_EQ (warnings.size(), 1) << warnings.joinIntoString ("\n");
}

// The notice by keys, as the questions are answered: "OK" has the keyboard with a ring around
// it, also for the notice that waited; Return, Space and Escape close it, after Tab or
// shift-Tab too (which keep the keyboard on "OK"), and the key goes no further. Once the last
// one closes, the keyboard is no longer in it and the editor leaves keys unused again.
TEST_F (BrokenCategory, TheNoticeIsAnsweredByKeysAsTheQuestionsAre)
{
    const std::vector<juce::KeyPress> paths[] = {
        { enterKey }, { spaceKey }, { escapeKey }, { tabKey, enterKey }, { shiftTabKey, spaceKey },
    };
    auto& editor = *shown->editor;
    auto& shownNotice = const_cast<WarningNotice&> (notice());
    const auto* ok = &shownNotice.getOkButton();
    const auto ring = shownNotice.findColour (juce::CaretComponent::caretColourId);
    for (const auto& keys : paths)
    {
        juce::StringArray names;
        for (const auto& key : keys)
            names.add (key.getTextDescription());
        SCOPED_TRACE (names.joinIntoString (", "));

        queueTwoNotices();
        for (const int waiting : { 1, 0 })
        {
            ASSERT_EQ (shownNotice.numWaiting(), waiting);
            EXPECT_TRUE (waitUntil ([ok] { return juce::Component::getCurrentlyFocusedComponent() == ok; }, 5000))
                << "OK has the keyboard";
            pumpMessages (50); // the ring follows the keyboard
            const auto picture = shownNotice.createComponentSnapshot (shownNotice.getLocalBounds());
            EXPECT_GT (ringPixelsAround (picture, ok->getBounds(), ring), ok->getWidth()) << "a ring around OK";
            if (waiting == 1 && keys.size() == 1 && keys[0] == enterKey)
                saveForInspection (picture, "notice-focus-ring");

            // The pointer over "OK", where a person's rests, takes it no keyboard.
            input->moveTo (const_cast<juce::Button&> (*ok));
            const auto message = shownNotice.currentMessage();
            for (const auto& key : keys)
            {
                EXPECT_TRUE (editor.getPeer()->handleKeyPress (key)) << "the notice takes the key";
                pumpMessages (50);
            }
            EXPECT_TRUE (waitUntil ([&] { return shownNotice.currentMessage() != message; }, 5000)) << "closed";
        }
        EXPECT_FALSE (shownNotice.isVisible());
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_FALSE (shownNotice.isParentOf (focused)) << "the keyboard left the notice";
        EXPECT_FALSE (editor.getPeer()->handleKeyPress (enterKey)) << "the editor leaves Return unused again";
    }
}

namespace
{
// The rows of a scroll bar that its thumb covers, found by colour with the pointer away.
juce::Range<int> thumbRowsOf (juce::ScrollBar& bar)
{
    const auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);
    const auto picture = bar.createComponentSnapshot (bar.getLocalBounds());
    juce::Range<int> rows;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (coloursNear (picture.getPixelAt (x, y), thumb, 40))
            {
                rows = rows.isEmpty() ? juce::Range<int> (y, y + 1) : rows.getUnionWith ({ y, y + 1 });
                break;
            }
    return rows;
}
} // namespace

// The editor as small as a 1366x220 screen makes it, whatever this screen is: every line of a
// long notice can be read. Each wheel notch, over the message or its bar, moves it a line and
// no more, down to the last line and back to the first; the thumb moves with a drag of a
// pixel in its short lane (never to the top), and to the end; the arrow keys move a line.
TEST_F (BrokenCategory, EveryLineOfANoticeReadsOnA1366x220Screen)
{
    auto& editor = *shown->editor;
    const auto fit = fitWindowToDisplay (1366, 220, QuorvaneAudioProcessorEditor::BASE_WIDTH,
                                         QuorvaneAudioProcessorEditor::BASE_HEIGHT);
    ASSERT_TRUE (fit.has_value());
    editor.setSize (fit->width, fit->height);
    pick (browser().getPresetSelector(), "A Good");
    press (Step::next); // passes over "B Empty" and "C Truncated"
    ASSERT_TRUE (waitUntil ([this] { return notice().isShowing(); }));

    auto& message = const_cast<ScrollingMessage&> (notice().getMessage());
    const auto& text = message.getMessageText();
    const int numLines = text.getLines().size();
    const int pitch = text.heightOfLines (1);
    const int end = text.getHeight() - message.getViewHeight();
    ASSERT_GT (end, 2 * pitch) << "the message does not scroll by more than two lines";
    EXPECT_EQ (message.getViewHeight() % pitch, 0) << "a line cut in view";
    // The title whole, every line of it, beside "OK".
    const auto& title = notice().getTitle();
    EXPECT_EQ (title.getLines().joinIntoString ("").removeCharacters (" "),
               notice().currentTitle().removeCharacters (" "));
    EXPECT_TRUE (notice().getLocalBounds().contains (title.getBounds())) << title.getBounds().toString();
    EXPECT_FALSE (title.getBounds().intersects (notice().getOkButton().getBounds())) << title.getBounds().toString();
    EXPECT_EQ (title.getHeight(), title.heightOfLines (title.getLines().size())) << "title lines cut";
    pumpMessages (100); // painted
    saveForInspection (XScreen::capture (editor.getScreenBounds()), "notice-1366x220");

    const auto position = [&] { return message.getViewPositionY(); };
    std::set<int> linesSeen; // wholly in view at some point
    const auto look = [&] {
        for (int line = 0; line < numLines; ++line)
            if (line * pitch >= position() && (line + 1) * pitch <= position() + message.getViewHeight())
                linesSeen.insert (line);
    };
    // A notch of the wheel as X11 reports it.
    constexpr float notch = 50.0f / 256.0f;
    look();
    for (int notches = 0; position() < end && notches <= numLines; ++notches)
    {
        const int before = position();
        input->scroll (message, -notch);
        EXPECT_EQ (position() - before, juce::jmin (pitch, end - before)) << "notch " << notches;
        look();
    }
    EXPECT_EQ (position(), end);
    EXPECT_EQ ((int) linesSeen.size(), numLines) << "lines never wholly in view";
    for (int notches = 0; position() > 0 && notches <= numLines; ++notches)
    {
        const int before = position();
        input->scroll (message, notch);
        EXPECT_EQ (before - position(), juce::jmin (pitch, before)) << "notch " << notches << " up";
    }
    EXPECT_EQ (position(), 0);

    auto& bar = message.getVerticalScrollBar();
    input->scroll (bar, -notch);
    EXPECT_EQ (position(), pitch) << "a notch over the bar";
    input->scroll (bar, notch);
    EXPECT_EQ (position(), 0);

    // The thumb, a pixel at a time.
    const auto pointerAway = [&] { input->moveTo (header()); };
    pointerAway();
    auto thumb = thumbRowsOf (bar);
    ASSERT_FALSE (thumb.isEmpty()) << "no thumb in " << bar.getBounds().toString();
    EXPECT_LT (thumb.getLength(), bar.getHeight()) << "no lane left to drag the thumb along";
    const float x = (float) bar.getWidth() / 2.0f;
    const auto middleOf = [] (juce::Range<int> rows) {
        return (float) rows.getStart() + (float) rows.getLength() / 2.0f;
    };
    // The framework's own bar tells the view where it moved a message later.
    const auto settled = [] { pumpMessages (50); };
    input->drag (bar, { x, middleOf (thumb) }, { x, middleOf (thumb) + 1.0f }, 1);
    settled();
    EXPECT_GT (position(), 0) << "a pixel down";
    EXPECT_LT (position(), end);
    input->drag (bar, { x, middleOf (thumb) + 1.0f }, { x, (float) bar.getHeight() * 2.0f }, 4);
    settled();
    EXPECT_EQ (position(), end) << "dragged to the end";
    pointerAway();
    thumb = thumbRowsOf (bar);
    input->drag (bar, { x, middleOf (thumb) }, { x, middleOf (thumb) - 1.0f }, 1);
    settled();
    EXPECT_GT (position(), 0) << "a pixel up, not to the top";
    EXPECT_LT (position(), end) << "a pixel up";

    // The keys, with "OK" holding the keyboard.
    ASSERT_TRUE (waitUntil ([&] { return notice().getOkButton().hasKeyboardFocus (false); }));
    struct Scroll
    {
        int key, expectedPosition;
    };
    for (const auto& scroll : { Scroll { juce::KeyPress::homeKey, 0 }, Scroll { juce::KeyPress::downKey, pitch },
                                Scroll { juce::KeyPress::downKey, 2 * pitch }, Scroll { juce::KeyPress::upKey, pitch },
                                Scroll { juce::KeyPress::endKey, end } })
    {
        EXPECT_TRUE (editor.getPeer()->handleKeyPress (juce::KeyPress (scroll.key)));
        settled();
        EXPECT_EQ (position(), scroll.expectedPosition) << juce::KeyPress (scroll.key).getTextDescription();
    }
}

namespace
{
// The standalone program's window: its Options button above the editor, which takes the
// keyboard whenever the window becomes active and opens a menu on Return.
struct StandaloneLikeWindow
{
    explicit StandaloneLikeWindow (juce::Component& shownEditor) : editor (shownEditor)
    {
        options.onClick = [this] { ++optionsPressed; };
        window.addAndMakeVisible (options);
        window.addAndMakeVisible (editor);
        options.setBounds (0, 0, optionsWidth, titleBarHeight);
        editor.setTopLeftPosition (0, titleBarHeight);
        window.setSize (editor.getWidth(), editor.getBottom());
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~StandaloneLikeWindow()
    {
        window.removeFromDesktop();
        window.removeChildComponent (&editor);
    }

    static constexpr int titleBarHeight = 24;
    static constexpr int optionsWidth = 80;
    juce::Component& editor;
    juce::Component window;
    juce::TextButton options { "Options" };
    int optionsPressed = 0;
};
} // namespace

// Where the window gives the keyboard to nothing in it (a host's window, when it becomes
// active), "OK" takes it at the next click anywhere in the editor.
TEST_F (BrokenCategory, OkTakesTheKeyboardAtAClickWhereNothingHasIt)
{
    pick (browser().getPresetSelector(), "A Good");
    press (Step::next);
    const auto* ok = &notice().getOkButton();
    ASSERT_TRUE (waitUntil ([this] { return notice().isShowing(); }));
    ASSERT_TRUE (waitUntil ([ok] { return juce::Component::getCurrentlyFocusedComponent() == ok; }, 5000));

    juce::Component::unfocusAllComponents();
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    input->click (shown->editor->getFooter());
    EXPECT_TRUE (waitUntil ([ok] { return juce::Component::getCurrentlyFocusedComponent() == ok; }, 5000));
    EXPECT_TRUE (shown->editor->getPeer()->handleKeyPress (escapeKey));
    EXPECT_TRUE (waitUntil ([this] { return ! notice().isVisible(); }));
}

// Where the window hands the keyboard to its Options button, as the standalone program's does
// when it becomes active, "OK" takes it back while the notice shows: Return closes the notice
// and never opens the Options menu. The keyboard then goes back to where it was.
TEST_F (BrokenCategory, NoKeyReachesTheStandalonesOptionsButtonWhileTheNoticeShows)
{
    input.reset();
    shown->window.reset();
    StandaloneLikeWindow standalone (*shown->editor);
    auto& peer = *standalone.window.getPeer();
    ASSERT_TRUE (waitUntil ([&] { return shown->editor->isShowing(); }));
    input = std::make_unique<PeerInput> (standalone.window);

    const auto focusedIs = [] (const juce::Component* c) {
        return waitUntil ([c] { return juce::Component::getCurrentlyFocusedComponent() == c; }, 5000);
    };
    peer.toFront (true);
    ASSERT_TRUE (waitUntil ([&] { return peer.isFocused(); }));
    standalone.options.grabKeyboardFocus();
    ASSERT_TRUE (focusedIs (&standalone.options));

    pick (browser().getPresetSelector(), "A Good");
    press (Step::next);
    const auto* ok = &notice().getOkButton();
    ASSERT_TRUE (waitUntil ([this] { return notice().isShowing(); }));
    EXPECT_TRUE (focusedIs (ok)) << "OK takes the keyboard when the notice shows";
    standalone.options.grabKeyboardFocus();
    EXPECT_TRUE (focusedIs (ok)) << "and takes it back from the window's Options button";

    EXPECT_TRUE (peer.handleKeyPress (enterKey));
    EXPECT_TRUE (waitUntil ([this] { return ! notice().isVisible(); }));
    pumpMessages (50);
    EXPECT_EQ (standalone.optionsPressed, 0) << "Return went to the Options button";
    EXPECT_TRUE (focusedIs (&standalone.options)) << "the keyboard is back where it was";
    input.reset();
}

namespace
{
// 名前 ☃
const juce::String cjkName = juce::String (juce::CharPointer_UTF8 ("\xe5\x90\x8d\xe5\x89\x8d \xe2\x98\x83"));

// That the font draws each character of text with a glyph of its own: ink, and not the
// placeholder box of a character that no font has.
void expectDrawsItsGlyphs (const juce::Font& font, const juce::String& text)
{
    auto typeface = font.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);
    auto outline = [&] (juce::juce_wchar c) {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        juce::Path path;
        if (glyphs.size() == 1)
            typeface->getOutlineForGlyph (glyphs[0], path);
        return path;
    };
    const auto placeholder = outline (0x10fffd);
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (const auto c = t.getAndAdvance(); c != ' ')
        {
            const auto glyph = outline (c);
            EXPECT_FALSE (glyph.isEmpty()) << (int) c;
            EXPECT_FALSE (glyph == placeholder) << (int) c << " draws the placeholder box";
        }
}
} // namespace

// A name in another script: the header's box, the list and the Delete question draw its
// characters from a system font where the interface fonts lack them.
class HeaderNamesInOtherScripts : public HeaderPresets
{
protected:
    void writeMoreFiles() override { writePreset (root, "User", cjkName, -52.0f); }
};

TEST_F (HeaderNamesInOtherScripts, TheHeaderTheListAndTheQuestionDrawTheName)
{
    loadFromBrowser ("User", cjkName);
    auto& box = browser().getPresetSelector().getBox();
    auto* shownText = findInside<juce::Label> (box);
    ASSERT_NE (shownText, nullptr);
    EXPECT_EQ (shownText->getText(), cjkName);
    {
        SCOPED_TRACE ("header");
        expectDrawsItsGlyphs (shownText->getFont(), cjkName);
    }
    {
        SCOPED_TRACE ("list");
        expectDrawsItsGlyphs (box.getLookAndFeel().getPopupMenuFont(), cjkName);
    }
    saveForInspection (shown->editor->createComponentSnapshot (header().getBounds()), "header-cjk");

    input->click (browser().getDeleteButton());
    auto* question = waitForQuestion();
    ASSERT_NE (question, nullptr);
    const auto* text = questionTextOf (*question);
    ASSERT_NE (text, nullptr);
    EXPECT_TRUE (text->getLines().joinIntoString ("").contains (cjkName.quoted()));
    {
        SCOPED_TRACE ("question");
        expectDrawsItsGlyphs (text->getFont(), cjkName);
    }
    saveForInspection (question->createComponentSnapshot (question->getLocalBounds()), "delete-question-cjk");
    answer (Answer::cancel, "Delete");
    EXPECT_TRUE (fileOf ("User", cjkName).existsAsFile());

    // The save box's file list draws with the framework's default font.
    {
        SCOPED_TRACE ("save box");
        expectDrawsItsGlyphs (juce::Font (14.0f), cjkName);
    }
    input->click (browser().getSaveButton());
    if (waitUntil ([this] { return browser().getOpenSaveBox() != nullptr; }, 5000))
    {
        auto* saveBox = browser().getOpenSaveBox();
        pumpMessages (300);
        saveForInspection (saveBox->createComponentSnapshot (saveBox->getLocalBounds()), "save-box-cjk");
        saveBox->exitModalState (0);
        pumpMessages (100);
    }
}

// A name at the longest the browser saves and a long category, neither with a space to
// break at: the Delete question stays inside the editor and shows every character, the
// closing quotes included.
class HeaderLongNames : public HeaderPresets
{
protected:
    void writeMoreFiles() override
    {
        writePreset (root, longCategory, "Deep", -50.0f);
        writePreset (root, "User", longName, -51.0f);
    }

    const juce::String longName = juce::String::repeatedString ("Abcdefghij", 22) + "1234567";
    const juce::String longCategory = juce::String::repeatedString ("Category", 25);
};

TEST_F (HeaderLongNames, TheDeleteQuestionWrapsTheNameInsideTheEditor)
{
    ASSERT_EQ (longName.getNumBytesAsUTF8(), 227u);
    ASSERT_EQ (longCategory.length(), 200);
    struct Case
    {
        juce::String category, name;
    };
    for (const auto& c : { Case { "User", longName }, Case { longCategory, "Deep" } })
    {
        SCOPED_TRACE (c.category.substring (0, 12) + "/" + c.name.substring (0, 12));
        loadFromBrowser (c.category, c.name);
        input->click (browser().getDeleteButton());
        auto* question = waitForQuestion();
        ASSERT_NE (question, nullptr);
        saveForInspection (question->createComponentSnapshot (question->getLocalBounds()),
                           "delete-question-long-" + juce::String (c.name.length()));

        const auto window = shown->editor->getScreenBounds();
        EXPECT_TRUE (window.contains (question->getScreenBounds()))
            << "editor " << window.toString() << ", question " << question->getScreenBounds().toString();

        const auto* text = questionTextOf (*question);
        ASSERT_NE (text, nullptr);
        EXPECT_TRUE (question->getLocalBounds().contains (messageAreaIn (*question)))
            << messageAreaIn (*question).toString();
        EXPECT_EQ (text->getLines().joinIntoString (""), "Are you sure you want to delete this preset?"
                                                             + c.name.quoted() + " in the category "
                                                             + c.category.quoted());
        for (const auto& line : text->getLines())
            EXPECT_LE (text->getFont().getStringWidthFloat (line.trimEnd()), (float) text->getWidth()) << line;
        answer (Answer::cancel, "Delete");
        EXPECT_TRUE (fileOf (c.category, c.name).existsAsFile());
    }
}

namespace
{
// What reaches past the display or out of the box: the box, its buttons, its message.
juce::StringArray partsOffTheDisplay (juce::AlertWindow& box)
{
    juce::StringArray faults;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (box.getScreenBounds());
    if (display == nullptr)
        return { "no display" };
    const auto screen = display->userArea, placed = box.getScreenBounds();
    if (! screen.contains (placed))
        faults.add ("the box " + placed.toString() + " reaches past the display " + screen.toString());
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (! box.getLocalBounds().contains (button->getBounds()) || ! screen.contains (button->getScreenBounds()))
                faults.add ("the button \"" + button->getButtonText() + "\" " + button->getScreenBounds().toString()
                            + " is not inside the box " + placed.toString() + " on the display");
    return faults;
}

// Where a box of this size lies when centred over the editor's window, inside the display.
juce::Rectangle<int> centredOver (const juce::Component& editor, juce::Rectangle<int> box)
{
    const auto window = editor.getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window);
    const auto area = display != nullptr ? display->userArea.reduced (10) : window;
    return window.withSizeKeepingCentre (box.getWidth(), box.getHeight()).constrainedWithin (area);
}
} // namespace

// The editor's window as small as a low screen makes it (365x298 on a 1366x300 screen; this
// test runs there too, tests/gui/CMakeLists.txt): the Delete question of a long name is whole
// on the display with its buttons inside it; it follows the editor's window when that changes
// size or moves; and a message longer than the display is high scrolls, the buttons staying
// in the box.
TEST_F (HeaderLongNames, TheQuestionStaysWholeOnTheDisplayAndFollowsTheEditor)
{
    auto& editor = *shown->editor;
    editor.setSize (365, 298);
    loadFromBrowser ("User", longName);
    input->click (browser().getDeleteButton());
    auto* question = waitForQuestion();
    ASSERT_NE (question, nullptr);
    pumpMessages (100);
    saveForInspection (XScreen::capture (question->getScreenBounds()), "delete-question-low-screen");
    EXPECT_EQ (partsOffTheDisplay (*question).joinIntoString ("\n"), juce::String());
    EXPECT_EQ (question->getScreenBounds(), centredOver (editor, question->getScreenBounds()));
    EXPECT_TRUE (question->getLocalBounds().contains (messageAreaIn (*question)));

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        { "the window grew", [&] { editor.setSize (929, 280); } },
        { "the window moved", [&] { editor.setTopLeftPosition (editor.getX() + 200, editor.getY()); } },
        { "the window shrank back", [&] { editor.setSize (365, 298); } },
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        change.apply();
        const auto followed = [&] {
            return question->getScreenBounds() == centredOver (editor, question->getScreenBounds());
        };
        EXPECT_TRUE (waitUntil (followed, 2000))
            << question->getScreenBounds().toString() << " over " << editor.getScreenBounds().toString();
        EXPECT_EQ (partsOffTheDisplay (*question).joinIntoString ("\n"), juce::String());
    }
    answer (Answer::cancel, "Delete");
    EXPECT_TRUE (fileOf ("User", longName).existsAsFile());

    // Longer than any display is high.
    juce::StringArray lines;
    for (int i = 0; i < 80; ++i)
        lines.add ("Line " + juce::String (i + 1) + " of a message that does not end soon.");
    bool confirmed = false;
    juce::Component::SafePointer<juce::AlertWindow> box (
        askForConfirmation ("Long Question", lines.joinIntoString ("\n"), "Go", editor, [&] { confirmed = true; }));
    ASSERT_NE (box.getComponent(), nullptr);
    ASSERT_TRUE (waitUntil ([&] { return box->isShowing(); }));
    pumpMessages (100);
    saveForInspection (XScreen::capture (box->getScreenBounds()), "long-question");
    EXPECT_EQ (partsOffTheDisplay (*box).joinIntoString ("\n"), juce::String());
    auto* view = findInside<juce::Viewport> (*box);
    ASSERT_NE (view, nullptr);
    EXPECT_LT (view->getHeight(), questionTextOf (*box)->getHeight()) << "the message scrolls";
    EXPECT_TRUE (box->getLocalBounds().contains (view->getBounds()));

    // The wheel over the message scrolls it, and so do the keys while a button has the keyboard.
    const int end = questionTextOf (*box)->getHeight() - view->getViewHeight();
    PeerInput (*box).scroll (*view, -1.0f);
    EXPECT_GT (view->getViewPositionY(), 0) << "the wheel scrolls the message";
    ASSERT_TRUE (waitUntil ([&] { return box->isParentOf (juce::Component::getCurrentlyFocusedComponent()); }));
    struct Scroll
    {
        int key, expectedPosition;
    };
    for (const auto& scroll : { Scroll { juce::KeyPress::endKey, end }, Scroll { juce::KeyPress::homeKey, 0 } })
    {
        box->getPeer()->handleKeyPress (juce::KeyPress (scroll.key));
        EXPECT_TRUE (waitUntil ([&] { return view->getViewPositionY() == scroll.expectedPosition; }, 2000))
            << view->getViewPositionY() << " after " << juce::KeyPress (scroll.key).getTextDescription();
    }
    EXPECT_NE (box.getComponent(), nullptr) << "scrolling answers nothing";

    box->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (waitUntil ([&] { return box == nullptr; }));
    EXPECT_FALSE (confirmed);
}
