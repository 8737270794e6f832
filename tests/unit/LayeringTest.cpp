// The program is built in layers, each using only the layers under it:
//
//   app/                     entry point, main window, navigation shell
//   editor/                  the mapping editor's views
//   upgrader/wizard/         the upgrade wizard's views
//   upgrader/ (the rest)     firmware catalogue client, MIDI bootloader, blhost driver
//   link/                    Host, MIDI connection, slot transfer, sync timer
//   model/                   mapping document, persistence, device image encoder
//   catalogue/               constant knowledge (with the product tables and the upgrader's modes)
//   platform/                the seams to the world outside
//
// Everything up to the upgrader's back-end is the window-free core. The simulators (sim/)
// stand beside the core and use only it. This test reads every source file's includes and
// holds them to that table, so a stray include of the GUI into the core, or of the editor
// into the link, fails the build's tests instead of creeping in.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
struct Layer
{
    const char* name;
    int level;
    bool core; ///< must build without a window
};

const Layer platformLayer { "platform", 0, true };
const Layer catalogueLayer { "catalogue", 1, true };
const Layer modelLayer { "model", 2, true };
const Layer linkLayer { "link", 3, true };
const Layer upgraderLayer { "upgrader back-end", 4, true };
const Layer wizardLayer { "upgrader/wizard", 5, false };
const Layer editorLayer { "editor", 6, false };
const Layer appLayer { "app", 7, false };
const Layer simLayer { "sim", 4, true }; ///< beside the upgrader: it may use all of the core

/** The layer of a source path relative to the project ("link/Host.h"); none for paths
    outside the layered folders (tests, tools, benchmarks, third-party headers). */
std::optional<Layer> layerOf (const juce::String& path)
{
    if (path.startsWith ("upgrader/wizard/"))
        return wizardLayer;
    if (path.startsWith ("upgrader/"))
        return upgraderLayer;

    for (const auto* layer :
         { &platformLayer, &catalogueLayer, &modelLayer, &linkLayer, &editorLayer, &appLayer, &simLayer })
        if (path.startsWith (juce::String (layer->name) + "/"))
            return *layer;
    return std::nullopt;
}

bool isGuiModule (const juce::String& header)
{
    return header.startsWith ("juce_gui_basics/") || header.startsWith ("juce_gui_extra/")
           || header.startsWith ("juce_graphics/") || header.startsWith ("juce_opengl/");
}

juce::File sourceRoot()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ORDEL_TEST_SOURCE_DIR", {});
    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);
    return juce::File (__FILE__).getParentDirectory().getParentDirectory().getParentDirectory();
}

struct Include
{
    juce::String file; ///< relative to the project
    int line;
    juce::String header;
    bool quoted;
};

std::vector<Include> includesBelow (const juce::File& root, const juce::StringArray& folders)
{
    std::vector<Include> found;
    for (const auto& folder : folders)
    {
        for (const auto& entry :
             juce::RangedDirectoryIterator (root.getChildFile (folder), true, "*.h;*.cpp", juce::File::findFiles))
        {
            const auto file = entry.getFile();
            const auto relative = file.getRelativePathFrom (root).replaceCharacter ('\\', '/');
            juce::StringArray lines;
            lines.addLines (file.loadFileAsString());
            for (int i = 0; i < lines.size(); ++i)
            {
                const auto line = lines[i].trim();
                if (!line.startsWith ("#include"))
                    continue;
                const auto target = line.fromFirstOccurrenceOf ("#include", false, false).trim();
                if (target.startsWithChar ('"'))
                    found.push_back ({ relative, i + 1, target.unquoted(), true });
                else if (target.startsWithChar ('<'))
                    found.push_back (
                        { relative, i + 1, target.substring (1).upToFirstOccurrenceOf (">", false, false), false });
            }
        }
    }
    return found;
}

const juce::StringArray layeredFolders { "platform", "catalogue", "model", "link", "upgrader", "editor", "app", "sim" };

/** The core's own workings, which the windows never touch: the editor and the wizard change
    the mapping through the door for edits (model/DocumentEditor, model/AssignmentEdits) and
    reach the unit through the link's entry points (link/EditorLink: send a slot now, pause
    the link), never through the flags, images, files and timers behind them. */
const juce::StringArray coreInternalHeaders {
    "model/SlotFlags.h",   "link/LinkState.h",      "model/SlotEncoder.h", "link/MappingTransfer.h",
    "link/MyTimer.h",      "model/MappingStore.h",  "model/StateFile.h",   "model/AtomicWrite.h",
    "model/TreeFromXml.h", "model/TreeXmlWriter.h", "model/SinFold.h",
};

bool mayNotUseCoreInternals (const juce::String& path)
{
    return path.startsWith ("editor/") || path.startsWith ("upgrader/wizard/");
}
} // namespace

TEST (Layering, EveryFolderIncludesOnlyTheLayersUnderIt)
{
    const auto root = sourceRoot();
    ASSERT_TRUE (root.getChildFile ("link/Host.h").existsAsFile())
        << "source tree not found at " << root.getFullPathName();

    const auto includes = includesBelow (root, layeredFolders);
    ASSERT_GT (includes.size(), 100u);

    juce::StringArray violations;
    for (const auto& include : includes)
    {
        const auto from = layerOf (include.file);
        if (!from.has_value())
            continue;

        const auto where = include.file + ":" + juce::String (include.line) + " includes " + include.header;
        if (!include.quoted)
        {
            if (from->core && isGuiModule (include.header))
                violations.add (where + " (the " + from->name + " layer builds without a window)");
            continue;
        }

        // Quoted includes are project headers, named from the project's root; a header
        // beside the including file ("Report.h") is the same layer.
        if (!include.header.containsChar ('/'))
            continue;
        const auto to = layerOf (include.header);
        if (!to.has_value())
        {
            violations.add (where + " (a folder outside the layers)");
            continue;
        }
        const bool fromSim = juce::String (from->name) == simLayer.name;
        const bool toSim = juce::String (to->name) == simLayer.name;
        if (fromSim || toSim)
        {
            // The simulators use the core; nothing of the program uses them.
            if (!fromSim || !to->core)
                violations.add (where + " (the simulators use only the core, and only tests use them)");
            continue;
        }
        if (to->level > from->level)
            violations.add (where + " (" + from->name + " may not use " + to->name + ")");
        if (mayNotUseCoreInternals (include.file) && coreInternalHeaders.contains (include.header))
            violations.add (where + " (the windows edit through the door and the link's entry points only)");
    }

    EXPECT_TRUE (violations.isEmpty()) << violations.joinIntoString ("\n");
}

TEST (Layering, TheTableKnowsEveryFolder)
{
    struct Case
    {
        const char* path;
        const char* layer;
    };
    const Case cases[] {
        { "platform/Services.h", "platform" },
        { "catalogue/data/Cubase.cpp", "catalogue" },
        { "catalogue/ProductCatalogue.h", "catalogue" },
        { "catalogue/ProductCatalogueData.cpp", "catalogue" },
        { "catalogue/UpgraderState.h", "catalogue" },
        { "model/MappingDocument.h", "model" },
        { "link/Host.h", "link" },
        { "upgrader/BlhostDriver.h", "upgrader back-end" },
        { "upgrader/StepChain.h", "upgrader back-end" },
        { "upgrader/wizard/FirmwareUpgradeComponent.h", "upgrader/wizard" },
        { "editor/MainComp.h", "editor" },
        { "editor/pages/MidiPage.h", "editor" },
        { "app/Main.cpp", "app" },
        { "sim/SimulatedController.h", "sim" },
    };
    for (const auto& c : cases)
    {
        const auto layer = layerOf (c.path);
        ASSERT_TRUE (layer.has_value()) << c.path;
        EXPECT_EQ (juce::String (layer->name), juce::String (c.layer)) << c.path;
    }
    EXPECT_FALSE (layerOf ("tests/unit/LayeringTest.cpp").has_value());
    EXPECT_FALSE (layerOf ("tools/artwork/Artwork.h").has_value());
}
