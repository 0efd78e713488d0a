#include "shared/OpenFileBox.h"

#include "shared/BoxPlacement.h"

namespace
{
// Keeps the framework's box, which the program does not own, over the owner's window for as
// long as the box lives (BoxPlacement), and goes with it.
class FileBoxPlacement : private juce::ComponentListener
{
public:
    FileBoxPlacement (juce::FileChooserDialogBox& fileBox, juce::Component& window)
        : box (fileBox),
          placement (fileBox, window, [this, &window] { layOut (window); })
    {
        box.addComponentListener (this);
        layOut (window);
    }

private:
    // The framework's own size, as far as the display allows it.
    void layOut (juce::Component& window)
    {
        box.centreWithDefaultSize (&window);
        placement.place (box.getWidth(), box.getHeight());
    }

    void componentBeingDeleted (juce::Component&) override
    {
        box.removeComponentListener (this);
        delete this;
    }

    juce::FileChooserDialogBox& box;
    BoxPlacement placement;
};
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

    // Deletes itself with the box.
    new FileBoxPlacement (*box, *owner->getTopLevelComponent());
}
