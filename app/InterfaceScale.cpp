#include "app/InterfaceScale.h"

#include "app/DesktopScaleWatcher.h"
#include "model/StateFile.h"
#include "platform/Services.h"

#include <algorithm>
#include <vector>

namespace
{
const char* const choiceKey = "interfaceScale";
const char* const automaticValue = "automatic";

bool isChoice (int choice)
{
    return std::find (std::begin (InterfaceScale::choices), std::end (InterfaceScale::choices), choice)
           != std::end (InterfaceScale::choices);
}
} // namespace

juce::String InterfaceScale::captionOf (int choice)
{
    return choice == automatic ? juce::String ("Automatic") : juce::String (choice) + " %";
}

juce::File InterfaceScale::defaultPreferencesFile()
{
    return ordel::platform::services().settings.configFolder.getChildFile ("Interface.conf");
}

int InterfaceScale::readChoice (const juce::File& file)
{
    ordel::StateFile preferences (file);
    if (preferences.load() != ordel::StateFile::Loading::loaded)
        return automatic;
    const auto value = preferences.getValue (choiceKey);
    if (value.isEmpty() || !value.containsOnly ("0123456789") || value.length() > 3)
        return automatic;
    return isChoice (value.getIntValue()) ? value.getIntValue() : automatic;
}

InterfaceScale::InterfaceScale (juce::File file)
    : preferencesFile (std::move (file))
    , choice (readChoice (preferencesFile))
{
    desktop =
        std::make_unique<DesktopScaleWatcher> ([this] (const ordel::platform::DesktopScale&) { desktopChanged(); });
    apply();
}

InterfaceScale::~InterfaceScale() = default;

const ordel::platform::DesktopScale& InterfaceScale::getDesktopScale() const { return desktop->getScale(); }

double InterfaceScale::getScale() const { return choice == automatic ? desktop->getScale().factor : choice / 100.0; }

bool InterfaceScale::setChoice (int newChoice)
{
    if (!isChoice (newChoice))
        return false;

    choice = newChoice;
    apply();
    tellListeners();

    // The file may hold other preferences some day: they are kept.
    ordel::StateFile preferences (preferencesFile);
    preferences.load();
    preferences.setValue (choiceKey, choice == automatic ? juce::String (automaticValue) : juce::String (choice));
    return preferencesFile.getParentDirectory().createDirectory() && preferences.save();
}

void InterfaceScale::desktopChanged()
{
    // JUCE may scale the display by a factor of its own, from the same announcement: its
    // view of the screens is brought up to date first, whichever of the two heard it first.
    // (Desktop hands its screens out read-only; refreshing them is public all the same.)
    const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).refresh();
    apply();
    tellListeners();
}

void InterfaceScale::apply() { applyInterfaceScale (getScale()); }

void InterfaceScale::addListener (Listener* listener)
{
    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void InterfaceScale::removeListener (Listener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void InterfaceScale::tellListeners()
{
    // A copy: a listener may come or go while they are told.
    const auto toTell = listeners;
    for (auto* listener : toTell)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->interfaceScaleChanged();
}

void applyInterfaceScale (double scale)
{
    auto& desktop = juce::Desktop::getInstance();
    const auto current = desktop.getGlobalScaleFactor();
    auto native = 1.0;
    if (const auto* display = desktop.getDisplays().getPrimaryDisplay(); display != nullptr && display->scale > 0.0)
        native = display->scale / current;

    const auto global = (float) (scale / native);
    if (juce::approximatelyEqual (global, current))
        return;

    // Every window keeps its bounds in the program's units, and so its place on the screen
    // relative to the screen's size.
    std::vector<std::pair<juce::Component::SafePointer<juce::Component>, juce::Rectangle<int>>> windows;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::TopLevelWindow*> (desktop.getComponent (i)))
            windows.emplace_back (window, window->getBounds());

    desktop.setGlobalScaleFactor (global);

    for (const auto& [pointer, bounds] : windows)
        if (auto* window = pointer.getComponent())
        {
            // JUCE resizes the native window only when the bounds in the program's units change.
            window->setBounds (bounds.withWidth (bounds.getWidth() + 1));
            window->setBounds (bounds);
        }
}
