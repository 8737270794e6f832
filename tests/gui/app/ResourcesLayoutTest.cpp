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
        { "tsa-g2.png", 140, 40 }, // fits the editor's 42-pixel top strip at its natural size
        { "bkg/Tarsa G2.jpg", 1128, 1130 }, // twice the controller view of the editor window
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

    EXPECT_TRUE (resources.getChildFile ("Assets/tools/linux").isDirectory());
    EXPECT_TRUE (resources.getChildFile ("Controllers/Q7Mira").isDirectory());
}
} // namespace
