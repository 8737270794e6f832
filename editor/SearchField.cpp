#include "editor/SearchField.h"

namespace NsQ7mira
{
namespace
{
// Where juce::TextEditor puts its text (its border, then its indents) and its font, so that
// the field looks the same before and after it is clicked.
constexpr int editorBorder = 1;
constexpr int editorIndent = 4;
constexpr float editorFontHeight = 14.0f;

/** What a screen reader reads and sets while the field is not being edited. */
class FieldValue final : public juce::AccessibilityTextValueInterface
{
public:
    explicit FieldValue (SearchField& fieldToRead)
        : field (fieldToRead)
    {
    }

    bool isReadOnly() const override { return false; }
    juce::String getCurrentValueAsString() const override { return field.getText(); }

    void setValueAsString (const juce::String& newValue) override
    {
        field.startEditing();
        if (auto* editor = field.getEditor())
            editor->setText (newValue, true);
    }

private:
    SearchField& field;
};
} // namespace

SearchField::SearchField()
{
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setMouseCursor (juce::MouseCursor::IBeamCursor);
}

SearchField::~SearchField()
{
    cancelPendingUpdate();
    editor.reset();
}

juce::String SearchField::getText() const { return editor != nullptr ? editor->getText() : text; }

void SearchField::setText (const juce::String& newText, bool sendChangeMessage)
{
    if (editor != nullptr)
    {
        editor->setText (newText, sendChangeMessage);
        return;
    }
    text = newText;
    repaint();
    if (sendChangeMessage && onTextChange)
        onTextChange();
}

void SearchField::clear()
{
    text.clear();
    if (editor != nullptr)
        editor->clear();
    repaint();
}

void SearchField::setTextToShowWhenEmpty (const juce::String& newText, juce::Colour colour)
{
    textWhenEmpty = newText;
    colourWhenEmpty = colour;
    if (editor != nullptr)
        editor->setTextToShowWhenEmpty (newText, colour);
    repaint();
}

void SearchField::startEditing()
{
    if (editor == nullptr)
    {
        editor = std::make_unique<juce::TextEditor> (getName());
        editor->setComponentID (getComponentID() + "Editor");
        editor->setTitle (getTitle());
        editor->setTooltip (getTooltip());
        editor->setSelectAllWhenFocused (true);
        editor->setEscapeAndReturnKeysConsumed (true);
        editor->setTextToShowWhenEmpty (textWhenEmpty, colourWhenEmpty);
        editor->setText (text, false);
        if (keyListener != nullptr)
            editor->addKeyListener (keyListener);
        editor->onTextChange = [this]
        {
            text = editor->getText();
            if (onTextChange)
                onTextChange();
        };
        editor->onReturnKey = [this]
        {
            if (onReturnKey)
                onReturnKey();
        };
        editor->onEscapeKey = [this]
        {
            if (onEscapeKey)
                onEscapeKey();
        };
        addAndMakeVisible (*editor);
        editor->setBounds (getLocalBounds());
    }
    editor->grabKeyboardFocus();
    editor->selectAll();
}

void SearchField::paint (juce::Graphics& g)
{
    if (editor != nullptr)
        return;

    g.fillAll (findColour (juce::TextEditor::backgroundColourId));

    const auto bounds = getLocalBounds();
    if (text.isEmpty())
    {
        // As the text editor draws its placeholder: inside its indents, not its border.
        g.setColour (colourWhenEmpty);
        g.setFont (juce::Font (editorFontHeight));
        g.drawText (textWhenEmpty, bounds.withTrimmedLeft (editorIndent).withTrimmedTop (editorIndent),
                    juce::Justification::topLeft, true);
    }
    else
    {
        g.setColour (findColour (juce::TextEditor::textColourId));
        g.setFont (juce::Font (editorFontHeight));
        g.drawText (text, bounds.reduced (editorBorder).withTrimmedLeft (editorIndent).withTrimmedTop (editorIndent),
                    juce::Justification::topLeft, false);
    }

    if (isEnabled())
    {
        g.setColour (findColour (juce::TextEditor::outlineColourId));
        g.drawRect (bounds);
    }
}

void SearchField::resized()
{
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

void SearchField::mouseDown (const juce::MouseEvent&) { startEditing(); }

void SearchField::focusGained (FocusChangeType) { startEditing(); }

void SearchField::focusOfChildComponentChanged (FocusChangeType)
{
    if (editor != nullptr && !editor->hasKeyboardFocus (true))
        triggerAsyncUpdate();
}

void SearchField::handleAsyncUpdate()
{
    if (editor == nullptr || editor->hasKeyboardFocus (true))
        return;
    // A menu (its own context menu) or a box has the keyboard for a moment; and with the
    // program in the background, the keyboard comes back to the editor when the window is in
    // front again.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;
    if (auto* peer = getPeer(); peer != nullptr && !peer->isFocused())
        return;

    const auto latest = editor->getText();
    editor.reset();
    // A change the editor had not told of yet (it tells a moment after each key).
    if (latest != text)
    {
        text = latest;
        if (onTextChange)
            onTextChange();
    }
    repaint();
}

std::unique_ptr<juce::ComponentTraverser> SearchField::createKeyboardFocusTraverser()
{
    if (auto* parent = getParentComponent())
        return parent->createKeyboardFocusTraverser();
    return juce::Component::createKeyboardFocusTraverser();
}

std::unique_ptr<juce::AccessibilityHandler> SearchField::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::editableText,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { startEditing(); }),
        juce::AccessibilityHandler::Interfaces { std::make_unique<FieldValue> (*this) });
}

} // namespace NsQ7mira
