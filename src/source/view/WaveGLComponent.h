#pragma once

#include "shared/ClockedTimer.h"
#include "source/view/DisplayedSource.h"
#include "source/view/FrameHandOff.h"
#include "source/view/GlowImage.h"
#include "source/view/LineVertices.h"
#include "source/view/OverlayHandOff.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class SourceParams;

// The wave view: the displayed source's newest display frame as a glowing line on black,
// drawn with OpenGL 3.2 on the context's render thread, and the source's potential markers
// and the bezel over it (painted on the message thread when they change, and laid over
// each frame from a texture). The glow is computed on the render thread at reduced size
// when a frame arrives (GlowImage) and enlarged under the crisp line in one batch of
// drawing. It polls the source's frame counter at 60 Hz and draws only when a frame
// arrived, its size changed or it was asked to: an idle view costs nothing on the render
// thread.
//
// Without an OpenGL 3.2 core context the view attaches no context and paints a notice
// instead, so that the editor still opens.
class WaveGLComponent : public juce::Component, public juce::OpenGLRenderer, private ClockedTimer
{
public:
    explicit WaveGLComponent (SourceParams& source);
    ~WaveGLComponent() override;

    // Shows another source from its next frame on; black until that frame arrives.
    void setSourceParams (SourceParams& source);

    // Asks for a new OpenGL frame and a repaint of the markers (after a potential edit).
    void renderImage();

    // What the owning panel calls to lay the view over the shown source's display area:
    // the bounds in the parent's coordinates and the source to show (switched only when it
    // is another one); brings the view to the front and asks for a render.
    void place (juce::Rectangle<int> boundsInParent, SourceParams& source);

    // Stops polling and deletes the context. The owner calls it before destroying its
    // children; the destructor does it too.
    void shutdownOpenGL();

    // Hands a frame to the render thread; the view's own timer calls it. Message thread.
    void setData (const float* values, const std::uint8_t* phaseFlags, int count);

    // Whether the machine offers an OpenGL 3.2 core context; asked once, the first time the
    // view could attach. Tests replace it to take the path of a machine without one.
    bool (*offersOpenGL)() = nullptr;

    // False once the view found no usable OpenGL (no 3.2 context, or its shaders failed).
    bool isOpenGLUsable() const noexcept { return ! openGLUnusable; }
    bool isAttached() const noexcept { return attached; }

    // Counts rendered OpenGL frames, for tests and measurements.
    int renderedFrameCount() const noexcept { return renderedFrames.load(); }

    // The notice painted where the picture would be.
    static const juce::String noOpenGLNotice;

private:
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    void attachIfPossible();
    void detachContext();
    void requestFrame();
    void paintOverlay (juce::Graphics& g);
    void paintPotentials (juce::Graphics& g);
    // Paints the overlay picture again when it is stale or the target's size changed.
    void refreshOverlay();

    // Render thread.
    void prepareContext(); // programs, buffers and the frame shown before, on a new context
    bool buildLineProgram();
    void createBuffers();
    void releaseGLObjects();
    void ensureQuad();
    void releaseGlowTexture();
    bool ensureGlowTexture (int width, int height); // true when it was made anew
    void drawFullscreen (unsigned texture, float alpha, float uScale, float vScale);
    int glowPassCount() const noexcept;
    void drawQuad (unsigned texture); // the full-screen quad with the texture on unit 0
    void drawWave (int width, int height);
    void drawOverlay();
    void releaseOverlay();
    bool drawLine (int width, int height, float thickness, float aaWidth);
    void syncBuffersToCurrentData();
    void clearToBlack (int width, int height);

    bool attached = false;
    std::unique_ptr<juce::OpenGLContext> openGLContext;

    // Line program and its handles; a handle below 0 is missing.
    std::unique_ptr<juce::OpenGLShaderProgram> lineProgram;
    int uCount = -1, uColA = -1, uColB = -1, uThickness = -1, uViewportH = -1, uViewportW = -1, uAAWidthPx = -1;
    int inY = -1, inFlagN = -1, inSlope = -1;
    unsigned valueBuffer = 0, flagBuffer = 0, slopeBuffer = 0;

    // The frame drawn and its vertices (render thread).
    std::vector<float> currentValues;
    std::vector<std::uint8_t> currentFlags;
    LineVertices vertices;
    int sampleCount = 0;
    int vertexCount = 0;
    FrameHandOff handOff;

    // Line colours (red, green, blue 0..1) and widths, fixed when the view is built.
    float colourAFloats[3] {}, colourBFloats[3] {};
    float lineThickness = 0.0f; // half width of the line in framebuffer pixels
    float markerThickness = 0.0f;
    size_t uploadedValueBytes = 0, uploadedFlagBytes = 0;

    DisplayedSource displayedSource;
    int lastFrameCounter = 0;
    int pollsWithoutFrame = 0; // the timer rests once this reaches a second's worth
    DisplayedSource::MarkerLayout paintedMarkers;
    std::vector<float> frameValuesCopy;
    std::vector<std::uint8_t> frameFlagsCopy;
    juce::Image ringImage;

    // The overlay: painted here (message thread) when stale, kept and drawn there.
    OverlayHandOff overlayHandOff;
    bool overlayStale = true;
    juce::Point<int> overlaySize;
    juce::Image overlayPicture; // render thread
    bool overlayUploaded = false;
    unsigned overlayTexture = 0;
    std::unique_ptr<juce::OpenGLShaderProgram> overlayProgram;
    bool overlayProgramReady = false;
    int overlayTex = -1;

    // Glow: computed at reduced size on this thread when a frame arrives or the size changes
    // (glowImage), uploaded into a small texture and enlarged by the composite program over
    // the full-screen quad: with the crisp line, one batch of drawing a frame.
    GlowImage glowImage;
    bool glowStale = true;
    unsigned glowTexture = 0;
    std::unique_ptr<juce::OpenGLShaderProgram> compositeProgram;
    int compositeTex = -1, uUVScale = -1, uGlowAlpha = -1, uMaxGlow = -1;
    bool glowProgramsReady = false;
    unsigned quadBuffer = 0, quadVertexArray = 0, lineVertexArray = 0;
    float glowPasses = 15.0f; // the glow spreads as far as this many Kawase passes would
    float glowAlpha = 3.0f;
    float maxGlow = 0.25f;

    std::atomic<bool> openGLUnusable { false };
    bool openGLAsked = false;
    std::atomic<int> renderedFrames { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveGLComponent)
};
