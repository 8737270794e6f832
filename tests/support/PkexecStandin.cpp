/*
 * Puts a folder of its own shell scripts alone on PATH for the object's lifetime, so that a
 * program running pkexec, install or udevadm gets these. Each script appends what it saw to a file
 * in that folder, and the accessors read those files back as lines. dismissCall writes a number
 * that the pkexec script compares with its running call count. The destructor restores the saved
 * PATH and then deletes the folder with every record in it.
 */
#include "PkexecStandin.h"

#include <cstdlib>

namespace ordel::test
{
namespace
{
void writeScript (const juce::File& file, const juce::String& text)
{
    // The shell can run the script through PATH only once it has the execute permission.
    file.replaceWithText (text, false, false, "\n");
    file.setExecutePermission (true);
}

juce::StringArray linesOf (const juce::File& file)
{
    juce::StringArray lines;
    // Trimming and removing empty strings drop the final newline's blank entry, so a file that was
    // never written gives an empty array.
    lines.addLines (file.loadFileAsString().trimEnd());
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

PkexecStandin::PkexecStandin()
    : bin (juce::File::createTempFile ("pkexec-standin"))
    , savedPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
{
    // createTempFile only picks an unused name; this turns it into the folder.
    bin.createDirectory();
    const auto dir = bin.getFullPathName();
    // The script sets its own PATH to the system folders so cat, stat and dirname are the real
    // ones. It bumps the count file, logs the arguments joined by " | ", and for an install
    // records the octal mode of the folder of the fifth argument. It exits 126 when the dismiss
    // file holds this call's number and otherwise execs the arguments.
    writeScript (bin.getChildFile ("pkexec"),
                 "#!/bin/sh\n"
                 "PATH=/usr/bin:/bin\n"
                 "dir='"
                     + dir
                     + "'\n"
                       "count=$(( $(cat \"$dir/count\" 2>/dev/null || echo 0) + 1 ))\n"
                       "echo \"$count\" > \"$dir/count\"\n"
                       "line=''\n"
                       "for argument in \"$@\"; do line=\"$line${line:+ | }$argument\"; done\n"
                       "printf '%s\\n' \"$line\" >> \"$dir/calls\"\n"
                       "case \"$1\" in */install) stat -c '%a' \"$(dirname \"$5\")\" >> \"$dir/modes\" ;; esac\n"
                       "if [ \"$(cat \"$dir/dismiss\" 2>/dev/null)\" = \"$count\" ]; then exit 126; fi\n"
                       "exec \"$@\"\n");
    writeScript (bin.getChildFile ("udevadm"), "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + dir + "/udevadm-calls'\n");
    // PATH becomes this folder alone, so install must be linked in here for the program to find
    // it.
    juce::File ("/usr/bin/install").createSymbolicLink (bin.getChildFile ("install"), false);
    ::setenv ("PATH", dir.toRawUTF8(), 1);
}

PkexecStandin::~PkexecStandin()
{
    ::setenv ("PATH", savedPath.toRawUTF8(), 1);
    bin.deleteRecursively();
}

// The script's count starts at 1, so 0 never matches and dismisses nothing.
void PkexecStandin::dismissCall (int call)
{
    bin.getChildFile ("dismiss").replaceWithText (juce::String (call), false, false, "\n");
}

juce::StringArray PkexecStandin::calls() const { return linesOf (bin.getChildFile ("calls")); }

juce::StringArray PkexecStandin::udevadmCalls() const { return linesOf (bin.getChildFile ("udevadm-calls")); }

juce::StringArray PkexecStandin::sourceFolderModes() const { return linesOf (bin.getChildFile ("modes")); }

// With the script gone, udevadm is no longer found on PATH.
void PkexecStandin::removeUdevadm() { bin.getChildFile ("udevadm").deleteFile(); }

} // namespace ordel::test
