// The blhost stand-in: answers the bootloader host tool's command lines for a simulated
// unit whose flash and state live in the folder named by ORDEL_BLHOST_SIM_DIR.
//
//   blhost-standin -u <vid>,<pid> [-t milliseconds] -- command arguments...
//
// The USB identifiers are required (the program always names them); a unit is found only
// under the identifiers of its bootloader.
// Commands: get-property <tag>, flash-erase-region <address> <length>,
// write-memory <address> <file>, read-memory <address> <length> [<file>], reset.
// Numbers are decimal or 0x-prefixed hexadecimal. Every answer from the unit carries a
// "Response status = ..." line; a run that never reaches the unit prints an error
// without one and exits with 1.

#include "sim/BlhostStandinFolder.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>

namespace
{
namespace standin = ordel::sim::blhostStandin;
namespace fs = std::filesystem;

std::optional<std::uint64_t> parseNumber (const std::string& text)
{
    // Text longer than 20 characters is refused before any digit is read.
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    // The prefix counts only with at least one character after it. A bare "0x" is then read as
    // decimal and fails on the 'x'.
    const auto hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const auto digits = hex ? text.substr (2) : text;
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const auto c : digits)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        // The check after each digit keeps value at or below 0xFFFFFFFF before the next multiply,
        // so value * 16 + 15 cannot wrap the 64-bit type. For example, "4294967296" is refused on
        // its last digit.
        value = value * (hex ? 16u : 10u) + (std::uint64_t) digit;
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return value;
}

// Lowercase hexadecimal with a "0x" prefix, e.g. 10300 gives "0x283c".
std::string hex (std::uint64_t value)
{
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

// For runs that never reach the unit: it prints no "Response status" line and the exit code is
// always 1.
int usageError (const std::string& why)
{
    std::cout << "Error: " << why << "\n";
    return 1;
}

// Prints the status line a command's answer carries, e.g. status (10200, ...) prints "Response
// status = 10200 (0x27d8) Memory Range Invalid.". The exit code is 0 only for code 0.
int status (int code, const std::string& text)
{
    std::cout << "Response status = " << code << " (" << hex ((std::uint64_t) code) << ") " << text << "\n";
    return code == 0 ? 0 : 1;
}

int success() { return status (0, "Success."); }

/** The flash bytes [address, address + length) as offsets, when they lie inside. */
std::optional<std::pair<std::size_t, std::size_t>> flashRange (std::uint64_t address, std::uint64_t length)
{
    if (address < standin::flashBase)
        return std::nullopt;
    const auto offset = address - standin::flashBase;
    // Comparing length against flashSize - offset instead of adding offset + length avoids
    // overflow. A zero length is accepted at any offset up to flashSize, including the very end,
    // and gives an empty span.
    if (offset > standin::flashSize || length > standin::flashSize - offset)
        return std::nullopt;
    return std::make_pair ((std::size_t) offset, (std::size_t) length);
}

// Reads the whole file into content; it returns false only when the file cannot be opened.
bool readFile (const fs::path& path, std::vector<std::uint8_t>& content)
{
    std::ifstream in (path, std::ios::binary);
    if (!in)
        return false;
    content.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
    return true;
}

int getProperty (const std::vector<std::string>& args)
{
    if (args.empty())
        return usageError ("get-property needs a property tag");
    // The tag is parsed before the "Inject command" line, so a malformed tag ends with a plain
    // error and no status line.
    const auto tag = parseNumber (args[0]);
    if (!tag)
        return usageError ("invalid property tag '" + args[0] + "'");
    std::cout << "Inject command 'get-property'\n";
    // Only tag 1 is answered, with fixed version text printed after the success status. Every
    // other valid number gets status 10300.
    if (*tag != 1)
        return status (10300, "Unknown Property.");
    const auto code = status (0, "Success.");
    std::cout << "Response word 1 = 1258488064 (0x4b030200)\nCurrent Version = K3.2.0\n";
    return code;
}

int eraseRegion (const fs::path& folder, const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return usageError ("flash-erase-region needs an address and a length");
    const auto address = parseNumber (args[0]);
    const auto length = parseNumber (args[1]);
    if (!address || !length)
        return usageError ("invalid address or length");
    std::cout << "Inject command 'flash-erase-region'\n";
    // The erase fault is checked before the range, so with it set even an out-of-range erase
    // reports status 105.
    if (standin::hasFault (folder, standin::faultEraseFails))
        return status (105, "Flash Driver: Erase failed.");
    const auto range = flashRange (*address, *length);
    if (!range)
        return status (10200, "Memory Range Invalid.");

    // flashRange keeps the span within flashSize bytes from the start. Erasing sets the bytes to
    // 0xFF, the state writeMemory requires before it programs them.
    auto flash = standin::readFlash (folder);
    std::fill (flash.begin() + (std::ptrdiff_t) range->first,
               flash.begin() + (std::ptrdiff_t) (range->first + range->second), (std::uint8_t) 0xFF);
    // A failed save of the flash image ends the command with status 1, after the bytes were
    // changed only in memory.
    if (!standin::writeFlash (folder, flash))
        return status (1, "Fail.");
    std::cout << "Successful generic response to command 'flash-erase-region'\n";
    return success();
}

int writeMemory (const fs::path& folder, const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return usageError ("write-memory needs an address and a file");
    const auto address = parseNumber (args[0]);
    if (!address)
        return usageError ("invalid address '" + args[0] + "'");
    std::vector<std::uint8_t> data;
    // The input file is read before anything is printed, so an unreadable file gives a plain error
    // without the "Inject command" line.
    if (!readFile (args[1], data))
        return usageError ("cannot read file '" + args[1] + "'");

    std::cout << "Inject command 'write-memory'\n"
              << "Preparing to send " << data.size() << " (" << hex (data.size()) << ") bytes to the target.\n";
    // The write fault prints an error without a status line after "Preparing to send", so the run
    // looks as if the connection dropped mid-transfer.
    if (standin::hasFault (folder, standin::faultWriteFails))
        return usageError ("the connection to the target was lost.");
    // The length checked is the file's size. An empty file is accepted at any in-range address and
    // changes nothing.
    const auto range = flashRange (*address, data.size());
    if (!range)
        return status (10200, "Memory Range Invalid.");

    auto flash = standin::readFlash (folder);
    // Any target byte that is not 0xFF refuses the whole write before a byte is copied, so flash
    // stays as it was and "Wrote 0 of N" is printed.
    for (std::size_t i = 0; i < data.size(); ++i)
        if (flash[range->first + i] != 0xFF)
        {
            std::cout << "Wrote 0 of " << data.size() << " bytes.\n";
            return status (103, "Flash Driver: Program failed (region not erased).");
        }
    std::copy (data.begin(), data.end(), flash.begin() + (std::ptrdiff_t) range->first);
    if (!standin::writeFlash (folder, flash))
        return status (1, "Fail.");
    std::cout << "Successful generic response to command 'write-memory'\n";
    const auto code = success();
    // The byte count line follows the success status, in the order the command's output keeps.
    std::cout << "Wrote " << data.size() << " of " << data.size() << " bytes.\n";
    return code;
}

int readMemory (const fs::path& folder, const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return usageError ("read-memory needs an address and a length");
    const auto address = parseNumber (args[0]);
    const auto length = parseNumber (args[1]);
    if (!address || !length)
        return usageError ("invalid address or length");
    std::cout << "Inject command 'read-memory'\n";
    // The read fault comes before the range check, so it answers status 10001 even for an invalid
    // range.
    if (standin::hasFault (folder, standin::faultReadFails))
        return status (10001, "Transfer failed.");
    const auto range = flashRange (*address, *length);
    if (!range)
        return status (10200, "Memory Range Invalid.");

    const auto flash = standin::readFlash (folder);
    std::vector<std::uint8_t> data (flash.begin() + (std::ptrdiff_t) range->first,
                                    flash.begin() + (std::ptrdiff_t) (range->first + range->second));
    // The read-back fault flips the middle byte with 0x5A, e.g. in an 8-byte read, byte 4. The
    // flash image itself stays unchanged.
    if (standin::hasFault (folder, standin::faultReadBackDiffers) && !data.empty())
        data[data.size() / 2] ^= 0x5A;

    // With a file named and the no-file fault set, neither branch runs: no file is written and no
    // bytes are printed, yet the run still reports success.
    if (args.size() >= 3 && !standin::hasFault (folder, standin::faultReadNoFile))
    {
        std::ofstream out (args[2], std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (data.data()), (std::streamsize) data.size());
        if (!out)
            return usageError ("cannot write file '" + args[2] + "'");
    }
    else if (args.size() < 3)
    {
        // Hex dump with 16 bytes per line, e.g. 20 bytes print one line of 16 and one of 4. The
        // last byte always ends its line.
        for (std::size_t i = 0; i < data.size(); ++i)
        {
            // Four characters hold two hex digits and the terminator.
            char text[4];
            std::snprintf (text, sizeof (text), "%02x", data[i]);
            std::cout << text << ((i % 16 == 15 || i + 1 == data.size()) ? "\n" : " ");
        }
    }
    std::cout << "Successful response to command 'read-memory'\n";
    const auto code = success();
    std::cout << "Response word 1 = " << data.size() << " (" << hex (data.size()) << ")\n"
              << "Read " << data.size() << " of " << data.size() << " bytes.\n";
    return code;
}

int reset (const fs::path& folder)
{
    // The reset fault answers status 10004, and the unit's bootloader state is left as it was.
    std::cout << "Inject command 'reset'\n";
    if (standin::hasFault (folder, standin::faultResetFails))
        return status (10004, "No response packet from target device.");
    std::cout << "Successful generic response to command 'reset'\n";
    // The success status is printed before the state changes, so a failure to clear the bootloader
    // mark does not alter the output or exit code.
    const auto code = success();
    // A unit without firmware to start restarts straight into its bootloader.
    if (standin::holdsStartableFirmware (folder))
        standin::setInBootloader (folder, false);
    return code;
}

// Appends one line per run with the arguments separated by tabs. It runs before option parsing, so
// rejected command lines are logged too.
void logRun (const fs::path& folder, int argc, char** argv)
{
    std::ofstream log (standin::pathIn (folder, standin::logFile), std::ios::app);
    for (int i = 1; i < argc; ++i)
        log << (i > 1 ? "\t" : "") << argv[i];
    log << '\n';
}
} // namespace

int main (int argc, char** argv)
{
    const char* folderName = std::getenv (standin::folderVariable);
    if (folderName == nullptr || *folderName == 0)
        return usageError (std::string (standin::folderVariable) + " names no folder.");
    const fs::path folder (folderName);
    std::error_code ignored;
    // Errors from making the folder are ignored. Later reads and writes in it then fail on their
    // own.
    fs::create_directories (folder, ignored);
    logRun (folder, argc, argv);

    bool usb = false;
    bool identifiersMatch = false;
    std::vector<std::string> command;
    // Options are read until "--"; everything after it is the command. An unknown option ends the
    // run at once.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--")
        {
            command.assign (argv + i + 1, argv + argc);
            break;
        }
        if (arg == "-u" || arg == "--usb")
        {
            // A missing value becomes an empty string, which parseNumber refuses.
            const auto identifiers = i + 1 < argc ? std::string (argv[i + 1]) : std::string();
            const auto comma = identifiers.find (',');
            const auto vendor = parseNumber (identifiers.substr (0, comma));
            // Without a comma the product is absent and the option is refused. Each identifier
            // must fit 16 bits, e.g. "0x15a2,0x73" passes the check.
            const auto product =
                comma == std::string::npos ? std::nullopt : parseNumber (identifiers.substr (comma + 1));
            if (!vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF)
                return usageError ("-u needs the USB identifiers as <vid>,<pid>.");
            usb = true;
            // With several -u options the last one decides whether the identifiers match.
            identifiersMatch = *vendor == standin::usbVendorId && *product == standin::usbProductId;
            ++i;
        }
        else if (arg == "-t" || arg == "--timeout")
        {
            if (i + 1 >= argc || !parseNumber (argv[i + 1]))
                return usageError ("-t needs a time-out in milliseconds");
            ++i;
        }
        else
        {
            return usageError ("unknown option '" + arg + "'");
        }
    }
    if (!usb)
        return usageError ("no transport given (-u).");
    if (command.empty())
        return usageError ("no command given.");

    // Wrong identifiers and a unit not in bootloader mode give the same error and exit 1 without a
    // status line.
    if (!identifiersMatch || !standin::isInBootloader (folder))
        return usageError ("cannot open the USB HID device: no unit in bootloader mode was found.");
    // The no-response fault is checked before the command name, so it answers every command,
    // unknown ones included.
    if (standin::hasFault (folder, standin::faultNoResponse))
        return status (10004, "No response packet from target device.");

    const auto name = command[0];
    // The command name is dropped; each handler gets only the arguments after it.
    const std::vector<std::string> args (command.begin() + 1, command.end());
    if (name == "get-property")
        return getProperty (args);
    if (name == "flash-erase-region")
        return eraseRegion (folder, args);
    if (name == "write-memory")
        return writeMemory (folder, args);
    if (name == "read-memory")
        return readMemory (folder, args);
    if (name == "reset")
        return reset (folder);
    // An unknown command is reported only after the unit was found, and without a status line.
    return usageError ("invalid command '" + name + "'");
}
