#include "shared/MessageThreadHold.h"

void MessageThreadHold::hold()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (lock.has_value() || messageManager == nullptr || messageManager->isThisTheMessageThread())
        return;
    lock.emplace();
}
