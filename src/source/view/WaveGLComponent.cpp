#include "source/view/WaveGLComponent.h"

#include "params/SourceParams.h"
#include "shared/Constants.h"
#include "source/view/OpenGLSupport.h"
#include "source/view/WaveShaders.h"

#include "BinaryData.h"

#include <algorithm>
#include <cmath>

using namespace juce::gl;

namespace
{
// The context's pixel format: 8 bits per colour and alpha, 16 depth bits, no stencil, and
// 4 samples where the machine has them (OpenGLSupport asks for the same).
constexpr int colourBits = 8, alphaBits = 8, depthBits = 16, stencilBits = 0, multisamplingLevel = 4;
constexpr int pollHz = 60;
// Without a new frame for a second the view looks for one less often: an idle editor then
// costs few wake-ups, and the first frame of a note or an edit still comes within 50 ms.
constexpr int restingPollHz = 20;
constexpr int pollsBeforeResting = pollHz;
// Offset of a marker's label from its bar, and the label's box.
constexpr int labelGap = 3, labelTop = 2, labelWidth = 42, labelHeight = 12;
constexpr int maxGlowPasses = 128;
// The glow is kept in half floats: its faint tails would show 8-bit steps.
constexpr GLenum glowFormat = GL_RGBA16F;
// The blur's tails are cut where all they could add to the composite, through the glow's
// gain, stays below a quarter of an 8-bit level on each side of each axis.
constexpr double glowTailLevels = 0.25 / 255.0;
constexpr float noticeInset = 0.15f; // of the view's size: inside the bezel

// Full-screen quad as a triangle strip: position x, y and texture u, v per vertex.
constexpr float quadVertices[] = { -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f,
                                   -1.0f, 1.0f,  0.0f, 1.0f, 1.0f, 1.0f,  1.0f, 1.0f };
constexpr int quadStride = 4 * (int) sizeof (float);

void toFloats (juce::Colour colour, float* rgb)
{
    rgb[0] = colour.getFloatRed();
    rgb[1] = colour.getFloatGreen();
    rgb[2] = colour.getFloatBlue();
}

// Replaces a buffer's contents in place while its size stays, else re-specifies it.
void upload (unsigned buffer, const void* data, size_t bytes, size_t& uploadedBytes)
{
    glBindBuffer (GL_ARRAY_BUFFER, buffer);
    if (bytes == uploadedBytes)
    {
        glBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr) bytes, data);
    }
    else
    {
        glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) bytes, data, GL_DYNAMIC_DRAW);
        uploadedBytes = bytes;
    }
}

// A texture for the full-screen quad, left bound: bilinear reads, clamped at the edges (the
// quad's reads reach the edge).
unsigned createQuadTexture()
{
    unsigned texture = 0;
    glGenTextures (1, &texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

unsigned createGlowTexture (int width, int height)
{
    const auto texture = createQuadTexture();
    glTexImage2D (GL_TEXTURE_2D, 0, (GLint) glowFormat, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture (GL_TEXTURE_2D, 0);
    return texture;
}

int uniform (const juce::OpenGLShaderProgram& program, const char* name)
{
    return glGetUniformLocation (program.getProgramID(), name);
}

bool buildProgram (juce::OpenGLShaderProgram& program, const char* vertex, const char* fragment)
{
    if (! program.addVertexShader (vertex) || ! program.addFragmentShader (fragment))
        return false;
    // The quad vertex array's attributes are at fixed places.
    glBindAttribLocation (program.getProgramID(), WaveShaders::positionAttribute, "inPos");
    glBindAttribLocation (program.getProgramID(), WaveShaders::textureAttribute, "inUV");
    return program.link();
}
} // namespace

const juce::String WaveGLComponent::noOpenGLNotice ("No OpenGL 3.2 on this display: the wave view is off");

WaveGLComponent::WaveGLComponent (SourceParams& source)
    : offersOpenGL (OpenGLSupport::offersCoreProfile32),
      displayedSource (source)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setOpaque (false);

    // Taken once: later scale changes do not reach the view.
    toFloats (Constants::WAVE_A_COLOR, colourAFloats);
    toFloats (Constants::WAVE_B_COLOR, colourBFloats);
    lineThickness = Constants::WAVE_THICKNESS;
    markerThickness = Constants::POTENTIAL_THICKNESS;

    openGLContext = std::make_unique<juce::OpenGLContext>();
    openGLContext->setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    // The overlay is laid over the picture from its own texture (OverlayHandOff).
    openGLContext->setComponentPaintingEnabled (false);
    juce::OpenGLPixelFormat format (colourBits, alphaBits, depthBits, stencilBits);
    format.multisamplingLevel = multisamplingLevel;
    openGLContext->setPixelFormat (format);
    openGLContext->setMultisamplingEnabled (true);
    openGLContext->setRenderer (this);
    openGLContext->setContinuousRepainting (false);

    frameValuesCopy.resize (Utilities::gridSize);
    frameFlagsCopy.resize (Utilities::gridSize);
    // Not through the framework's image cache, whose timer outlives the editor (see Main).
    ringImage = juce::ImageFileFormat::loadFrom (BinaryData::lcdRing_png, BinaryData::lcdRing_pngSize);
    startTimerHz (pollHz);
}

WaveGLComponent::~WaveGLComponent()
{
    shutdownOpenGL();
}

//==============================================================================
void WaveGLComponent::setSourceParams (SourceParams& source)
{
    JUCE_ASSERT_MESSAGE_THREAD
    displayedSource = DisplayedSource (source);
    lastFrameCounter = -1;
    handOff.clear();
    requestFrame();
}

void WaveGLComponent::renderImage()
{
    requestFrame();
}

void WaveGLComponent::place (juce::Rectangle<int> boundsInParent, SourceParams& source)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! displayedSource.isShowing (source))
        setSourceParams (source);
    setBounds (boundsInParent);
    toFront (false);
    renderImage();
}

void WaveGLComponent::shutdownOpenGL()
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopTimer();
    if (openGLContext != nullptr)
    {
        openGLContext->detach();
        attached = false;
        openGLContext.reset();
    }
}

void WaveGLComponent::setData (const float* values, const std::uint8_t* phaseFlags, int count)
{
    handOff.post (values, phaseFlags, count);
}

void WaveGLComponent::timerCallback()
{
    // The render thread may have found a new size for its target (a resize, another display).
    refreshOverlay();

    const int counter = displayedSource.frameCount();
    // Not recorded before the first frame exists, so that it is taken as soon as it does.
    if (counter == lastFrameCounter
        || ! displayedSource.copyNewestFrame (frameValuesCopy.data(), frameFlagsCopy.data()))
    {
        if (++pollsWithoutFrame == pollsBeforeResting)
            startTimerHz (restingPollHz);
        return;
    }
    if (pollsWithoutFrame >= pollsBeforeResting)
        startTimerHz (pollHz);
    pollsWithoutFrame = 0;

    lastFrameCounter = counter;
    setData (frameValuesCopy.data(), frameFlagsCopy.data(), Utilities::gridSize);

    // The overlay is painted again only when its markers moved.
    if (const auto layout = displayedSource.markerLayout(); ! (layout == paintedMarkers))
    {
        paintedMarkers = layout;
        overlayStale = true;
    }
    refreshOverlay();
    if (attached)
        openGLContext->triggerRepaint();
}

void WaveGLComponent::requestFrame()
{
    overlayStale = true;
    refreshOverlay();
    // With a context the window paints nothing here (see paint).
    if (attached)
        openGLContext->triggerRepaint();
    else
        repaint();
}

void WaveGLComponent::resized()
{
    overlayStale = true;
}

void WaveGLComponent::refreshOverlay()
{
    if (! attached || getWidth() < 1 || getHeight() < 1)
        return;
    const auto size = overlayHandOff.wantedSize ({ getWidth(), getHeight() });
    if (! overlayStale && size == overlaySize)
        return;

    juce::Image picture (juce::Image::ARGB, size.x, size.y, true);
    {
        juce::Graphics g (picture);
        g.addTransform (juce::AffineTransform::scale ((float) size.x / (float) getWidth(),
                                                      (float) size.y / (float) getHeight()));
        paintOverlay (g);
    }
    overlayHandOff.post (std::move (picture));
    overlaySize = size;
    overlayStale = false;
    openGLContext->triggerRepaint();
}

//==============================================================================
void WaveGLComponent::parentHierarchyChanged()
{
    if (getPeer() != nullptr)
        attachIfPossible();
    else if (attached)
        detachContext();
}

void WaveGLComponent::visibilityChanged()
{
    if (isVisible())
        attachIfPossible();
    else if (attached)
        detachContext();
}

void WaveGLComponent::attachIfPossible()
{
    if (openGLContext == nullptr || attached || getPeer() == nullptr)
        return;

    if (! openGLAsked)
    {
        openGLAsked = true;
        if (offersOpenGL == nullptr || ! offersOpenGL())
            openGLUnusable = true;
    }
    if (openGLUnusable)
    {
        repaint();
        return;
    }

    openGLContext->attachTo (*this);
    attached = true;
    requestFrame();
}

void WaveGLComponent::detachContext()
{
    openGLContext->detach();
    attached = false;
}

//==============================================================================
// With the context attached nothing is painted here: the OpenGL picture covers the view and
// the overlay is laid over it from its texture.
void WaveGLComponent::paint (juce::Graphics& g)
{
    if (attached && ! openGLUnusable)
        return;

    if (openGLUnusable)
    {
        g.fillAll (Constants::BG_COLOR);
        g.setColour (Constants::LABEL_COLOR);
        g.setFont (Constants::POTENTIAL_FONT);
        const auto inset = getLocalBounds().reduced (juce::roundToInt ((float) getWidth() * noticeInset),
                                                     juce::roundToInt ((float) getHeight() * noticeInset));
        g.drawFittedText (noOpenGLNotice, inset, juce::Justification::centred, 2);
    }

    paintOverlay (g);
}

void WaveGLComponent::paintOverlay (juce::Graphics& g)
{
    paintPotentials (g);

    if (ringImage.isValid())
        g.drawImage (ringImage, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}

void WaveGLComponent::paintPotentials (juce::Graphics& g)
{
    const auto potentials = displayedSource.potentials();
    if (potentials.list == nullptr || potentials.count <= 0 || getWidth() <= 0 || getHeight() <= 0)
        return;

    g.setColour (Constants::POTENTIAL_COLOR.withAlpha (1.0f));
    g.setFont (Constants::POTENTIAL_FONT);
    const auto width = (float) getWidth();
    for (int j = 0; j < potentials.count; ++j)
    {
        const float u = (float) potentials.list->positions[(size_t) j] / (float) Utilities::gridSize;
        const float x = width * DisplayPositionMapping::waveToScreen (u, potentials.amounts);
        g.fillRect (juce::Rectangle<float> (x - markerThickness / 2.0f, 0.0f, markerThickness, (float) getHeight()));
        const int labelX = (int) std::lround (x + markerThickness / 2.0f + (float) labelGap);
        g.drawText (Constants::PotentialSymbols[potentials.list->types[(size_t) j]],
                    juce::Rectangle<int> (labelX, labelTop, labelWidth, labelHeight), juce::Justification::topLeft,
                    false);
    }
}

//==============================================================================
void WaveGLComponent::newOpenGLContextCreated()
{
    prepareContext();

    // The framework's render thread (one for every context in the process) makes a new
    // context current and, when its first frame then gives way to the message thread (a
    // context being removed, the message lock refused), leaves it current there. If that
    // context is then torn down, the message thread makes it current a second time and the
    // driver only defers destroying it: the next context the render thread makes current
    // (another editor's) destroys it there, after its window has gone, and crashes inside
    // the driver. Every frame makes its context current itself, so none stays current here.
    juce::OpenGLContext::deactivateCurrentContext();
}

void WaveGLComponent::prepareContext()
{
    if (! buildLineProgram())
    {
        // A context that cannot run the view's shaders: say so instead of a black view. The
        // notice is painted by the window, once the context is gone.
        lineProgram.reset();
        openGLUnusable = true;
        juce::MessageManager::callAsync ([view = juce::Component::SafePointer<WaveGLComponent> (this)] {
            if (view == nullptr)
                return;
            if (view->attached)
                view->detachContext();
            view->repaint();
        });
        return;
    }

    createBuffers();
    ensureQuad();

    lineProgram->use();
    glUniform3fv (uColA, 1, colourAFloats);
    glUniform3fv (uColB, 1, colourBFloats);
    glUniform1f (uThickness, lineThickness);
    glUniform1f (uAAWidthPx, 0.0f);

    // The frame shown before the context was lost is drawn again.
    handOff.repost (currentValues, currentFlags);
    openGLContext->triggerRepaint();
}

bool WaveGLComponent::buildLineProgram()
{
    lineProgram = std::make_unique<juce::OpenGLShaderProgram> (*openGLContext);
    if (! lineProgram->addVertexShader (WaveShaders::lineVertex)
        || ! lineProgram->addFragmentShader (WaveShaders::lineFragment) || ! lineProgram->link())
        return false;

    const auto& program = *lineProgram;
    uCount = uniform (program, "uCount");
    uColA = uniform (program, "uColA");
    uColB = uniform (program, "uColB");
    uThickness = uniform (program, "uThickness");
    uAAWidthPx = uniform (program, "uAAWidthPx");
    uViewportH = uniform (program, "uViewportH");
    uViewportW = uniform (program, "uViewportW");
    inY = glGetAttribLocation (program.getProgramID(), "inY");
    inFlagN = glGetAttribLocation (program.getProgramID(), "inFlagN");
    inSlope = glGetAttribLocation (program.getProgramID(), "inSlope");
    return true;
}

void WaveGLComponent::createBuffers()
{
    for (auto* buffer : { &valueBuffer, &flagBuffer, &slopeBuffer })
    {
        glGenBuffers (1, buffer);
        glBindBuffer (GL_ARRAY_BUFFER, *buffer);
        glBufferData (GL_ARRAY_BUFFER, 0, nullptr, GL_DYNAMIC_DRAW);
    }
    glGenVertexArrays (1, &lineVertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void WaveGLComponent::ensureQuad()
{
    if (quadVertexArray != 0)
        return;

    glGenVertexArrays (1, &quadVertexArray);
    glBindVertexArray (quadVertexArray);
    glGenBuffers (1, &quadBuffer);
    glBindBuffer (GL_ARRAY_BUFFER, quadBuffer);
    glBufferData (GL_ARRAY_BUFFER, sizeof (quadVertices), quadVertices, GL_STATIC_DRAW);

    compositeProgram = std::make_unique<juce::OpenGLShaderProgram> (*openGLContext);
    // Without it the line is drawn without its glow rather than with garbage.
    glowProgramsReady = buildProgram (*compositeProgram, WaveShaders::fullscreenVertex, WaveShaders::compositeFragment);
    compositeTex = uniform (*compositeProgram, "uTex");
    uUVScale = uniform (*compositeProgram, "uUVScale");
    uGlowAlpha = uniform (*compositeProgram, "uGlowAlpha");
    uMaxGlow = uniform (*compositeProgram, "uMaxGlow");

    glEnableVertexAttribArray (WaveShaders::positionAttribute);
    glVertexAttribPointer (WaveShaders::positionAttribute, 2, GL_FLOAT, GL_FALSE, quadStride, nullptr);
    glEnableVertexAttribArray (WaveShaders::textureAttribute);
    glVertexAttribPointer (WaveShaders::textureAttribute, 2, GL_FLOAT, GL_FALSE, quadStride,
                           reinterpret_cast<const void*> (2 * sizeof (float)));
    glBindVertexArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

bool WaveGLComponent::ensureGlowTexture (int width, int height)
{
    if (glowTexture != 0 && width == glowImage.width() && height == glowImage.height())
        return false;

    releaseGlowTexture();
    glowImage.setSize (width, height, glowPassCount(), glowTailLevels / glowAlpha);
    glowTexture = createGlowTexture (glowImage.reducedWidth(), glowImage.reducedHeight());
    return true;
}

void WaveGLComponent::releaseGlowTexture()
{
    if (glowTexture != 0)
        glDeleteTextures (1, &glowTexture);
    glowTexture = 0;
}

void WaveGLComponent::releaseGLObjects()
{
    for (auto* buffer : { &valueBuffer, &flagBuffer, &slopeBuffer, &quadBuffer })
        if (*buffer != 0)
            glDeleteBuffers (1, buffer);
    for (auto* vertexArray : { &lineVertexArray, &quadVertexArray })
        if (*vertexArray != 0)
            glDeleteVertexArrays (1, vertexArray);
    valueBuffer = flagBuffer = slopeBuffer = quadBuffer = 0;
    lineVertexArray = quadVertexArray = 0;
}

//==============================================================================
void WaveGLComponent::renderOpenGL()
{
    double scale = openGLContext->getRenderingScale();
    if (! (scale > 0.0))
        scale = 1.0;
    const int width = juce::roundToInt (getWidth() * scale);
    const int height = juce::roundToInt (getHeight() * scale);
    if (width < 1 || height < 1)
        return;

    overlayHandOff.setDrawnSize (width, height);
    drawWave (width, height);
    drawOverlay();
}

void WaveGLComponent::drawWave (int width, int height)
{
    glEnable (GL_MULTISAMPLE);
    glDisable (GL_SCISSOR_TEST);
    glDisable (GL_STENCIL_TEST);

    const auto target = openGLContext->getFrameBufferID();
    glBindFramebuffer (GL_FRAMEBUFFER, target);
    glViewport (0, 0, width, height);

    // A multisampled target smooths the line itself; a single-sampled one gets a soft edge
    // from the shader, half a pixel further out.
    GLint samples = 0;
    glGetIntegerv (GL_SAMPLES, &samples);
    const bool shaderAntiAliasing = samples <= 1;
    const float aaWidth = shaderAntiAliasing ? 1.0f : 0.0f;
    const float thickness = lineThickness + (shaderAntiAliasing ? 0.5f : 0.0f);

    if (handOff.tryTake (currentValues, currentFlags))
    {
        syncBuffersToCurrentData();
        glowStale = true;
    }
    renderedFrames.fetch_add (1);

    if (lineProgram == nullptr || valueBuffer == 0 || flagBuffer == 0 || slopeBuffer == 0 || uploadedValueBytes == 0
        || uploadedFlagBytes == 0 || vertexCount <= 3)
    {
        clearToBlack (width, height);
        return;
    }

    ensureQuad();
    const bool glow = glowProgramsReady && glowAlpha > 1e-4f && glowPasses > 0.5f;
    if (glow)
    {
        // The glow is computed here rather than drawn: on a software rasteriser every batch
        // that reads what the one before drew waits for all of its threads.
        if (ensureGlowTexture (width, height) || glowStale)
        {
            glowImage.render (currentValues.data(), currentFlags.data(), sampleCount, thickness, aaWidth,
                              colourAFloats, colourBFloats);
            glBindTexture (GL_TEXTURE_2D, glowTexture);
            glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, glowImage.reducedWidth(), glowImage.reducedHeight(), GL_RGBA,
                             GL_FLOAT, glowImage.pixels());
            glBindTexture (GL_TEXTURE_2D, 0);
            glowStale = false;
        }

        glViewport (0, 0, width, height);
        glDisable (GL_DEPTH_TEST);
        glDisable (GL_CULL_FACE);
        glBindFramebuffer (GL_FRAMEBUFFER, target);
        glDisable (GL_SCISSOR_TEST);
        glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
        glClear (GL_COLOR_BUFFER_BIT);
        glEnable (GL_BLEND);
        glBlendFunc (GL_ONE, GL_ONE);
        const int reduction = glowImage.reduction();
        drawFullscreen (glowTexture, glowAlpha, (float) width / (float) (glowImage.reducedWidth() * reduction),
                        (float) height / (float) (glowImage.reducedHeight() * reduction));
        glDisable (GL_BLEND);
    }
    else
    {
        clearToBlack (width, height);
    }

    // The crisp line on top.
    glBindFramebuffer (GL_FRAMEBUFFER, target);
    glViewport (0, 0, width, height);
    drawLine (width, height, thickness, aaWidth);
}

bool WaveGLComponent::drawLine (int width, int height, float thickness, float aaWidth)
{
    glDisable (GL_DEPTH_TEST);
    glDisable (GL_CULL_FACE);
    const bool blend = aaWidth > 0.0f;
    if (blend)
    {
        glEnable (GL_BLEND);
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    else
    {
        glDisable (GL_BLEND);
    }

    lineProgram->use();
    glUniform3fv (uColA, 1, colourAFloats);
    glUniform3fv (uColB, 1, colourBFloats);
    glUniform1i (uCount, sampleCount);
    glUniform1f (uAAWidthPx, aaWidth);
    glUniform1f (uThickness, thickness);
    glUniform1f (uViewportW, (float) width);
    glUniform1f (uViewportH, (float) height);

    glBindVertexArray (lineVertexArray);
    if (inY < 0 || inFlagN < 0)
    {
        glBindVertexArray (0);
        return false;
    }
    glBindBuffer (GL_ARRAY_BUFFER, valueBuffer);
    glEnableVertexAttribArray ((GLuint) inY);
    glVertexAttribPointer ((GLuint) inY, 1, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (float), nullptr);
    glBindBuffer (GL_ARRAY_BUFFER, flagBuffer);
    glEnableVertexAttribArray ((GLuint) inFlagN);
    glVertexAttribPointer ((GLuint) inFlagN, 1, GL_UNSIGNED_BYTE, GL_FALSE, 1, nullptr);
    if (inSlope >= 0)
    {
        glBindBuffer (GL_ARRAY_BUFFER, slopeBuffer);
        glEnableVertexAttribArray ((GLuint) inSlope);
        glVertexAttribPointer ((GLuint) inSlope, 1, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (float), nullptr);
    }
    glBindBuffer (GL_ARRAY_BUFFER, 0);

    glDrawArrays (GL_TRIANGLE_STRIP, 0, vertexCount);
    glBindVertexArray (0);
    if (blend)
        glDisable (GL_BLEND);
    return true;
}

void WaveGLComponent::drawOverlay()
{
    if (overlayHandOff.tryTake (overlayPicture))
        overlayUploaded = false;
    if (! overlayPicture.isValid())
        return;

    ensureQuad();
    if (overlayProgram == nullptr)
    {
        overlayProgram = std::make_unique<juce::OpenGLShaderProgram> (*openGLContext);
        overlayProgramReady = buildProgram (*overlayProgram, WaveShaders::fullscreenVertex, WaveShaders::overlayFragment);
        overlayTex = uniform (*overlayProgram, "uTex");
    }
    if (! overlayProgramReady)
        return; // the picture is still drawn, without markers and bezel

    if (! overlayUploaded)
    {
        if (overlayTexture == 0)
            overlayTexture = createQuadTexture();
        glBindTexture (GL_TEXTURE_2D, overlayTexture);
        // The image's pixels lie in memory as blue, green, red, alpha.
        const juce::Image::BitmapData pixels (overlayPicture, juce::Image::BitmapData::readOnly);
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei (GL_UNPACK_ROW_LENGTH, pixels.lineStride / pixels.pixelStride);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                      pixels.data);
        glPixelStorei (GL_UNPACK_ROW_LENGTH, 0);
        glBindTexture (GL_TEXTURE_2D, 0);
        overlayUploaded = true;
    }

    glDisable (GL_DEPTH_TEST);
    glEnable (GL_BLEND);
    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    overlayProgram->use();
    glUniform1i (overlayTex, 0);
    drawQuad (overlayTexture);
    glDisable (GL_BLEND);
}

void WaveGLComponent::releaseOverlay()
{
    if (overlayTexture != 0)
        glDeleteTextures (1, &overlayTexture);
    overlayTexture = 0;
    overlayUploaded = false;
    overlayProgram.reset();
    overlayProgramReady = false;
}

void WaveGLComponent::drawFullscreen (unsigned texture, float alpha, float uScale, float vScale)
{
    compositeProgram->use();
    glUniform1i (compositeTex, 0);
    glUniform2f (uUVScale, uScale, vScale);
    glUniform1f (uGlowAlpha, alpha);
    glUniform1f (uMaxGlow, maxGlow);
    drawQuad (texture);
}

int WaveGLComponent::glowPassCount() const noexcept
{
    return std::clamp ((int) std::lround (glowPasses), 1, maxGlowPasses);
}

void WaveGLComponent::drawQuad (unsigned texture)
{
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, texture);
    glBindVertexArray (quadVertexArray);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray (0);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void WaveGLComponent::clearToBlack (int width, int height)
{
    glViewport (0, 0, width, height);
    glDisable (GL_DEPTH_TEST);
    glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);
}

void WaveGLComponent::syncBuffersToCurrentData()
{
    vertices.build (currentValues, currentFlags);
    sampleCount = (int) std::min (currentValues.size(), currentFlags.size());
    vertexCount = vertices.vertexCount();
    if (valueBuffer == 0 || flagBuffer == 0 || slopeBuffer == 0)
        return; // no usable context: the frame waits in currentValues for the next one

    upload (valueBuffer, vertices.values.data(), vertices.values.size() * sizeof (float), uploadedValueBytes);
    upload (flagBuffer, vertices.flags.data(), vertices.flags.size(), uploadedFlagBytes);
    glBindBuffer (GL_ARRAY_BUFFER, slopeBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (vertices.slopes.size() * sizeof (float)), vertices.slopes.data(),
                  GL_DYNAMIC_DRAW);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void WaveGLComponent::openGLContextClosing()
{
    releaseGLObjects();
    lineProgram.reset();
    sampleCount = vertexCount = 0;
    uploadedValueBytes = uploadedFlagBytes = 0;
    releaseGlowTexture();
    glowStale = true;
    compositeProgram.reset();
    glowProgramsReady = false;
    releaseOverlay();
}
