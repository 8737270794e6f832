/*
 * Decides whether the user at the desktop can open the bootloader's hidraw node, by reading the
 * udev rule folders and the USB devices in sysfs, and turns that finding into a report, terminal
 * commands or pkexec steps. checkUsbAccess drives the work: it picks the rule file udev would use
 * for each name, judges each one through a per-file cache guarded by a mutex, then lists the
 * matching USB devices with their hidraw nodes. describeUsbAccess, usbAccessCommands and
 * usbAccessPkexecSteps only read the UsbAccessCheck it returns. runUsbAccessStepsWithPkexec writes
 * the program's rule into a fresh private folder and then runs the steps in order: install,
 * reload, trigger.
 */
#include "upgrader/UsbAccess.h"

#include "platform/Services.h"
#include "upgrader/UpgradeSteps.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ordel
{
namespace
{
constexpr juce::int64 largestRuleFile = 1024 * 1024; ///< a rule file beyond this is no rule file
constexpr int privilegedStepTimeoutMs = 5 * 60 * 1000; ///< each step may wait for the user's password

// Masks to 16 bits and pads to four lowercase digits, so 0x2A gives "002a" and -1 gives "ffff",
// which is the form rule values are compared against.
juce::String hex4 (int value) { return juce::String::toHexString (value & 0xFFFF).paddedLeft ('0', 4); }

/** A four-digit hexadecimal identifier as sysfs writes it ("15a2\n"); -1 when it is not one. */
int readUsbId (const juce::File& file)
{
    // An identifier file holds only a few bytes, so anything larger is rejected before it is
    // loaded.
    if (!file.existsAsFile() || file.getSize() > 64)
        return -1;
    const auto text = file.loadFileAsString().trim();
    // At most four digits, matching hex4's width: "12345" or "0x12" gives -1, which never equals a
    // 16-bit id read from the settings.
    if (text.isEmpty() || text.length() > 4 || !text.containsOnly ("0123456789abcdefABCDEF"))
        return -1;
    return text.getHexValue32();
}

std::vector<juce::File> childFolders (const juce::File& folder, const juce::String& pattern = "*")
{
    std::vector<juce::File> found;
    if (!folder.isDirectory())
        return found;
    // Not recursive, and limited to directories whose names fit `pattern`.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, pattern, juce::File::findDirectories))
        found.push_back (entry.getFile());
    // Sorting by name makes the search order, and so the order of the found units, the same on
    // every run.
    std::sort (found.begin(), found.end(),
               [] (const auto& a, const auto& b) { return a.getFileName() < b.getFileName(); });
    return found;
}

bool isHidDeviceName (const juce::String& name)
{
    // "0003:15A2:0073.0001": bus, vendor, product, instance.
    const auto parts = juce::StringArray::fromTokens (name, ":.", {});
    // Exactly four parts are needed, split at ':' and '.', and every part must be nonempty hex, so
    // "0003:15A2:0073" is rejected.
    if (parts.size() != 4)
        return false;
    for (const auto& part : parts)
        if (part.isEmpty() || !part.containsOnly ("0123456789abcdefABCDEF"))
            return false;
    return true;
}

/** The hidraw node the kernel made for a USB device: below one of its interfaces, in the
    HID device there, the folder "hidraw" names it. Only these fixed steps are taken, so no
    link of sysfs leads the search astray. */
juce::File findHidrawNode (const juce::File& usbDevice, const juce::File& deviceNodes)
{
    // Interface folders are named after their device plus a colon, as "1-2:1.0" under "1-2".
    for (const auto& interface : childFolders (usbDevice, usbDevice.getFileName() + ":*"))
        for (const auto& hid : childFolders (interface))
            if (isHidDeviceName (hid.getFileName()))
                for (const auto& node : childFolders (hid.getChildFile ("hidraw"), "hidraw*"))
                    if (node.getFileName().substring (6).containsOnly ("0123456789") && node.getFileName().length() > 6)
                        return deviceNodes.getChildFile (node.getFileName());
    // An empty File means no node was found at all. describeUsbAccess reports this differently
    // from a node path that does not exist.
    return {};
}

//======================================================================================
// Reading udev rules: only as much as tells whether a rule gives access to the unit.

struct Assignment
{
    juce::String key; ///< "ATTRS{idVendor}"
    juce::String op; ///< "==", "!=", "=", "+=", "-=", ":="
    juce::String value;
};

/** A rule line's comma-separated KEY op "value" pairs. */
std::vector<Assignment> parseRuleLine (const juce::String& line)
{
    std::vector<Assignment> pairs;
    int i = 0;
    const auto length = line.length();
    while (i < length)
    {
        // Commas and whitespace between pairs are skipped together.
        while (i < length && (line[i] == ',' || juce::CharacterFunctions::isWhitespace (line[i])))
            ++i;
        const auto keyStart = i;
        // The key runs up to the first operator character or whitespace.
        while (i < length && juce::String ("=!+-:").indexOfChar (line[i]) < 0
               && !juce::CharacterFunctions::isWhitespace (line[i]))
            ++i;
        const auto key = line.substring (keyStart, i);
        while (i < length && juce::CharacterFunctions::isWhitespace (line[i]))
            ++i;
        const auto opStart = i;
        // The operator is the longest run of operator characters, so "+=" and ":=" are taken
        // whole.
        while (i < length && juce::String ("=!+-:").indexOfChar (line[i]) >= 0)
            ++i;
        const auto op = line.substring (opStart, i);
        while (i < length && juce::CharacterFunctions::isWhitespace (line[i]))
            ++i;
        // The pairs read so far are kept. For example, `ATTRS{idVendor}=="abcd", TAG+="uaccess"`
        // yields ("ATTRS{idVendor}", "==", "abcd") and ("TAG", "+=", "uaccess").
        if (key.isEmpty() || op.isEmpty() || i >= length || line[i] != '"')
            break; // not a rule line we understand: stop reading it
        // Backslash escapes are not handled: the value ends at the next double quote.
        const auto valueEnd = line.indexOfChar (i + 1, '"');
        if (valueEnd < 0)
            break;
        pairs.push_back ({ key, op, line.substring (i + 1, valueEnd) });
        i = valueEnd + 1;
    }
    return pairs;
}

bool isOneOf (const juce::String& key, std::initializer_list<const char*> keys)
{
    for (const auto* candidate : keys)
        if (key == candidate)
            return true;
    return false;
}

/** udev matches with shell patterns; "|" separates alternatives. */
bool valueMatches (const juce::String& pattern, const juce::String& value)
{
    for (const auto& alternative : juce::StringArray::fromTokens (pattern, "|", {}))
        if (value.matchesWildcard (alternative, true))
            return true;
    return false;
}

struct LineVerdict
{
    bool namesUnit = false;
    bool givesAccess = false;
};

LineVerdict judgeRuleLine (const juce::String& line, const juce::String& vendor, const juce::String& product)
{
    // Every flag covers the whole line: one mismatching comparison anywhere disqualifies the line.
    bool vendorNamed = false, mismatch = false, uaccess = false, openToAll = false;
    for (const auto& pair : parseRuleLine (line))
    {
        const auto isVendor =
            isOneOf (pair.key, { "ATTR{idVendor}", "ATTRS{idVendor}", "SYSFS{idVendor}", "ENV{ID_VENDOR_ID}" });
        const auto isProduct =
            isOneOf (pair.key, { "ATTR{idProduct}", "ATTRS{idProduct}", "SYSFS{idProduct}", "ENV{ID_MODEL_ID}" });
        // Only match comparisons count. Assignments to these keys neither name nor exclude the
        // unit.
        if ((isVendor || isProduct) && (pair.op == "==" || pair.op == "!="))
        {
            const auto matches = valueMatches (pair.value, isVendor ? vendor : product);
            // A mismatch is an "==" that fails or a "!=" that matches.
            if (matches != (pair.op == "=="))
                mismatch = true;
            else if (isVendor && pair.op == "==")
                vendorNamed = true;
        }
        else if (pair.key == "TAG" && (pair.op == "+=" || pair.op == "=") && pair.value == "uaccess")
        {
            uaccess = true;
        }
        else if (pair.key == "MODE" && (pair.op == "=" || pair.op == ":="))
        {
            // Read and write for everyone: the last octal digit has both bits.
            const auto digits = pair.value.trim();
            if (digits.isNotEmpty() && digits.containsOnly ("01234567"))
                openToAll = ((digits.getLastCharacter() - '0') & 6) == 6;
        }
    }
    LineVerdict verdict;
    verdict.namesUnit = vendorNamed && !mismatch;
    // A uaccess tag or an open mode counts only on a line that names the unit.
    verdict.givesAccess = verdict.namesUnit && (uaccess || openToAll);
    return verdict;
}

/** Whether a rule file gives access to the unit, and whether it names it at all. */
LineVerdict readRuleFile (const juce::File& file, const juce::String& vendor, const juce::String& product)
{
    LineVerdict verdict;
    // An oversized file counts as neither naming the unit nor giving access to it.
    if (file.getSize() > largestRuleFile)
        return verdict;
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    juce::String line;
    for (const auto& raw : lines)
    {
        // A line ending in a backslash goes on in the next one.
        if (raw.endsWithChar ('\\'))
        {
            // The backslash is dropped and the text is joined straight onto the next line. A
            // continuation left open at the end of the file is never judged.
            line << raw.dropLastCharacters (1);
            continue;
        }
        line << raw;
        const auto trimmed = line.trim();
        // Cleared so the next logical line starts empty.
        line.clear();
        if (trimmed.isEmpty() || trimmed.startsWithChar ('#'))
            continue;
        const auto lineVerdict = judgeRuleLine (trimmed, vendor, product);
        // Each verdict is ORed over the lines, so naming and giving access may come from different
        // lines.
        verdict.namesUnit = verdict.namesUnit || lineVerdict.namesUnit;
        verdict.givesAccess = verdict.givesAccess || lineVerdict.givesAccess;
    }
    return verdict;
}

/** The same, remembered per file while its size and time of change stay the same: the
    Settings page checks several times a second, and a system keeps a hundred rule files. */
LineVerdict judgeRuleFile (const juce::File& file, const juce::String& vendor, const juce::String& product)
{
    // Each cache entry keeps the file's stat and the ids it was judged for, so a change to either
    // forces a new reading.
    struct Known
    {
        struct stat status;
        juce::String vendor, product;
        LineVerdict verdict;
    };
    static std::mutex lock;
    static std::map<juce::String, Known> known;

    const auto path = file.getFullPathName();
    struct stat status
    {
    };
    // A file that cannot be stat'ed is neither cached nor read, and counts as giving nothing.
    if (::stat (path.toRawUTF8(), &status) != 0)
        return {};
    const auto same = [&status] (const struct stat& other)
    {
        // The inode and device catch a file replaced by renaming. The size and the nanosecond
        // mtime catch an edit in place.
        return other.st_ino == status.st_ino && other.st_dev == status.st_dev && other.st_size == status.st_size
               && other.st_mtim.tv_sec == status.st_mtim.tv_sec && other.st_mtim.tv_nsec == status.st_mtim.tv_nsec;
    };
    {
        // The lock covers only the lookup, so reading a file never holds it. Two threads may then
        // read the same file at once, and the later store wins.
        const std::lock_guard<std::mutex> guard (lock);
        if (const auto found = known.find (path); found != known.end())
        {
            const auto& entry = found->second;
            if (same (entry.status) && entry.vendor == vendor && entry.product == product)
                return entry.verdict;
        }
    }
    const auto verdict = readRuleFile (file, vendor, product);
    const std::lock_guard<std::mutex> guard (lock);
    // The stat taken before reading is what gets stored, so a change made during the reading
    // differs on the next call and causes a new reading.
    known[path] = { status, vendor, product, verdict };
    return verdict;
}

/** A path as a POSIX shell reads it: as it is when it holds only harmless characters,
    else in single quotes. */
juce::String shellWord (const juce::String& text)
{
    if (text.isNotEmpty()
        && text.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./:@%+=,-"))
        return text;
    // Each quote is closed, escaped and reopened: it's becomes 'it'\''s'. An empty text becomes
    // ''.
    return "'" + text.replace ("'", "'\\''") + "'";
}

/** The canonical path of a sysfs device, as udevadm takes it. */
juce::String canonicalPath (const juce::File& file)
{
    // With a null buffer, realpath allocates the result, which is why it is released with free
    // below.
    char* resolved = ::realpath (file.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return file.getFullPathName();
    const auto path = juce::String::fromUTF8 (resolved);
    std::free (resolved);
    return path;
}

juce::StringArray triggerArguments (const UsbAccessCheck::Unit& unit)
{
    // --parent-match makes udev replay events for this device and the devices below it, which
    // include its hidraw node.
    return { "trigger", "--parent-match=" + canonicalPath (unit.usbDevice) };
}

juce::String describeCommand (const juce::StringArray& arguments)
{
    juce::StringArray words;
    for (int i = 1; i < arguments.size(); ++i)
        words.add (i == 1 ? juce::File (arguments[i]).getFileName() : arguments[i]);
    return words.joinIntoString (" ");
}
} // namespace

//======================================================================================
UsbAccessPlaces UsbAccessPlaces::fromSettings()
{
    const auto& settings = platform::services().settings;
    UsbAccessPlaces places;
    places.usbDevicesFolder = settings.usbDevicesFolder;
    places.deviceNodesFolder = settings.deviceNodesFolder;
    places.udevRuleFolders = settings.udevRuleFolders;
    places.vendorId = settings.blhostUsbVendorId;
    places.productId = settings.blhostUsbProductId;
    places.canReadAndWrite = [] (const juce::File& node)
    { return ::access (node.getFullPathName().toRawUTF8(), R_OK | W_OK) == 0; };
    places.superuser = settings.superuser;
    return places;
}

bool UsbAccessCheck::accessMissing() const
{
    if (superuser)
        return false;
    // When no unit is waiting, only a rule can show whether access will come. When units are
    // waiting, their nodes decide, whatever the rules say.
    if (units.empty())
        return !ruleInstalled();
    return std::any_of (units.begin(), units.end(), [] (const Unit& unit) { return !unit.canReadAndWrite; });
}

juce::String usbIdText (int vendorId, int productId) { return hex4 (vendorId) + ":" + hex4 (productId); }

UsbAccessCheck checkUsbAccess (const UsbAccessPlaces& places)
{
    UsbAccessCheck check;
    check.vendorId = places.vendorId;
    check.productId = places.productId;
    check.superuser = places.superuser;
    // With no rule folders configured, ruleTarget stays an empty File.
    if (!places.udevRuleFolders.isEmpty())
        check.ruleTarget = places.udevRuleFolders.getFirst().getChildFile (udevRuleFileName);

    // Rules: of files with the same name, udev reads only the one in the earliest folder.
    const auto vendor = hex4 (places.vendorId), product = hex4 (places.productId);
    // The std::map keeps the names in lexical order, the order in which udev applies rule files.
    // Files appearing later under an already-seen name go into `hidden`.
    std::map<juce::String, juce::File> effective;
    std::map<juce::String, juce::Array<juce::File>> hidden;
    for (const auto& folder : places.udevRuleFolders)
    {
        if (!folder.isDirectory())
            continue;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.rules", juce::File::findFiles))
        {
            const auto name = entry.getFile().getFileName();
            if (effective.count (name) == 0)
                effective[name] = entry.getFile();
            else
                hidden[name].add (entry.getFile());
        }
    }

    for (const auto& [name, file] : effective)
    {
        const auto verdict = judgeRuleFile (file, vendor, product);
        const auto ours = name == udevRuleFileName;
        if (verdict.givesAccess)
        {
            // The program's own rule is the one to name when both are there.
            if (!check.ruleInstalled() || (ours && !check.grantingRuleIsOurs))
            {
                check.grantingRule = file;
                check.grantingRuleIsOurs = ours;
            }
            // Files hidden behind a granting file are never judged.
            continue;
        }
        // A problem is listed only for a file that names the unit, or for the program's own file,
        // without giving access. Unrelated rule files stay silent.
        if (verdict.namesUnit || ours)
            check.ruleProblems.add (file.getFullPathName()
                                    + (verdict.namesUnit ? " names the unit but gives no access (neither the "
                                                           "\"uaccess\" tag nor a mode open to everyone)"
                                                         : " does not give access to the unit"));
        // A later-folder file that would grant access, but is shadowed by a same-named earlier
        // one, is worth telling the user about.
        for (const auto& masked : hidden[name])
            if (judgeRuleFile (masked, vendor, product).givesAccess)
                check.ruleProblems.add (file.getFullPathName() + " hides " + masked.getFullPathName()
                                        + ", which would give access");
    }
    if (check.ruleInstalled())
        check.ruleProblems.clear(); // access is given: the others do not matter

    // Units waiting in their bootloader.
    for (const auto& device : childFolders (places.usbDevicesFolder))
    {
        // Folders without a readable four-digit id, such as interface folders, read as -1 and are
        // skipped.
        if (readUsbId (device.getChildFile ("idVendor")) != places.vendorId
            || readUsbId (device.getChildFile ("idProduct")) != places.productId)
            continue;
        UsbAccessCheck::Unit unit;
        unit.usbDevice = device;
        unit.hidrawNode = findHidrawNode (device, places.deviceNodesFolder);
        unit.canReadAndWrite =
            unit.hidrawNode.exists()
            && (places.superuser || (places.canReadAndWrite && places.canReadAndWrite (unit.hidrawNode)));
        check.units.push_back (unit);
    }
    return check;
}

juce::String describeUsbAccess (const UsbAccessCheck& check)
{
    const auto id = usbIdText (check.vendorId, check.productId);
    juce::StringArray lines;

    if (check.ruleInstalled())
        lines.add (
            (check.grantingRuleIsOurs ? "The udev rule is installed: " : "An equivalent udev rule is installed: ")
            + check.grantingRule.getFullPathName());
    else
        lines.add ("No udev rule gives the user at the desktop access to the unit's bootloader (USB " + id + ").");
    lines.addArray (check.ruleProblems);

    if (check.units.empty())
        lines.add ("No unit waits in its bootloader now.");
    for (const auto& unit : check.units)
    {
        auto line = "A unit waits in its bootloader (" + unit.usbDevice.getFullPathName() + "): ";
        // An empty File means the kernel made no node. Any other path that does not exist means
        // the node has gone.
        if (unit.hidrawNode == juce::File())
            line << "the kernel has given it no hidraw node.";
        else if (!unit.hidrawNode.exists())
            line << unit.hidrawNode.getFullPathName() << " is missing.";
        else
            line << unit.hidrawNode.getFullPathName()
                 << (unit.canReadAndWrite ? ", which you can open for reading and writing."
                                          : ", which you cannot open for reading and writing.");
        lines.add (line);
    }

    // The order of the checks matters: root comes first, and missing access is tested before an
    // installed rule, so a waiting unit that cannot be opened is reported even when a rule exists.
    if (check.superuser)
        lines.add (check.ruleInstalled() ? "The program runs as root, which may open any device: flashing has access."
                                         : "The program runs as root, which may open any device: flashing has access. "
                                           "The commands below install the rule for the user at the desktop.");
    else if (check.accessMissing())
        lines.add ("Flashing will not work: the wizard will say that the unit did not enter its upgrade mode. "
                   "The commands below give access.");
    else if (!check.ruleInstalled())
        lines.add ("Flashing has access now, but no rule gives it for the next time: the commands below install "
                   "one.");
    else if (check.units.empty())
        lines.add ("Flashing will have access when the unit restarts into its bootloader.");
    else
        lines.add ("Flashing will work.");
    return lines.joinIntoString ("\n");
}

juce::String usbAccessCommands (const UsbAccessCheck& check)
{
    if (!check.needsCommands())
        return {};
    juce::StringArray lines;
    if (!check.ruleInstalled())
    {
        // tee runs under sudo because a redirection typed in the user's shell could not write the
        // root-owned folder. The quoted delimiter stops the shell from expanding anything inside
        // the rule.
        lines.add ("sudo tee " + shellWord (check.ruleTarget.getFullPathName()) + " > /dev/null << 'END_OF_RULE'");
        // trimEnd keeps trailing blank lines out of the here-document.
        lines.addLines (programUdevRule().trimEnd());
        lines.add ("END_OF_RULE");
    }
    // The reload is always listed, so that a rule installed earlier applies before the triggers
    // run.
    lines.add ("sudo udevadm control --reload-rules");
    for (const auto& unit : check.units)
    {
        juce::StringArray words { "sudo", "udevadm" };
        for (const auto& argument : triggerArguments (unit))
            words.add (shellWord (argument));
        lines.add (words.joinIntoString (" "));
    }
    return lines.joinIntoString ("\n");
}

PrivilegedTools PrivilegedTools::findOnPath()
{
    return { platform::findExecutableOnPath ("pkexec"), platform::findExecutableOnPath ("install"),
             platform::findExecutableOnPath ("udevadm") };
}

std::vector<juce::StringArray> usbAccessPkexecSteps (const UsbAccessCheck& check, const PrivilegedTools& tools,
                                                     const juce::File& ruleFile)
{
    std::vector<juce::StringArray> steps;
    if (!check.needsCommands())
        return steps;
    const auto pkexec = tools.pkexec.getFullPathName();
    const auto udevadm = tools.udevadm.getFullPathName();
    if (!check.ruleInstalled())
        steps.push_back ({ pkexec, tools.install.getFullPathName(), "-D", "-m", "0644", ruleFile.getFullPathName(),
                           check.ruleTarget.getFullPathName() });
    steps.push_back ({ pkexec, udevadm, "control", "--reload-rules" });
    // The triggers come after the reload so that udev replays the events under the new rules.
    for (const auto& unit : check.units)
    {
        juce::StringArray step { pkexec, udevadm };
        step.addArray (triggerArguments (unit));
        steps.push_back (step);
    }
    return steps;
}

juce::Result runUsbAccessStepsWithPkexec (const UsbAccessCheck& check, const PrivilegedTools& tools,
                                          platform::ProcessRunner& processes)
{
    if (!tools.complete())
        return juce::Result::fail ("pkexec, install or udevadm is not on the PATH.");

    // The rule goes into a folder that only this user may enter, made afresh, so that no
    // other user can put a rule of their own in its place before root copies it.
    juce::File folder;
    if (!check.ruleInstalled())
    {
        // mkdtemp replaces the trailing XXXXXX in place and creates the folder with mode 0700.
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("q7mira-ordel-rule-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            return juce::Result::fail ("Could not make a folder for the rule in "
                                       + juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
        // The pattern now holds the name that mkdtemp chose.
        folder = juce::File (juce::String (pattern));
    }
    // The guard removes the folder on every return below, including after a failed step.
    const juce::ScopeGuard removeFolder { [&folder]
                                          {
                                              if (folder != juce::File())
                                                  folder.deleteRecursively();
                                          } };
    // When a rule is already installed, `folder` stays empty and this path is never used, since
    // the steps then contain no install.
    const auto ruleFile = folder.getChildFile (udevRuleFileName);
    // The rule is written as plain text with "\n" line endings and no Unicode header bytes.
    if (folder != juce::File() && !ruleFile.replaceWithText (programUdevRule(), false, false, "\n"))
        return juce::Result::fail ("Could not write the rule into " + folder.getFullPathName());

    for (const auto& step : usbAccessPkexecSteps (check, tools, ruleFile))
    {
        const auto command = describeCommand (step);
        // Each step blocks for up to five minutes, which leaves time for the password dialog.
        const auto output = processes.run (step, privilegedStepTimeoutMs);
        if (!output.started)
            return juce::Result::fail ("pkexec could not be started.");
        if (output.timedOut)
            return juce::Result::fail ("\"" + command + "\" did not end within five minutes and was stopped.");
        // pkexec exits with 126 when the authentication dialog is dismissed and with 127 when it
        // cannot authorise. Any other nonzero code is the run program's own status.
        if (output.exitCode == 126)
            return juce::Result::fail ("\"" + command + "\" was not run: the authentication was cancelled.");
        if (output.exitCode == 127)
            return juce::Result::fail ("\"" + command + "\" was not run: pkexec could not authorise it.");
        if (output.exitCode != 0)
            return juce::Result::fail ("\"" + command + "\" failed (exit code " + juce::String (output.exitCode)
                                       + ").");
    }
    return juce::Result::ok();
}

juce::String usbAccessLineAfterFailedEntry (const juce::String& failure, bool flashedWithTool)
{
    // Only the two failure messages for not entering the upgrade mode, after a flash with the
    // tool, lead to a check.
    if (!flashedWithTool
        || (failure != vantor::upgradeMessages::cannotEnter
            && failure != vantor::upgradeMessages::cannotEnterAfterProbes))
        return {};
    // A fresh check is run with the current settings, so the answer reflects the present rules and
    // devices.
    if (!checkUsbAccess (UsbAccessPlaces::fromSettings()).accessMissing())
        return {};
    // The leading newline puts the line below the wizard's existing message.
    return "\nUSB access to the unit's bootloader is missing: the Settings page's \"USB access\" row says how to give "
           "it.";
}

} // namespace ordel
