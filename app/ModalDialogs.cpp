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
        return juce::AlertWindow::showOkCancelBox (toJuceIcon (icon), title, message, okText, cancelText, nullptr,
                                                   nullptr);
    }

    juce::File chooseFileToOpen (const juce::String& title, const juce::File& start,
                                 const juce::String& patterns) override
    {
        juce::FileChooser chooser (title, start, patterns);
        return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::File& start,
                                 const juce::String& patterns) override
    {
        juce::FileChooser chooser (title, start, patterns);
        return chooser.browseForFileToSave (false) ? chooser.getResult() : juce::File();
    }
};
} // namespace

std::unique_ptr<ordel::platform::Dialogs> makeModalDialogs() { return std::make_unique<ModalDialogs>(); }
