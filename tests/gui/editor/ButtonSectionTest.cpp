#include "SurfaceTestSupport.h"

#include "catalogue/DawCatalogue.h"
#include "editor/ButtonSection.h"
#include "editor/FuncSection.h"

namespace ordel::test
{
namespace
{
using NsQ7mira::ButtonSection;
using NsQ7mira::editorState;
using NsQ7mira::FuncSection;
using NsQ7mira::MappableButton;

constexpr int cubase = 2;
constexpr int proTools = DawCatalogue::huiDaw;

/** The "BUTTON FUNCTIONS" tab's content at its real size on screen, with the main view's
    stand-ins listening to the 80 keys. */
struct ButtonSectionTest : SurfaceTest
{
    ButtonSectionTest()
    {
        bench.setSlotDaw (0, cubase);
        section = std::make_unique<FuncSection> (bench.edits());
        section->setSize (surfaceWidth, surfaceHeight);
        for (int row = 0; row < 5; ++row)
            for (int i = 0; i < 16; ++i)
                keys().getKey (row, i).addListener (&selection);
        window = std::make_unique<TestWindow> (*section, surfaceWidth, surfaceHeight);
        window->setContentComponentSize (surfaceWidth, surfaceHeight);
    }

    ~ButtonSectionTest() override
    {
        if (HasFailure())
            std::cerr << saveScreenshot (*section, testName()) << "\n";
        window.reset();
    }

    static juce::String testName()
    {
        return juce::String ("ButtonSection-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    ButtonSection& keys() { return section->getButtonSection(); }
    MappableButton& key (int id) { return *findChild<MappableButton> (*section, "key" + juce::String (id)); }

    std::unique_ptr<FuncSection> section;
    std::unique_ptr<TestWindow> window;
};

TEST_F (ButtonSectionTest, Screenshot)
{
    pump (50);
    std::cerr << saveScreenshot (*section, "func-section") << "\n";
}

} // namespace
} // namespace ordel::test
