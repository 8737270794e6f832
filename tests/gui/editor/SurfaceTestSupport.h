#pragma once

// What the surface's tests share: the editor's world in process (EditorTestBench), an owner
// that stands in for the editor main view, and the main view's selection of a control.

#include "gui/support/EditorTestBench.h"

#include "editor/EditorState.h"
#include "editor/MappableButton.h"
#include "model/DocumentIds.h"
#include "model/Values.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ordel::test
{

/** The real size the editor main view gives its left tab area's content in the 850 x 720
    window: the window minus the shell's tab bar, the editor's margins, top strip, bottom bar
    and tab bar, outline and indent. */
constexpr int surfaceWidth = 564;
constexpr int surfaceHeight = 565;

/** How many pixels of `area` of `image` are bright (a caption's white text). */
inline int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                ++count;
    return count;
}

/** Turns the mouse wheel over `position` of `component` (on screen): negative `deltaY`
    scrolls down. */
inline void turnWheel (juce::Component& component, juce::Point<int> position, float deltaY)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;
    UserInput::moveTo (component, position);
    juce::MouseWheelDetails wheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                            peer->getComponent().getLocalPoint (&component, position).toFloat(),
                            juce::Time::currentTimeMillis(), wheel);
    pump (5);
}

/** What the editor main view does when a control's button is clicked: the previous
    selection goes off, the clicked button goes on and becomes the selection. Records the
    control ids it selected, in order. */
class SelectionStandIn final : public juce::Button::Listener
{
public:
    void buttonClicked (juce::Button* clicked) override
    {
        auto* button = dynamic_cast<NsQ7mira::MappableButton*> (clicked);
        if (button == nullptr || !button->isControl())
            return;

        auto& state = NsQ7mira::editorState();
        if (auto* previous = state.selectedButton.getComponent(); previous != nullptr && previous != button)
            previous->setToggleState (false, juce::dontSendNotification);
        button->setToggleState (true, juce::dontSendNotification);
        state.selectedButton = button;
        selections.add (button->getItemId());
    }

    juce::Array<int> selections;
};

/** The test's own editor world with an owner installed in place of the main view. */
struct SurfaceTest : ::testing::Test
{
    EditorTestBench bench;
    RecordingEditorOwner owner;
    SelectionStandIn selection;

    /** The record of control `id` in the current slot's DAW entry. */
    juce::ValueTree record (int id) { return bench.document().getControl (id); }

    /** Gives control `id` a function assignment named `name`, through the door for edits. */
    void assignFunction (int id, const juce::String& name, int value = 5)
    {
        auto edit = bench.edits().edit ("Assign function");
        auto control = edit.control (id);
        edit.clearAssignment (control);
        edit.set (control, DocIds::valueType, "func");
        edit.set (control, DocIds::value, value);
        edit.set (control, DocIds::name, name);
    }

    /** The open pop-up menu's items, top to bottom (the combo boxes' lists are such menus);
        empty when no menu opened within the time-out. */
    static juce::Array<juce::Component*> openMenuItems()
    {
        juce::Component* menu = nullptr;
        pumpUntil (
            [&menu]
            {
                auto& desktop = juce::Desktop::getInstance();
                for (int i = 0; i < desktop.getNumComponents(); ++i)
                    if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing())
                        menu = c;
                return menu != nullptr;
            },
            5000);

        juce::Array<juce::Component*> items;
        if (menu != nullptr)
            for (auto* child : menu->getChildren())
                if (child->isVisible() && child->getHeight() > 0)
                    items.add (child);
        std::sort (items.begin(), items.end(),
                   [] (juce::Component* a, juce::Component* b) { return a->getY() < b->getY(); });
        return items;
    }

    /** Opens a combo box with a click and clicks item `index` of its list. */
    static void chooseInComboBox (juce::ComboBox& box, int index)
    {
        UserInput::click (box);
        const auto items = openMenuItems();
        ASSERT_GT (items.size(), index) << "the combo box's list did not open";
        // A menu takes no click in its first quarter of a second (the click that opened it
        // must not choose an item).
        pump (300);
        UserInput::moveTo (*items[index], items[index]->getLocalBounds().getCentre());
        pump (50);
        UserInput::click (*items[index]);
        pumpUntil ([&box, index] { return box.getSelectedItemIndex() == index; }, 2000);
    }
};

} // namespace ordel::test
