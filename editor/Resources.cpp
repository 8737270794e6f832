#include "editor/Resources.h"

#include "platform/Settings.h"

juce::File findResourcesDirectory (const juce::File& start)
{
    const auto beside = start.getParentDirectory().getChildFile ("resources");
    if (beside.isDirectory())
        return beside;

    auto folder = start;
    for (int step = 0; step < 15 && folder.getFileName() != "resources"; ++step)
        folder = folder.getParentDirectory();

    return folder.getFileName() == "resources" ? folder : juce::File();
}

juce::File getProgramResourcesDirectory() { return findResourcesDirectory (ordel::platform::runningExecutable()); }

juce::Image getImageFromResources (const juce::String& name)
{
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
