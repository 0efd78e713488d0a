#include "shared/OpenFileBox.h"

#include "shared/BoxOwnerWindow.h"

namespace
{
// Room left between the box and the sides of the display's user area.
constexpr int displayMargin = 10;
} // namespace

void OpenFileBox::launch (juce::FileChooser& chooser, int flags, juce::Component* owner,
                          std::function<void (const juce::FileChooser&)> onFinished)
{
    chooser.launchAsync (flags, std::move (onFinished));

    // The framework's own box is the topmost modal component by now; the framework centres it on the screen, tied to no window.
    auto* box = dynamic_cast<juce::FileChooserDialogBox*> (
        juce::ModalComponentManager::getInstance()->getModalComponent (0));
    if (box == nullptr || owner == nullptr)
        return;

    auto* window = owner->getTopLevelComponent();
    box->centreWithDefaultSize (window);
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds()))
    {
        const auto area = display->userArea.reduced (displayMargin);
        box->setBounds (box->getBounds()
                            .withSizeKeepingCentre (juce::jmin (box->getWidth(), area.getWidth()),
                                                    juce::jmin (box->getHeight(), area.getHeight()))
                            .constrainedWithin (area));
    }
    BoxOwnerWindow::tie (*box, *window);
}
