// Writes the README's pictures of the editor into a folder: the key grid of a Cubase slot
// with a key chosen on the FUNCTION page, the palette of a Reaper slot narrowed by its search
// field, the key grid of a Pro tools slot with a key on the MIDI page, the picture of the
// controller with a knob chosen, the link monitor over a slot transfer, and the printed sheet
// of a Cubase slot (its PDF page, rendered by poppler's pdftoppm as a user would see it).
// Usage: ordel-editor-pictures <folder>

#include "gui/support/BareXServer.h"
#include "gui/support/EditorTestBench.h"

#include "editor/LinkMonitorWindow.h"
#include "editor/MainComp.h"
#include "link/EditorLink.h"
#include "model/DocumentIds.h"
#include "model/SlotFlags.h"
#include "platform/ProcessRunner.h"
#include "sheet/SheetFile.h"

#include <cstdio>

namespace
{
using namespace ordel;

constexpr int cubase = 2;
constexpr int proTools = 3;
constexpr int reaper = 6;

NsQ7mira::MappableButton& key (NsQ7mira::MainComp& editor, int id)
{
    return editor.getFuncSection().getButtonSection().getKey ((id - 101) / 16, (id - 101) % 16);
}

bool write (juce::Component& window, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    const bool ok = out.openedOk() && png.writeImageToStream (image, out);
    std::printf ("%s %s\n", ok ? "Wrote" : "Could not write", file.getFullPathName().toRawUTF8());
    return ok;
}

/** The editor in a window of its size, over a simulated unit, with slot 0 driving `daw`. */
struct Scene
{
    explicit Scene (int daw)
    {
        bench.setSlotDaw (0, daw);
        bench.setSlotDaw (1, daw == cubase ? proTools : cubase);
        bench.setSlotDaw (2, 5);
        editor = std::make_unique<NsQ7mira::MainComp> (Device::productId);
        window = std::make_unique<test::TestWindow> (*editor, NsQ7mira::MainComp::windowWidth,
                                                     NsQ7mira::MainComp::windowHeight);
        bench.tick();
        test::pump (200);
    }

    ~Scene()
    {
        window.reset();
        editor.reset();
    }

    /** A click on a control, as the editor handles it, and time for what follows. */
    void select (NsQ7mira::MappableButton& control)
    {
        editor->buttonClicked (&control);
        test::pump (150);
    }

    test::EditorTestBench bench;
    std::unique_ptr<NsQ7mira::MainComp> editor;
    std::unique_ptr<test::TestWindow> window;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    test::makeWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (!folder.createDirectory())
        return 1;

    bool ok = true;
    {
        Scene scene (cubase);
        scene.editor->getMainTabs().setCurrentTabIndex (1);
        scene.select (key (*scene.editor, 118));
        scene.editor->getPageTabs().setCurrentTabIndex (0);
        test::pump (200);
        ok = write (*scene.window, folder.getChildFile ("editor-function-page.png")) && ok;

        scene.editor->getMainTabs().setCurrentTabIndex (0);
        scene.select (scene.editor->getMixerSection().getKnobButton (2));
        scene.editor->getPageTabs().setCurrentTabIndex (1);
        test::pump (200);
        ok = write (*scene.window, folder.getChildFile ("editor-controller.png")) && ok;
    }
    {
        // Ctrl+F and "marker" typed: the palette keeps Reaper's marker functions.
        Scene scene (reaper);
        scene.editor->getMainTabs().setCurrentTabIndex (1);
        scene.select (key (*scene.editor, 118));
        scene.editor->findFunction();
        scene.editor->getFuncPage().getSearchField().setText ("marker", true);
        test::pump (200);
        ok = write (*scene.window, folder.getChildFile ("editor-search.png")) && ok;
    }
    {
        Scene scene (proTools);
        scene.editor->getMainTabs().setCurrentTabIndex (1);
        scene.select (key (*scene.editor, 121));
        scene.editor->getPageTabs().setCurrentTabIndex (2);
        test::pump (200);
        ok = write (*scene.window, folder.getChildFile ("editor-midi-page.png")) && ok;
    }
    {
        // The link monitor, opened before slot 2 goes to the unit, one of its rows chosen.
        Scene scene (cubase);
        auto& monitor = NsQ7mira::LinkMonitorWindow::show();
        monitor.setSize (1240, 700);
        ordel::slotFlags().slotChanged[1] = true;
        scene.bench.tick();
        scene.bench.testServices().bus().flush();
        scene.bench.tick();
        auto& view = monitor.getView();
        const auto& log = view.getLog();
        for (int i = 0; i < log.size(); ++i)
            if (log[i].meaning == "slot 2 data, block 2 of 11")
            {
                view.getList().selectRow (i, {});
                view.getViewport().setViewPosition (0, 0);
            }
        test::pump (200);
        ok = write (monitor, folder.getChildFile ("link-monitor.png")) && ok;
        NsQ7mira::LinkMonitorWindow::closeOpenWindow();
    }
    {
        // The sheet: written as the command and the editor write it, then rendered.
        MappingDocument document;
        document.getSlot (0).setProperty (DocIds::current, cubase, nullptr);
        const juce::TemporaryFile pdf (".pdf");
        const auto sheet = folder.getChildFile ("sheet-cubase-slot");
        const auto rendered = Sheet::writeSheet (document, 0, "studio.ordel", Sheet::Paper::a4, pdf.getFile()).wasOk()
                              && platform::makeSystemProcessRunner()
                                         ->run ({ "pdftoppm", "-png", "-r", "96", "-singlefile",
                                                  pdf.getFile().getFullPathName(), sheet.getFullPathName() },
                                                60000)
                                         .exitCode
                                     == 0;
        if (!rendered)
            std::fprintf (stderr, "the sheet's picture could not be made (is pdftoppm installed?)\n");
        ok = rendered && ok;
    }
    return ok ? 0 : 1;
}
