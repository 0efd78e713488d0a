// The wave view's picture on fixed frames, for comparing one build's glow with another's. Run
// it in an X server: scripts/in-xvfb.sh 1920x1080 build/bench/quorvane_glow_picture OUT-DIR
// renders the default state's display frame, a frame taken while 16 voices play and a dense
// made-up one (many periods, both colours: where the glow is brightest and clamps) into
// OUT-DIR/NAME-xSCALE.png at the editor's size and twice that. The first two frames
// are kept in OUT-DIR/frames.bin: a later run into the same folder draws the very same ones.
// quorvane_glow_picture compare A.png B.png prints their mean and largest difference.
#include "params/SourceParams.h"
#include "processor/PluginProcessor.h"
#include "shared/Constants.h"
#include "source/view/WaveGLComponent.h"
#include "support/XScreen.h"
#include "RealTimeAudio.h"
#include "SixteenVoices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

namespace
{
// One display frame of a source, the values and the flags it publishes. It is written to and read
// from frames.bin as raw bytes, so the struct's layout is the file's format. Any change to
// FrameValues or FrameFlags changes sizeof (Frame), which makes an older frames.bin fail the size
// check and be taken again.
struct Frame
{
    SourceParams::FrameValues values {};
    SourceParams::FrameFlags flags {};
};

// Time given to the message loop before the default frame is taken, and after the first rendered
// frame before the screen is captured.
constexpr int settleMs = 800;
// How long the voices play before the second frame is taken.
constexpr int playingMs = 3000;
constexpr int viewWidth = 441, viewHeight = 248; // the view at scale 1
// Margin around the view inside its window, so the window is 40 pixels wider and taller than the
// view: 922 x 536 at scale 2.
constexpr int border = 20;
// 14.5 periods over the grid, so the wave ends half way through a period rather than where it
// began.
constexpr float densePeriods = 14.5f, denseAmplitude = 0.85f;
// The flags alternate in runs: 0 for points 0 to 47, 1 for 48 to 95, and so on up the grid.
constexpr int denseColourRun = 48; // samples per colour

// Runs the message loop in 10 ms steps until the source reports a slot that is not negative, then
// copies that slot's values and flags. It keeps waiting as long as no slot is published.
Frame newestFrame (const SourceParams& source)
{
    auto* messageManager = juce::MessageManager::getInstance();
    while (source.getLastFrameSlot() < 0)
        messageManager->runDispatchLoopUntil (10);
    const int slot = source.getLastFrameSlot();
    return { source.getFrameValues (slot), source.getFrameFlags (slot) };
}

// The first frame is taken after settleMs with the editor marked visible and no audio running. The
// second is taken after playingMs of the sixteen voices. The audio object is destroyed at the end
// of its block, before the editor is marked hidden again.
std::vector<Frame> takeFrames()
{
    QuorvaneAudioProcessor processor;
    SixteenVoices::prepare (processor);
    processor.params.setEditorVisibility (&processor, true);
    auto& source = processor.params.synthParams.sources[0];
    juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMs);
    std::vector<Frame> frames { newestFrame (source) };
    {
        RealTimeAudio audio (processor, SixteenVoices::notes());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (playingMs);
        frames.push_back (newestFrame (source));
    }
    processor.params.setEditorVisibility (&processor, false);
    return frames;
}

std::vector<Frame> loadOrTakeFrames (const juce::File& file)
{
    // Exactly two frames are expected. A missing or unreadable file, or one of any other size, is
    // replaced by two frames taken afresh.
    std::vector<Frame> frames (2);
    juce::MemoryBlock bytes;
    if (file.loadFileAsData (bytes) && bytes.getSize() == frames.size() * sizeof (Frame))
    {
        std::memcpy (frames.data(), bytes.getData(), bytes.getSize());
        return frames;
    }
    frames = takeFrames();
    // The result of the write is not checked: the frames just taken are returned either way.
    file.replaceWithData (frames.data(), frames.size() * sizeof (Frame));
    return frames;
}

Frame denseFrame()
{
    Frame frame;
    for (int i = 0; i < Utilities::gridSize; ++i)
    {
        // For example, i = 128 gives 2 pi x 14.5 x 0.25, which is 3.625 periods in.
        const float phase = juce::MathConstants<float>::twoPi * densePeriods * (float) i / (float) Utilities::gridSize;
        frame.values[(size_t) i] = denseAmplitude * std::sin (phase);
        frame.flags[(size_t) i] = (std::uint8_t) ((i / denseColourRun) % 2);
    }
    return frame;
}

// The view reads a SourceParams of its own that holds only this frame, so it draws exactly the
// given values whatever the processor is doing. The capture waits first for the view's first
// OpenGL frame and then for settleMs more. It takes the view's own screen bounds, border excluded,
// and the window is taken off the desktop again before returning.
juce::Image render (const Frame& frame, int scale)
{
    SourceParams source;
    source.publishFrame (frame.values, frame.flags);
    juce::Component window;
    window.setSize (viewWidth * scale + 2 * border, viewHeight * scale + 2 * border);
    WaveGLComponent view (source);
    window.addAndMakeVisible (view);
    view.setBounds (border, border, viewWidth * scale, viewHeight * scale);
    window.addToDesktop (0);
    window.setVisible (true);
    auto* messageManager = juce::MessageManager::getInstance();
    while (view.renderedFrameCount() == 0)
        messageManager->runDispatchLoopUntil (10);
    messageManager->runDispatchLoopUntil (settleMs);
    auto shot = XScreen::capture (view.getScreenBounds());
    view.shutdownOpenGL();
    window.removeFromDesktop();
    return shot;
}

int compare (const juce::File& a, const juce::File& b)
{
    const auto imageA = juce::ImageFileFormat::loadFrom (a), imageB = juce::ImageFileFormat::loadFrom (b);
    // An unreadable B has empty bounds, which differ from any valid A, so this one test covers
    // both files.
    if (! imageA.isValid() || imageA.getBounds() != imageB.getBounds())
    {
        std::cerr << "two readable pictures of one size expected" << std::endl;
        return 2;
    }
    double sum = 0.0, signedSum = 0.0;
    constexpr int slight = 1, clear = 3; // levels: the counts of values off by more than these
    int largest = 0, atX = 0, atY = 0, overSlight = 0, overClear = 0;
    for (int y = 0; y < imageA.getHeight(); ++y)
        for (int x = 0; x < imageA.getWidth(); ++x)
        {
            // Only red, green and blue are compared; alpha is ignored.
            const auto p = imageA.getPixelAt (x, y), q = imageB.getPixelAt (x, y);
            for (const int signedDifference :
                 { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue() })
            {
                const int d = std::abs (signedDifference);
                signedSum += signedDifference;
                sum += d;
                overSlight += d > slight ? 1 : 0;
                overClear += d > clear ? 1 : 0;
                // Strictly greater, so of several equal largest differences the first in row order
                // (top to bottom, then left to right) is reported.
                if (d > largest)
                {
                    largest = d;
                    atX = x;
                    atY = y;
                }
            }
        }
    // Three channel values per pixel: 441 x 248 gives 328104. The mean and both percentages are
    // taken over this count.
    const double values = 3.0 * imageA.getWidth() * imageA.getHeight();
    std::cout << "mean " << sum / values << " levels (A brighter by " << signedSum / values << "), largest " << largest
              << " at (" << atX << ", " << atY << ") of " << imageA.getWidth() << "x" << imageA.getHeight() << ": "
              << imageA.getPixelAt (atX, atY).toDisplayString (false) << " against "
              << imageB.getPixelAt (atX, atY).toDisplayString (false) << "; channel values off by more than " << slight
              << ": " << 100.0 * overSlight / values << " %, by more than " << clear << ": "
              << 100.0 * overClear / values << " %" << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // In compare mode the two paths are resolved against the working directory, and no X display
    // or JUCE initialisation is needed.
    if (argc == 4 && juce::String (argv[1]) == "compare")
    {
        const auto here = juce::File::getCurrentWorkingDirectory();
        return compare (here.getChildFile (argv[2]), here.getChildFile (argv[3]));
    }
    if (argc != 2)
    {
        std::cerr << "usage: quorvane_glow_picture OUT-DIR | compare A.png B.png" << std::endl;
        return 2;
    }
    // Checked before JUCE's GUI is initialised, so a missing display ends the program with a
    // message and exit code 2.
    if (! XScreen::internWindowManagerAtoms())
    {
        std::cerr << "no X display: run this program through scripts/in-xvfb.sh" << std::endl;
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    Constants::initialiseFonts();
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();
    auto frames = loadOrTakeFrames (folder.getChildFile ("frames.bin"));
    // The dense frame is appended after the loaded or taken ones and never stored, since it comes
    // out the same on every run.
    frames.push_back (denseFrame());
    // In the same order as frames: the two from loadOrTakeFrames, then the dense one.
    const char* names[] = { "default", "playing", "dense" };
    for (size_t f = 0; f < frames.size(); ++f)
        for (const int scale : { 1, 2 })
        {
            const auto file = folder.getChildFile (juce::String (names[f]) + "-x" + juce::String (scale) + ".png");
            // Deleted first because a FileOutputStream on an existing file writes at its end
            // rather than replacing it.
            file.deleteFile();
            juce::FileOutputStream out (file);
            // Each picture is rendered in a window and context of its own, so the scale 2 picture
            // shares no state with the scale 1 one.
            juce::PNGImageFormat().writeImageToStream (render (frames[f], scale), out);
            std::cout << file.getFullPathName() << std::endl;
        }
    return 0;
}
