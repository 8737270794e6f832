#include "platform/Settings.h"

#include <unistd.h>

namespace ordel::platform
{
namespace
{
juce::File xdgFolder (const char* variable, const char* fallbackBelowHome)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
    // The XDG rules ignore relative paths.
    if (juce::File::isAbsolutePath (value))
        return juce::File (value);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
}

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
} // namespace

juce::File runningExecutable() { return juce::File::getSpecialLocation (juce::File::hostApplicationPath); }

juce::File bundledBlhostTool()
{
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
    settings.blhostUsbVendorId = ORDEL_BLHOST_USB_VENDOR_ID;
    settings.blhostUsbProductId = ORDEL_BLHOST_USB_PRODUCT_ID;
    settings.superuser = ::geteuid() == 0;
    return settings;
}

} // namespace ordel::platform
