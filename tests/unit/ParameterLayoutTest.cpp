/*
 * Checks the host parameter layout against the written-out table of expected::allParameters():
 * identifiers, names, ranges, defaults, shown texts, the class of each parameter and the
 * engine-unit value its callbacks receive. The fixture gives each test a fresh processor built
 * with the layout defaults and the table in host order. subscribe() attaches a sink to a
 * parameter: it replaces the single callback, or adds to the list, and Removers takes list entries
 * off when the test body ends. Further tests cover the naming rule, a field the builder never
 * filled, text round trips, typed texts, and the order and values of the initialisation pushes.
 */
#include "ExpectedParameters.h"
#include "ListDifference.h"
#include "params/ParameterBuilder.h"
#include "params/ParameterId.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

namespace
{
using expected::Kind;

// Reads the bytes as UTF-8, so identifiers and names with characters such as "°" compare equal to
// the parameter's own strings.
juce::String utf8 (const std::string& s)
{
    return juce::String (juce::CharPointer_UTF8 (s.c_str()));
}

// A length of 1024 keeps getText from shortening any text, so whole texts are compared.
std::string text (const juce::RangedAudioParameter& p, float normalised)
{
    return p.getText (normalised, 1024).toStdString();
}

// The tolerance is relative to the wanted value but never below 1e-5: wanted 20000 allows 0.2,
// wanted 0.3 allows 1e-5.
void expectNear (double actual, double wanted, const char* what)
{
    EXPECT_NEAR (actual, wanted, 1e-5 * std::max (1.0, std::abs (wanted))) << what;
}

// Subscribes `sink` to the parameter the way its class takes subscribers: the single
// callback, or an entry of its list (whose remover goes into `removers`). Fails when the
// parameter is not of the class `kind` names.
template <typename P>
bool single (juce::RangedAudioParameter* p, const std::function<void (double)>& sink)
{
    // The cast is to the exact class, so a parameter of another class fails and keeps its
    // callback; on success the sink replaces whatever callback was there.
    auto* q = dynamic_cast<P*> (p);
    if (q != nullptr)
        q->callback = [sink] (auto v) { sink ((double) v); };
    return q != nullptr;
}

template <typename P>
bool listed (juce::RangedAudioParameter* p, const std::function<void (double)>& sink,
             std::vector<std::function<void()>>& removers)
{
    // addCallback hands back a function that removes the entry; it goes into `removers` so the
    // caller can undo the subscription.
    auto* q = dynamic_cast<P*> (p);
    if (q != nullptr)
        removers.push_back (q->addCallback ([sink] (auto v) { sink ((double) v); }));
    return q != nullptr;
}

// Each Kind maps to one exact template instance, so a list-taking parameter cannot pass for a
// single-callback one. PlainInt subscribes nothing and only checks that the parameter is an
// integer parameter without callbacks, so no sink ever fires for it.
bool subscribe (juce::RangedAudioParameter* p, Kind kind, const std::function<void (double)>& sink,
                std::vector<std::function<void()>>& removers)
{
    switch (kind)
    {
        case Kind::Float: return single<CallbackParameterFloat<false, false>> (p, sink);
        case Kind::FloatTransform: return single<CallbackParameterFloat<false, true>> (p, sink);
        case Kind::FloatMulti: return listed<CallbackParameterFloat<true, false>> (p, sink, removers);
        case Kind::FloatMultiTransform: return listed<CallbackParameterFloat<true, true>> (p, sink, removers);
        case Kind::Int: return single<CallbackParameterInt<false, false>> (p, sink);
        case Kind::IntMultiTransform: return listed<CallbackParameterInt<true, true>> (p, sink, removers);
        case Kind::Bool: return single<CallbackParameterBool<false>> (p, sink);
        case Kind::BoolMulti: return listed<CallbackParameterBool<true>> (p, sink, removers);
        case Kind::Choice: return single<CallbackParameterChoice<false>> (p, sink);
        case Kind::ChoiceMulti: return listed<CallbackParameterChoice<true>> (p, sink, removers);
        case Kind::PlainInt:
            return dynamic_cast<juce::AudioParameterInt*> (p) != nullptr
                   && dynamic_cast<CallbackParameterInt<false, false>*> (p) == nullptr;
    }
    // Reached only for a Kind value outside the cases above.
    return false;
}

// What breaks the naming rule, empty when nothing does. An identifier is a stem ending in "_"
// plus the block's suffix ("I", "A", "1"; none for a global parameter), the host's name a
// prefix plus the same suffix: a suffixed block's prefix ends in a blank ("Gain " and "I"),
// a global name is whole and ends in none, but for the global names hosts already know so.
std::string namingFault (const std::string& id, const std::string& name)
{
    // Global names allowed to keep a trailing blank, as exceptions to the rule below.
    static const std::set<std::string> knownWithABlank { "Zavrin Mode ", "Zavrin Continuous ", "Velocity ",
                                                         "Zavrin I>II ", "Zavrin II>I " };
    // The last "_" splits stem from suffix: "gain_I" gives stem "gain_" and suffix "I",
    // "mainGain_" an empty suffix.
    const auto stemEnd = id.rfind ('_');
    if (stemEnd == std::string::npos)
        return {}; // the edit revision, which no block makes
    const auto suffix = id.substr (stemEnd + 1);
    if (! suffix.empty())
    {
        // The name must be longer than the blank plus suffix and end with them: "Gain I" passes
        // for suffix "I", while "I" and "GainI" fail.
        const auto ending = " " + suffix;
        if (name.size() > ending.size() && name.compare (name.size() - ending.size(), ending.size(), ending) == 0)
            return {};
        return id + "'s name \"" + name + "\" is not a prefix ending in a blank followed by " + suffix;
    }
    // An empty suffix means a global parameter, whose name may end in a blank only if it is one of
    // the known exceptions.
    if (! name.empty() && name.back() == ' ' && knownWithABlank.count (name) == 0)
        return "the global " + id + "'s name \"" + name
               + "\" ends in a blank: a global name is whole, with none at the end";
    return {};
}

// Runs every collected remover on destruction; as a local in a test body it goes before the
// fixture's processor, so the removals reach parameters that still exist.
struct Removers
{
    ~Removers()
    {
        for (auto& r : list)
            r();
    }
    std::vector<std::function<void()>> list;
};

class ParameterLayout : public ::testing::Test
{
protected:
    // EXPECT rather than ASSERT, so a missing identifier records a failure naming it and the test
    // goes on.
    juce::RangedAudioParameter* parameter (const juce::String& id)
    {
        auto* p = processor.params.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return p;
    }

    QuorvaneAudioProcessor processor { QuorvaneAudioProcessor::InitialState::layoutDefaults };
    // Rows in host order; the tests below index it alongside the processor's parameters.
    const std::vector<expected::Parameter> table = expected::allParameters();
};
} // namespace

TEST_F (ParameterLayout, EveryHostParameterMatchesItsDefinitionInHostOrder)
{
    EXPECT_TRUE (processor.params.apvts.state.hasType ("Quorvane"));
    EXPECT_EQ (processor.params.apvts.state["version"].toString(), "1.0.0");

    const auto& hostParameters = processor.getParameters();
    // The first place where the layout and the written-out list part names the parameter.
    const auto idAt = [&] (size_t i, bool host) -> std::string {
        if (host)
            return i < (size_t) hostParameters.size()
                       ? dynamic_cast<juce::RangedAudioParameter*> (hostParameters[(int) i])
                             ->getParameterID()
                             .toStdString()
                       : "nothing";
        return i < table.size() ? table[i].id : "nothing";
    };
    // Walks to the longer length and reports only the first mismatch, since one missing or extra
    // entry shifts all that follow.
    for (size_t i = 0; i < std::max ((size_t) hostParameters.size(), table.size()); ++i)
        if (idAt (i, true) != idAt (i, false))
        {
            ADD_FAILURE() << "host parameter " << i << " is " << idAt (i, true)
                          << ", tests/support/ExpectedParameters.h has " << idAt (i, false) << " there";
            break;
        }
    // Stops the test before rows are paired with host parameters of different lengths.
    ASSERT_EQ (hostParameters.size(), (int) table.size());

    Removers removers;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        SCOPED_TRACE ("host index " + std::to_string (i) + " " + row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[(int) i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), utf8 (row.id));
        EXPECT_EQ (p->getName (1024), utf8 (row.name)) << "trailing blanks count";
        EXPECT_EQ (namingFault (row.id, row.name), "");
        EXPECT_EQ (p->getVersionHint(), 1);

        // NaN makes expectNear fail when no callback fires, since every comparison with NaN is
        // false.
        double received = std::numeric_limits<double>::quiet_NaN();
        ASSERT_TRUE (subscribe (
            p, row.kind, [&received] (double v) { received = v; }, removers.list))
            << "not of its class";

        const auto& range = p->getNormalisableRange();
        expectNear (range.start, row.minimum, "minimum");
        expectNear (range.end, row.maximum, "maximum");
        // The comparison takes the float kinds to be the enumerators up to FloatMultiTransform;
        // those must have a continuous range without skew.
        if (row.kind <= Kind::FloatMultiTransform)
        {
            EXPECT_EQ (range.interval, 0.0f);
            EXPECT_EQ (range.skew, 1.0f);
        }
        // Compared in plain units, so the row's default is the value a user sees.
        expectNear (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue, "default");
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << "starts at its default";

        EXPECT_EQ (text (*p, 0.0f), row.textAtMinimum);
        EXPECT_EQ (text (*p, p->getDefaultValue()), row.textAtDefault);
        EXPECT_EQ (text (*p, 1.0f), row.textAtMaximum);

        // The probe is given in plain units; the sink receives the value after the parameter's
        // conversion, which row.received states in engine units.
        p->setValueNotifyingHost (p->convertTo0to1 ((float) row.probe));
        if (row.kind != Kind::PlainInt)
            expectNear (received, row.received, "value the callbacks receive");
    }
}

// A block's field whose `b.add (...)` line is missing stops the program where it is first
// used, naming the field and the line to add, rather than as a null pointer in whatever
// reads it first (every program constructs the layout, so none would say why it died).
TEST (ParameterLayoutDeathTest, AFieldTheLayoutNeverFilledNamesItselfAtItsFirstUse)
{
    // The threadsafe style runs each death test in a newly started process, which the
    // multi-threaded runtime needs.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    ParameterList layout;
    // The builder appends the suffix "I" to each stem it is given.
    ParameterBuilder b (layout, "I");
    ParameterSlot<CallbackParameterBool<false>> flipEdges_ { "flipEdges_" };
    ParameterSlot<CallbackParameterBool<false>> mirror_ { "mirror_" };
    // Only flipEdges_ is added; mirror_ stays unfilled on purpose.
    b.add (flipEdges_, "flipEdges_", "Flip Edges ", false, ValueTexts::onOff());

    EXPECT_EQ (flipEdges_->getParameterID(), "flipEdges_I");
    // The message must name the field and the exact b.add line that would fill it.
    EXPECT_DEATH (mirror_->pushCurrentValue(), "the parameter field mirror_ .*b\\.add \\(mirror_, ");
    EXPECT_DEATH ((void) parameterIdOf (mirror_), "mirror_");
}

// A host that sends a shown text back must land on a value that shows the same text.
TEST_F (ParameterLayout, EveryShownTextParsesBackToAValueShowingIt)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        int failures = 0;
        for (int k = 0; k <= 400 && failures < 3; ++k)
        {
            // k below 400 gives 400 evenly spaced points from 0 to 1 (k / 399); k = 400 checks the
            // default as well.
            const float normalised = k == 400 ? ranged->getDefaultValue() : (float) k / 399.0f;
            const auto shown = ranged->getText (normalised, 1024);
            // Texts rather than values are compared, since several values may show the same text.
            const auto again = ranged->getText (ranged->getValueForText (shown), 1024);
            if (again != shown)
            {
                // At most three failures a parameter keep the report short.
                ++failures;
                ADD_FAILURE() << ranged->getParameterID() << ": \"" << shown << "\" reads back as \"" << again << "\"";
            }
        }
    }
}

TEST_F (ParameterLayout, TypedTextsGiveTheirPlainValue)
{
    struct Case
    {
        const char* id;
        const char* typed;
        float plain;
    };
    // The portamento cases fix the curve as seconds = 5 * plain³: 0.5 gives 0.625 s, and 0.5 s
    // needs plain 0.1^(1/3) = 0.4641589.
    const Case cases[] = {
        { "portamento_", "625.0 ms", 0.5f },
        { "portamento_", "5.0 s", 1.0f },
        { "portamento_", "0.5 s", 0.4641589f }, // 500 ms
        { "mainPan_", "50.0 L", 0.25f },
        { "mainPan_", "50.0 R", 0.75f },
        { "mainPan_", "0.0 C", 0.5f },
        { "zavrinAngle_", "180.0°", 0.5f },
        { "zavrinAB_", "-100.0%", 0.0f },
        { "cutoff_A", "632.5 Hz", 0.5f },
        { "q_B", "25.0", 1.0f },
        { "transpose_I", "+12 st", 12.0f },
        { "transpose_II", "-7 st", -7.0f },
        { "waveStep_I", "No step(s)", 0.0f },
        { "waveStep_I", "24 step(s)", 1.0f },
        { "envReps_1", "inf", 17.0f },
        { "envReps_2", "16", 16.0f },
        { "editInitOnly_I", "Init", 1.0f },
        { "editInitOnly_I", "All", 0.0f },
        { "autoReinitTimeMs_I", "20.0 Ms", 1.0f },
        { "kineticStrength_II", "100%", 0.5f },
        { "preGain_I", "0.0 dB", 0.7f },
        { "combinedMode_I", "Softmax", 10.0f },
        // Unreadable or out-of-range texts stay inside the range.
        { "cutoff_A", "-5 Hz", 0.0f },
        { "cutoff_A", "0 Hz", 0.0f },
        { "mainGain_", "nan dB", -70.0f },
        { "mainGain_", "1e39 dB", 10.0f },
        { "ampEnvA_I", "-20 ms", 0.0f },
    };
    for (const auto& c : cases)
    {
        auto* p = parameter (c.id);
        // Both steps clamp, so the unreadable and out-of-range texts below land on the range's
        // ends.
        const float plain = p->convertFrom0to1 (p->getValueForText (juce::String (juce::CharPointer_UTF8 (c.typed))));
        EXPECT_NEAR (plain, c.plain, 1e-4f) << c.id << " \"" << c.typed << "\"";
    }
}

// Pushing initialises engine and panels after a load: every parameter except the
// external pen position, each block in host order, in the order sources and their filters
// are interleaved.
TEST_F (ParameterLayout, InitialisationPushesEveryCallbackInItsOrder)
{
    std::vector<std::string> pushed;
    Removers removers;
    // Every row's sink records its identifier each time it fires, so `pushed` holds the order of
    // pushes.
    for (const auto& row : table)
        ASSERT_TRUE (subscribe (
            parameter (row.id), row.kind, [&pushed, id = row.id] (double) { pushed.push_back (id); }, removers.list));

    auto ids = [] (std::vector<expected::Parameter> rows) {
        std::vector<std::string> out;
        for (auto& r : rows)
            out.push_back (r.id);
        return out;
    };
    // Every identifier's push list, for the message.
    std::map<std::string, std::string> pushListOf;
    // Records which push list each identifier belongs to, for the failure message only.
    auto listed = [&] (std::vector<std::string> order, const std::string& list) {
        for (const auto& id : order)
            pushListOf[id] = list;
        return order;
    };
    // A source pushes its editing parameters except the external pen position (extDrawX_,
    // extDrawY_), then its sound parameters.
    auto sourceOrder = [&] (const std::string& s) {
        std::vector<std::string> order;
        for (auto& id : ids (expected::withSuffix (expected::sourceEditingParameters(), s)))
            if (id.rfind ("extDrawX_", 0) != 0 && id.rfind ("extDrawY_", 0) != 0)
                order.push_back (id);
        listed (order, "SourceUIParams::initializeParameters in src/params/SourceUIParams.cpp");
        const auto sound = listed (ids (expected::withSuffix (expected::sourceSoundParameters(), s)),
                                   "SourceParams::initializeParameters in src/params/SourceParams.cpp");
        order.insert (order.end(), sound.begin(), sound.end());
        return order;
    };
    auto modulatorOrder = [&] (const std::string& index) {
        auto order = ids (expected::withSuffix (expected::modulatorParameters(), index));
        for (const auto& id : order)
            pushListOf[id] = id.rfind ("lfo", 0) == 0
                                 ? "ModLFOParams::initializeParameters in src/params/ModLFOParams.cpp"
                                 : "ModEnvParams::initializeParameters in src/params/ModEnvParams.cpp";
        return order;
    };
    auto concat = [] (std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (auto& part : parts)
            out.insert (out.end(), part.begin(), part.end());
        return out;
    };
    const auto filterOrder = [&] (const std::string& suffix) {
        return listed (ids (expected::withSuffix (expected::filterParameters(), suffix)),
                       "FilterParams::initializeParameters in src/params/FilterParams.cpp");
    };
    // Host order: globals, then source I, filter A, source II, filter B, then modulators 1 and 2.
    const auto expectedOrder = concat ({ listed (ids (expected::globalParameters()),
                                                 "SynthParams::initializeParameters in src/params/SynthParams.cpp"),
                                         sourceOrder ("I"), filterOrder ("A"), sourceOrder ("II"), filterOrder ("B"),
                                         modulatorOrder ("1"), modulatorOrder ("2") });
    // Both push sets run, since the modulator parameters are pushed separately from the
    // synthesiser's.
    processor.params.synthParams.initializeParameters();
    processor.params.modulatorParams.initializeParameters();

    // The push list to mend: the one of the first identifier out of place.
    std::string mend;
    // The first position where the expected and pushed orders part.
    const auto [wanted, got] = std::mismatch (expectedOrder.begin(), expectedOrder.end(), pushed.begin(), pushed.end());
    // If the pushed identifier there occurs more often than host order allows, it is a surplus
    // push; otherwise the expected identifier there is missing from the pushes.
    if (got != pushed.end()
        && std::count (pushed.begin(), pushed.end(), *got)
               > std::count (expectedOrder.begin(), expectedOrder.end(), *got))
        mend = *got + " is pushed where host order has no place for it: take it out of "
               + (pushListOf.count (*got) != 0 ? pushListOf[*got] : std::string ("the push list that has it"));
    else if (wanted != expectedOrder.end())
        mend = *wanted + " belongs in the push list (pushCurrentValues) of " + pushListOf[*wanted]
               + ", at its place in host order";
    // ListDifference::of gives an empty text when both lists are equal.
    EXPECT_EQ (ListDifference::of (pushed, expectedOrder), "")
        << "the push lists of initializeParameters() and the host order differ: " << mend;

    // Cleared so the second check counts only the visual recall's pushes.
    pushed.clear();
    processor.params.synthParams.recallVisualCallbacks();
    EXPECT_EQ (ListDifference::of (
                   pushed, concat ({ { "filterRoute_", "zavrinMode_" }, sourceOrder ("I"), sourceOrder ("II") })),
               "")
        << "recallVisualCallbacks() keeps no list of its own: it pushes filterRoute_ and zavrinMode_, then "
           "each source's push list, so a parameter missing here is missing from that list";
}

TEST_F (ParameterLayout, PushesCarryTheCurrentValueInEngineUnits)
{
    auto& synth = processor.params.synthParams;
    auto& source = synth.sources[1];
    std::vector<double> seen;
    // The single callback is replaced outright; the fresh fixture processor is discarded after the
    // test.
    source.ampEnvA_->callback = [&] (float v) { seen.push_back (v); };
    auto removeStep = source.waveStep_->addCallback ([&] (int v) { seen.push_back (v); });
    auto& lfoSync = *processor.params.modulatorParams.lfos[1].sync;
    auto removeSync = lfoSync.addCallback ([&] (bool v) { seen.push_back (v ? 1.0 : 0.0); });

    source.ampEnvA_->setValueNotifyingHost (0.5f);
    source.waveStep_->setValueNotifyingHost (source.waveStep_->convertTo0to1 (4));
    lfoSync.setValueNotifyingHost (0.7f);
    // Setting the values fires the callbacks too; clearing leaves only what the pushes send.
    seen.clear();

    synth.initializeParameters();
    processor.params.modulatorParams.initializeParameters();
    // Three subscribers, each pushed once; source II pushes waveStep before its amp envelope
    // attack.
    ASSERT_EQ (seen.size(), 3u);
    EXPECT_EQ (seen[0], 21.0);               // 25 - 4 steps
    EXPECT_FLOAT_EQ ((float) seen[1], 2.5f); // 20 * 0.5³ seconds
    EXPECT_EQ (seen[2], 1.0);                // stored 0.7 reads as on
    // These entries are not in a Removers, so they are taken off by hand while the processor still
    // exists.
    removeStep();
    removeSync();
}
