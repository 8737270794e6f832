#pragma once

#include "platform/Services.h"

#include <deque>
#include <functional>
#include <vector>

namespace ordel::test
{

/** Answers the program's dialogs from a script and records every box it was shown, so a
    test can check the exact titles and texts the user would have seen. Installs itself
    into platform::services().dialogs for its lifetime. */
class ScriptedDialogs final : public platform::Dialogs
{
public:
    struct Shown
    {
        enum class Kind
        {
            message,
            question,
            openFile,
            saveFile,
            textInput,
            menu,
            dialog, ///< a component in a dialog window, under its title
            window ///< a window of its own
        };

        Kind kind;
        Icon icon;
        juce::String title;
        juce::String text; ///< the message, the file patterns of a chooser, a menu's items (one per line)
        DialogOptions options {}; ///< how a dialog window was asked for (dialogs only)
        juce::File start {}; ///< where a file chooser opened (choosers only)
    };

    /** Acts on the component of a dialog (or on a window) as a user would, and returns the
        modal result the dialog ends with. */
    using DialogAnswer = std::function<int (juce::Component&)>;

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    /** Queues the answers of the next questions (true = OK/Yes) and file choosers (an
        invalid File = cancelled). Unscripted questions are answered "Cancel", unscripted
        choosers are cancelled. */
    void answerNextQuestion (bool ok) { questionAnswers.push_back (ok); }
    void answerNextFileChooser (const juce::File& file) { fileAnswers.push_back (file); }

    /** Text fields: the text to confirm, or nothing to cancel (unscripted: cancelled). */
    void answerNextTextInput (std::optional<juce::String> text) { textAnswers.push_back (std::move (text)); }

    /** Menus: the item id to choose (unscripted: dismissed, 0). */
    void answerNextMenu (int itemId) { menuAnswers.push_back (itemId); }

    /** Dialog windows and windows of their own: what the user does in them (unscripted:
        closed, 0). The answer gets the content as the program built it; a GUI test puts it
        on the screen when it wants real mouse and key events in it. */
    void answerNextDialog (DialogAnswer answer) { dialogAnswers.push_back (std::move (answer)); }

    /** Called with every box as it is shown, before it is answered (a test looks at the
        program's state at that moment). */
    void onShown (std::function<void (const Shown&)> observer) { shownObserver = std::move (observer); }

    const std::vector<Shown>& shown() const { return boxes; }
    juce::StringArray shownTexts() const;
    void clear() { boxes.clear(); }

    void showMessage (Icon icon, const juce::String& title, const juce::String& message) override;
    bool askOkCancel (Icon icon, const juce::String& title, const juce::String& message, const juce::String& okText,
                      const juce::String& cancelText) override;
    juce::File chooseFileToOpen (const juce::String& title, const juce::File& start,
                                 const juce::String& patterns) override;
    juce::File chooseFileToSave (const juce::String& title, const juce::File& start,
                                 const juce::String& patterns) override;
    std::optional<juce::String> askForText (Icon icon, const juce::String& title, const juce::String& message,
                                            const juce::String& initialText) override;
    int chooseFromMenu (const juce::StringArray& items) override;
    int runDialog (juce::Component& content, const DialogOptions& options) override;
    int runModalWindow (juce::Component& window) override;

    /** The initial text of the text fields shown, in order. */
    const juce::StringArray& initialTexts() const { return textFieldInitialTexts; }

private:
    juce::File nextFile();
    int answerDialog (juce::Component& content);
    void record (Shown box);

    platform::Dialogs* previous;
    std::vector<Shown> boxes;
    std::deque<bool> questionAnswers;
    std::deque<juce::File> fileAnswers;
    std::deque<std::optional<juce::String>> textAnswers;
    std::deque<int> menuAnswers;
    std::deque<DialogAnswer> dialogAnswers;
    juce::StringArray textFieldInitialTexts;
    std::function<void (const Shown&)> shownObserver;
};

} // namespace ordel::test
