/*
 * Puts itself in the global dialogs slot on construction and puts the earlier occupant back on
 * destruction, so nested instances must end in reverse order. Each dialog method first records a
 * Shown entry through record, which also calls the observer, and then pops the front of its own
 * answer queue. When that queue is empty, it falls back to a cancelling default. The queues are
 * first in, first out, so answers are used in the order they were queued.
 */
#include "ScriptedDialogs.h"

namespace ordel::test
{

// The earlier dialogs are captured before the slot is overwritten.
ScriptedDialogs::ScriptedDialogs()
    : previous (platform::services().dialogs)
{
    platform::services().dialogs = this;
}

ScriptedDialogs::~ScriptedDialogs() { platform::services().dialogs = previous; }

juce::StringArray ScriptedDialogs::shownTexts() const
{
    juce::StringArray texts;
    for (const auto& box : boxes)
        texts.add (box.text);
    return texts;
}

void ScriptedDialogs::showMessage (Icon icon, const juce::String& title, const juce::String& message)
{
    record ({ Shown::Kind::message, icon, title, message });
}

bool ScriptedDialogs::askOkCancel (Icon icon, const juce::String& title, const juce::String& message,
                                   const juce::String&, const juce::String&)
{
    // The OK and Cancel texts are not recorded.
    record ({ Shown::Kind::question, icon, title, message });
    // With no answer queued, a question returns false, as Cancel does.
    if (questionAnswers.empty())
        return false;
    const auto answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

juce::File ScriptedDialogs::chooseFileToOpen (const juce::String& title, const juce::File& start,
                                              const juce::String& patterns)
{
    // A chooser's patterns are stored in text and its start folder in start.
    record ({ Shown::Kind::openFile, Icon::none, title, patterns, {}, start });
    return nextFile();
}

juce::File ScriptedDialogs::chooseFileToSave (const juce::String& title, const juce::File& start,
                                              const juce::String& patterns)
{
    record ({ Shown::Kind::saveFile, Icon::none, title, patterns, {}, start });
    return nextFile();
}

std::optional<juce::String> ScriptedDialogs::askForText (Icon icon, const juce::String& title,
                                                         const juce::String& message, const juce::String& initialText)
{
    record ({ Shown::Kind::textInput, icon, title, message });
    // The initial text is recorded even when no answer is queued.
    textFieldInitialTexts.add (initialText);
    if (textAnswers.empty())
        return std::nullopt;
    auto answer = textAnswers.front();
    textAnswers.pop_front();
    return answer;
}

int ScriptedDialogs::chooseFromMenu (const juce::StringArray& items)
{
    // For example, items {"Open", "Save"} are recorded as "Open\nSave"; 0 means the menu was
    // dismissed.
    record ({ Shown::Kind::menu, Icon::none, {}, items.joinIntoString ("\n") });
    if (menuAnswers.empty())
        return 0;
    const auto answer = menuAnswers.front();
    menuAnswers.pop_front();
    return answer;
}

int ScriptedDialogs::runDialog (juce::Component& content, const DialogOptions& options)
{
    // Options are kept only for dialog boxes.
    record ({ Shown::Kind::dialog, Icon::none, options.title, {}, options });
    return answerDialog (content);
}

int ScriptedDialogs::runModalWindow (juce::Component& window)
{
    record ({ Shown::Kind::window, Icon::none, {}, {} });
    return answerDialog (window);
}

int ScriptedDialogs::answerDialog (juce::Component& content)
{
    if (dialogAnswers.empty())
        return 0;
    // The answer is popped before it runs, so a dialog that it opens takes the next queued answer,
    // not this one again.
    auto answer = std::move (dialogAnswers.front());
    dialogAnswers.pop_front();
    return answer (content);
}

void ScriptedDialogs::record (Shown box)
{
    // The box is recorded before the observer runs, so the observer already finds it in shown().
    boxes.push_back (box);
    if (shownObserver)
        shownObserver (box);
}

juce::File ScriptedDialogs::nextFile()
{
    // An invalid File tells the caller that the chooser was cancelled.
    if (fileAnswers.empty())
        return {};
    auto file = fileAnswers.front();
    fileAnswers.pop_front();
    return file;
}

} // namespace ordel::test
