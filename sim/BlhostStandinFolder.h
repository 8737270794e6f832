#pragma once

// The state folder of the blhost stand-in (tools/blhost-standin): the simulated unit's
// USB bootloader, shared by everything that plays a part of that unit. The stand-in runs
// as a child process once per command, so its state lives in files; the folder is named
// by the environment variable ORDEL_BLHOST_SIM_DIR, which the stand-in inherits from
// whoever starts it.
//
// Files of the folder:
//
//   in-bootloader  Present while the unit waits in its USB bootloader; its content does
//                  not matter. Whoever sends the unit into its bootloader creates it (the
//                  simulated controller, when it receives the enter-upgrade-mode message;
//                  or a test). The stand-in removes it after a successful "reset", as the
//                  unit then restarts into its firmware, unless the flash holds no
//                  firmware it can start (see holdsStartableFirmware): such a unit comes
//                  straight back into its bootloader. Without the file the stand-in finds
//                  no USB device and prints an error without a status line.
//
//   flash.bin      The flash memory from address 0x60010000 on, flashSize bytes; erased
//                  bytes read 0xFF. Created, fully erased, on first use. Writing to bytes
//                  that are not erased fails, as on the real part.
//
//   faults         Optional. One fault name per line (the names below); blank lines and
//                  lines starting with '#' are ignored.
//
//   The unit's bootloader answers on USB as vendor usbVendorId, product usbProductId;
//   the stand-in takes "-u <vid>,<pid>" (each decimal or 0x-hexadecimal) and finds no
//   device under other identifiers.
//
//   log            Appended by the stand-in: one line per run, holding the arguments it
//                  was given (without the program name), separated by tab characters.
//
// This header uses the standard library only, so the stand-in (which does not link JUCE)
// and the simulators and tests share one description of the folder.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ordel::sim::blhostStandin
{

inline const char* const folderVariable = "ORDEL_BLHOST_SIM_DIR";

inline const char* const inBootloaderFile = "in-bootloader";
inline const char* const flashFile = "flash.bin";
inline const char* const faultsFile = "faults";
inline const char* const logFile = "log";

constexpr std::uint32_t flashBase = 0x60010000u;
constexpr std::uint32_t flashSize = 0x200000u;

/** The identifiers the unit's USB bootloader enumerates with. */
constexpr std::uint32_t usbVendorId = 0x15A2u;
constexpr std::uint32_t usbProductId = 0x0073u;

// Fault names
inline const char* const faultNoResponse = "no-response"; ///< the unit is there but answers nothing (status 10004)
inline const char* const faultEraseFails = "erase-fails"; ///< flash-erase-region reports a failure status
inline const char* const faultWriteFails = "write-fails"; ///< write-memory loses the connection: no status line
inline const char* const faultReadFails = "read-fails"; ///< read-memory reports a failure status
inline const char* const faultReadNoFile = "read-no-file"; ///< read-memory reports success but writes no file
inline const char* const faultReadBackDiffers = "read-back-differs"; ///< one byte of the read-back is changed
inline const char* const faultResetFails = "reset-fails"; ///< reset reports a failure status; the unit stays

inline std::filesystem::path pathIn (const std::filesystem::path& folder, const char* name) { return folder / name; }

/** The folder the environment names; empty when the variable is unset or holds no
    absolute path (a relative one would depend on whoever happens to read it). */
inline std::filesystem::path configuredFolder()
{
    const char* value = std::getenv (folderVariable);
    if (value == nullptr)
        return {};
    std::filesystem::path folder (value);
    return folder.is_absolute() ? folder : std::filesystem::path();
}

inline bool isInBootloader (const std::filesystem::path& folder)
{
    return std::filesystem::exists (pathIn (folder, inBootloaderFile));
}

/** Marks the unit as waiting in its USB bootloader (creating the folder if need be) or as
    running its firmware. False when the mark could not be written or removed. */
inline bool setInBootloader (const std::filesystem::path& folder, bool inBootloader)
{
    std::error_code error;
    if (inBootloader)
    {
        std::filesystem::create_directories (folder, error);
        std::ofstream out (pathIn (folder, inBootloaderFile));
        out << "1\n";
        return static_cast<bool> (out);
    }
    std::filesystem::remove (pathIn (folder, inBootloaderFile), error);
    return !error;
}

inline void setFaults (const std::filesystem::path& folder, const std::vector<std::string>& faults)
{
    std::ofstream out (pathIn (folder, faultsFile), std::ios::trunc);
    for (const auto& fault : faults)
        out << fault << '\n';
}

inline std::vector<std::string> readLines (const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in (file);
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);
    return lines;
}

inline bool hasFault (const std::filesystem::path& folder, const std::string& fault)
{
    for (const auto& line : readLines (pathIn (folder, faultsFile)))
        if (line == fault)
            return true;
    return false;
}

/** The logged runs, each as its argument list. */
inline std::vector<std::vector<std::string>> readLog (const std::filesystem::path& folder)
{
    std::vector<std::vector<std::string>> runs;
    for (const auto& line : readLines (pathIn (folder, logFile)))
    {
        std::vector<std::string> arguments;
        std::string::size_type start = 0;
        for (;;)
        {
            const auto tab = line.find ('\t', start);
            arguments.push_back (line.substr (start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        runs.push_back (std::move (arguments));
    }
    return runs;
}

/** The flash content (flashSize bytes, all 0xFF when it was never used). */
inline std::vector<std::uint8_t> readFlash (const std::filesystem::path& folder)
{
    std::ifstream in (pathIn (folder, flashFile), std::ios::binary);
    std::vector<std::uint8_t> flash ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    flash.resize (flashSize, 0xFF);
    return flash;
}

/** Whether the unit finds firmware to start after a reset. A flash file the stand-in never
    wrote stands for the firmware the unit came with; otherwise the image must begin where
    the flash starts: a unit whose first word is erased (the flashing procedure erases it
    after a failed check, on purpose) stays in its bootloader. */
inline bool holdsStartableFirmware (const std::filesystem::path& folder)
{
    std::ifstream in (pathIn (folder, flashFile), std::ios::binary);
    if (!in)
        return true;
    unsigned char word[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    in.read (reinterpret_cast<char*> (word), sizeof (word));
    return !(word[0] == 0xFF && word[1] == 0xFF && word[2] == 0xFF && word[3] == 0xFF);
}

inline bool writeFlash (const std::filesystem::path& folder, const std::vector<std::uint8_t>& flash)
{
    // Written beside and renamed, so a stand-in killed mid-write leaves the old content.
    const auto target = pathIn (folder, flashFile);
    auto temporary = target;
    temporary += ".new";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (flash.data()), (std::streamsize) flash.size());
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename (temporary, target, error);
    return !error;
}

} // namespace ordel::sim::blhostStandin
