/*
 * Checks a panel's layout by walking its component tree. collect gathers pieces in the panel's
 * coordinates: a label by the area its text is drawn in, a control by its bounds. It descends only
 * into components that are neither, so children of a control are never pieces. find first reports
 * visible controls with no size, then for each piece checks every ancestor up to the panel for
 * clipping, checks whether a label's text is wider than its box, and checks overlap with each
 * later piece, letting a caption lie on the control it is the face of. coveredPixels stands apart
 * and counts opaque pixels in a snapshot.
 */
#include "support/LayoutFaults.h"

#include "shared/ValueLists.h"
#include "support/GuiSupport.h"
#include "widgets/ModButton.h"

namespace LayoutFaults
{
namespace
{
// A Label is none of these four types, so captions are handled on their own paths, not as
// controls.
bool isControl (const juce::Component& c)
{
    return dynamic_cast<const juce::Slider*> (&c) != nullptr || dynamic_cast<const juce::Button*> (&c) != nullptr
           || dynamic_cast<const juce::ComboBox*> (&c) != nullptr
           || dynamic_cast<const juce::TextEditor*> (&c) != nullptr;
}

// The area a caption's text takes inside its box, as the label draws it: its width at most
// the room inside the border, placed by the justification.
juce::Rectangle<int> textArea (const juce::Label& label)
{
    // For a 100x20 box with a 2-pixel border on every side the room is 96x16; text 40 pixels wide
    // in a 14-pixel font gives a 40x14 area, placed inside that room by the justification.
    const auto room = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    const auto font = label.getFont();
    const int width = juce::jmin (room.getWidth(), (int) std::ceil (font.getStringWidthFloat (label.getText())));
    const int height = juce::jmin (room.getHeight(), juce::roundToInt (font.getHeight()));
    return label.getJustificationType().appliedToRectangle (juce::Rectangle<int> (width, height), room);
}

juce::String describe (const juce::Component& c)
{
    // The first check that matches names the component: a caption, then a modulation button, then
    // a button with text, then a tooltip, then a caption near it, and last its bounds.
    if (auto* label = dynamic_cast<const juce::Label*> (&c))
        return "caption \"" + label->getText() + "\"";
    // Every modulation button has the same help text: it is named by its destination.
    if (auto* modButton = dynamic_cast<const ModButton*> (&c))
        return "modulation button of \"" + Constants::DestinationTypeValues[modButton->getDestination()] + "\"";
    if (auto* button = dynamic_cast<const juce::Button*> (&c); button != nullptr && button->getButtonText().isNotEmpty())
        return "button \"" + button->getButtonText() + "\"";
    // The tooltip is cut just after its first ")": "Cutoff (Hz) sets the filter" becomes "Cutoff
    // (Hz)".
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (const_cast<juce::Component*> (&c));
        client != nullptr && client->getTooltip().isNotEmpty())
        return "control \"" + client->getTooltip().upToFirstOccurrenceOf (")", true, false) + "\"";
    // Starting at the parent and going up, the first ancestor with any non-empty label among its
    // children gives the name, and the first such label in child order is used, not the nearest
    // one.
    for (auto* parent = c.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        for (auto* sibling : parent->getChildren())
            if (auto* label = dynamic_cast<const juce::Label*> (sibling); label != nullptr && label->getText().isNotEmpty())
                return "control under \"" + label->getText() + "\"";
    return "control at " + c.getBounds().toString();
}

// What holds a piece and clips it: a control (a list box's frame), or a page by its class.
juce::String holderName (const juce::Component& c)
{
    return isControl (c) ? describe (c) : classNameOf (c);
}

void collect (const juce::Component& panel, const juce::Component& c, std::vector<Piece>& pieces)
{
    for (auto* child : c.getChildren())
    {
        // Hidden or sizeless children are skipped together with everything below them;
        // findUnplaced reports the sizeless controls.
        if (! child->isVisible() || child->getWidth() < 1 || child->getHeight() < 1)
            continue;

        if (auto* label = dynamic_cast<const juce::Label*> (child))
        {
            // A label with empty text draws nothing, so it is not a piece.
            if (label->getText().isNotEmpty())
                pieces.push_back ({ describe (*label), panel.getLocalArea (label, textArea (*label)), label });
        }
        else if (isControl (*child))
        {
            pieces.push_back ({ describe (*child), panel.getLocalArea (child, child->getLocalBounds()), child });
        }
        else
        {
            // Only containers are descended, so a combo box's own inner label never becomes a
            // second piece on top of its box.
            collect (panel, *child, pieces);
        }
    }
}

// A visible control that has no size: resized() never placed it, so no one sees or reaches it.
void findUnplaced (const juce::Component& c, juce::StringArray& faults)
{
    for (auto* child : c.getChildren())
    {
        if (! child->isVisible())
            continue;
        // Hidden components and all below them are skipped, but a container is descended whatever
        // its size.
        if (! isControl (*child))
            findUnplaced (*child, faults);
        else if (child->getWidth() < 1 || child->getHeight() < 1)
            faults.add (describe (*child) + " has no size: its panel's resized() never placed it");
    }
}

// A caption whose whole box lies on a control is that control's face (a selector showing
// the name of what it loaded), not a piece beside it.
bool isFaceOf (const juce::Component& panel, const Piece& caption, const Piece& control)
{
    // The label's whole box, not its text area, must lie inside the control's bounds.
    if (dynamic_cast<const juce::Label*> (caption.component) == nullptr || ! isControl (*control.component))
        return false;
    return control.area.contains (panel.getLocalArea (caption.component, caption.component->getLocalBounds()));
}
} // namespace

std::vector<Piece> piecesOf (const juce::Component& panel)
{
    std::vector<Piece> pieces;
    collect (panel, panel, pieces);
    return pieces;
}

juce::StringArray find (const juce::Component& panel)
{
    juce::StringArray faults;
    findUnplaced (panel, faults);
    const auto pieces = piecesOf (panel);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const auto& piece = pieces[i];
        // Every component from the piece up to the panel clips what lies past its edges.
        for (auto* clip = piece.component->getParentComponent(); clip != nullptr;
             clip = clip->getParentComponent())
        {
            const auto clipArea = panel.getLocalArea (clip, clip->getLocalBounds());
            // Only the nearest ancestor that cuts the piece off is reported, so each piece gives
            // at most one clipping fault.
            if (! clipArea.contains (piece.area))
            {
                faults.add (
                    piece.name + " " + piece.area.toString() + " reaches past the edge of "
                    + (clip == &panel ? juce::String ("the panel") : holderName (*clip) + " " + clipArea.toString()));
                break;
            }
            // The walk stops at the panel; components above it do not count as clipping.
            if (clip == &panel)
                break;
        }

        if (auto* label = dynamic_cast<const juce::Label*> (piece.component))
        {
            const auto room = label->getBorderSize().subtractedFrom (label->getLocalBounds());
            // The half-pixel slack keeps text whose measured width rounds to the room's width from
            // being reported.
            if (label->getFont().getStringWidthFloat (label->getText()) > (float) room.getWidth() + 0.5f)
                faults.add (piece.name + " is wider than its box " + label->getBounds().toString());
        }

        for (size_t j = i + 1; j < pieces.size(); ++j)
            if (piece.area.intersects (pieces[j].area) && ! isFaceOf (panel, piece, pieces[j])
                && ! isFaceOf (panel, pieces[j], piece))
                faults.add (piece.name + " " + piece.area.toString() + " overlaps " + pieces[j].name + " "
                            + pieces[j].area.toString());
    }
    return faults;
}

int coveredPixels (juce::Component& cover, const juce::Component& target, juce::Rectangle<int> area, int alphaLevel)
{
    // The area is moved into cover's coordinates and cut to cover's bounds; if nothing of it lies
    // on cover, no snapshot is taken.
    const auto inCover = cover.getLocalArea (&target, area).getIntersection (cover.getLocalBounds());
    if (inCover.isEmpty())
        return 0;

    // At scale 1 one snapshot pixel is one unit of cover's coordinates, so inCover indexes the
    // bitmap directly.
    const auto picture = cover.createComponentSnapshot (cover.getLocalBounds(), false, 1.0f);
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    int covered = 0;
    for (int y = inCover.getY(); y < inCover.getBottom(); ++y)
        for (int x = inCover.getX(); x < inCover.getRight(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() > alphaLevel)
                ++covered;
    return covered;
}
} // namespace LayoutFaults
