/*
 * Builds the home view: a title, a greeting, a version line, an animated ring, the maker's logo on
 * a light card and a link to the maker's web address. The version line is filled in from a
 * template at run time. AnimatedLogo runs its own 30 Hz timer only while it is showing, and
 * resized() stacks the pieces from the top and the bottom of the view.
 */
#include "app/IntroScreen.h"

#include "editor/Resources.h"
#include "platform/Services.h"

namespace
{
const juce::Colour introBackground (0xff252525);
const juce::Colour introText (0xffeeeeee);
const juce::Colour introAccent (0xff87cefa);

juce::String webLinkText (const juce::String& address)
{
    auto text = address.fromFirstOccurrenceOf ("://", false, false);
    if (text.isEmpty())
        text = address;
    return text.trimCharactersAtEnd ("/");
}
} // namespace

// __DATE__ pads a one-digit day with a second space; this collapses it to one.
juce::String formatBuildDate (const juce::String& compilerDate) { return compilerDate.replace ("  ", " "); }

juce::String getIntroVersionLine()
{
    return juce::String ("{version}  {build}, {date}")
        .replace ("{version}", "V1.00")
        .replace ("{build}", "Build 43")
        .replace ("{date}", formatBuildDate (__DATE__));
}

//==============================================================================
AnimatedLogo::AnimatedLogo() { setInterceptsMouseClicks (false, false); }

void AnimatedLogo::visibilityChanged() { updateTimer(); }
// isShowing() also depends on the parents, so a change in the hierarchy must recheck the timer
// too.
void AnimatedLogo::parentHierarchyChanged() { updateTimer(); }

void AnimatedLogo::updateTimer()
{
    // Only animate while someone can see it: the home view can sit hidden behind a tab.
    if (isShowing())
        startTimerHz (30);
    else
        stopTimer();
}

void AnimatedLogo::timerCallback()
{
    // At 30 ticks a second the phase counts seconds. The last tick still repaints after the timer
    // stops.
    phase += 1.0 / 30.0;
    if (!isShowing())
        stopTimer();
    repaint();
}

void AnimatedLogo::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto size = juce::jmin (bounds.getWidth(), bounds.getHeight());
    if (size <= 4.0f)
        return;
    const auto centre = bounds.getCentre();
    const auto radius = size * 0.5f;

    // Eight strips on a ring, each pulsing like a level meter a little after its neighbour.
    for (int strip = 0; strip < 8; ++strip)
    {
        const auto angle = juce::MathConstants<float>::twoPi * (float) strip / 8.0f;
        // The level stays between 0 and 1. Each strip lags its neighbour by 0.8 radians: at phase
        // 0, strip 0 is at 0.5 and strip 1 is lower.
        const auto level = 0.5f + 0.5f * std::sin ((float) phase * 3.0f - (float) strip * 0.8f);
        const auto inner = radius * 0.55f;
        // The bars run from 0.55 to at most 1.0 of the radius, so they never leave the bounds.
        const auto outer = inner + radius * (0.15f + 0.3f * level);
        const juce::Line<float> bar (centre.getPointOnCircumference (inner, angle),
                                     centre.getPointOnCircumference (outer, angle));
        g.setColour (introAccent.withAlpha (0.35f + 0.65f * level));
        g.drawLine (bar, radius * 0.12f);
    }

    // The maker's V, drawn as two strokes that meet at the bottom.
    juce::Path v;
    const auto half = radius * 0.32f;
    v.startNewSubPath (centre.translated (-half, -half));
    v.lineTo (centre.translated (0.0f, half));
    v.lineTo (centre.translated (half, -half));
    g.setColour (introText);
    g.strokePath (v,
                  juce::PathStrokeType (radius * 0.12f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

//==============================================================================
IntroScreen::IntroScreen()
    : hasLogo (assetExists (Assets::makerLogo))
    // Given its address when built: JUCE's URL assignment copies an empty block through a
    // null pointer, which the sanitizer build rejects.
    , webLink (webLinkText (ordel::platform::services().settings.makerWebUrl),
               juce::URL (ordel::platform::services().settings.makerWebUrl))
{
    setComponentID ("introScreen");

    title.setText (juce::String ("{name}").replace ("{name}", "Q7-Mira Ordel"), juce::dontSendNotification);
    title.setFont (juce::Font ("YaHei", 60.0f, juce::Font::bold));
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, introText);

    greeting.setText ("Hello! You could choose a view from the menu on your left-hand side for getting started.",
                      juce::dontSendNotification);
    greeting.setFont (juce::Font (17.0f));
    greeting.setJustificationType (juce::Justification::centred);
    greeting.setColour (juce::Label::textColourId, introText);

    version.setText (getIntroVersionLine(), juce::dontSendNotification);
    version.setFont (juce::Font (14.0f));
    version.setJustificationType (juce::Justification::centred);
    version.setColour (juce::Label::textColourId, introText.withAlpha (0.7f));

    const auto address = ordel::platform::services().settings.makerWebUrl;
    webLink.setFont (juce::Font (15.0f), false, juce::Justification::centred);
    webLink.setColour (juce::HyperlinkButton::textColourId, introAccent);
    webLink.setTooltip (address);

    for (auto* child :
         std::initializer_list<juce::Component*> { &title, &greeting, &version, &logoView, &animation, &webLink })
        addAndMakeVisible (child);
}

void IntroScreen::paint (juce::Graphics& g)
{
    g.fillAll (introBackground);

    // The maker's logo is drawn for the editor's light grey: give it a card of that colour.
    if (hasLogo && !logoView.getBounds().isEmpty())
    {
        g.setColour (juce::Colours::lightgrey);
        // The card reaches 14 px past the logo at the sides and 6 px above and below.
        g.fillRoundedRectangle (logoView.getBounds().expanded (14, 6).toFloat(), 8.0f);
    }
}

void IntroScreen::resized()
{
    auto area = getLocalBounds().reduced (20);
    // An area 600 px high gives a 200 px animation, a 900 px area is capped at 220, and a small
    // one never goes below 60.
    const auto animationSize = juce::jlimit (60, 220, area.getHeight() / 3);

    area.removeFromTop (juce::jmax (0, area.getHeight() / 12));
    title.setBounds (area.removeFromTop (72));
    greeting.setBounds (area.removeFromTop (48));
    version.setBounds (area.removeFromTop (24));
    area.removeFromTop (12);
    animation.setBounds (area.removeFromTop (animationSize).withSizeKeepingCentre (animationSize, animationSize));
    area.removeFromTop (12);
    webLink.setBounds (area.removeFromBottom (28).withSizeKeepingCentre (320, 28));
    area.removeFromBottom (8);
    // The logo gets up to 84 px of the height that is left, and less when the view is short, so it
    // never overlaps the animation.
    logoView.setBounds (area.removeFromBottom (juce::jmin (84, area.getHeight())).withSizeKeepingCentre (300, 84));
}
