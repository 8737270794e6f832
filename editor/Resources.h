#pragma once

// The program's image assets, which the shell and the editor draw: they live in the folder
// "resources" beside the executable (or above it, in a build tree).

#include <juce_gui_basics/juce_gui_basics.h>

/** The folder named "resources": the child "resources" of the folder holding `start`, if
    it exists; otherwise the nearest of `start` and up to 15 of its ancestors whose name is
    "resources"; an invalid File when none is. */
juce::File findResourcesDirectory (const juce::File& start);

/** The resources folder of the running program (found from the executable's location, also
    when it was started through a link on PATH). */
juce::File getProgramResourcesDirectory();

/** An image of the program's assets (the folder "Assets" of the resources folder), decoded
    once and then kept in juce::ImageCache; an invalid image when the file does not load.
    `name` may contain a sub-folder ("bkg/Tarsa G2.jpg"). */
juce::Image getImageFromResources (const juce::String& name);

/** A picture among the assets: its file, drawn at the size it has in the program's units,
    and, when `doubleDensity` is set, a second file drawn at twice that size for screens
    scaled above 100 %, named with "@2x" before the extension ("tsa-g2@2x.png"). */
struct AssetPicture
{
    const char* name;
    int width, height;
    bool doubleDensity;

    /** "tsa-g2.png" -> "tsa-g2@2x.png". */
    static juce::String doubleDensityName (const juce::String& name);
};

namespace Assets
{
inline constexpr AssetPicture makerLogo { "Vantor Logo.png", 300, 84, true };
inline constexpr AssetPicture devicePicture { "tsa-g2.png", 140, 40, true };
inline constexpr AssetPicture mixerBackground { "bkg/Tarsa G2.jpg", 564, 565, true };
inline constexpr AssetPicture applicationIcon { "Vantor-big256.png", 256, 256, false };
} // namespace Assets

/** Whether the picture's file is among the program's assets (without decoding it). */
bool assetExists (const AssetPicture& picture);

/** `image` resampled to `width` x `height`, never by more than half at a time: JUCE's
    resampling blends two neighbouring pixels, and at a larger step would skip pixels (and
    draw jagged edges) instead of averaging them. */
juce::Image resampleSmoothly (juce::Image image, int width, int height);

/** Draws an asset picture sharp at any scale of the screen. The file for the screen's scale
    is decoded when the picture is first drawn, not before; it is resampled once to exactly
    the screen pixels the picture covers, and then copied pixel for pixel at every paint, so
    a picture is never stretched, and never blurred by falling between pixels. */
class ResourcePicture
{
public:
    explicit ResourcePicture (const AssetPicture& picture);

    /** Draws the picture into `area` (in the program's units), placed as `placement`. An
        asset that does not load draws nothing. */
    void draw (juce::Graphics& g, juce::Rectangle<float> area,
               juce::RectanglePlacement placement = juce::RectanglePlacement::centred);

    /** The picture's size in the program's units. */
    juce::Rectangle<int> getBounds() const { return { picture.width, picture.height }; }

    /** The screen pixels last drawn (invalid before the first drawing), and the file they
        were made from. */
    const juce::Image& getPixels() const { return pixels; }
    const juce::String& getSourceName() const { return sourceName; }

    /** Drops the decoded pixels (they are made again when next drawn). */
    void release();

private:
    AssetPicture picture;
    juce::Image pixels;
    juce::String sourceName;
};

/** A component that shows an asset picture, placed in its bounds (as juce::ImageComponent
    does, sharp at every scale). */
class ResourcePictureView : public juce::Component
{
public:
    explicit ResourcePictureView (const AssetPicture& picture,
                                  juce::RectanglePlacement placement = juce::RectanglePlacement::centred);

    ResourcePicture& getPicture() { return picture; }

    void paint (juce::Graphics& g) override;

private:
    ResourcePicture picture;
    juce::RectanglePlacement placement;
};
