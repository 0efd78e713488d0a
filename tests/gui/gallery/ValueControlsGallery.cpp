// Gallery rows of the number boxes, knobs, linear sliders and selectors.

#include "Gallery.h"

#include "ValueControlsRows.h"

namespace
{
const GalleryFamily valueControls (20, [] (GalleryPage& page) { valueControlRows::addValueControlRows (page); });
} // namespace
