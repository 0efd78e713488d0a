#include "support/GuiSupport.h"
#include "support/TestParameters.h"
#include "support/WidgetGallery.h"

#include "shared/Constants.h"

#include <gtest/gtest.h>

// Writes widget-gallery.png into the working folder (or QUORVANE_GUI_ARTIFACTS), for people
// to look at: one of each widget at UI scales 1 and 0.5.
TEST (WidgetGallery, WritesOneOfEachWidgetAtBothScales)
{
    Constants::initialiseFonts();
    TestParameters params;
    ModulatorParams modulatorParams;
    modulatorParams.tables[0].add (destPan, 0.5f);
    modulatorParams.rebuildRoutes();

    const auto image = renderGallery (params.apvts, modulatorParams);
    ASSERT_GT (image.getHeight(), 100);

    saveForInspection (image, "widget-gallery");
    EXPECT_EQ (Constants::UI_SCALE, 1.0f) << "the gallery leaves the scale as it found it";
}
