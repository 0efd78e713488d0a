// The source's wave pages (values, amp, warp, edge): what each control binds to, for both
// sources, and the controls that show only where they apply, from any thread.

#include "support/PanelBindings.h"
#include "support/WidgetWindow.h"

#include "params/Params.h"
#include "processor/PluginProcessor.h"
#include "shared/Constants.h"
#include "source/SourceComponent.h"
#include "source/pages/WaveAmpComponent.h"
#include "source/pages/WaveEdgeComponent.h"
#include "source/pages/WaveValuesComponent.h"
#include "source/pages/WaveWarpComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace
{
// The sizes the source panel gives the values page and the amp, warp and edge pages, read
// from a panel at scale 1.
struct PageSizes
{
    // Both rectangles are local bounds, so they sit at 0,0 and only their sizes are used when the
    // pages are laid out.
    juce::Rectangle<int> values, settings;

    // Builds a panel for source 0 at 1035 by 690 and reads the size of its values page and its amp
    // settings page. If no child is a WaveValuesComponent, values stays an empty rectangle.
    static PageSizes inPanel (Params& params)
    {
        juce::Component waveView;
        SourceComponent panel (params, 0, waveView);
        panel.setSize (1035, 690);
        PageSizes sizes;
        for (auto* child : panel.getChildren())
            if (dynamic_cast<WaveValuesComponent*> (child) != nullptr)
                sizes.values = child->getLocalBounds();
        // The amp page's size stands for all three settings pages, since amp, warp and edge share
        // the one settings rectangle.
        sizes.settings = panel.getSettingsPage (SourceComponent::ampView).getLocalBounds();
        return sizes;
    }
};

// The four pages side by side, two by two.
struct WavePages : juce::Component
{
    // Each grid cell takes the largest width and height of the two sizes. With the defaults, w is
    // 230 and h is 170, so values sits at (0,0), amp at (230,0), warp at (0,170) and edge at
    // (230,170), in a 460 by 340 component.
    WavePages (Params& params, juce::uint8 source, PageSizes sizes = { { 230, 170 }, { 230, 130 } })
        : values (params, source),
          amp (params, source),
          warp (params, source),
          edge (params, source)
    {
        const int w = juce::jmax (sizes.values.getWidth(), sizes.settings.getWidth());
        const int h = juce::jmax (sizes.values.getHeight(), sizes.settings.getHeight());
        int index = 0;
        // The order of this list fixes each page's cell: index % 2 gives the column and index / 2
        // gives the row.
        for (juce::Component* page : { (juce::Component*) &values, (juce::Component*) &amp, (juce::Component*) &warp,
                                       (juce::Component*) &edge })
        {
            addAndMakeVisible (page);
            // Only the values page gets its own size. The other three are sized alike, so a page
            // smaller than the cell leaves a gap.
            const auto size = page == &values ? sizes.values : sizes.settings;
            page->setBounds (size.withPosition ((index % 2) * w, (index / 2) * h));
            ++index;
        }
        setSize (2 * w, 2 * h);
    }

    // The four pages are built before the constructor body runs, each for the same params and
    // source index, so they exist when they are laid out.
    WaveValuesComponent values;
    WaveAmpComponent amp;
    WaveWarpComponent warp;
    WaveEdgeComponent edge;
};

using ParameterOf = std::function<juce::RangedAudioParameter*(WavePages&)>;

// One expected control. stem is the parameter ID without the source suffix. modButton and
// destination are either both set or both left empty, because the test reads destination only when
// modButton is set.
struct Binding
{
    const char* stem;
    ParameterOf parameter;
    std::function<ModButton*(WavePages&)> modButton = nullptr;
    std::optional<DestinationType> destination = {};
};

const std::vector<Binding>& bindings()
{
    static const std::vector<Binding> table {
        { "valueMode_", [] (WavePages& p) { return p.values.getValueModeRadio().getParameter(); } },
        { "combinedMode_", [] (WavePages& p) { return p.values.getCombinedModeSelector().getParameter(); } },
        { "useImaginary_", [] (WavePages& p) { return p.values.getImaginaryButton().getParameter(); } },
        { "stereoPlanes_", [] (WavePages& p) { return p.values.getStereoPlanesButton().getParameter(); } },
        { "absValues_", [] (WavePages& p) { return p.values.getAbsValuesToggle().getParameter(); } },
        { "bandlimit_", [] (WavePages& p) { return p.values.getBandlimitToggle().getParameter(); } },
        { "collapseMode_", [] (WavePages& p) { return p.values.getCollapseModeRadio().getParameter(); } },
        { "collapseShape_", [] (WavePages& p) { return p.values.getCollapseShapeSelector().getParameter(); } },
        { "ampMode_", [] (WavePages& p) { return p.amp.getClipModeSelector().getParameter(); } },
        { "compressThreshold_", [] (WavePages& p) { return p.amp.getCompThreshBox().getSlider().getParameter(); } },
        { "preGain_", [] (WavePages& p) { return p.amp.getPreGainSlider().getSlider().getParameter(); },
          [] (WavePages& p) { return &p.amp.getPreGainModButton(); }, destPreGain },
        { "postGain_", [] (WavePages& p) { return p.amp.getPostGainSlider().getSlider().getParameter(); } },
        { "waveSmooth_", [] (WavePages& p) { return p.amp.getSmoothSlider().getSlider().getParameter(); },
          [] (WavePages& p) { return &p.amp.getSmoothModButton(); }, destSmooth },
        { "waveDamp_", [] (WavePages& p) { return p.amp.getDampSlider().getSlider().getParameter(); } },
        { "waveStretch_", [] (WavePages& p) { return p.warp.getStretchSlider().getSlider().getParameter(); },
          [] (WavePages& p) { return &p.warp.getStretchModButton(); }, destStretch },
        { "waveWarp_", [] (WavePages& p) { return p.warp.getWarpSlider().getSlider().getParameter(); },
          [] (WavePages& p) { return &p.warp.getWarpModButton(); }, destWarp },
        { "fmDepth_", [] (WavePages& p) { return p.warp.getFmDepthSlider().getSlider().getParameter(); },
          [] (WavePages& p) { return &p.warp.getFmDepthModButton(); }, destFmDepth },
        { "fmRatio_", [] (WavePages& p) { return p.warp.getFmRatioSlider().getSlider().getParameter(); },
          [] (WavePages& p) { return &p.warp.getFmRatioModButton(); }, destFmRatio },
        { "peakWidth_", [] (WavePages& p) { return p.warp.getPeakWidthSlider().getSlider().getParameter(); },
          [] (WavePages& p) { return &p.warp.getPeakWidthModButton(); }, destWidth },
        { "waveStep_", [] (WavePages& p) { return p.warp.getStepsSlider().getSlider().getParameter(); },
          [] (WavePages& p) { return &p.warp.getStepsModButton(); }, destSteps },
        { "edgeMode_", [] (WavePages& p) { return p.edge.getEdgeModeRadio().getParameter(); } },
        { "edgeFade_", [] (WavePages& p) { return p.edge.getEdgeFadeSlider().getSlider().getParameter(); } },
        { "dirtyEdges_", [] (WavePages& p) { return p.edge.getNoisyEdgesToggle().getParameter(); } },
        { "flipEdges_", [] (WavePages& p) { return p.edge.getFlipEdgesToggle().getParameter(); } },
    };
    // The table is a static, so the reference returned here stays valid for later calls.
    return table;
}

// The state of the controls that show only where they apply.
struct Shown
{
    // The field order here is the order of the braced lists in of() and in the test's cases.
    bool combinedMode, planes, stereo, imaginary, collapseShape, threshold;

    // Besides reading visibility, this checks that each label is shown exactly when its control
    // is. A mismatch fails the test through EXPECT_EQ, but the state is still returned.
    static Shown of (WavePages& p)
    {
        EXPECT_EQ (p.values.getPlanesLabel().isVisible(), p.values.getStereoPlanesButton().isVisible());
        EXPECT_EQ (p.values.getCollapseShapeLabel().isVisible(), p.values.getCollapseShapeSelector().isVisible());
        return { p.values.getCombinedModeSelector().isVisible(),  p.values.getPlanesLabel().isVisible(),
                 p.values.getStereoPlanesButton().isVisible(),    p.values.getImaginaryButton().isVisible(),
                 p.values.getCollapseShapeSelector().isVisible(), p.amp.getCompThreshBox().isVisible() };
    }

    // Compares all six flags. EXPECT_EQ and the waitUntil predicate need this.
    bool operator== (const Shown& o) const
    {
        return combinedMode == o.combinedMode && planes == o.planes && stereo == o.stereo && imaginary == o.imaginary
               && collapseShape == o.collapseShape && threshold == o.threshold;
    }
};

// gtest finds this through argument-dependent lookup. It uses it to print a Shown in failure
// messages and through PrintToString in the traces. The bools print as 0 or 1.
void PrintTo (const Shown& s, std::ostream* os)
{
    *os << "{ combined " << s.combinedMode << ", planes " << s.planes << ", stereo " << s.stereo << ", imaginary "
        << s.imaginary << ", shape " << s.collapseShape << ", threshold " << s.threshold << " }";
}

// The four settings that decide which conditional controls show.
struct Settings
{
    int valueMode;
    bool stereoPlanes;
    int collapseMode, ampMode;
};

// Converts the plain value, such as a mode index, into the parameter's 0..1 range, then sets it so
// that listeners are notified. A missing ID makes the ASSERT_NE fail and return from this function
// only.
void set (Params& params, const juce::String& id, float value)
{
    auto* parameter = params.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The parameters are set one after another, so listeners see each in-between state. Only the state
// after all four is checked.
void apply (Params& params, const juce::String& suffix, const Settings& s)
{
    set (params, "valueMode_" + suffix, (float) s.valueMode);
    set (params, "stereoPlanes_" + suffix, s.stereoPlanes ? 1.0f : 0.0f);
    set (params, "collapseMode_" + suffix, (float) s.collapseMode);
    set (params, "ampMode_" + suffix, (float) s.ampMode);
}

// Runs apply on a new thread so the changes arrive off the message thread. Capturing by reference
// works because join waits for the thread. Join returns before any update that the thread posted
// has been handled.
void applyFromOtherThread (Params& params, const juce::String& suffix, const Settings& s)
{
    std::thread host ([&] { apply (params, suffix, s); });
    host.join();
}

// The processor member is constructed before the constructor body calls initialiseFonts. params is
// declared after processor, so it binds to the processor once it is built.
class WavePagesTest : public ::testing::Test
{
protected:
    WavePagesTest() { Constants::initialiseFonts(); }

    QuorvaneAudioProcessor processor;
    Params& params = processor.params;
};
} // namespace

// For each source, the controls found under the pages must match the table's list for that source.
// An empty difference string means they match. Each parameter ID must then be its stem plus "I" or
// "II".
TEST_F (WavePagesTest, EveryControlBindsToItsSourcesParameterAndDestination)
{
    for (juce::uint8 source : { 0, 1 })
    {
        WavePages pages (params, source);
        const juce::String suffix = source == 0 ? "I" : "II";
        EXPECT_EQ (PanelBindings::differences (PanelBindings::under (pages),
                                               PanelBindings::listedFor (bindings(), source),
                                               PanelBindings::where (__FILE__, "bindings()")),
                   juce::String())
            << "source " << suffix;

        for (const auto& b : bindings())
        {
            SCOPED_TRACE (juce::String (b.stem) + suffix);
            auto* parameter = b.parameter (pages);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (parameter->getParameterID(), b.stem + suffix);
            if (b.modButton)
            {
                // A mod button must target the table's destination as mapped for this source.
                EXPECT_EQ (b.modButton (pages)->getDestination(), sourceDestination (source, *b.destination));
            }
        }
    }
}

TEST_F (WavePagesTest, ControlsShowOnlyWhereTheyApply)
{
    using namespace Constants;
    // Only the first set of pages takes the panel's sizes and is shown in the window. The second
    // uses the default sizes and is checked only through its visibility flags.
    WavePages first (params, 0, PageSizes::inPanel (params)), second (params, 1);
    WidgetWindow window (first, first.getWidth(), first.getHeight());

    // Nothing conditional shows until the callbacks first run.
    const Shown none { false, false, false, false, false, false };
    EXPECT_EQ (Shown::of (first), none);
    EXPECT_TRUE (first.values.getValueModeRadio().isVisible());
    EXPECT_TRUE (first.values.getAbsValuesToggle().isVisible());
    EXPECT_TRUE (first.values.getCollapseModeRadio().isVisible());

    // Applied in turn: each row starts from the state the previous one left.
    const struct
    {
        Settings settings;
        Shown shown;
    } cases[] {
        { { valueSingle, false, collapseOff, hardClip }, { false, true, true, true, false, false } },
        { { valueSingle, true, collapsePosition, compress }, { false, true, true, false, true, true } },
        { { valueCombine, true, collapseMomentum, fold }, { true, false, false, false, true, false } },
        // Stereo planes still on: there is no plane to choose.
        { { valueSingle, true, collapseOff, normalize }, { false, true, true, false, false, false } },
        { { valueSingle, false, collapseOff, softClip }, { false, true, true, true, false, false } },
        { { valueCombine, false, collapsePosition, compress }, { true, false, false, false, true, true } },
    };
    // Each row starts from the state the previous row left. Per the table, the threshold box shows
    // only with compress, the collapse shape only when collapse is on, and the imaginary button
    // only with single values and stereo planes off.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.shown));
        // Set on the message thread, the expected visibility holds right away, without pumping
        // messages.
        apply (params, "I", c.settings);
        EXPECT_EQ (Shown::of (first), c.shown);
        // Source II's pages follow source II's parameters only.
        EXPECT_EQ (Shown::of (second), none);
    }
    // The radios follow their parameters through posted updates.
    pumpMessages (50);
    // The picture is saved only after the posted radio updates have been handled.
    saveForInspection (window.snapshot(), "wave-pages-I");

    // From a host's thread, the pages catch up on the message thread.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.shown));
        // Changes made on another thread reach the pages through the message thread, so each row
        // is polled with waitUntil instead of checked at once.
        applyFromOtherThread (params, "II", c.settings);
        EXPECT_TRUE (waitUntil ([&] { return Shown::of (second) == c.shown; }));
    }
}

TEST_F (WavePagesTest, ChangesFromAnotherThreadAfterThePagesAreGoneChangeNothing)
{
    {
        // The pages are destroyed when this block ends. The change made from another thread while
        // they exist may still have updates waiting to be delivered.
        WavePages pages (params, 0);
        applyFromOtherThread (params, "I",
                              { Constants::valueSingle, true, Constants::collapsePosition, Constants::compress });
    }
    // This change comes after the pages are gone, so nothing is listening for it from them.
    applyFromOtherThread (params, "I", { Constants::valueCombine, false, Constants::collapseOff, Constants::hardClip });
    // Delivers whatever was posted for the destroyed pages. The test passes if handling these
    // messages does not crash.
    pumpMessages (50);
    SUCCEED();
}
