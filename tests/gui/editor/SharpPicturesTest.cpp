// The editor's pictures and its buffered controls at the screen's scale: the file drawn for
// the scale, copied pixel for pixel, never stretched; a buffered control's picture on the
// screen's pixels at fractional scales.

#include "editor/Resources.h"
#include "editor/ScreenPixelCache.h"

#include <gtest/gtest.h>

namespace
{
/** The picture drawn as a screen at `scale` draws it: a graphics context scaled by it. */
juce::Image drawAtScale (ResourcePicture& picture, juce::Rectangle<float> area, float scale)
{
    juce::Image screen (juce::Image::ARGB, (int) std::ceil ((area.getRight() + 2) * scale),
                        (int) std::ceil ((area.getBottom() + 2) * scale), true);
    juce::Graphics g (screen);
    g.addTransform (juce::AffineTransform::scale (scale));
    picture.draw (g, area, juce::RectanglePlacement::stretchToFit);
    return screen;
}

bool samePixels (const juce::Image& a, juce::Point<int> at, const juce::Image& b)
{
    for (int y = 0; y < b.getHeight(); ++y)
        for (int x = 0; x < b.getWidth(); ++x)
            if (a.getPixelAt (at.x + x, at.y + y) != b.getPixelAt (x, y))
            {
                ADD_FAILURE() << "first difference at (" << x << ", " << y
                              << "): " << a.getPixelAt (at.x + x, at.y + y).toDisplayString (true) << " against "
                              << b.getPixelAt (x, y).toDisplayString (true) << "; one to the left "
                              << a.getPixelAt (at.x + x - 1, at.y + y).toDisplayString (true) << ", one up "
                              << a.getPixelAt (at.x + x, at.y + y - 1).toDisplayString (true);
                return false;
            }
    return true;
}

/** The screen pixel a corner at `position` goes to: the nearest, halves up. */
int nearestPixel (float position) { return (int) std::floor (position + 0.5f); }

juce::Image assetFile (const juce::String& name)
{
    return juce::ImageFileFormat::loadFrom (getProgramResourcesDirectory().getChildFile ("Assets").getChildFile (name));
}

TEST (SharpPictures, EachScaleDrawsTheFileMadeForItPixelForPixel)
{
    ASSERT_NE (getProgramResourcesDirectory(), juce::File()) << "no resources folder beside the test program";
    const auto& asset = Assets::devicePicture;
    const auto single = assetFile (asset.name);
    const auto doubled = assetFile (AssetPicture::doubleDensityName (asset.name));
    ASSERT_TRUE (single.isValid() && doubled.isValid());

    struct Case
    {
        float scale;
        juce::String file;
        juce::Image pixels; ///< what must land on the screen, unchanged
    };
    const Case cases[] = {
        { 1.0f, asset.name, single },
        { 2.0f, AssetPicture::doubleDensityName (asset.name), doubled },
    };
    for (const auto& c : cases)
    {
        ResourcePicture picture (asset);
        EXPECT_FALSE (picture.getPixels().isValid()) << "nothing is decoded before the picture is drawn";
        const auto screen = drawAtScale (picture, { 3.0f, 5.0f, (float) asset.width, (float) asset.height }, c.scale);
        EXPECT_EQ (picture.getSourceName(), c.file) << c.scale;
        EXPECT_TRUE (samePixels (screen, { (int) (3 * c.scale), (int) (5 * c.scale) }, c.pixels))
            << "at " << c.scale << " the file's pixels are copied, not resampled";
    }
}

TEST (SharpPictures, BetweenTheStepsThePictureIsMadeFromTheLargerFileForTheScreensPixels)
{
    const auto& asset = Assets::mixerBackground;
    for (const float scale : { 1.25f, 1.5f, 1.75f })
    {
        ResourcePicture picture (asset);
        // At a place that falls between screen pixels at these scales.
        const juce::Rectangle<float> area (7.0f, 3.0f, (float) asset.width, (float) asset.height);
        const auto screen = drawAtScale (picture, area, scale);
        EXPECT_EQ (picture.getSourceName(), AssetPicture::doubleDensityName (asset.name)) << scale;
        const auto& pixels = picture.getPixels();
        EXPECT_EQ (pixels.getWidth(), juce::roundToInt ((float) asset.width * scale)) << scale;
        EXPECT_EQ (pixels.getHeight(), juce::roundToInt ((float) asset.height * scale)) << scale;
        // Copied whole to the nearest pixel, not blended across pixels.
        const juce::Point<int> corner (nearestPixel (area.getX() * scale), nearestPixel (area.getY() * scale));
        juce::Image opaque (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
        {
            juce::Graphics g (opaque);
            g.drawImageAt (pixels, 0, 0);
        }
        EXPECT_TRUE (samePixels (screen, corner, opaque)) << scale;
    }
}

TEST (SharpPictures, AMissingFileDrawsNothingAndTheOtherStandsIn)
{
    AssetPicture missing { "no such picture.png", 10, 10, true };
    ResourcePicture nothing (missing);
    const auto screen = drawAtScale (nothing, { 0.0f, 0.0f, 10.0f, 10.0f }, 2.0f);
    EXPECT_FALSE (nothing.getPixels().isValid());
    EXPECT_EQ (screen.getPixelAt (5, 5).getAlpha(), 0);

    // The icon has no "@2x" file: at 200 % it is drawn from its own.
    ResourcePicture icon (Assets::applicationIcon);
    drawAtScale (icon, { 0.0f, 0.0f, 32.0f, 32.0f }, 2.0f);
    EXPECT_EQ (icon.getSourceName(), Assets::applicationIcon.name);
    EXPECT_EQ (icon.getPixels().getWidth(), 64);
}

TEST (SharpPictures, ResamplingSmoothlyAveragesInsteadOfSkippingPixels)
{
    // Single-pixel black and white stripes, a quarter of the size: every pixel of the result
    // covers two black and two white columns, so it is the grey between.
    juce::Image stripes (juce::Image::RGB, 64, 16, false);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 16; ++y)
            stripes.setPixelAt (x, y, x % 2 == 0 ? juce::Colours::black : juce::Colours::white);
    const auto small = resampleSmoothly (stripes, 16, 4);
    ASSERT_EQ (small.getBounds(), juce::Rectangle<int> (16, 4));
    for (int x = 1; x < 15; ++x)
        EXPECT_NEAR (small.getPixelAt (x, 2).getBrightness(), 0.5f, 0.08f) << x;
    EXPECT_EQ (resampleSmoothly (stripes, 64, 16).getPixelData(), stripes.getPixelData())
        << "the same size is the same image";
}

/** A component whose drawing has hard edges: white text and a one-unit frame on dark grey. */
struct Caption final : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff484848));
        g.setColour (juce::Colours::white);
        g.drawRect (getLocalBounds());
        g.setFont (juce::Font (13.0f));
        g.drawText ("Undo", getLocalBounds(), juce::Justification::centred);
    }
};

TEST (SharpPictures, ABufferedControlsPictureLiesOnTheScreensPixelsAtEveryScale)
{
    for (const float scale : { 1.0f, 1.25f, 1.5f, 1.75f, 2.0f })
    {
        juce::Component parent;
        parent.setSize (120, 80);
        Caption buffered, alone;
        buffered.setOpaque (true);
        alone.setOpaque (true);
        // 45 units in: at 125 % and 175 % between two pixels of the screen.
        buffered.setBounds (45, 21, 45, 30);
        alone.setSize (45, 30);
        NsQ7mira::bufferToScreenPixels (buffered);
        parent.addAndMakeVisible (buffered);

        // Drawn twice: the second time from the kept picture.
        parent.createComponentSnapshot (parent.getLocalBounds(), true, scale);
        const auto screen = parent.createComponentSnapshot (parent.getLocalBounds(), true, scale);
        // The control drawn by itself at the scale (into a picture like the screen's), its
        // whole pixels from the screen pixel nearest to its corner.
        juce::Image own (juce::Image::RGB, (int) (45 * scale) - 1, (int) (30 * scale) - 1, false);
        {
            juce::Graphics g (own);
            g.addTransform (juce::AffineTransform::scale (scale));
            alone.paintEntireComponent (g, true);
        }
        const juce::Point<int> corner (nearestPixel (45 * scale), nearestPixel (21 * scale));
        EXPECT_TRUE (samePixels (screen, corner, own)) << "at " << scale;
    }
}
} // namespace
