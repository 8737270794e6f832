// Draws the program's images into a resources folder:
//   ordel_artwork <resources-folder> [--check <file.png>] [--icons <folder>]
// --check also writes the mixer background with every control's rectangle outlined.
// --icons writes the desktop icon into an icon theme folder:
//   <folder>/hicolor/<n>x<n>/apps/q7mira-ordel.png and hicolor/scalable/apps/q7mira-ordel.svg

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

bool writeText (const juce::String& text, const juce::File& file)
{
    if (!file.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temporary (file);
    if (!temporary.getFile().replaceWithText (text, false, false, "\n"))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}

bool writeDesktopIcons (const juce::File& themeFolder)
{
    using namespace ordel::artwork;
    juce::PNGImageFormat png;
    const auto hicolor = themeFolder.getChildFile ("hicolor");
    for (const auto size : applicationIconSizes)
    {
        const auto file = hicolor.getChildFile (juce::String (size) + "x" + juce::String (size))
                              .getChildFile ("apps/q7mira-ordel.png");
        if (!writeImage (drawApplicationIcon (size), file, png))
        {
            std::cerr << "ordel_artwork: cannot write " << file.getFullPathName() << "\n";
            return false;
        }
    }
    const auto svg = hicolor.getChildFile ("scalable/apps/q7mira-ordel.svg");
    if (!writeText (drawApplicationIconSvg(), svg))
    {
        std::cerr << "ordel_artwork: cannot write " << svg.getFullPathName() << "\n";
        return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::File checkFile, iconFolder;
    bool argumentsOk = argc >= 2;
    for (int i = 2; argumentsOk && i < argc; i += 2)
    {
        const juce::String option (argv[i]);
        argumentsOk = i + 1 < argc && (option == "--check" || option == "--icons");
        if (argumentsOk)
            (option == "--check" ? checkFile : iconFolder) =
                juce::File::getCurrentWorkingDirectory().getChildFile (argv[i + 1]);
    }
    if (!argumentsOk)
    {
        std::cerr << "usage: ordel_artwork <resources-folder> [--check <file.png>] [--icons <folder>]\n";
        return 2;
    }

    using namespace ordel::artwork;
    const auto assets = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getChildFile ("Assets");
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.92f);
    // At its own size every pixel of the picture is seen as it is: no compression blur around
    // the controls the buttons lie on.
    juce::JPEGImageFormat finestJpeg;
    finestJpeg.setQuality (1.0f);

    const MixerLayout layout (mixerViewWidth, mixerViewHeight);
    struct Output
    {
        juce::String name;
        juce::Image image;
        juce::ImageFileFormat& format;
    };
    // Each picture at its size, and at twice its size for screens scaled above 100 %.
    const Output outputs[] = {
        { "Vantor Logo.png", drawMakerLogo (1.0f), png },
        { "Vantor Logo@2x.png", drawMakerLogo (2.0f), png },
        { "tsa-g2.png", drawDevicePicture (1.0f), png },
        { "tsa-g2@2x.png", drawDevicePicture (2.0f), png },
        { "bkg/Tarsa G2.jpg", drawMixerBackground (layout, 1.0f), finestJpeg },
        { "bkg/Tarsa G2@2x.jpg", drawMixerBackground (layout, 2.0f), jpeg },
        { "Vantor-big256.png", drawTrayIcon (false), png },
        { "Vantor-big256-template.png", drawTrayIcon (true), png },
    };

    for (const auto& output : outputs)
        if (!writeImage (output.image, assets.getChildFile (output.name), output.format))
        {
            std::cerr << "ordel_artwork: cannot write " << assets.getChildFile (output.name).getFullPathName() << "\n";
            return 1;
        }

    if (checkFile != juce::File() && !writeImage (drawMixerCheck (layout), checkFile, png))
    {
        std::cerr << "ordel_artwork: cannot write " << checkFile.getFullPathName() << "\n";
        return 1;
    }
    if (iconFolder != juce::File() && !writeDesktopIcons (iconFolder))
        return 1;
    return 0;
}
