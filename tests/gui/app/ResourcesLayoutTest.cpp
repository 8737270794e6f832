#include "editor/Resources.h"

#include <gtest/gtest.h>

namespace
{
// The build lays out the resources folder beside the program: the images the program looks
// up, drawn by our artwork tool, and the folder of the flashing tool.
TEST (BuiltResources, LieBesideTheProgramWhereItLooksForThem)
{
    const juce::File program (ORDEL_APP_PATH);
    const auto resources = findResourcesDirectory (program);
    ASSERT_EQ (resources, program.getSiblingFile ("resources"));

    struct Case
    {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        { "Vantor Logo.png", 300, 84 },
        { "Vantor Logo@2x.png", 600, 168 },
        { "tsa-g2.png", 140, 40 }, // fits the editor's 42-pixel top strip at its natural size
        { "tsa-g2@2x.png", 280, 80 },
        { "bkg/Tarsa G2.jpg", 564, 565 }, // the controller view of the editor window
        { "bkg/Tarsa G2@2x.jpg", 1128, 1130 }, // for screens scaled above 100 %
        { "Vantor-big256.png", 256, 256 },
        { "Vantor-big256-template.png", 256, 256 },
    };
    for (const auto& c : cases)
    {
        const auto image = juce::ImageFileFormat::loadFrom (resources.getChildFile ("Assets").getChildFile (c.name));
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;
    }

    // The sizes the program draws the pictures at are those of their files.
    for (const auto& picture :
         { Assets::makerLogo, Assets::devicePicture, Assets::mixerBackground, Assets::applicationIcon })
    {
        const auto assets = resources.getChildFile ("Assets");
        const auto image = juce::ImageFileFormat::loadFrom (assets.getChildFile (picture.name));
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (picture.width, picture.height)) << picture.name;
        const auto doubled = assets.getChildFile (AssetPicture::doubleDensityName (picture.name));
        EXPECT_EQ (doubled.existsAsFile(), picture.doubleDensity) << doubled.getFullPathName();
        if (picture.doubleDensity)
        {
            EXPECT_EQ (juce::ImageFileFormat::loadFrom (doubled).getBounds(),
                       juce::Rectangle<int> (2 * picture.width, 2 * picture.height))
                << doubled.getFullPathName();
        }
    }

    EXPECT_TRUE (resources.getChildFile ("Assets/tools/linux").isDirectory());
    EXPECT_TRUE (resources.getChildFile ("Controllers/Q7Mira").isDirectory());
}
} // namespace
