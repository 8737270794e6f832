/*
 * Gives a component a cached image painted at the screen's own pixel size, which JUCE draws from
 * until parts are invalidated. The cache keeps the rectangles still valid. Paint redraws only the
 * rest into the image, then marks the whole component valid and copies the image at the inverse
 * scale.
 */
#include "editor/ScreenPixelCache.h"

#include <cmath>

namespace NsQ7mira
{
namespace
{
class ScreenPixelCache final : public juce::CachedComponentImage
{
public:
    explicit ScreenPixelCache (juce::Component& componentToDraw)
        : owner (componentToDraw)
    {
    }

    void paint (juce::Graphics& g) override
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto bounds = owner.getLocalBounds();
        // Rounded up so the image covers every pixel the component touches: 45 units at 1.25 give
        // 56.25, hence 57.
        const auto width = juce::jmax (1, (int) std::ceil ((float) bounds.getWidth() * scale));
        const auto height = juce::jmax (1, (int) std::ceil ((float) bounds.getHeight() * scale));

        // A new size or scale makes a new image, which has nothing valid in it yet.
        if (image.getWidth() != width || image.getHeight() != height || !juce::approximatelyEqual (scale, imageScale))
        {
            image =
                juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, width, height, !owner.isOpaque());
            imageScale = scale;
            validArea.clear();
        }

        if (!validArea.containsRectangle (bounds))
        {
            juce::Graphics imageGraphics (image);
            auto& context = imageGraphics.getInternalContext();
            context.addTransform (juce::AffineTransform::scale (scale));
            // The valid parts are clipped out and keep their pixels; only the invalid parts are
            // painted.
            for (const auto& valid : validArea)
                context.excludeClipRectangle (valid);
            // Otherwise new translucent pixels would blend with old ones, so the invalid area is
            // cleared first. The fill then goes back to black for the component's own painting.
            if (!owner.isOpaque())
            {
                context.setFill (juce::Colours::transparentBlack);
                context.fillRect (bounds, true);
                context.setFill (juce::Colours::black);
            }
            // Painted at full opacity; the component's alpha is applied once, when the image is
            // drawn below.
            owner.paintEntireComponent (imageGraphics, true);
        }
        validArea = bounds;

        // Scaled back by exactly the screen's scale: one picture pixel on one screen pixel,
        // which the renderer copies to the nearest whole pixel at the lowest quality.
        juce::Graphics::ScopedSaveState state (g);
        // The image is drawn with this colour's opacity.
        g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale), false);
    }

    bool invalidateAll() override
    {
        validArea.clear();
        return true;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        validArea.subtract (area);
        return true;
    }

    // Without an image, the next paint finds a size mismatch and paints the whole component again.
    void releaseResources() override { image = {}; }

private:
    juce::Component& owner;
    juce::Image image;
    float imageScale = 0.0f;
    juce::RectangleList<int> validArea;
};
} // namespace

void bufferToScreenPixels (juce::Component& component)
{
    component.setCachedComponentImage (new ScreenPixelCache (component));
}

} // namespace NsQ7mira
