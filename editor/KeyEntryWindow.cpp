#include "editor/KeyEntryWindow.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/Shortcuts.h"

namespace NsQ7mira
{
namespace
{
constexpr int maxCombinations = 3;

/** The key's own part of a description: what follows the last " + " ("S" of "ctrl + S"). */
juce::String keyTextOf (const juce::String& description)
{
    return description.fromLastOccurrenceOf (" + ", false, false);
}
} // namespace

KeyEntryWindow::KeyEntryWindow()
    : juce::AlertWindow ("New hotkey", "Please press your key combinations now...", juce::MessageBoxIconType::NoIcon)
{
    setComponentID ("keyEntryWindow");

    // No shortcut keys on the buttons and no cancelling by Escape: Return and Escape are
    // keys to capture like any other.
    addButton ("OK", okResult);
    addButton ("Cancel", cancelResult);
    setEscapeKeyCancels (false);

    for (auto* child : getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            button->setWantsKeyboardFocus (false);
            if (button->getButtonText() == "OK")
            {
                button->setComponentID ("keyEntryOkButton");
                okButton = button;
                okButton->addListener (this);
            }
            else
            {
                button->setComponentID ("keyEntryCancelButton");
            }
        }
    }
    setWantsKeyboardFocus (true);
}

KeyEntryWindow::~KeyEntryWindow()
{
    if (okButton != nullptr)
        okButton->removeListener (this);
}

int KeyEntryWindow::keyCodeOf (const juce::KeyPress& key)
{
    return ordel::Shortcuts::getKeyCode (keyTextOf (key.getTextDescription()));
}

bool KeyEntryWindow::keyPressed (const juce::KeyPress& key)
{
    const auto description = key.getTextDescription();

    // A key the controller cannot type (one the key table lacks) is not captured either: it
    // would be stored as no key, or as another key.
    if (description.isNotEmpty() && keyCodeOf (key) > 0)
    {
        if (capture.count < maxCombinations)
        {
            ++capture.count;
        }
        else
        {
            capture.count = 1;
            capture.keys = {};
            descriptions = {};
        }
        capture.kind = ordel::AssignmentTexts::hotkeyKind;
        capture.keys[(size_t) (capture.count - 1)] = key;
        descriptions[(size_t) (capture.count - 1)] = description;
        setMessage (getCapturedText());
    }
    return true;
}

juce::String KeyEntryWindow::getCapturedText() const
{
    juce::StringArray shown;
    for (int i = 0; i < capture.count; ++i)
        shown.add (descriptions[(size_t) i]);
    return shown.joinIntoString (", ").toUpperCase();
}

void KeyEntryWindow::visibilityChanged()
{
    juce::AlertWindow::visibilityChanged();
    if (isShowing())
        grabKeyboardFocus();
}

void KeyEntryWindow::buttonClicked (juce::Button*) { editorState().capture = capture; }

} // namespace NsQ7mira
