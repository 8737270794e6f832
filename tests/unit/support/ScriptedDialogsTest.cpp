/*
 * Checks that ScriptedDialogs puts itself into the platform services' dialogs slot for its
 * lifetime and puts back whatever was there when it goes. It also checks that it answers each box
 * from answers queued beforehand and keeps a record of every box it was asked to show.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
using ordel::platform::Dialogs;
using ordel::test::ScriptedDialogs;

TEST (ScriptedDialogs, InstallsItselfAndRestoresThePreviousResponder)
{
    // Comparing against the saved pointer, not against null, checks that destruction restores the
    // earlier responder rather than just clearing the slot.
    auto* before = ordel::platform::services().dialogs;
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ (ordel::platform::services().dialogs, &dialogs);
    }
    EXPECT_EQ (ordel::platform::services().dialogs, before);
}

TEST (ScriptedDialogs, AnswersFromTheScriptAndRecordsEveryBox)
{
    ScriptedDialogs dialogs;
    dialogs.answerNextQuestion (true);
    dialogs.answerNextFileChooser (juce::File ("/tmp/a.ordel"));

    // The calls go through the services slot, as program code would, not through the test object
    // directly.
    auto& seam = *ordel::platform::services().dialogs;
    seam.showMessage (Dialogs::Icon::warning, "Send Mapping", "Done!");
    EXPECT_TRUE (seam.askOkCancel (Dialogs::Icon::info, "Firmware Upgrade", "Leave?"));
    // The one scripted question answer was used by the previous call, so this call falls back to
    // Cancel.
    EXPECT_FALSE (seam.askOkCancel (Dialogs::Icon::info, "Firmware Upgrade", "Again?")) << "unscripted: Cancel";
    EXPECT_EQ (seam.chooseFileToOpen ("Load Mapping", {}, "*.ordel"), juce::File ("/tmp/a.ordel"));
    EXPECT_EQ (seam.chooseFileToSave ("Save Mapping", {}, "*.ordel"), juce::File()) << "unscripted: cancelled";

    // Message boxes, questions and both file choosers each count as a shown box; a file chooser
    // records its filter pattern as its text.
    ASSERT_EQ (dialogs.shown().size(), 5u);
    EXPECT_EQ (dialogs.shown()[0].title, "Send Mapping");
    EXPECT_EQ (dialogs.shown()[0].icon, Dialogs::Icon::warning);
    EXPECT_EQ (dialogs.shownTexts(), juce::StringArray ({ "Done!", "Leave?", "Again?", "*.ordel", "*.ordel" }));
}
} // namespace
