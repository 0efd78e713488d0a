#include "editor/SaveBox.h"

#include "presets/PresetManager.h"
#include "shared/BoxFolder.h"
#include "shared/ChildName.h"
#include "shared/Fonts.h"

#include <cmath>
#include <utility>

namespace
{
// The framework's dialog size, where the display allows it.
constexpr int preferredWidth = 600;
constexpr int preferredHeight = 500;
constexpr int edge = 16;
constexpr int titleGap = 8;
constexpr int rowGap = 10;
constexpr int buttonHeight = 26;
constexpr int buttonSpacing = 16;
constexpr int captionGap = 8;
constexpr float boxCornerRadius = 4.0f;
constexpr float boxOutlineThickness = 2.0f;

const juce::String nameCaption { "Name:" };
const juce::String categoryCaptionText { "New category:" };
// What a refusal speaks of where the owner gives no check of its own.
const juce::String nameSubject { "A name" };

template <typename Part>
Part* firstChildOf (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* part = dynamic_cast<Part*> (child))
            return part;
    return nullptr;
}

// Return in the file list: a folder opens (the list does that), a file hands the keyboard to
// the name field, which the selection filled, instead of saving over the file at once.
class ListReturnKey : public juce::KeyListener
{
public:
    ListReturnKey (juce::FileBrowserComponent& fileBrowser, juce::TextEditor& field)
        : browser (fileBrowser),
          nameField (field)
    {}

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (! key.isKeyCode (juce::KeyPress::returnKey) || browser.getHighlightedFile().isDirectory())
            return false;
        nameField.grabKeyboardFocus();
        return true;
    }

private:
    juce::FileBrowserComponent& browser;
    juce::TextEditor& nameField;
};
} // namespace

SaveBox::SaveBox (const juce::String& title, const juce::File& folder, const juce::File& root,
                  const juce::String& pattern, juce::Component& window)
    : juce::AlertWindow (title, {}, juce::MessageBoxIconType::NoIcon, &window),
      presetRoot (root),
      titleFont (Fonts::withFallback (getLookAndFeel().getAlertWindowTitleFont())),
      refusalFont (Fonts::withFallback (getLookAndFeel().getAlertWindowMessageFont())),
      filter (pattern, "*", pattern),
      browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, folder, &filter,
               nullptr),
      refusal (refusalFont),
      focusStops (*this, [this] { return listFocusStops(); }),
      placement (*this, window, [this] { arrange(); })
{
    // The keyboard goes to a control, never to the box itself: keys always reach what shows
    // the focus ring.
    setWantsKeyboardFocus (false);

    browser.setFilenameBoxLabel (nameCaption);
    addAndMakeVisible (browser);
    const auto parts = findBrowserParts (browser);
    nameField = parts.nameField;
    folderBox = parts.folderBox;
    nameFieldCaption = parts.nameFieldCaption;
    fileList = parts.fileList;
    missingParts = parts.missing;
    // Never shown (see getMissingParts): nothing below may reach a part that is not there.
    if (missingParts.isNotEmpty())
        return;

    browser.addListener (this);
    // The folder box lists the folders above; typed into, it would take Escape for itself.
    folderBox->setEditableText (false);
    nameField->onReturnKey = [this] { save(); };
    nameField->onEscapeKey = [this] { cancel(); };
    listReturnKey = std::make_unique<ListReturnKey> (browser, *nameField);
    fileList->addKeyListener (listReturnKey.get());

    for (auto* button : { &newCategoryButton, &cancelButton, &saveButton })
        addAndMakeVisible (*button);
    newCategoryButton.onClick = [this] { openCategoryRow(); };
    cancelButton.onClick = [this] { cancel(); };
    saveButton.onClick = [this] { save(); };

    categoryCaption.setText (categoryCaptionText, juce::dontSendNotification);
    categoryField.setMultiLine (false);
    categoryField.onReturnKey = [this] { createCategory(); };
    categoryField.onEscapeKey = [this] { closeCategoryRow(); };
    categoryField.onTextChange = [this] { showRefusal ({}); };
    createCategoryButton.onClick = [this] { createCategory(); };
    closeCategoryButton.onClick = [this] { closeCategoryRow(); };
    for (auto* part : std::initializer_list<juce::Component*> { &categoryCaption, &categoryField, &createCategoryButton,
                                                                &closeCategoryButton })
        addChildComponent (*part);
    addChildComponent (refusal);

    setDescription (title);
    ready = true;
    selectionChanged();
    arrange();
}

SaveBox::~SaveBox()
{
    if (fileList != nullptr && listReturnKey != nullptr)
        fileList->removeKeyListener (listReturnKey.get());
    browser.removeListener (this);
}

SaveBox::BrowserParts SaveBox::findBrowserParts (juce::FileBrowserComponent& browser)
{
    BrowserParts parts;
    parts.nameField = firstChildOf<juce::TextEditor> (browser);
    parts.nameFieldCaption = firstChildOf<juce::Label> (browser);
    parts.folderBox = firstChildOf<juce::ComboBox> (browser);
    parts.fileList = dynamic_cast<juce::Component*> (browser.getDisplayComponent());

    juce::StringArray missing;
    const std::pair<const void*, const char*> named[] = { { parts.nameField, "the name field" },
                                                          { parts.nameFieldCaption, "the name field's caption" },
                                                          { parts.folderBox, "the folder box" },
                                                          { parts.fileList, "the file list" } };
    for (const auto& [part, name] : named)
        if (part == nullptr)
            missing.add (name);
    parts.missing = missing.joinIntoString (", ");
    return parts;
}

std::vector<juce::Component*> SaveBox::listFocusStops()
{
    // In the order they are seen, from the name field on: the buttons below it, then the
    // folder row above the list and the list.
    if (categoryRowOpen)
        return { &categoryField, &createCategoryButton, &closeCategoryButton };
    return { nameField, &newCategoryButton, &cancelButton, &saveButton, folderBox,
             // The browser makes its up button anew with each change of look.
             firstChildOf<juce::Button> (browser), fileList };
}

std::unique_ptr<juce::ComponentTraverser> SaveBox::createKeyboardFocusTraverser()
{
    return focusStops.createTraverser();
}

void SaveBox::selectionChanged()
{
    saveButton.setEnabled (nameField->getText().trim().isNotEmpty());
    // A reason given for a name no longer typed would mislead.
    if (! categoryRowOpen)
        showRefusal ({});
}

void SaveBox::fileDoubleClicked (const juce::File& file)
{
    // A file double-clicked in the list (a folder opens in the browser itself); Return in
    // the list never comes here, see ListReturnKey.
    nameField->setText (file.getFileName(), false);
    save();
}

void SaveBox::browserRootChanged (const juce::File&)
{
    // Why the browser did not enter a folder it was sent to (BoxFolder), else nothing.
    if (! categoryRowOpen)
        showRefusal (BoxFolder::refusalOf (browser));
}

bool SaveBox::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        if (categoryRowOpen)
            closeCategoryRow();
        else
            cancel();
        return true;
    }
    // Space presses a focused button as Return does; nothing else is the box's: Return
    // presses only a focused button, which took it.
    return focusStops.pressFocusedButton (key);
}

void SaveBox::save()
{
    // The name as typed, one name in the folder shown: the browser's own choice would read a
    // leading "~" as the home folder.
    const auto typed = nameField->getText();
    const auto folder = browser.getRoot();
    const auto file = ChildName::join (folder, typed);
    auto why = findRefusal != nullptr ? findRefusal (folder, typed) : juce::String();
    if (why.isEmpty() && file == juce::File())
        why = ChildName::whyRefused (typed, nameSubject, ChildName::maxBytes);
    if (why.isNotEmpty())
    {
        showRefusal (why);
        return;
    }
    chosenFile = file;
    exitModalState (savedResult);
}

void SaveBox::cancel()
{
    chosenFile = juce::File();
    exitModalState (0);
}

void SaveBox::openCategoryRow()
{
    categoryRowOpen = true;
    categoryField.clear();
    showRefusal ({});
    browser.setEnabled (false);
    for (auto* button : { &newCategoryButton, &cancelButton, &saveButton })
        button->setVisible (false);
    for (auto* part : std::initializer_list<juce::Component*> { &categoryCaption, &categoryField, &createCategoryButton,
                                                                &closeCategoryButton })
        part->setVisible (true);
    arrange();
    categoryField.grabKeyboardFocus();
}

void SaveBox::closeCategoryRow()
{
    categoryRowOpen = false;
    showRefusal ({});
    for (auto* part : std::initializer_list<juce::Component*> { &categoryCaption, &categoryField, &createCategoryButton,
                                                                &closeCategoryButton })
        part->setVisible (false);
    for (auto* button : { &newCategoryButton, &cancelButton, &saveButton })
        button->setVisible (true);
    browser.setEnabled (true);
    arrange();
    nameField->grabKeyboardFocus();
}

void SaveBox::createCategory()
{
    // The name exactly as typed, or a reason why not: a folder of another name would hold
    // presets under a category the user never chose.
    const auto name = categoryField.getText();
    if (const auto why = PresetManager::whyNotCategoryName (name); why.isNotEmpty())
    {
        showRefusal (why);
        return;
    }

    const auto folder = ChildName::join (presetRoot, name);
    if (! folder.isDirectory())
        if (const auto made = folder.createDirectory(); made.failed())
        {
            showRefusal ("Could not create the category " + name.quoted() + ": " + made.getErrorMessage());
            return;
        }
    closeCategoryRow();
    browser.setRoot (folder);
}

void SaveBox::showRefusal (const juce::String& why)
{
    if (why == refusal.getText())
        return;
    refusal.setText (why);
    refusal.setVisible (why.isNotEmpty());
    arrange();
}

void SaveBox::arrange()
{
    if (! ready)
        return;

    const auto area = placement.getAvailableArea();
    const int w = juce::jmin (preferredWidth, area.getWidth());
    const int h = juce::jmin (preferredHeight, area.getHeight());
    placement.place (w, h);

    auto inside = getLocalBounds().reduced (edge);
    inside.removeFromTop ((int) std::ceil (titleFont.getHeight()) + titleGap);
    auto row = inside.removeFromBottom (buttonHeight);
    inside.removeFromBottom (rowGap);
    if (refusal.isVisible())
    {
        // Above the buttons, below the field it concerns; the browser gives it the room, up
        // to half of it, where a long reason scrolls.
        refusal.fitWithin (refusalFont, inside.getWidth(), inside.getHeight() / 2);
        refusal.setTopLeftPosition (inside.removeFromBottom (refusal.getHeight()).getPosition());
        inside.removeFromBottom (rowGap);
    }
    browser.setBounds (inside);
    // The browser's own layout leaves the name field's caption a sliver of its margin: the
    // field starts after the caption, which sits left of it.
    const int captionWidth = (int) std::ceil (nameFieldCaption->getFont().getStringWidthFloat (nameCaption))
                             + nameFieldCaption->getBorderSize().getLeftAndRight() + captionGap;
    const auto field = nameField->getBounds();
    nameField->setBounds (
        field.withLeft (juce::jmin (field.getRight(), juce::jmax (field.getX(), fileList->getX() + captionWidth))));

    const auto widthOf = [] (juce::TextButton& button) {
        button.changeWidthToFitText (buttonHeight);
        return button.getWidth();
    };
    if (categoryRowOpen)
    {
        closeCategoryButton.setBounds (row.removeFromRight (widthOf (closeCategoryButton)));
        row.removeFromRight (buttonSpacing);
        createCategoryButton.setBounds (row.removeFromRight (widthOf (createCategoryButton)));
        row.removeFromRight (buttonSpacing);
        const auto captionFont = categoryCaption.getFont();
        categoryCaption.setBounds (row.removeFromLeft (juce::jmin (
            row.getWidth() / 2, (int) std::ceil (captionFont.getStringWidthFloat (categoryCaption.getText()))
                                    + categoryCaption.getBorderSize().getLeftAndRight())));
        row.removeFromLeft (captionGap);
        categoryField.setBounds (row);
        return;
    }
    saveButton.setBounds (row.removeFromRight (widthOf (saveButton)));
    row.removeFromRight (buttonSpacing);
    cancelButton.setBounds (row.removeFromRight (widthOf (cancelButton)));
    newCategoryButton.setBounds (row.removeFromLeft (juce::jmin (widthOf (newCategoryButton), row.getWidth())));
}

void SaveBox::lookAndFeelChanged()
{
    juce::AlertWindow::lookAndFeelChanged();
    arrange();
}

void SaveBox::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (bounds, boxCornerRadius, boxOutlineThickness);
    g.setColour (findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.reduced (1.0f), boxCornerRadius);

    g.setColour (findColour (juce::AlertWindow::textColourId));
    g.setFont (titleFont);
    g.drawFittedText (getName(),
                      getLocalBounds().reduced (edge).removeFromTop ((int) std::ceil (titleFont.getHeight())),
                      juce::Justification::centredLeft, 1);
}

void SaveBox::paintOverChildren (juce::Graphics& g)
{
    focusStops.paintRing (g);
}
