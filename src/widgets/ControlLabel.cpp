/*
 * Keeps a static registry of every live caption: the constructor adds it and the destructor
 * removes it, both on the message thread, so that refreshSharedFontsUnder can walk the list and
 * give each set-up caption under a root its remembered shared font again. setup stores a pointer
 * to the font it is given and sets the border to zero, which the size getters still add in.
 */
#include "widgets/ControlLabel.h"

juce::Array<ControlLabel*> ControlLabel::s_all;

ControlLabel::ControlLabel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    s_all.add (this);
}

ControlLabel::~ControlLabel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    s_all.removeFirstMatchingValue (this);
}

void ControlLabel::setup (const juce::String& text, const juce::Font& sharedFontToUse, juce::Colour colour,
                          juce::Justification textJustification)
{
    setJustificationType (textJustification);
    sharedFont = &sharedFontToUse;
    setFont (sharedFontToUse);
    setColour (juce::Label::textColourId, colour);
    setText (text, juce::dontSendNotification);
    setInterceptsMouseClicks (false, false);
    setBorderSize (juce::BorderSize<int> (0));
}

int ControlLabel::getTrueWidth() const
{
    const auto edges = getBorderSize();
    return getFont().getStringWidth (getText()) + edges.getLeftAndRight();
}

int ControlLabel::getTrueHeight() const
{
    const auto edges = getBorderSize();
    return juce::roundToInt (getFont().getHeight()) + edges.getTopAndBottom();
}

void ControlLabel::refreshSharedFontsUnder (const juce::Component& root)
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (auto* label : s_all)
        if (label != nullptr && label->sharedFont != nullptr && root.isParentOf (label))
            label->setFont (*label->sharedFont);
}
