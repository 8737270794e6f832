/*
 * Finds the program's resources folder from the running executable and decodes asset images from
 * its Assets folder into JUCE's image cache. It also draws those images sharp at any screen scale.
 * ResourcePicture::draw picks the single- or double-density file and resamples it to the exact
 * screen pixels needed. It keeps the result until that pixel size changes or release drops it.
 */
#include "editor/Resources.h"

#include "platform/Settings.h"

juce::File findResourcesDirectory (const juce::File& start)
{
    const auto beside = start.getParentDirectory().getChildFile ("resources");
    if (beside.isDirectory())
        return beside;

    auto folder = start;
    // The loop tests `start` itself first, then climbs one parent per step. An executable at
    // .../resources/bin/app is found after two steps.
    for (int step = 0; step < 15 && folder.getFileName() != "resources"; ++step)
        folder = folder.getParentDirectory();

    return folder.getFileName() == "resources" ? folder : juce::File();
}

juce::File getProgramResourcesDirectory() { return findResourcesDirectory (ordel::platform::runningExecutable()); }

juce::Image getImageFromResources (const juce::String& name)
{
    // The name is prefixed and the hash kept within 0..0x7fffffff, so the key is not the hash of
    // the bare name. Only images that load are cached, so a missing file is looked for again on
    // every call.
    const auto cacheKey = (juce::int64) juce::DefaultHashFunctions::generateHash ("ordel-resource:" + name, 0x7fffffff);
    if (auto cached = juce::ImageCache::getFromHashCode (cacheKey); cached.isValid())
        return cached;

    const auto folder = getProgramResourcesDirectory();
    if (folder == juce::File())
        return {};

    auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile ("Assets").getChildFile (name));
    if (image.isValid())
        juce::ImageCache::addImageToCache (image, cacheKey);
    return image;
}

juce::String AssetPicture::doubleDensityName (const juce::String& name)
{
    const auto dot = name.lastIndexOfChar ('.');
    const auto slash = name.lastIndexOfChar ('/');
    if (dot <= slash)
        return name + "@2x";
    return name.substring (0, dot) + "@2x" + name.substring (dot);
}

bool assetExists (const AssetPicture& picture)
{
    const auto folder = getProgramResourcesDirectory();
    return folder != juce::File() && folder.getChildFile ("Assets").getChildFile (picture.name).existsAsFile();
}

juce::Image resampleSmoothly (juce::Image image, int width, int height)
{
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    if (!image.isValid() || (image.getWidth() == width && image.getHeight() == height))
        return image;

    // Halves while both sides are at least twice the target. 600 x 168 to 150 x 42 passes through
    // 300 x 84 and 150 x 42, and the last rescale keeps that size.
    while (image.getWidth() >= 2 * width && image.getHeight() >= 2 * height)
        image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);
    return image.rescaled (width, height, juce::Graphics::highResamplingQuality);
}

ResourcePicture::ResourcePicture (const AssetPicture& pictureToDraw)
    : picture (pictureToDraw)
{
}

void ResourcePicture::release()
{
    pixels = {};
    sourceName.clear();
}

void ResourcePicture::draw (juce::Graphics& g, juce::Rectangle<float> area, juce::RectanglePlacement placement)
{
    const auto placed = placement.appliedTo (getBounds().toFloat(), area);
    if (placed.isEmpty())
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = juce::jmax (1, juce::roundToInt (placed.getWidth() * scale));
    const auto height = juce::jmax (1, juce::roundToInt (placed.getHeight() * scale));
    // Pixels are made again only when the needed size differs. That also happens after release,
    // since an empty image has width 0.
    if (pixels.getWidth() != width || pixels.getHeight() != height)
    {
        // The smallest file with at least the pixels needed; the other when it is missing.
        juce::StringArray names;
        // The double-density file is tried first only when more pixels are needed than the single
        // file has. The 300-wide logo at 125 % needs 375.
        if (picture.doubleDensity && width > picture.width)
            names.add (AssetPicture::doubleDensityName (picture.name));
        names.add (picture.name);

        juce::Image source;
        for (const auto& name : names)
        {
            source = getImageFromResources (name);
            if (source.isValid())
            {
                sourceName = name;
                break;
            }
        }
        // When no file loads, nothing is drawn and the earlier pixels, if any, stay as they were.
        if (!source.isValid())
            return;
        pixels = resampleSmoothly (source, width, height);
    }

    // One picture pixel on one screen pixel (the scale undone exactly): a copy, with its
    // corner on the nearest pixel.
    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (pixels,
                            juce::AffineTransform::scale (1.0f / scale).translated (placed.getX(), placed.getY()));
}

ResourcePictureView::ResourcePictureView (const AssetPicture& pictureToShow, juce::RectanglePlacement placementToUse)
    : picture (pictureToShow)
    , placement (placementToUse)
{
    // Clicks go through to the components under the picture.
    setInterceptsMouseClicks (false, false);
}

void ResourcePictureView::paint (juce::Graphics& g) { picture.draw (g, getLocalBounds().toFloat(), placement); }
