#include "editor/SaveBox.h"

#include "shared/Fonts.h"

#include <cmath>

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
const juce::String categoryNotCreatedText { "Could not create it:" };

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
      filter (pattern, "*", pattern),
      browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, folder, &filter,
               nullptr),
      focusStops (*this, [this] { return listFocusStops(); }),
      placement (*this, window, [this] { arrange(); })
{
    // The keyboard goes to a control, never to the box itself: keys always reach what shows
    // the focus ring.
    setWantsKeyboardFocus (false);

    browser.setFilenameBoxLabel (nameCaption);
    browser.addListener (this);
    addAndMakeVisible (browser);
    nameField = firstChildOf<juce::TextEditor> (browser);
    folderBox = firstChildOf<juce::ComboBox> (browser);
    nameFieldCaption = firstChildOf<juce::Label> (browser);
    fileList = dynamic_cast<juce::Component*> (browser.getDisplayComponent());
    jassert (nameField != nullptr && folderBox != nullptr && nameFieldCaption != nullptr && fileList != nullptr);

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
    createCategoryButton.onClick = [this] { createCategory(); };
    closeCategoryButton.onClick = [this] { closeCategoryRow(); };
    for (auto* part : std::initializer_list<juce::Component*> { &categoryCaption, &categoryField, &createCategoryButton,
                                                                &closeCategoryButton })
        addChildComponent (*part);

    setDescription (title);
    ready = true;
    selectionChanged();
    arrange();
}

SaveBox::~SaveBox()
{
    fileList->removeKeyListener (listReturnKey.get());
    browser.removeListener (this);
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
}

void SaveBox::fileDoubleClicked (const juce::File& file)
{
    // A file double-clicked in the list (a folder opens in the browser itself); Return in
    // the list never comes here, see ListReturnKey.
    nameField->setText (file.getFileName(), false);
    save();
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
    // Nothing else is the box's: Return presses only a focused button, which took it.
    return false;
}

void SaveBox::save()
{
    if (nameField->getText().trim().isEmpty())
        return;
    chosenFile = browser.getSelectedFile (0);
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
    categoryCaption.setText (categoryCaptionText, juce::dontSendNotification);
    categoryField.clear();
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
    const auto name = juce::File::createLegalFileName (categoryField.getText().trim());
    if (name.isEmpty())
        return;

    const auto folder = presetRoot.getChildFile (name);
    if (! folder.isDirectory() && folder.createDirectory().failed())
    {
        categoryCaption.setText (categoryNotCreatedText, juce::dontSendNotification);
        arrange();
        return;
    }
    closeCategoryRow();
    browser.setRoot (folder);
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
