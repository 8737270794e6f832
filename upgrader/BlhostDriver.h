#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

/*  Flashing through the unit's USB bootloader with the blhost tool, which runs as a child
    process once per command, with an argument vector (never through a shell). The tool
    comes from the settings (settings.blhostTool); the working files live in the cache
    folder's "local/" subfolder. */

namespace vantor
{

/** The flashing messages, as the user sees them. */
namespace blhostMessages
{
inline const char* const noFirmwareFile = "No firmware file!";
inline const char* const cannotCreateFile = "Cannot create firmware file!";
inline const char* const eraseFailed = "Erase failed!";
inline const char* const writeFailed = "Write firmware failed!";
inline const char* const checkFailed = "Check failed!";
inline const char* const readBackMissing = "check failed!";
inline const char* const wrongData = "Wrote wrong data!";
inline const char* const resetFailed = "OK. But reset failed!";
inline const char* const cancelled = "The firmware upgrade was cancelled; nothing was written to the device.";
} // namespace blhostMessages

/** Where the firmware goes in the unit's flash. */
inline const char* const blhostFlashAddress = "0x60010000";

/** The largest erase length; longer requests are cut to it. */
constexpr int maxEraseLength = 0x101000;

/** The time figures of an erase of the given length (decimal text). */
struct EraseTiming
{
    int length = 0; ///< the length erased, cut to 0..maxEraseLength
    int toolTimeoutMs = 0; ///< the tool's own time-out (-t)
    int pauseMs = 0; ///< the pause after the command
};

EraseTiming eraseTimingFor (const juce::String& operand);

/** The value of "-u": the bootloader's USB vendor and product id as the tool takes them,
    "0x15a2,0x0073". Every command names them, so the tool never falls back on a default of
    its own. */
juce::String blhostUsbIdentifiers (int vendorId, int productId);

/** One run of the tool: its arguments after the tool's path, the pause after it, and how
    long the tool may take before it is stopped. */
struct BlhostCommand
{
    juce::StringArray arguments; ///< empty for an unknown command
    int pauseMs = 0;
    int timeoutMs = 0;
};

/** The run for "keep" (get-property), "erase", "write", "read" or "reset" (compared
    exactly), starting with "-u" and the identifiers of the settings; the operand is the erase length, or the file to
   write or read into; length is the number of bytes to read. */
BlhostCommand makeBlhostCommand (const juce::String& command, const juce::String& operand, const juce::String& length);

/** -1 without a "status = " in the output, 1 when it also holds "Success.", else 0 (both
    markers ignoring case). */
int readBlhostResult (const juce::String& output);

/** Runs one command and pauses (pumped) afterwards; the result as readBlhostResult. An
    unknown command, or no tool configured, gives -1 without running anything. */
int runBlhost (const juce::String& command, const juce::String& operand = {}, const juce::String& length = {});

/** The working copy and the read-back file of a firmware file: cache folder + "local/"
    + name + "_" + extension, and + name + ".dat", always absolute paths inside the cache
    folder, whatever the name begins with (invalid when the cache folder is not absolute). */
juce::File blhostWorkingCopyFor (const juce::File& firmware);
juce::File blhostReadBackFileFor (const juce::File& firmware);

/** The integrity value of a file's bytes (sinFold), or 0 when it cannot be read. */
std::int32_t firmwareIntegrityValue (const juce::File& file);

/** Told how far the flashing has come: the share done (0 to 1) and what runs now
    ("Erasing...", "Writing...", "Checking...", "Resetting..."). */
using FlashProgress = std::function<void (double done, const juce::String& what)>;

/** Erases the unit's flash, writes the firmware, reads it back and compares, and resets
    the unit. `retries` is accepted for the caller's sake and not used. */
juce::Result flashWithBlhost (const juce::String& firmwarePath, int retries, const FlashProgress& progress = {});

} // namespace vantor
