#pragma once

#include "editor/ButtonSection.h"
#include "model/DocumentEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The content of the editor's "BUTTON FUNCTIONS" tab: a header naming the current slot's
    DAW above a scrollable view of the 80 function keys. */
class FuncSection final : public juce::Component
{
public:
    FuncSection (ordel::DocumentEditor& edits, EditorOwner& owner);
    ~FuncSection() override;

    /** The key grid, whose keys the editor main view listens to. */
    ButtonSection& getButtonSection() { return buttonSection; }

    /** "DAW" when the current slot has no DAW, else the DAW's name. */
    static juce::String headerText (const ordel::MappingDocument& document);

    /** Where the header, the framed view and the key grid inside it go. */
    struct Layout
    {
        juce::Rectangle<int> header, frame, buttonSection;
    };
    static Layout computeLayout (int width, int height);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    ordel::DocumentEditor& edits;
    juce::Label header;
    juce::TabbedComponent frame { juce::TabbedButtonBar::TabsAtTop };
    juce::Viewport viewport;
    /** What the viewport scrolls: the key grid with its margin, so scrolling moves both
        (the viewport itself would take the grid's own offset for a scroll position). */
    juce::Component scrolledArea;
    ButtonSection buttonSection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FuncSection)
};

} // namespace NsQ7mira
