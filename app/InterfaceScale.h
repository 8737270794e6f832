#pragma once

#include "platform/DesktopScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class DesktopScaleWatcher;

/** How large the program draws its windows: the user's choice on the Settings page
    ("Interface scale": Automatic, or 100 % to 200 %), remembered in a small file of its own
    beside the state file, and, while the choice is Automatic, the scale the desktop asks
    for, followed as it changes. The scale is applied to every window at once through
    juce::Desktop::setGlobalScaleFactor; a window keeps its size in the program's own units
    and grows or shrinks on the screen. Message thread only. */
class InterfaceScale
{
public:
    /** The choices as the Settings page lists them: 0 is Automatic, the others percentages. */
    static constexpr int automatic = 0;
    static constexpr int choices[] = { automatic, 100, 125, 150, 175, 200 };

    /** "Automatic", or "150 %". */
    static juce::String captionOf (int choice);

    /** The file that remembers the choice: "Interface.conf" in the folder of the state file. */
    static juce::File defaultPreferencesFile();

    /** Reads the remembered choice (Automatic when there is none, or when the file cannot be
        read), hears the desktop (see DesktopScaleWatcher), and applies the scale, before any
        window is made. */
    explicit InterfaceScale (juce::File preferencesFile = defaultPreferencesFile());
    ~InterfaceScale();

    int getChoice() const { return choice; }

    /** Applies `newChoice` at once and remembers it. False when it is not one of `choices`
        (nothing changes) or could not be remembered (it is applied all the same, for this
        run). */
    bool setChoice (int newChoice);

    /** The scale in use: the choice, or the desktop's while the choice is Automatic. */
    double getScale() const;

    const ordel::platform::DesktopScale& getDesktopScale() const;

    /** Told after the choice, the scale in use or the desktop's scale changed. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void interfaceScaleChanged() = 0;
    };
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The choice read from a preferences file; Automatic when it holds none, or holds
        something that is not one of `choices`. */
    static int readChoice (const juce::File& preferencesFile);

private:
    void apply();
    void desktopChanged();

    juce::File preferencesFile;
    int choice = automatic;
    std::unique_ptr<DesktopScaleWatcher> desktop;
    std::vector<Listener*> listeners;

    void tellListeners();
};

/** Sets JUCE's global scale so that windows are drawn at `scale` on the main display (JUCE
    may already scale the display by a factor of its own), and gives every top-level
    window back its bounds in the program's units. */
void applyInterfaceScale (double scale);
