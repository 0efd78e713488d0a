#include "ValueControlsGallery.h"

#include <gtest/gtest.h>

// The gallery rows of the value controls at UI scales 1 and 0.5, written as PNGs for people
// to look at; the test only checks that each picture was drawn and written.
TEST (ValueControlsGallery, WritesOnePictureAtEachScale)
{
    Constants::initialiseFonts();
    const juce::File folder (QUORVANE_GALLERY_DIR);
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& [scale, name] : { std::pair { 1.0f, "value-controls-1.png" }, std::pair { 0.5f, "value-controls-0.5.png" } })
    {
        SCOPED_TRACE (name);
        Constants::setUiScale (scale);
        ValueControlsGallery gallery;
        gallery.setBounds (gallery.getIdealBounds());
        const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getWidth(), gallery.getWidth());

        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }
    Constants::setUiScale (1.0f);
}
