/*
 * Tests what a host reads from the bundle's description through an Lv2World, without instantiating
 * the plug-in: that exactly one preset exists and its label, that the author name and mailbox are
 * present with the mailbox given as a URI, and that the scale points of each parameter match the
 * shared expected::allParameters table. Each test builds its own world, and it frees every lilv
 * node and node list it creates before returning.
 */
#include "ExpectedParameters.h"
#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// What hosts show from the bundle's description: the program's name, the author's mailbox
// and the labelled values that a host offers for a discrete parameter.

TEST (Lv2Description, TheOneProgramIsNamedDefault)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    // Presets are found as resources related to the plug-in whose class is the presets extension's
    // Preset, so this node is only a query key and is freed at the end.
    LilvNode* presetClass = w.uri ("http://lv2plug.in/ns/ext/presets#Preset");
    LilvNodes* presets = lilv_plugin_get_related (w.plugin, presetClass);
    ASSERT_NE (presets, nullptr);
    // Exactly one related preset is allowed; the loop below still checks the label of each one it
    // finds.
    EXPECT_EQ (lilv_nodes_size (presets), 1u);
    LILV_FOREACH (nodes, i, presets)
    {
        // The label is read from the whole loaded world, so a preset described only in a separate
        // file of the bundle is found as well.
        LilvNode* label = w.value (lilv_nodes_get (presets, i), "http://www.w3.org/2000/01/rdf-schema#label");
        ASSERT_NE (label, nullptr);
        EXPECT_STREQ (lilv_node_as_string (label), "Default");
        lilv_node_free (label);
    }
    lilv_nodes_free (presets);
    lilv_node_free (presetClass);
}

TEST (Lv2Description, TheAuthorsMailboxIsAMailtoUri)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    LilvNode* name = lilv_plugin_get_author_name (w.plugin);
    LilvNode* mailbox = lilv_plugin_get_author_email (w.plugin);
    // Both nodes must exist before either is read, since lilv_node_as_string would be handed a
    // null node otherwise.
    ASSERT_TRUE (name != nullptr && mailbox != nullptr);
    EXPECT_STREQ (lilv_node_as_string (name), "Kelvorin");
    EXPECT_TRUE (lilv_node_is_uri (mailbox));
    EXPECT_STREQ (lilv_node_as_uri (mailbox), "mailto:synth@kelvorin.example.org");
    lilv_node_free (name);
    lilv_node_free (mailbox);
}

// Each label stands at the plain value a host sends for it: inside the range, one whole
// step apart, and naming the value as the parameter itself does at its minimum, default
// and maximum.
TEST (Lv2Description, LabelledValuesOfDiscreteParametersArePlainValues)
{
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    LilvNode* name = lilv_plugin_get_name (w.plugin); // loads the description
    lilv_node_free (name);

    LilvNode* scalePoint = w.uri (LV2_CORE__scalePoint);
    int labelled = 0;
    for (const auto& row : expected::allParameters())
    {
        SCOPED_TRACE (row.id);
        // Only these four kinds must carry labels; other kinds may have none, and then they are
        // skipped below.
        const bool choice = row.kind == expected::Kind::Choice || row.kind == expected::Kind::ChoiceMulti
                            || row.kind == expected::Kind::Bool || row.kind == expected::Kind::BoolMulti;
        // A parameter's subject URI is the plug-in URI, a colon and the row's identifier, the same
        // form Lv2Instance::setParameter sends.
        LilvNode* subject = w.uri ((std::string (QUORVANE_LV2_URI) + ":" + row.id).c_str());
        // The null object makes this return every scale point of the subject, in no particular
        // order; the map below sorts them.
        LilvNodes* points = lilv_world_find_nodes (w.world, subject, scalePoint, nullptr);
        if (choice)
            EXPECT_GT (lilv_nodes_size (points), 1u) << "a choice needs its labels";

        std::map<double, std::string> labelAt;
        LILV_FOREACH (nodes, i, points)
        {
            const LilvNode* point = lilv_nodes_get (points, i);
            LilvNode* label = w.value (point, "http://www.w3.org/2000/01/rdf-schema#label");
            LilvNode* value = w.value (point, "http://www.w3.org/1999/02/22-rdf-syntax-ns#value");
            ASSERT_TRUE (label != nullptr && value != nullptr);
            // Keying by the point's value sorts the labels in ascending order, and two points with
            // the same value leave only one entry, which the count check below then catches.
            labelAt[(double) lilv_node_as_float (value)] = lilv_node_as_string (label);
            lilv_node_free (label);
            lilv_node_free (value);
        }
        lilv_nodes_free (points);
        lilv_node_free (subject);
        // A parameter with no scale points has nothing more to check and does not count toward
        // `labelled`.
        if (labelAt.empty())
            continue;

        ++labelled;
        // A whole-step range from 0 to 3 needs four labels, at 0, 1, 2 and 3; fractional or
        // missing steps change the count.
        EXPECT_EQ (labelAt.size(), (size_t) (row.maximum - row.minimum) + 1) << "one label for each whole step";
        EXPECT_EQ (labelAt.begin()->first, row.minimum);
        EXPECT_EQ (labelAt.rbegin()->first, row.maximum);
        for (const auto& [value, text] : labelAt)
            EXPECT_EQ (value, std::round (value)) << text;
        EXPECT_EQ (labelAt[row.minimum], row.textAtMinimum);
        // operator[] adds an empty label when no point stands at the default, so a missing label
        // fails as a mismatch against textAtDefault.
        EXPECT_EQ (labelAt[row.defaultValue], row.textAtDefault);
        EXPECT_EQ (labelAt[row.maximum], row.textAtMaximum);
    }
    // Guards against a description with no scale points at all, which would otherwise pass every
    // row by skipping it.
    EXPECT_GT (labelled, 0);
    lilv_node_free (scalePoint);
}
