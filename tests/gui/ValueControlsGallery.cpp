// Gallery rows of the number boxes, knobs, linear sliders and selectors.

#include "ValueControlsRows.h"
#include "support/WidgetGallery.h"

namespace
{
const GalleryFamily valueControls (40, [] (GalleryPage& page) { valueControlRows::addValueControlRows (page); });
} // namespace
