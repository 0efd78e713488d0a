/*
 * Builds the buttons of a radio, tracks which one is on and binds them to a host parameter.
 * setupCommon rebuilds the buttons and has the derived layoutButtons place them. linkAndAttach
 * creates an Attachment that takes over each button's click handler to write the parameter, and
 * that moves the selection back on the message thread when the parameter changes. writeIndex turns
 * clicks into values and paramToIndex_ turns values into buttons, both clamped through
 * choiceOrStepCount.
 */
#include "widgets/ControlRadioBase.h"

#include "shared/Constants.h"

#include <cmath>

namespace
{
// The colour the embedded icons are drawn in; radios swap it for their own colours.
const juce::Colour iconPlaceholderColour { 0xff00e5ff };

// The largest index a parameter can show: its last choice, or its range's steps.
int choiceOrStepCount (const juce::RangedAudioParameter& p, bool halvesAwayFromZero)
{
    // A choice parameter with three choices gives 2. A range of 0 to 10 with interval 2.5 gives 4.
    // A range with no interval gives 0, so only the first button can be shown or written.
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&p))
        return juce::jmax (0, choice->choices.size() - 1);

    const auto& range = p.getNormalisableRange();
    if (range.interval <= 0.0f)
        return 0;
    const float steps = (range.end - range.start) / range.interval;
    return juce::jmax (0, halvesAwayFromZero ? (int) std::round (steps) : juce::roundToInt (steps));
}

// Writes the real value of button index into p, as one gesture.
void writeIndex (juce::RangedAudioParameter& p, int index)
{
    // Negative indices write 0 and indices past the range write its top. The value is sent between
    // the start and end of a gesture, so the host records one edit.
    const int value = index < 0 ? 0 : juce::jmin (index, choiceOrStepCount (p, true));
    const float normalised = p.convertTo0to1 ((float) value);
    p.beginChangeGesture();
    p.setValueNotifyingHost (normalised);
    p.endChangeGesture();
}
} // namespace

//==============================================================================
std::atomic<int> ControlRadioBase::sNextGroupId { 0 };

// Each radio gets its own group id, counting from 1, since JUCE treats group id 0 as no group.
ControlRadioBase::ControlRadioBase() : radioGroupId (sNextGroupId.fetch_add (1) + 1) {}

ControlRadioBase::~ControlRadioBase()
{
    // The binding goes first: no parameter update may reach buttons that are going away.
    attachment.reset();
    selectedIcons.clear();
    unselectedIcons.clear();
    onChange = nullptr;
    buttons.clear();
}

void ControlRadioBase::setupCommon (const juce::StringArray& items, int initialIndex, const juce::String& tooltipText,
                                    std::function<void (int)> onChangeCallback)
{
    tooltip = tooltipText;
    onChange = std::move (onChangeCallback);

    // Rebuilding also drops the click handlers an attachment put on the old buttons. The new
    // buttons only call onChange until linkAndAttach runs again, though the attachment still moves
    // their selection.
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
    buttons.clear();

    buttons.reserve ((size_t) items.size());
    for (int j = 0; j < items.size(); ++j)
    {
        auto button = std::make_unique<juce::TextButton> (items[j]);
        auto* b = button.get();
        b->setTooltip (tooltip);
        b->setClickingTogglesState (true);
        b->setRadioGroupId (radioGroupId, juce::sendNotification);
        b->setTriggeredOnMouseDown (false);
        // The button a click switches off reports a click too: only the one turned on counts.
        b->onClick = [this, b, j] {
            if (b->getToggleState() && onChange)
                onChange (j);
        };
        addAndMakeVisible (b, -1);
        buttons.push_back (std::move (button));
    }

    // initialIndex counts from 1, so 2 turns on the second button. It is set without notification,
    // so it neither calls onChange nor writes a parameter.
    if (initialIndex > 0 && initialIndex <= getNumButtons())
        buttons[(size_t) initialIndex - 1]->setToggleState (true, juce::dontSendNotification);

    layoutButtons();
    repaint();
}

void ControlRadioBase::useSVG (const juce::StringArray& svgTexts, juce::Colour accent)
{
    selectedIcons.clear();
    unselectedIcons.clear();
    selectedIcons.reserve (buttons.size());
    unselectedIcons.reserve (buttons.size());

    for (size_t j = 0; j < buttons.size(); ++j)
    {
        std::unique_ptr<juce::Drawable> icon;
        // An index past the end of svgTexts reads as an empty string, which parses to nothing and
        // leaves that button with its text.
        if (auto xml = juce::parseXML (svgTexts[(int) j]))
            icon = juce::Drawable::createFromSVG (*xml);

        if (icon == nullptr)
        {
            selectedIcons.push_back (nullptr);
            unselectedIcons.push_back (nullptr);
            continue;
        }

        auto selected = icon->createCopy();
        selected->replaceColour (iconPlaceholderColour, accent);
        auto unselected = icon->createCopy();
        unselected->replaceColour (iconPlaceholderColour, Constants::RADIO_UNSEL_COLOR);
        selectedIcons.push_back (std::move (selected));
        unselectedIcons.push_back (std::move (unselected));

        buttons[j]->setButtonText ({});
        // The radio draws the icons over its children, so a change in a button's state must
        // repaint the radio itself.
        buttons[j]->onStateChange = [this] { repaint(); };
    }

    svgMode = true;
    repaint();
}

void ControlRadioBase::linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID)
{
    param = apvts.getParameter (paramID);

    // The new binding takes the buttons' clicks before the old one stops listening.
    auto previous = std::move (attachment);
    attachment = std::make_unique<Attachment> (apvts, paramID, *this);
    previous.reset();

    // If no parameter has that ID, the attachment still exists but its clicks write nothing. With
    // zero buttons paramToIndex_ returns 0, which this check turns away.
    if (param != nullptr)
    {
        const int index = paramToIndex_ (*param, getNumButtons());
        if (index < getNumButtons())
            buttons[(size_t) index]->setToggleState (true, juce::dontSendNotification);
    }
}

int ControlRadioBase::paramToIndex_ (juce::RangedAudioParameter& p, int numButtons)
{
    // Example: a value of 2.6 rounds to 3, and with 3 buttons the index is capped at 2. A value
    // that rounds below zero gives 0.
    const float value = p.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p.getValue()));
    const int rounded = juce::roundToInt (value); // halves to the even neighbour
    if (rounded < 0)
        return 0;
    return juce::jmin (rounded, choiceOrStepCount (p, false), juce::jmax (numButtons - 1, 0));
}

juce::Rectangle<int> ControlRadioBase::getButtonBounds (int index) const
{
    if (auto* button = getButton (index))
        return button->getBounds();
    return {};
}

juce::TextButton* ControlRadioBase::getButton (int index) const
{
    if (index < 0 || index >= getNumButtons())
        return nullptr;
    return buttons[(size_t) index].get();
}

int ControlRadioBase::getSelectedIndex() const
{
    for (size_t j = 0; j < buttons.size(); ++j)
        if (buttons[j]->getToggleState())
            return (int) j;
    return -1;
}

void ControlRadioBase::paintOverChildren (juce::Graphics& g)
{
    if (! svgMode)
        return;

    // Taking the shortest of the three lists keeps the loop from reading past the end of any of
    // them when the buttons are rebuilt after useSVG.
    const size_t count = juce::jmin (buttons.size(), selectedIcons.size(), unselectedIcons.size());
    for (size_t j = 0; j < count; ++j)
    {
        const auto& button = *buttons[j];
        const auto& icon = button.getToggleState() ? selectedIcons[j] : unselectedIcons[j];
        if (icon == nullptr)
            continue;

        const auto area = button.getBounds().toFloat();
        // The icon keeps a margin of a fifth of the button's shorter side: a 40 by 30 button gives
        // 6 pixels. The icon is only ever shrunk, never enlarged.
        const float d = 0.2f * juce::jmin (area.getWidth(), area.getHeight());
        icon->drawWithin (g, area.reduced (d),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
}

void ControlRadioBase::resized()
{
    layoutButtons();
}

//==============================================================================
ControlRadioBase::Attachment::Attachment (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                          ControlRadioBase& owner)
    : apvts (&state),
      paramID (id),
      radio (&owner)
{
    for (size_t j = 0; j < owner.buttons.size(); ++j)
    {
        // This handler replaces the one setupCommon set, and calls the onChange copied when the
        // attachment was made.
        auto* b = owner.buttons[j].get();
        // The handler holds what it needs by value, so that it never reaches into an
        // attachment that a newer one has replaced.
        b->onClick = [b, index = (int) j, stateToWrite = apvts, idToWrite = paramID, callback = owner.onChange] {
            if (! b->getToggleState())
                return; // switched off by the click on another button
            if (auto* p = stateToWrite->getParameter (idToWrite))
                writeIndex (*p, index);
            if (callback)
                callback (index);
        };
    }

    apvts->addParameterListener (paramID, this);
    triggerAsyncUpdate();
}

ControlRadioBase::Attachment::~Attachment()
{
    apvts->removeParameterListener (paramID, this);
    // Cancelling after removing the listener leaves no queued update that could run against a
    // destroyed attachment.
    cancelPendingUpdate();
}

void ControlRadioBase::Attachment::parameterChanged (const juce::String& parameterID, float)
{
    // Any thread, the audio thread included: no allocation, no repaint. The update
    // message is the updater's own, made once; the update re-reads the newest value.
    if (parameterID == paramID)
        triggerAsyncUpdate();
}

void ControlRadioBase::Attachment::handleAsyncUpdate()
{
    // The radio may have been deleted while an update was queued, in which case the safe pointer
    // reads null. paramToIndex_ keeps the index below the button count.
    auto* owner = radio.getComponent();
    auto* p = apvts->getParameter (paramID);
    if (owner == nullptr || p == nullptr || owner->getNumButtons() == 0)
        return;

    const int index = paramToIndex_ (*p, owner->getNumButtons());
    owner->buttons[(size_t) index]->setToggleState (true, juce::dontSendNotification);
}
