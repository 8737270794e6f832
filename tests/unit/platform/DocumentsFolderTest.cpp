// Where the file choosers open on a first start: the documents folder the XDG user
// directories name, read from the user's user-dirs.dirs and the environment.
#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace
{
using ordel::platform::documentsFolderFrom;

class DocumentsFolder : public ::testing::Test
{
protected:
    DocumentsFolder()
    {
        home.createDirectory();
        for (const auto* name : { "Dokumente", "Docs from env", "Quoted \"name\"", "elsewhere" })
            home.getChildFile (name).createDirectory();
    }
    ~DocumentsFolder() override { root.deleteRecursively(); }

    juce::TemporaryFile temporary;
    juce::File root { temporary.getFile() };
    juce::File home { root.getChildFile ("home") };
};

TEST_F (DocumentsFolder, TheUserDirsFileFirstThenTheEnvironmentThenHome)
{
    const auto env = home.getChildFile ("Docs from env").getFullPathName();
    const auto absolute = home.getChildFile ("elsewhere").getFullPathName();

    struct Case
    {
        juce::String userDirs, environment;
        juce::File expected;
    };
    const Case cases[] = {
        { "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
          env, home.getChildFile ("Dokumente") },
        { "XDG_DOCUMENTS_DIR=\"" + absolute + "\"", {}, home.getChildFile ("elsewhere") },
        { "  XDG_DOCUMENTS_DIR=\"$HOME/Quoted \\\"name\\\"\"", {}, home.getChildFile ("Quoted \"name\"") },
        // Folders that are not there, and values that are no plain path, are passed over.
        { "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"", env, home.getChildFile ("Docs from env") },
        { "XDG_DOCUMENTS_DIR=$HOME/Dokumente", env, home.getChildFile ("Docs from env") },
        { "XDG_DOCUMENTS_DIR=\"$(rm -rf ~)/Dokumente\"", {}, home },
        { "XDG_DOCUMENTS_DIR=\"relative/Dokumente\"", {}, home },
        { "XDG_DOCUMENTS_DIR=\"~/Dokumente\"", {}, home },
        { "#XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", {}, home },
        { "XDG_DOCUMENTS_DIR=\"$HOMEDokumente\"", {}, home },
        { {}, "~/Dokumente", home },
        { {}, "Dokumente", home },
        { {}, home.getChildFile ("Missing").getFullPathName(), home },
        { {}, {}, home },
        // "$HOME" alone is how the file says there is no such folder.
        { "XDG_DOCUMENTS_DIR=\"$HOME\"", env, home },
    };

    for (const auto& c : cases)
        EXPECT_EQ (documentsFolderFrom (c.userDirs, c.environment, home), c.expected)
            << c.userDirs << " | " << c.environment;
}
} // namespace
