#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ordel::artwork
{

/** Where the editor's "GENERAL SETTINGS" view puts its controls, for a view of the given
    size. The mixer background is drawn from the same numbers, so that every button lands
    on the control printed under it. */
struct MixerLayout
{
    explicit MixerLayout (int width, int height);

    int width, height, s;
    juce::Rectangle<int> slotButtons[3], linkToggles[3], dawLabel;
    juce::Rectangle<int> bankButtons[5];
    juce::Rectangle<int> knobs[8], channelLabels[8], stripButtons[8];
    juce::Rectangle<int> fader, faderLabel, faderCompanion, channelSelector;
    juce::Rectangle<int> functionButtons[6];
    juce::Rectangle<int> keysShortcut;
    juce::Rectangle<int> pedalLabels[2], pedalButtons[2];

    /** Every control rectangle, for the alignment check picture. */
    juce::Array<juce::Rectangle<int>> allControls() const;
};

/** The size of the "GENERAL SETTINGS" view in the editor's 850 x 720 window: the shell's
    tab bar (30) takes its share of the window, the editor's margins, top strip, bottom bar
    and tab bar the rest. */
constexpr int mixerViewWidth = 564;
constexpr int mixerViewHeight = 565;

/** The mixer area of the controller seen from above, `scale` times the view's size.

    The editor draws each picture from the file made for the screen's scale: the file of
    the picture's own size for 100 %, one of twice its size ("@2x") above. */
juce::Image drawMixerBackground (const MixerLayout&, float scale);

/** The background with every control's rectangle outlined, to check the two agree. */
juce::Image drawMixerCheck (const MixerLayout&);

/** "Vantor Logo.png": the maker's wordmark, 300 x 84 units, `scale` pixels a unit. */
juce::Image drawMakerLogo (float scale);
/** "tsa-g2.png": the controller from above, 140 x 40 units, `scale` pixels a unit. */
juce::Image drawDevicePicture (float scale);
juce::Image drawTrayIcon (bool templateForm); ///< "Vantor-big256*.png", 256 x 256

/** The program's icon for the desktop (menus, file manager, window), `size` pixels square:
    the tray icon's picture, drawn afresh at each size so small ones stay sharp. */
juce::Image drawApplicationIcon (int size);

/** The same icon as an SVG document, for the desktop's scalable icon. */
juce::String drawApplicationIconSvg();

/** The sizes of the desktop icon theme the icon is drawn at. */
constexpr int applicationIconSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256, 512 };

/** The maker's "V" mark inside `area`. */
juce::Path makeVantorMark (juce::Rectangle<float> area);

} // namespace ordel::artwork
