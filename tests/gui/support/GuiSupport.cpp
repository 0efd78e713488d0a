/*
 * Test helpers around the framework's message loop: waiting for a condition, pumping for a fixed
 * time, putting a component on the desktop as a window, comparing colours, saving pictures and
 * naming a component's class. Each wait runs the loop on the calling thread in 5 ms steps and
 * checks its condition between them.
 */
#include "support/GuiSupport.h"

#include "HangLimit.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    auto* messageManager = juce::MessageManager::getInstance();
    // The deadline is never shorter than the hang limit: the default timeout of 0 gives exactly
    // the hang limit.
    const auto giveUpAt = juce::Time::getMillisecondCounter()
                          + (juce::uint32) std::max (timeoutMs, (int) hangLimit.count());
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            return condition();
        messageManager->runDispatchLoopUntil (5);
    }
    return true;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// content is a SafePointer, so the destructor and waitUntilShowing do nothing with a component
// already deleted.
TestWindow::TestWindow (juce::Component& windowContent, juce::Point<int> topLeft) : content (&windowContent)
{
    windowContent.setTopLeftPosition (topLeft);
    windowContent.addToDesktop (0);
    windowContent.setVisible (true);
}

TestWindow::~TestWindow()
{
    if (content != nullptr)
        content->removeFromDesktop();
}

bool TestWindow::waitUntilShowing()
{
    const bool showing = waitUntil (
        [this] { return content != nullptr && content->isShowing() && content->getPeer() != nullptr; });
    // Painting at once means a snapshot taken right after the wait sees drawn pixels rather than
    // an empty window.
    if (showing)
        content->getPeer()->performAnyPendingRepaintsNow();
    return showing;
}

bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    // Alpha is not compared. At the default tolerance 12, (200, 10, 10) and (210, 0, 10) are near:
    // the channels differ by 10, 10 and 0.
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
           && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
           && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}

void saveForInspection (const juce::Image& image, const juce::String& name)
{
    if (! image.isValid())
        return;
    const auto* folder = std::getenv ("QUORVANE_GUI_ARTIFACTS");
    const auto dir = folder != nullptr ? juce::File (folder) : juce::File::getCurrentWorkingDirectory();
    // A test that removed its working folder has no "beside the run": the framework then
    // names the root, which is nobody's place for a picture.
    if (folder == nullptr && ! dir.isDirectory())
        return;
    dir.createDirectory();
    const auto file = dir.getChildFile (name + ".png");
    // FileOutputStream writes after the end of an existing file, so the old picture is removed
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::String classNameOf (const juce::Component& component)
{
    const char* mangled = typeid (component).name();
    int status = 0;
    // The demangled name is allocated with malloc and freed with std::free; when demangling fails
    // status is non-zero and the raw mangled name is returned.
    const std::unique_ptr<char, void (*) (void*)> name (abi::__cxa_demangle (mangled, nullptr, nullptr, &status),
                                                        std::free);
    return juce::String (status == 0 ? name.get() : mangled);
}
