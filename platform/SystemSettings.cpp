/*
 * Builds the platform Settings. Configuration and cache folders follow the XDG variables, falling
 * back to folders under home. The blhost tool is looked for beside the executable first, then on
 * PATH. The documents folder comes from user-dirs.dirs, then from the XDG_DOCUMENTS_DIR variable,
 * then home. documentsFolderFrom takes the file text and the variable as plain inputs, so it runs
 * without touching the real environment.
 */
#include "platform/Settings.h"

#include <unistd.h>

namespace ordel::platform
{
namespace
{
// The variable's value is used only if it is absolute. Unset, empty or relative values give the
// folder below home, so XDG_CONFIG_HOME=cfg gives ~/.config.
juce::File xdgFolder (const char* variable, const char* fallbackBelowHome)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
    // The XDG rules ignore relative paths.
    if (juce::File::isAbsolutePath (value))
        return juce::File (value);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
}

// The first PATH folder holding a file named blhost wins. Relative PATH entries are skipped.
juce::File findBlhostTool()
{
    const auto beside = bundledBlhostTool();
    if (beside.existsAsFile())
        return beside;

    juce::StringArray path;
    path.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {});
    for (const auto& folder : path)
        if (juce::File::isAbsolutePath (folder))
            if (const auto candidate = juce::File (folder).getChildFile ("blhost"); candidate.existsAsFile())
                return candidate;

    return beside; // does not exist: the upgrader reports the missing tool
}

/** A value of user-dirs.dirs: "$HOME/Documents" or "/data/docs", quoted, with backslash
    escapes; empty for anything else. */
juce::String readUserDirsValue (const juce::String& quoted, const juce::File& home)
{
    const auto text = quoted.trim();
    if (text.length() < 2 || !text.startsWithChar ('"') || !text.endsWithChar ('"'))
        return {};

    juce::String value;
    const auto inner = text.substring (1, text.length() - 1);
    for (int i = 0; i < inner.length(); ++i)
    {
        auto c = inner[i];
        // A backslash makes the next character literal. A backslash at the very end is kept as
        // itself.
        if (c == '\\' && i + 1 < inner.length())
            c = inner[++i];
        else if (c == '"')
            return {}; // an unescaped quote inside: not a value this file format writes
        value += juce::String::charToString (c);
    }

    // "$HOME" is expanded only as the whole value or before a slash. With home /home/u,
    // "$HOME/Documents" becomes /home/u/Documents. "$HOMEX" is not expanded and is then rejected
    // for not being absolute.
    if (value == "$HOME" || value.startsWith ("$HOME/"))
        return home.getFullPathName() + value.substring (5);
    // Any value without $HOME must be absolute to be kept.
    return value.startsWithChar ('/') ? value : juce::String();
}
} // namespace

juce::File documentsFolderFrom (const juce::String& userDirs, const juce::String& environmentValue,
                                const juce::File& home)
{
    // JUCE reads "~" as the home folder; XDG values are plain paths.
    const auto existingFolder = [] (const juce::String& path)
    { return path.startsWithChar ('/') && juce::File (path).isDirectory(); };

    juce::StringArray lines;
    lines.addLines (userDirs);
    // Lines are tried in order. A line whose value is malformed or names no existing folder falls
    // through to later lines.
    for (const auto& line : lines)
    {
        const auto trimmed = line.trim();
        if (!trimmed.startsWith ("XDG_DOCUMENTS_DIR="))
            continue;
        const auto path = readUserDirsValue (trimmed.fromFirstOccurrenceOf ("=", false, false), home);
        if (existingFolder (path))
            return juce::File (path);
    }

    // The variable is held to the same rule: absolute and an existing folder.
    if (existingFolder (environmentValue))
        return juce::File (environmentValue);
    return home;
}

juce::File findDocumentsFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // user-dirs.dirs is read from the XDG configuration folder.
    const auto userDirs = xdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile ("user-dirs.dirs");
    // A small text file of the user's own; anything larger is not one.
    const auto text = userDirs.existsAsFile() && userDirs.getSize() < 64 * 1024 ? userDirs.loadFileAsString()
                                                                                 : juce::String();
    return documentsFolderFrom (text, juce::SystemStats::getEnvironmentVariable ("XDG_DOCUMENTS_DIR", {}), home);
}

juce::File runningExecutable() { return juce::File::getSpecialLocation (juce::File::hostApplicationPath); }

juce::File bundledBlhostTool()
{
    // Resolved against the running executable's folder, so the bundled copy moves with the
    // install.
    return runningExecutable().getParentDirectory().getChildFile ("resources/Assets/tools/linux/blhost");
}

Settings makeSystemSettings()
{
    Settings settings;
    settings.firmwareServerBaseUrl = ORDEL_FIRMWARE_SERVER_URL;
    settings.makerWebUrl = ORDEL_MAKER_WEB_URL;
    settings.configFolder = xdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile ("VantorAudio/Q7Mira");
    settings.cacheFolder = xdgFolder ("XDG_CACHE_HOME", ".cache").getChildFile ("VantorAudio/Q7Mira");
    settings.blhostTool = findBlhostTool();
    settings.documentsFolder = findDocumentsFolder();
    settings.blhostUsbVendorId = ORDEL_BLHOST_USB_VENDOR_ID;
    settings.blhostUsbProductId = ORDEL_BLHOST_USB_PRODUCT_ID;
    // Superuser means an effective user id of 0.
    settings.superuser = ::geteuid() == 0;
    return settings;
}

} // namespace ordel::platform
