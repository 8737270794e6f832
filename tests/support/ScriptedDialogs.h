#pragma once

#include "platform/Services.h"

#include <deque>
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
            saveFile
        };

        Kind kind;
        Icon icon;
        juce::String title;
        juce::String text; ///< the message, or the file patterns of a chooser
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    /** Queues the answers of the next questions (true = OK/Yes) and file choosers (an
        invalid File = cancelled). Unscripted questions are answered "Cancel", unscripted
        choosers are cancelled. */
    void answerNextQuestion (bool ok) { questionAnswers.push_back (ok); }
    void answerNextFileChooser (const juce::File& file) { fileAnswers.push_back (file); }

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

private:
    juce::File nextFile();

    platform::Dialogs* previous;
    std::vector<Shown> boxes;
    std::deque<bool> questionAnswers;
    std::deque<juce::File> fileAnswers;
};

} // namespace ordel::test
