#include "app/EditorView.h"

#include "app/EditorSession.h"
#include "editor/Resources.h"
#include "editor/EditorCommands.h"
#include "link/EditorLink.h"
#include "platform/Services.h"

namespace
{
/** Stands where the mapping editor's pages go until they are part of the program: it shows
    the editor's top strip (logo and device picture) and the controller's mixer artwork. The
    device link is real: opening the view loads the stored mapping and starts keeping the
    controller in step with it; ending the session writes the state file and lets go of the
    controller's ports. */
class PlaceholderEditorView final : public juce::Component, public EditorSession
{
public:
    explicit PlaceholderEditorView (int productIdToEdit)
        : productId (productIdToEdit)
        , link (productIdToEdit)
        , logo (getImageFromResources ("Vantor Logo.png"))
        , device (getImageFromResources ("tsa-g2.png"))
        , mixer (getImageFromResources ("bkg/Tarsa G2.jpg"))
    {
        setComponentID ("placeholderEditorView");
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::lightgrey);
        auto area = getLocalBounds().reduced (8);
        auto strip = area.removeFromTop (42);

        if (logo.isValid())
            g.drawImage (logo, strip.removeFromLeft (108).withSize (100, 28).toFloat(),
                         juce::RectanglePlacement::centred);
        else
            strip.removeFromLeft (108);

        if (device.isValid())
            g.drawImageAt (device, strip.getX(), strip.getY());

        area.removeFromTop (4);
        auto picture = area.removeFromLeft (juce::jmin (area.getWidth() / 2 + 120, area.getHeight()));
        if (mixer.isValid())
            g.drawImage (mixer, picture.toFloat(), juce::RectanglePlacement::centred);

        g.setColour (juce::Colour (0xff484848));
        g.setFont (juce::Font (18.0f, juce::Font::bold));
        g.drawFittedText ("Q7-Mira mapping editor", area.reduced (16).removeFromTop (30), juce::Justification::centred,
                          1);
        g.setFont (juce::Font (14.0f));
        g.drawFittedText ("Product " + juce::String (productId),
                          area.reduced (16).withTrimmedTop (34).removeFromTop (24), juce::Justification::centred, 1);
    }

    void endSession() override { link.close(); }

    void openMappingFile (const juce::File& file) override
    {
        if (auto* dialogs = ordel::platform::services().dialogs)
            NsQ7mira::EditorCommands::loadMappingFrom (*NsQ7mira::Host::getInstance(), *dialogs, file, nullptr);
        repaint();
    }

private:
    int productId;
    NsQ7mira::EditorLink link;
    juce::Image logo, device, mixer;
};
} // namespace

std::unique_ptr<juce::Component> createEditorView (int productId)
{
    return std::make_unique<PlaceholderEditorView> (productId);
}
