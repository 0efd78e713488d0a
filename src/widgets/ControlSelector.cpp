/*
 * Builds the drop-down control from a combo box that opens its own copy of the item list, a plate
 * look that paints bevel, knob, arrow and an optional icon, and a caption laid out above.
 * showPopup ticks the current item in a copy of the list and routes the result through choose,
 * which ignores a dismissed list and can force a change report for a re-selection. The look's
 * positionComboBoxText records the text area that drawComboBox later uses to place the icon, so
 * text placement has to run before an icon is drawn. A selector is bound either to a choice
 * parameter through an attachment or to a plain change callback.
 */
#include "widgets/ControlSelector.h"

namespace
{
// The one colour in which every icon is drawn; selectors paint it over.
const juce::Colour iconPlaceholderColour (0xff00e5ff);

// Works on a copy, so the parsed icon keeps the placeholder colour and can be recoloured again,
// once for each state.
std::unique_ptr<juce::Drawable> recoloured (const juce::Drawable& icon, juce::Colour colour)
{
    auto copy = icon.createCopy();
    copy->replaceColour (iconPlaceholderColour, colour);
    return copy;
}
} // namespace

//==============================================================================
juce::Label* ControlSelector::ComboReloadOnSameSelection::textLabel() const
{
    // Returns the first label child, the box's own text label, or null if there is none.
    for (auto* child : getChildren())
        if (auto* text = dynamic_cast<juce::Label*> (child))
            return text;
    return nullptr;
}

void ControlSelector::ComboReloadOnSameSelection::showPopup()
{
    // Runs before the list is copied, so items filled in here appear in it.
    if (onBeforePopup)
        onBeforePopup();

    // The framework's own list, but closed through choose(): its callback cannot tell a
    // re-selection from a dismissed list.
    auto menu = *getRootMenu();
    if (menu.getNumItems() > 0)
    {
        const int selectedId = getSelectedId();
        // Walks sub-menus too; items with id 0 are separators and headers and carry no tick.
        for (juce::PopupMenu::MenuItemIterator iterator (menu, true); iterator.next();)
        {
            auto& item = iterator.getItem();
            if (item.itemID != 0)
                item.isTicked = (item.itemID == selectedId);
        }
    }
    else
    {
        // An empty box shows one disabled entry with the no-choices text, which cannot be chosen.
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);
    }

    auto& look = getLookAndFeel();
    menu.setLookAndFeel (&look);
    auto options = juce::PopupMenu::Options().withTargetComponent (this);
    // With the text label found, the look supplies the same placement options the framework uses
    // for its own combo lists, in place of the plain target.
    if (auto* text = textLabel())
        options = look.getOptionsForComboBoxPopupMenu (*this, *text);
    // The component-bound callback passes null when the box is deleted while its list is open.
    menu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (popupFinished, this));
}

void ControlSelector::ComboReloadOnSameSelection::popupFinished (int chosenId, ComboReloadOnSameSelection* box)
{
    // With no box left there is nothing to report to.
    if (box != nullptr)
        box->choose (chosenId);
}

void ControlSelector::ComboReloadOnSameSelection::choose (int chosenId)
{
    hidePopup();
    if (chosenId == 0)
        return; // dismissed: the selection and the parameter stay as they were

    // Selecting the id that is already current sends no change, so the selection is first cleared
    // silently. Example: item 3 shown and 3 chosen again: the index goes to -1 unreported, then
    // setSelectedId(3) reports a change to the attachment and listeners.
    if (reloadOnSameSelection && chosenId == getSelectedId())
        setSelectedItemIndex (-1, juce::dontSendNotification);
    setSelectedId (chosenId);
}

//==============================================================================
void ControlSelector::LNF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto& f = font();
    label.setFont (f);
    label.setColour (juce::Label::textColourId,
                     iconsEnabled ? juce::Colours::transparentWhite : accent.withAlpha (0.98f));

    // Example: a font 20 high and a box of 150 by 36 give padX 6, padY 6 and a text area of 138 by
    // 24.
    const int padX = juce::roundToInt (0.3f * f.getHeight());
    const int padY = box.getHeight() / 6;
    // Kept for drawComboBox, which places the icon inside this area.
    textBounds = { padX, padY, juce::jmax (box.getWidth() - 2 * padX, 0), juce::jmax (box.getHeight() - 2 * padY, 0) };
    label.setBounds (textBounds);
    label.setJustificationType (juce::Justification::centredLeft);
}

void ControlSelector::LNF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                         juce::ComboBox& box)
{
    const float s = Constants::UI_SCALE;
    const float w = (float) width, h = (float) height;
    // Corners follow the height but stop at 12 scaled pixels on tall boxes.
    const float corner = juce::jmin (0.26f * h, 12.0f * s);

    g.setGradientFill (
        juce::ColourGradient (bezelColour.brighter (0.06f), 0.0f, 0.0f, bezelColour.darker (0.1f), w, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // The outline is inset by half a stroke so it stays within the box.
    g.drawRoundedRectangle (0.5f * s, 0.5f * s, juce::jmax (w - s, 0.0f), juce::jmax (h - s, 0.0f), corner, s);

    const juce::Rectangle<float> face (1.5f * s, 2.0f * s, juce::jmax (w - 3.0f * s, 0.0f),
                                       juce::jmax (h - 4.0f * s, 0.0f));
    g.setGradientFill (juce::ColourGradient (faceColour.brighter (0.06f), face.getTopLeft(), faceColour.darker (0.08f),
                                             face.getBottomRight(), false));
    g.fillRoundedRectangle (face, 0.85f * corner);
    const float faceInset = 0.6f * s;
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (face.getX() + faceInset, face.getY() + faceInset,
                            juce::jmax (face.getWidth() - 2.0f * faceInset, 0.0f),
                            juce::jmax (face.getHeight() - 2.0f * faceInset, 0.0f), 0.82f * corner, s);

    // The knob is two thirds of the height, 10% of the height in from the right edge and centred
    // vertically.
    const float d = 0.66f * h;
    const float kx = w - 0.1f * h - d, ky = (h - d) / 2.0f;
    const float cx = kx + d / 2.0f, cy = ky + d / 2.0f;

    // Shadow on the knob's upper left, from 35 degrees left of the top round to 145.
    const float ra = 0.7f * d;
    juce::Path shadow;
    shadow.addArc (kx - 0.3f * ra, cy - ra, 2.0f * ra, 2.0f * ra, -0.61086524f, -2.5307274f, true);
    g.setColour (juce::Colours::black);
    g.strokePath (shadow, juce::PathStrokeType (s));

    g.setGradientFill (
        juce::ColourGradient (faceColour.darker (0.12f), kx, ky, faceColour.brighter (0.06f), kx + d, ky + d, false));
    g.fillEllipse (kx, ky, d, d);

    const float t = 0.32f * d;
    juce::Path arrow;
    // A triangle pointing down, its tip below the knob's centre.
    arrow.addTriangle (cx, cy + 0.42f * t, cx - 0.56f * t, cy - 0.1f * t, cx + 0.56f * t, cy - 0.1f * t);
    g.setColour (accent.withAlpha (0.95f));
    g.fillPath (arrow);

    // Drawn only when the look has an icon for the text now shown; the icon is centred on the
    // height of the text area.
    if (const auto* icon = iconFor (selectedIconList, box.getText()))
    {
        const int th = textBounds.getHeight();
        const int iconHeight = juce::roundToInt ((float) th * iconHeightFactor);
        const int areaWidth = juce::roundToInt ((float) th * iconWidthFactor);
        const juce::Rectangle<float> target (
            (float) textBounds.getX() + iconPad, (float) (textBounds.getY() + th / 2 - iconHeight / 2),
            juce::jmax ((float) areaWidth - 2.0f * iconPad, 0.0f), (float) juce::jmax (iconHeight, 0));
        icon->drawWithin (g, target, iconPlacement, 1.0f);
    }
}

//==============================================================================
ControlSelector::ControlSelector()
{
    addAndMakeVisible (box);
    box.setLookAndFeel (&lnf);
    addAndMakeVisible (label);
}

ControlSelector::~ControlSelector()
{
    // The look member is declared after the box and destroyed before it, so the box must drop its
    // pointer here.
    box.setLookAndFeel (nullptr);
}

void ControlSelector::replaceItems (const juce::StringArray& values)
{
    box.clear (juce::dontSendNotification);
    // Ids start at 1, as id 0 means no selection in a combo box.
    box.addItemList (values, 1);
}

void ControlSelector::setup (const juce::String& labelText, bool withLabel, const juce::StringArray& values,
                             const juce::String& tooltip, juce::Colour colour)
{
    replaceItems (values);
    box.setTooltip (tooltip);
    lnf.setAccent (colour.withAlpha (1.0f));
    hasLabel = withLabel;
    if (hasLabel)
        label.setup (labelText, Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);
    // Applies the caption choice to the layout at once.
    resized();
}

void ControlSelector::linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID)
{
    // The old binding goes first: the new attachment selects its parameter's item with a
    // notification, which the old one would write into the old parameter.
    attachment.reset();
    param = apvts.getParameter (paramID);
    if (param != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (apvts, paramID, box);
}

void ControlSelector::setOnChange (std::function<void()> callback)
{
    onChange = std::move (callback);
    // The box reaches the callback through this member; the captured this stays valid because the
    // box is a member and cannot outlive it.
    box.onChange = [this] {
        if (onChange)
            onChange();
    };
}

void ControlSelector::useSVG (const juce::StringArray& svgTexts, juce::Colour accent)
{
    // Items must exist first: icons are matched to items by index.
    const int count = box.getNumItems();
    if (count == 0)
        return;

    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add (box.getItemText (i));

    selectedIcons.clear();
    unselectedIcons.clear();
    selectedIcons.reserve ((size_t) count);
    unselectedIcons.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<juce::Drawable> icon;
        // A missing entry reads as an empty string, which does not parse, so that item gets no
        // icon.
        if (auto xml = juce::parseXML (svgTexts[i]))
            icon = juce::Drawable::createFromSVG (*xml);
        // Two copies per item, one for the closed box and one for the list; both vectors keep null
        // where an icon failed, so their indexes stay aligned with the items.
        selectedIcons.push_back (icon != nullptr ? recoloured (*icon, accent) : nullptr);
        unselectedIcons.push_back (icon != nullptr ? recoloured (*icon, juce::Colours::white) : nullptr);
    }

    // Only a look of the icon kind receives the icons; with another look they are built but not
    // shown.
    if (auto* look = dynamic_cast<IconComboLNF*> (&box.getLookAndFeel()))
        look->enableSelectorSvgIcons (names, selectedIcons, unselectedIcons);

    // An index of -1 for no selection becomes 0; an existing selection is kept.
    box.setSelectedItemIndex (juce::jmax (0, box.getSelectedItemIndex()), juce::dontSendNotification);
    // The look hides the text of an item with an icon when it places the text label.
    box.resized();
    box.repaint();
    repaint();
}

void ControlSelector::resized()
{
    const auto bounds = getLocalBounds();
    if (! hasLabel)
    {
        box.setBounds (bounds);
        return;
    }
    const int captionHeight = juce::jmin (bounds.getHeight(), label.getTrueHeight());
    label.setBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), captionHeight);
    // The gap shrinks when the caption leaves less room, so the box height is never negative.
    // Example: height 60, caption 16 and a gap of 4 put the box 20 down with height 40.
    const int gap = juce::jmin (Constants::LABEL_GAP, bounds.getHeight() - captionHeight);
    box.setBounds (bounds.getX(), bounds.getY() + captionHeight + gap, bounds.getWidth(),
                   bounds.getHeight() - captionHeight - gap);
}
