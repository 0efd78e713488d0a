/*
 * Finds a selector's pop-up list among the desktop's windows by its name "menu", waits for one to
 * open or close, and chooses a row as a person does. choose clicks the box through its window,
 * waits for the list, moves over the row, clicks it, and counts the choice as made only once the
 * list has closed.
 */
#include "support/PopupList.h"

#include "support/GuiSupport.h"
#include "support/PeerInput.h"

#include <algorithm>

namespace PopupList
{
juce::Component* open()
{
    auto& desktop = juce::Desktop::getInstance();
    // Searches from the last desktop component down, so when several showing lists exist the
    // latest-added one is returned.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isShowing())
            return c;
    return nullptr;
}

juce::Component* waitFor (bool shouldBeOpen)
{
    waitUntil ([shouldBeOpen] { return (open() != nullptr) == shouldBeOpen; }, 5000);
    // Asks again instead of trusting the wait, so a timed-out wait for opening still returns null.
    return open();
}

juce::Array<juce::Component*> rows (juce::Component& list)
{
    juce::Array<juce::Component*> found;
    for (auto* child : list.getChildren())
        if (child->isVisible() && child->getHeight() > 0)
            found.add (child);
    std::sort (found.begin(), found.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    return found;
}

bool choose (juce::ComboBox& box, int index)
{
    PeerInput (box).click (box);
    auto* list = waitFor (true);
    if (list == nullptr)
        return false;
    // Gives the list time past its first quarter second, during which it takes no choice.
    pumpMessages (300);
    const auto found = rows (*list);
    if (! juce::isPositiveAndBelow (index, found.size()))
        return false;
    PeerInput inList (*list);
    inList.moveTo (*found[index]);
    pumpMessages (60);
    inList.click (*found[index]);
    // True only when the list is gone after the click.
    return waitFor (false) == nullptr;
}
} // namespace PopupList
