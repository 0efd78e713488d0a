// The modulation map: the add, change and remove rule against the tables and the compiled
// routes, reading amounts back, one undoable edit per drag, titles and the close button.

#include "support/WidgetWindow.h"

#include "editor/modulation/ModMapComponent.h"
#include "editor/panels/FilterComponent.h"
#include "processor/PluginProcessor.h"
#include "shared/ValueLists.h"

#include <gtest/gtest.h>

namespace
{
struct RebuildCounter : ModulatorParams::RoutesListener
{
    void routesRebuilt() override { ++count; }
    int count = 0;
};

class ModMap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Constants::initialiseFonts();
        Constants::setUiScale (1.0f);
        for (auto& table : modulators().tables)
            table.clear();
        modulators().rebuildRoutes();
        modulators().routesListeners.add (&rebuilds);
        map = std::make_unique<ModMapComponent> (processor.params);
        map->setBounds (0, 0, 254, 144);
    }

    void TearDown() override
    {
        map.reset();
        modulators().routesListeners.remove (&rebuilds);
    }

    ModulatorParams& modulators() { return processor.params.modulatorParams; }

    // As a person's drag or typing does: the box reports the change.
    void moveBox (int source, double value)
    {
        map->getAmountBox (source).getSlider().setValue (value, juce::sendNotificationSync);
    }

    ModulationTable::Entries entries (int source) { return *modulators().tables[(size_t) source].snapshot(); }

    QuorvaneAudioProcessor processor;
    RebuildCounter rebuilds;
    std::unique_ptr<ModMapComponent> map;
};
} // namespace

TEST_F (ModMap, BoxChangesAddChangeAndRemoveTheDestinationsEntry)
{
    constexpr int lfo2 = 1;
    map->setSelectedDestination (destFilterCutB);

    struct Case
    {
        const char* name;
        double box;
        std::size_t entryCount;
        float amount;      // of the one entry, when there is one
        int addedRebuilds; // recompiles caused by the change
    };
    const Case cases[] = {
        { "zero without an entry changes nothing", 0.0, 0, 0.0f, 0 },
        { "a value adds the entry, squared", 0.5, 1, 0.25f, 1 },
        { "another value changes it", -0.3, 1, -0.09f, 1 },
        { "next to zero removes it", 0.0005, 0, 0.0f, 1 },
        { "back up adds it again", 1.0, 1, 1.0f, 1 },
        { "zero removes it", 0.0, 0, 0.0f, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int before = rebuilds.count;
        moveBox (lfo2, c.box);
        const auto e = entries (lfo2);
        ASSERT_EQ (e.size(), c.entryCount);
        EXPECT_EQ (rebuilds.count - before, c.addedRebuilds);
        EXPECT_EQ (modulators().hasAnyModFor (destFilterCutB), c.entryCount > 0);
        if (c.entryCount > 0)
        {
            EXPECT_EQ (e[0].destination, destFilterCutB);
            EXPECT_NEAR (e[0].amount, c.amount, 1.0e-6f);
        }
        for (int other = 0; other < numModSources; ++other)
            if (other != lfo2)
            {
                EXPECT_TRUE (entries (other).empty());
            }
    }

    // With no destination selected the boxes write nothing.
    map->setSelectedDestination (destNone);
    EXPECT_EQ (map->getTitle().getText().toStdString(), "None")
        << "the title of destNone: DestinationTypeValues (shared/ValueLists.cpp) lacks a destination's name "
           "(ModulationMatrix.DestinationNamesFollowTheDestinationValues names it)";
    moveBox (0, 0.7);
    EXPECT_TRUE (entries (0).empty());
}

// A destination shows the first entry of each table for exactly that destination.
TEST_F (ModMap, ShowsTheAmountsOfTheSelectedDestination)
{
    auto& tables = modulators().tables;
    tables[0].add (destPreGain, 0.5f);
    tables[0].add (sourceDestination (1, destPreGain), -0.09f);
    tables[0].add (sourceDestination (1, destPreGain), 0.81f);
    tables[3].add (sourceDestination (1, destPreGain), 0.01f);
    modulators().rebuildRoutes();

    map->setSelectedDestination (sourceDestination (1, destPreGain));
    EXPECT_EQ (map->getTitle().getText(), "PreGain II");
    EXPECT_NEAR (map->getAmountBox (0).getSlider().getValue(), -0.3, 1.0e-6);
    EXPECT_NEAR (map->getAmountBox (3).getSlider().getValue(), 0.1, 1.0e-6);
    EXPECT_EQ (map->getAmountBox (1).getSlider().getValue(), 0.0);

    // Editing touches the first of the two entries only, and nothing of "PreGain I".
    moveBox (0, 0.2);
    const auto e = entries (0);
    ASSERT_EQ (e.size(), 3u);
    EXPECT_FLOAT_EQ (e[0].amount, 0.5f);
    EXPECT_NEAR (e[1].amount, 0.04f, 1.0e-6f);
    EXPECT_FLOAT_EQ (e[2].amount, 0.81f);

    // Setting a destination writes nothing back.
    const int before = rebuilds.count;
    map->setSelectedDestination (destPreGain);
    EXPECT_NEAR (map->getAmountBox (0).getSlider().getValue(), std::sqrt (0.5), 1.0e-6);
    EXPECT_EQ (rebuilds.count, before);
}

TEST_F (ModMap, TitlesNameEveryDestination)
{
    EXPECT_EQ (map->getTitle().getText(), "None Selected");
    for (int d = 0; d <= destNone; ++d)
    {
        map->setSelectedDestination ((DestinationType) d);
        EXPECT_EQ (map->getTitle().getText(), Constants::DestinationTypeValues[d]) << "destination " << d;
        EXPECT_TRUE (map->getTitle().getText().isNotEmpty())
            << "DestinationTypeValues (shared/ValueLists.cpp) ends before destination " << d
            << ": it lacks a destination's name";
    }
    EXPECT_EQ (map->getTitle().getText().toStdString(), "None")
        << "the title of destNone: DestinationTypeValues (shared/ValueLists.cpp) lacks a destination's name "
           "(ModulationMatrix.DestinationNamesFollowTheDestinationValues names it)";
}

// A drag records the whole matrix once, at its end, as one undoable edit; a reset records
// too. The modulation button of the destination lights while the box moves.
TEST_F (ModMap, ADragIsOneUndoableEditAndLightsTheButton)
{
    juce::Component board;
    FilterComponent filter (processor.params, 0);
    filter.setBounds (0, 0, 195, 125);
    map->setTopLeftPosition (0, 130);
    board.addAndMakeVisible (filter);
    board.addAndMakeVisible (*map);
    WidgetWindow window (board, 260, 280);
    board.setBounds (0, 0, 260, 280);
    map->setSelectedDestination (destFilterQA);

    auto& undo = processor.params.undoManager;
    const int undoSteps = undo.getUndoDescriptions().size();
    auto& box = map->getAmountBox (2).getSlider();
    PeerInput mouse (board);
    const auto centre = box.getLocalBounds().toFloat().getCentre();
    mouse.drag (box, centre, centre.translated (0.0f, -60.0f), 15);

    ASSERT_EQ (entries (2).size(), 1u);
    EXPECT_GT (entries (2)[0].amount, 0.0f);
    EXPECT_TRUE (filter.getQModButton().isModulated());
    EXPECT_FALSE (filter.getCutoffModButton().isModulated());
    ASSERT_EQ (undo.getUndoDescriptions().size(), undoSteps + 1);
    EXPECT_EQ (undo.getUndoDescriptions()[undoSteps], "Edit Modulation Matrix");
    const auto mods = processor.params.apvts.state.getChildWithName ("MODS");
    EXPECT_GT (mods.getNumChildren(), 0) << processor.params.apvts.state.toXmlString();

    saveForInspection (window.snapshot(), "mod_map");

    // A double-click resets the box to zero: the entry goes, the reset is recorded.
    mouse.doubleClick (box, centre);
    EXPECT_TRUE (entries (2).empty());
    EXPECT_FALSE (filter.getQModButton().isModulated());
    EXPECT_EQ (undo.getUndoDescriptions().size(), undoSteps + 2);
}

TEST_F (ModMap, CloseButtonRunsOnClose)
{
    WidgetWindow window (*map, 254, 144);
    int closes = 0;
    window.click (map->getCloseButton());
    map->onClose = [&closes] { ++closes; };
    window.click (map->getCloseButton());
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (map->getCloseButton().getToggleState());
}
