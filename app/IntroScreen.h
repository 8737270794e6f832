#pragma once

#include "editor/Resources.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** "Mmm dd yyyy" as the compiler writes a date, with the blank that pads a one-digit day
    removed: "Dec  6 2026" -> "Dec 6 2026". */
juce::String formatBuildDate (const juce::String& compilerDate);

/** The home view's version line: "V1.00  Build 43, <build date>". */
juce::String getIntroVersionLine();

/** The eight channel strips of the controller as pulsing bars around the maker's "V",
    redrawn 30 times a second while it is on screen. */
class AnimatedLogo final : public juce::Component, private juce::Timer
{
public:
    AnimatedLogo();
    void paint (juce::Graphics&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    void timerCallback() override;
    void updateTimer();

    double phase = 0.0;
};

/** The home view: what the program is, its version, and the maker's site. */
class IntroScreen final : public juce::Component
{
public:
    IntroScreen();

    void paint (juce::Graphics&) override;
    void resized() override;

    const juce::Label& getTitleLabel() const { return title; }
    const juce::Label& getGreetingLabel() const { return greeting; }
    const juce::Label& getVersionLabel() const { return version; }
    const juce::HyperlinkButton& getWebLink() const { return webLink; }

private:
    juce::Label title, greeting, version;
    bool hasLogo = false; ///< the logo's file is among the assets
    ResourcePictureView logoView { Assets::makerLogo };
    AnimatedLogo animation;
    juce::HyperlinkButton webLink;
};
