#pragma once

#include "model/ControlRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The button of every selectable thing in the editor: a control of the device (role 4),
    a slot button (1), a DAW-link toggle (2), a bank button (3), or a palette entry (no
    role). A control's button shows the current assignment of its control as its caption,
    on itself or in a label beside it. */
class MappableButton : public juce::TextButton
{
public:
    enum Role
    {
        noRole = 0,
        slotRole = 1,
        dawLinkRole = 2,
        bankRole = 3,
        controlRole = 4
    };

    /** Captions are cut to this many characters (names in a file may be of any length). */
    static constexpr int maxCaptionLength = ordel::ControlRecords::maxCaptionLength;

    explicit MappableButton (const juce::String& caption = {});
    ~MappableButton() override;

    /** setDisplayText (getCaptionText()). */
    virtual void refreshText();

    /** The display text of the button's control in the current slot (controls only; see
        ControlRecords::captionOf). */
    virtual juce::String getCaptionText();

    /** Shows `text` in the label when one is set, else as the button's text. */
    virtual void setDisplayText (const juce::String& caption);

    /** The caption goes to `label` (not owned) instead of the button; null shows it on the
        button again. */
    void setLabel (juce::Label* label) { captionLabel = label; }
    juce::Label* getLabel() const { return captionLabel; }

    void setRole (int newRole) { role = newRole; }
    int getRole() const { return role; }

    /** Control id 1..214 (role 4), slot 0..2 (roles 1, 2), bank 1..5 (role 3). */
    void setItemId (int id) { itemId = id; }
    int getItemId() const { return itemId; }

    /** A free value for the owner: the DAW a slot button shows, the function number of a
        palette entry. */
    juce::Value& tag() { return tagValue; }
    const juce::Value& tag() const { return tagValue; }

    /** Takes the control id of a document record ("ctl") and refreshes the caption. */
    void setFromRecord (const juce::ValueTree& record);

    /** Whether the button stands for control `id` of the device. */
    bool isControl() const { return role >= controlRole; }

private:
    juce::Label* captionLabel = nullptr;
    int role = noRole;
    int itemId = 0;
    juce::Value tagValue;

    JUCE_DECLARE_NON_COPYABLE (MappableButton)
};

} // namespace NsQ7mira
