// Draws the program's images into a resources folder:
//   ordel_artwork <resources-folder> [--check <file.png>]
// --check also writes the mixer background with every control's rectangle outlined.

#include "tools/artwork/Artwork.h"

#include <iostream>

namespace
{
bool writeImage (const juce::Image& image, const juce::File& file, juce::ImageFileFormat& format)
{
    if (!file.getParentDirectory().createDirectory())
        return false;

    // Written beside and then moved into place, so a failed run never leaves half a file.
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (!out.openedOk() || !format.writeImageToStream (image, out))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && juce::String (argv[2]) == "--check"))
    {
        std::cerr << "usage: ordel_artwork <resources-folder> [--check <file.png>]\n";
        return 2;
    }

    using namespace ordel::artwork;
    const auto assets = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getChildFile ("Assets");
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.92f);

    const MixerLayout layout (mixerViewWidth, mixerViewHeight);
    struct Output
    {
        juce::String name;
        juce::Image image;
        juce::ImageFileFormat& format;
    };
    const Output outputs[] = {
        { "Vantor Logo.png", drawMakerLogo(), png },
        { "tsa-g2.png", drawDevicePicture(), png },
        // Twice the view's size, so the picture stays sharp on high-density screens.
        { "bkg/Tarsa G2.jpg", drawMixerBackground (layout, 2.0f), jpeg },
        { "Vantor-big256.png", drawTrayIcon (false), png },
        { "Vantor-big256-template.png", drawTrayIcon (true), png },
    };

    for (const auto& output : outputs)
        if (!writeImage (output.image, assets.getChildFile (output.name), output.format))
        {
            std::cerr << "ordel_artwork: cannot write " << assets.getChildFile (output.name).getFullPathName() << "\n";
            return 1;
        }

    if (argc == 4)
    {
        const auto check = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);
        if (!writeImage (drawMixerCheck (layout), check, png))
        {
            std::cerr << "ordel_artwork: cannot write " << check.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
