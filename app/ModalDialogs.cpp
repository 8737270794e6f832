/*
 * Implements the Dialogs interface with blocking JUCE calls: each method shows its box, chooser,
 * menu or window and returns only once the user has answered. Message, question and text boxes
 * share toJuceIcon. runDialog picks between a guarded window that asks the caller's mayClose
 * predicate and JUCE's standard launch options. Dialog content is never owned here, so the caller
 * keeps it alive across the call.
 */
#include "app/ModalDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::MessageBoxIconType toJuceIcon (ordel::platform::Dialogs::Icon icon)
{
    switch (icon)
    {
        case ordel::platform::Dialogs::Icon::info:
            return juce::MessageBoxIconType::InfoIcon;
        case ordel::platform::Dialogs::Icon::warning:
            return juce::MessageBoxIconType::WarningIcon;
        case ordel::platform::Dialogs::Icon::none:
            break;
    }
    return juce::MessageBoxIconType::NoIcon;
}

/** A dialog window that asks before it closes. */
class GuardedDialogWindow final : public juce::DialogWindow
{
public:
    // The base constructor adds the window to the desktop. The true passed to setContentNonOwned
    // sizes the window to the content, so the centring below uses the content's size.
    GuardedDialogWindow (juce::Component& content, const ordel::platform::Dialogs::DialogOptions& options)
        : juce::DialogWindow (options.title, juce::Colours::lightgrey, options.escapeKeyCloses, true)
        , mayClose (options.mayClose)
    {
        setUsingNativeTitleBar (options.nativeTitleBar);
        setContentNonOwned (&content, true);
        centreAroundComponent (options.centreAround, getWidth(), getHeight());
        setResizable (options.resizable, false);
    }

    // The close button hides the window, which ends runModalLoop, only when mayClose returns true;
    // otherwise the click is swallowed.
    void closeButtonPressed() override
    {
        if (mayClose())
            setVisible (false);
    }

    // Returning true when closing is refused marks Escape as handled, so it neither closes the
    // window nor passes on.
    bool escapeKeyPressed() override { return mayClose() ? juce::DialogWindow::escapeKeyPressed() : true; }

private:
    std::function<bool()> mayClose;
};

class ModalDialogs final : public ordel::platform::Dialogs
{
public:
    void showMessage (Icon icon, const juce::String& title, const juce::String& message) override
    {
        juce::AlertWindow::showMessageBox (toJuceIcon (icon), title, message);
    }

    bool askOkCancel (Icon icon, const juce::String& title, const juce::String& message, const juce::String& okText,
                      const juce::String& cancelText) override
    {
        // With null callback and component, the box runs modally and returns true only for the OK
        // button.
        return juce::AlertWindow::showOkCancelBox (toJuceIcon (icon), title, message, okText, cancelText, nullptr,
                                                   nullptr);
    }

    juce::File chooseFileToOpen (const juce::String& title, const juce::File& start,
                                 const juce::String& patterns) override
    {
        juce::FileChooser chooser (title, start, patterns);
        // A cancelled chooser yields a default juce::File.
        return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::File& start,
                                 const juce::String& patterns) override
    {
        juce::FileChooser chooser (title, start, patterns);
        // The false turns off the chooser's own overwrite warning, leaving that question to the
        // caller.
        return chooser.browseForFileToSave (false) ? chooser.getResult() : juce::File();
    }

    std::optional<juce::String> askForText (Icon icon, const juce::String& title, const juce::String& message,
                                            const juce::String& initialText) override
    {
        juce::AlertWindow window (title, message, toJuceIcon (icon));
        window.addTextEditor (textFieldName, initialText);
        window.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
        window.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
        // OK returns 1 and Cancel or Escape 0; any result but 1 gives nullopt.
        if (window.runModalLoop() != 1)
            return std::nullopt;
        return window.getTextEditorContents (textFieldName);
    }

    int chooseFromMenu (const juce::StringArray& items) override
    {
        juce::PopupMenu menu;
        // Ids start at 1 because PopupMenu treats 0 as nothing chosen, so the result is index plus
        // one, or 0 when dismissed: picking "b" from {"a", "b"} returns 2.
        for (int i = 0; i < items.size(); ++i)
            menu.addItem (i + 1, items[i]);
        return menu.show();
    }

    int runDialog (juce::Component& content, const DialogOptions& options) override
    {
        // A guarded window lives on this stack frame until its loop ends; without a guard,
        // LaunchOptions builds the window itself.
        if (options.mayClose)
        {
            GuardedDialogWindow window (content, options);
            window.setVisible (true);
            return window.runModalLoop();
        }

        juce::DialogWindow::LaunchOptions launch;
        launch.content.setNonOwned (&content);
        launch.dialogTitle = options.title;
        launch.componentToCentreAround = options.centreAround;
        launch.escapeKeyTriggersCloseButton = options.escapeKeyCloses;
        launch.useNativeTitleBar = options.nativeTitleBar;
        launch.resizable = options.resizable;
        return launch.runModal();
    }

    int runModalWindow (juce::Component& window) override
    {
        // A component not yet on the desktop gets a temporary peer so it can be shown and run
        // modally.
        if (!window.isOnDesktop())
            window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        return window.runModalLoop();
    }

private:
    static constexpr const char* textFieldName = "text";
};
} // namespace

std::unique_ptr<ordel::platform::Dialogs> makeModalDialogs() { return std::make_unique<ModalDialogs>(); }
