#include "upgrader/BlhostDriver.h"

#include "catalogue/UpgraderState.h"
#include "model/SafeFiles.h"
#include "model/SinFold.h"
#include "platform/Services.h"

namespace vantor
{
namespace
{
// How long one run of the tool may take before it is stopped: well beyond what a
// working unit needs, so that only a tool that hangs is cut short.
constexpr int shortCommandTimeoutMs = 60 * 1000;
constexpr int transferTimeoutMs = 10 * 60 * 1000;
constexpr int eraseGraceMs = 60 * 1000;

// Far more than the unit's flash holds; a larger file is no firmware for it.
constexpr std::size_t maxFirmwareFileBytes = 64 * 1024 * 1024;

std::int32_t integrityOf (const juce::MemoryBlock& bytes)
{
    return ordel::sinFold (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
}

juce::File localFolder() { return ordel::fileInFolder (ordel::platform::services().settings.cacheFolder, "local"); }

/** A work file in the "local/" folder, at an absolute path made by joining the folder and
    the name as text: the name comes from the firmware file, which may start with "~". */
juce::File localWorkFile (const juce::String& name) { return ordel::fileInFolder (localFolder(), name); }

void pause (int milliseconds) { ordel::platform::services().clock->pumpedWait (milliseconds); }

/** "-u" and the bootloader's identifiers, as every command starts. */
juce::StringArray usbTransport()
{
    const auto& settings = ordel::platform::services().settings;
    return { "-u", blhostUsbIdentifiers (settings.blhostUsbVendorId, settings.blhostUsbProductId) };
}
} // namespace

juce::String blhostUsbIdentifiers (int vendorId, int productId)
{
    auto hex = [] (int value) { return "0x" + juce::String::toHexString (value & 0xFFFF).paddedLeft ('0', 4); };
    return hex (vendorId) + "," + hex (productId);
}

EraseTiming eraseTimingFor (const juce::String& operand)
{
    auto value = operand.getLargeIntValue();
    if (value < 0 || value > maxEraseLength)
        value = maxEraseLength;

    EraseTiming timing;
    timing.length = (int) value;
    const auto q = timing.length / 64;
    timing.toolTimeoutMs = (q >= 5000 && q <= 64000) ? q : 5000;
    timing.pauseMs = (q >= 0 && q <= 64000) ? q : 5000;
    return timing;
}

BlhostCommand makeBlhostCommand (const juce::String& command, const juce::String& operand, const juce::String& length)
{
    BlhostCommand run;
    if (command == "keep")
    {
        run.arguments = { "--", "get-property", "1" };
        run.pauseMs = 235;
        run.timeoutMs = shortCommandTimeoutMs;
    }
    else if (command == "erase")
    {
        const auto timing = eraseTimingFor (operand);
        run.arguments = { "-t",
                          juce::String (timing.toolTimeoutMs),
                          "--",
                          "flash-erase-region",
                          blhostFlashAddress,
                          juce::String (timing.length) };
        run.pauseMs = timing.pauseMs;
        run.timeoutMs = timing.toolTimeoutMs + eraseGraceMs;
    }
    else if (command == "write")
    {
        run.arguments = { "--", "write-memory", blhostFlashAddress, operand };
        run.pauseMs = 3000;
        run.timeoutMs = transferTimeoutMs;
    }
    else if (command == "read")
    {
        run.arguments = { "--", "read-memory", blhostFlashAddress, length, operand };
        run.pauseMs = 235;
        run.timeoutMs = transferTimeoutMs;
    }
    else if (command == "reset")
    {
        run.arguments = { "--", "reset" };
        run.pauseMs = 235;
        run.timeoutMs = shortCommandTimeoutMs;
    }
    if (!run.arguments.isEmpty())
    {
        auto arguments = usbTransport();
        arguments.addArray (run.arguments);
        run.arguments = arguments;
    }
    return run;
}

int readBlhostResult (const juce::String& output)
{
    if (!output.containsIgnoreCase ("status = "))
        return -1;
    return output.containsIgnoreCase ("Success.") ? 1 : 0;
}

int runBlhost (const juce::String& command, const juce::String& operand, const juce::String& length)
{
    const auto run = makeBlhostCommand (command, operand, length);
    auto& services = ordel::platform::services();
    const auto tool = services.settings.blhostTool.getFullPathName();
    if (run.arguments.isEmpty() || tool.isEmpty() || services.processes == nullptr)
        return -1;

    juce::StringArray arguments (tool);
    arguments.addArray (run.arguments);
    // A tool that is not there gives no output, as one that cannot be started.
    auto output = services.settings.blhostTool.existsAsFile()
                      ? services.processes->run (arguments, run.timeoutMs).standardOutput
                      : juce::String();
    if (output.endsWithChar ('\n'))
        output = output.dropLastCharacters (1);

    const auto result = readBlhostResult (output);
    pause (run.pauseMs);
    return result;
}

juce::File blhostWorkingCopyFor (const juce::File& firmware)
{
    return localWorkFile (firmware.getFileNameWithoutExtension() + "_" + firmware.getFileExtension());
}

juce::File blhostReadBackFileFor (const juce::File& firmware)
{
    return localWorkFile (firmware.getFileNameWithoutExtension() + ".dat");
}

std::int32_t firmwareIntegrityValue (const juce::File& file)
{
    juce::MemoryBlock bytes;
    return ordel::readRegularFile (file, maxFirmwareFileBytes, bytes) == ordel::FileReading::read ? integrityOf (bytes)
                                                                                                  : 0;
}

juce::Result flashWithBlhost (const juce::String& firmwarePath, int retries, const FlashProgress& progress)
{
    juce::ignoreUnused (retries);
    auto& state = upgraderState();
    auto report = [&progress] (double done, const char* what)
    {
        if (progress)
            progress (done, what);
    };

    if (!juce::File::isAbsolutePath (firmwarePath))
        return juce::Result::fail (blhostMessages::noFirmwareFile);
    const juce::File firmware (firmwarePath);
    juce::MemoryBlock image;
    // Only a regular file is read (a FIFO would block); an empty file is no firmware:
    // flashing it would leave the unit without any.
    if (ordel::readRegularFile (firmware, maxFirmwareFileBytes, image) != ordel::FileReading::read || image.isEmpty())
        return juce::Result::fail (blhostMessages::noFirmwareFile);

    const auto size = (juce::int64) image.getSize();
    const auto integrity = integrityOf (image);

    const auto workingCopy = blhostWorkingCopyFor (firmware);
    const auto readBack = blhostReadBackFileFor (firmware);
    if (workingCopy == juce::File() || readBack == juce::File() || !localFolder().createDirectory()
        || !workingCopy.replaceWithData (image.getData(), image.getSize()))
    {
        workingCopy.deleteFile();
        return juce::Result::fail (blhostMessages::cannotCreateFile);
    }

    if (state.abort)
    {
        workingCopy.deleteFile();
        return juce::Result::fail (blhostMessages::cancelled);
    }

    report (0.0, "Erasing...");
    if (runBlhost ("erase", juce::String (size + 4096)) < 1)
    {
        runBlhost ("erase", "4096");
        return juce::Result::fail (blhostMessages::eraseFailed);
    }

    report (0.25, "Writing...");
    if (runBlhost ("write", workingCopy.getFullPathName()) < 0)
    {
        state.bootloaderReached = false;
        return juce::Result::fail (blhostMessages::writeFailed);
    }

    runBlhost ("keep");
    workingCopy.deleteFile();
    pause (235);

    // A read-back left from an earlier run must not stand in for this one.
    readBack.deleteFile();
    report (0.5, "Checking...");
    auto result = juce::Result::ok();
    if (runBlhost ("read", readBack.getFullPathName(), juce::String (size)) < 1)
    {
        result = juce::Result::fail (blhostMessages::checkFailed);
    }
    else if (!readBack.existsAsFile())
    {
        result = juce::Result::fail (blhostMessages::readBackMissing);
    }
    else
    {
        if (firmwareIntegrityValue (readBack) != integrity)
            result = juce::Result::fail (blhostMessages::wrongData);
        pause (470);
    }
    readBack.deleteFile();

    if (result.wasOk())
    {
        report (0.75, "Resetting...");
        if (runBlhost ("reset") < 1)
            result = juce::Result::fail (blhostMessages::resetFailed);
    }
    else if (!state.abort)
    {
        // Spoil the start of the image, so the unit stays in its bootloader instead of
        // starting a half-written firmware.
        runBlhost ("erase", "4096");
    }
    state.bootloaderReached = false;
    if (result.wasOk())
        report (1.0, "");
    return result;
}

} // namespace vantor
