#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace juce
{
class Component;
}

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

    /** A modal box with one text field and the buttons "OK" and "Cancel": the text as it
        stands when OK is pressed, nothing when cancelled. */
    virtual std::optional<juce::String> askForText (Icon icon, const juce::String& title, const juce::String& message,
                                                    const juce::String& initialText) = 0;

    /** A pop-up menu of `items` (ids 1, 2, ...) at the mouse: the chosen id, 0 when
        dismissed. */
    virtual int chooseFromMenu (const juce::StringArray& items) = 0;

    /** How a component of the GUI is shown as a modal dialog. */
    struct DialogOptions
    {
        juce::String title;
        juce::Component* centreAround = nullptr; ///< none: the screen's centre
        bool escapeKeyCloses = true;
        bool nativeTitleBar = true;
        bool resizable = false;

        /** Asked when the user closes the window (its close button, or Escape where that
            closes it): the window stays while this returns false. None: it always closes. */
        std::function<bool()> mayClose;
    };

    /** Shows `content` (not owned) in a modal dialog window until it ends; returns the
        window's modal result (0 when closed or cancelled). Tests answer by acting on the
        content itself, with real clicks on its buttons. */
    virtual int runDialog (juce::Component& content, const DialogOptions& options) = 0;

    /** Runs `window`, a component that is a window of its own (an alert window with
        components of its own), modally until it ends; returns its modal result. Tests
        answer by acting on the window itself. */
    virtual int runModalWindow (juce::Component& window) = 0;
};

} // namespace ordel::platform
