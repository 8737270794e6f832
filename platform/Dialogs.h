#pragma once

#include <juce_core/juce_core.h>

namespace ordel::platform
{

/** The user dialogs the program shows. The program's implementation opens modal JUCE
    windows; tests answer with a scripted responder that records every box. */
class Dialogs
{
public:
    enum class Icon
    {
        none,
        info,
        warning
    };

    virtual ~Dialogs() = default;

    /** A modal message box with one button. */
    virtual void showMessage (Icon icon, const juce::String& title, const juce::String& message) = 0;

    /** A modal question with two buttons; true for the first ("OK" unless given). */
    virtual bool askOkCancel (Icon icon, const juce::String& title, const juce::String& message,
                              const juce::String& okText = {}, const juce::String& cancelText = {}) = 0;

    /** A native file chooser; an invalid File when cancelled. */
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::File& start,
                                         const juce::String& patterns) = 0;
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::File& start,
                                         const juce::String& patterns) = 0;
};

} // namespace ordel::platform
