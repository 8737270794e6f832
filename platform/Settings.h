#pragma once

#include <juce_core/juce_core.h>

namespace ordel::platform
{

/** The few values that differ between machines or between the program and its tests. In
    the program they come from build-time defaults and the XDG base directories. */
struct Settings
{
    juce::String firmwareServerBaseUrl; ///< ends in "/"
    juce::String makerWebUrl;
    juce::File configFolder; ///< the folder of the state file Q7Mira.conf
    juce::File cacheFolder; ///< firmware downloads and the flashing work files
    juce::File blhostTool; ///< the flashing tool; a non-existent file when absent

    /** Where the mapping file choosers open before any mapping file was saved or loaded: the
        user's documents folder (see findDocumentsFolder). */
    juce::File documentsFolder;

    /** The USB identifiers of the unit's bootloader, given to the flashing tool with every
        command (in the program: the build-time settings ORDEL_BLHOST_USB_VENDOR_ID and
        ORDEL_BLHOST_USB_PRODUCT_ID). The defaults are the tool's own defaults for a bare "-u";
        they are passed explicitly because the tool's releases differ in how they read "-u"
        without them. */
    int blhostUsbVendorId = 0x15A2;
    int blhostUsbProductId = 0x0073;

    /** Where the program looks to tell whether the bootloader's USB device can be opened:
        the USB devices the kernel lists, the folder of device nodes, and the folders of
        udev rules in udev's order of precedence (a rule file hides one of the same name in
        a later folder). */
    juce::File usbDevicesFolder { "/sys/bus/usb/devices" };
    juce::File deviceNodesFolder { "/dev" };
    juce::Array<juce::File> udevRuleFolders { juce::File ("/etc/udev/rules.d"),
                                              juce::File ("/usr/local/lib/udev/rules.d"),
                                              juce::File ("/lib/udev/rules.d") };
    /** The program runs as root, who may open any device node (in the program: the
        effective user id is 0). */
    bool superuser = false;
};

/** The program's settings: $XDG_CONFIG_HOME (default ~/.config) and $XDG_CACHE_HOME
    (default ~/.cache) + "VantorAudio/Q7Mira/", the blhost tool beside the executable in
    resources/Assets/tools/linux/blhost, else "blhost" found on PATH. */
Settings makeSystemSettings();

/** The user's documents folder as the XDG user directories name it: XDG_DOCUMENTS_DIR of
    $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else of the environment, else the
    home folder. */
juce::File findDocumentsFolder();

/** The same from what those sources hold: `userDirs` the text of user-dirs.dirs, where a
    value is a quoted "$HOME/..." or an absolute path (nothing else of the shell's syntax is
    read, and nothing is run); `environmentValue` the variable's value. A value that is no
    existing folder is passed over. */
juce::File documentsFolderFrom (const juce::String& userDirs, const juce::String& environmentValue,
                                const juce::File& home);

/** Where the flashing tool goes when it is kept beside the program:
    resources/Assets/tools/linux/blhost in the folder of the running executable. */
juce::File bundledBlhostTool();

/** The running executable, found through the kernel (/proc/self/exe), so that a program
    started through a symbolic link or by a bare name found on PATH still finds its folder. */
juce::File runningExecutable();

} // namespace ordel::platform
