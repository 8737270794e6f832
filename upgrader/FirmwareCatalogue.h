#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/*  The firmware server client: the XML catalogue of firmware images, the choice between
    the installed version and the offered ones, and the download of an image into the
    cache folder; plus the check of a firmware file the user picked. Everything runs on
    the message thread; network waits keep the message loop running, and Escape (the
    upgrader's abort flag) cancels them.

    The catalogue is a root element whose children carry "pid", "name", "version", "fw"
    and, optionally, "sha256" (hexadecimal SHA-256 of the image, checked after the
    download). The server's answers are outside input and are read with bounds: no DTD,
    a limited size and nesting depth, a time-out on a connection that stops answering. */

namespace vantor
{

/** The messages of the firmware selection, as the user sees them. */
namespace firmwareMessages
{
inline const char* const unknownProduct = "Cannot fetch firmware details for Unknown product";
inline const char* const serverUnavailable = "The firmware server is currently unavailable.";
inline const char* const noDocument = "Error connecting to server";
inline const char* const unreadableResponse = "Could not read server response";
inline const char* const noMatch = "No firmware matches in the server, please try again manually!";
inline const char* const downloadFailed = "Could not download firmware file";
inline const char* const checksumMismatch = "The downloaded firmware file does not match the checksum the "
                                            "firmware server gives for it, so it was deleted!";
inline const char* const notMatching = "Not the matching firmware!";
inline const char* const upToDate = "Your device is up-to-date.";
inline const char* const ok = "OK";
} // namespace firmwareMessages

/** Limits on what is read from the firmware server. */
namespace firmwareLimits
{
constexpr int probeTimeoutMs = 2000; ///< connection time-out of the reachability probe
constexpr int transferTimeoutMs = 10000; ///< connection time-out, and how long a transfer may stall
constexpr int maxRedirects = 5;
constexpr juce::int64 maxCatalogueBytes = 1 << 20;
constexpr int maxCatalogueDepth = 16;
constexpr juce::int64 maxFirmwareBytes = 8 << 20;
// The longest a whole request may take, however steadily the server trickles: generous,
// so that a slow line still gets the largest image through.
constexpr int probeDeadlineMs = 30 * 1000;
constexpr int catalogueDeadlineMs = 2 * 60 * 1000;
constexpr int firmwareDeadlineMs = 15 * 60 * 1000;
} // namespace firmwareLimits

/** Up to 3 GET requests (2000 ms connection time-out, at most 5 redirects); true as soon
    as one is answered with a status from 200 to 304. Every request of the firmware server
    client goes to HTTP or HTTPS addresses only, redirects included. */
bool isServerReachable (const juce::URL& url);

/** Fills `firmwares` with the catalogue entries for the product id (asked of the server
    under getCatalogueFileName (productId)); ok, or failed with one of the
    firmwareMessages. An entry without a numeric "pid" counts as product id 0. */
juce::Result fetchFirmwareCatalogue (int productId, juce::ValueTree& firmwares);

/** Reads a catalogue document into a tree (the root and its child elements with their
    attributes). Refuses a DTD or entity declarations, oversized and deeply nested
    documents (unreadableResponse) and text that is no XML document (noDocument). */
juce::Result parseFirmwareCatalogue (const juce::String& text, juce::ValueTree& firmwares);

/** The same for the bytes of the server's response: UTF-8 (with or without its byte order
    mark), or UTF-16 starting with its byte order mark. */
juce::Result parseFirmwareCatalogue (const void* data, std::size_t size, juce::ValueTree& firmwares);

/** The number in a version text: the whole number before the first dot and up to three
    digits after it ("V1.05" 1.05, "V10.2" 10.2, "q7_mira_v2.10.bin" 2.1). 0 without a
    dot, or without a digit before it. */
float versionNumber (const juce::String& text);

/** The "fw" of the entry with the greatest version number (the first of equals); empty
    for a tree without entries. */
juce::String findNewestFirmware (const juce::ValueTree& firmwares);

/** What the Select Version step does once the catalogue is in. */
struct FirmwareOffer
{
    bool offerChoice = true; ///< false: the device is up to date, nothing to choose
    bool choiceRequired = false; ///< the choice dialog must not confirm itself
    juce::String statusText; ///< shown while the newer image is fetched; may be empty
    juce::String message = firmwareMessages::ok; ///< for the box at the end of the step
};

/** Compares the installed version (read from the device's port name) with the entries
    of a non-empty catalogue. */
FirmwareOffer decideFirmwareOffer (const juce::String& selectedDevicePortName, const juce::ValueTree& firmwares);

/** The firmware server's base address + the entry's "fw", with characters that cannot
    stand in an address escaped. */
juce::URL firmwareUrl (const juce::String& fw);

/** The file name a download of this "fw" is stored under: its last path segment, with
    escapes decoded, control characters and leading dots removed. Empty (refused) when
    nothing usable remains, when it is longer than 200 bytes, and when it begins with "~". */
juce::String firmwareDownloadName (const juce::String& fw);

/** Downloads url into target: the status must be 2xx, the size at most
    maxFirmwareBytes, the whole transfer done within deadlineMs, and, when expectedSha256
    is not empty, the content must have that SHA-256. The data goes to a temporary file
    beside the target that replaces it only when everything fits; on failure nothing is
    left behind. */
juce::Result downloadFirmwareFile (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256,
                                   int deadlineMs = firmwareLimits::firmwareDeadlineMs);

struct DownloadedFirmware
{
    juce::Result result = juce::Result::ok();
    juce::File file;
};

/** Downloads a catalogue entry into the cache folder for flashing; on success the file
    becomes selectedFirmwarePath. */
DownloadedFirmware downloadFirmwareForFlashing (const juce::ValueTree& entry);

/** Downloads a catalogue entry into a temporary file ("temp_" and a random suffix in the
    system's temporary folder), which the caller deletes. */
DownloadedFirmware downloadFirmwareToTemporaryFile (const juce::ValueTree& entry);

/** The name a local firmware file is checked under: without folder and extension,
    lower-cased and trimmed. */
juce::String firmwareCheckName (const juce::File& file);

/** Whether a firmware file the user picked fits the model (notMatching when not). */
juce::Result checkLocalFirmwareFile (const juce::File& file, int model);

/** checkLocalFirmwareFile, and on success the file becomes selectedFirmwarePath. */
juce::Result selectLocalFirmwareFile (const juce::File& file, int model);

} // namespace vantor
