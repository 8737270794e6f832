#include "upgrader/FirmwareCatalogue.h"

#include "catalogue/ProductCatalogue.h"
#include "catalogue/UpgraderState.h"
#include "model/SafeFiles.h"
#include "model/UntrustedXml.h"
#include "platform/Services.h"

#include <juce_cryptography/juce_cryptography.h>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantor
{
namespace
{
/** Whether an address may be asked for: HTTP or HTTPS. */
bool isWebAddress (const juce::String& address)
{
    const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).trim().toLowerCase();
    return address.contains ("://") && (scheme == "http" || scheme == "https");
}

/** One HTTP GET on a thread of its own, so that the message thread can keep its loop
    running (and notice Escape) however long the server takes. It is made with libcurl
    itself rather than juce::WebInputStream, which cannot say which protocols a redirect
    may lead to (libcurl's default lets one lead to FTP): only HTTP and HTTPS are asked
    for, redirects included. The whole request has a deadline besides the stall time-out
    (below 100 bytes a second for the connection time-out), which a server that trickles
    a little faster than that never trips. The response body goes to `sink`; without a
    sink only the status is fetched. */
class HttpRequest final : private juce::Thread
{
public:
    struct Outcome
    {
        bool connected = false; ///< an HTTP answer came (its status is in `status`)
        int status = 0;
        bool tooLarge = false;
        bool incomplete = false;
        bool cancelled = false;
        bool pastDeadline = false;
        bool refusedAddress = false; ///< not HTTP(S), or redirected to such an address
    };

    HttpRequest (const juce::URL& urlToGet, int connectionTimeoutMsToUse, int deadlineMsToUse,
                 juce::OutputStream* sinkToUse, juce::int64 maxBytesToUse)
        : juce::Thread ("firmware server request")
        , address (urlToGet.toString (true))
        , connectionTimeoutMs (connectionTimeoutMsToUse)
        , deadlineMs (deadlineMsToUse)
        , sink (sinkToUse)
        , maxBytes (maxBytesToUse)
    {
    }

    ~HttpRequest() override
    {
        stopping = true;
        stopThread (-1);
    }

    /** Runs the request to its end, pumping the message loop meanwhile. */
    Outcome perform()
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        startThread();
        auto& clock = *ordel::platform::services().clock;
        while (!finished)
        {
            // libcurl keeps the deadline itself; this is the guard should it not.
            if (!stopping && upgraderState().abort)
            {
                outcome.cancelled = true;
                stopping = true;
            }
            else if (!stopping && juce::Time::getMillisecondCounterHiRes() - started > deadlineMs + 1000.0)
            {
                stopping = true;
            }
            clock.pumpedWaitUntil (32, [this] { return finished.load(); });
        }
        stopThread (-1);
        outcome.pastDeadline = outcome.pastDeadline || juce::Time::getMillisecondCounterHiRes() - started >= deadlineMs;
        return outcome;
    }

private:
    void run() override
    {
        transfer();
        finished = true;
    }

    void transfer()
    {
        if (!isWebAddress (address))
        {
            outcome.refusedAddress = true;
            return;
        }

        std::unique_ptr<CURL, decltype (&curl_easy_cleanup)> owned (curl_easy_init(), &curl_easy_cleanup);
        curl = owned.get();
        if (curl == nullptr)
            return;

        const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;
        const bool configured =
            curl_easy_setopt (curl, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_MAXREDIRS, (long) firmwareLimits::maxRedirects) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_CONNECTTIMEOUT_MS, (long) connectionTimeoutMs) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_LOW_SPEED_LIMIT, 100L) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_LOW_SPEED_TIME, (long) ((connectionTimeoutMs + 999) / 1000)) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_TIMEOUT_MS, (long) deadlineMs) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, &HttpRequest::received) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_WRITEDATA, this) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_XFERINFOFUNCTION, &HttpRequest::progress) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_XFERINFODATA, this) == CURLE_OK
            && curl_easy_setopt (curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
        if (!configured)
            return;

        const auto code = curl_easy_perform (curl);
        long status = 0;
        curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &status);
        outcome.status = (int) status;
        outcome.connected = status > 0;

        switch (code)
        {
            case CURLE_OK:
                break;
            case CURLE_WRITE_ERROR:
                // Stopped on purpose once the status was known, or at the size limit.
                outcome.incomplete = sink != nullptr;
                break;
            case CURLE_UNSUPPORTED_PROTOCOL:
                outcome.refusedAddress = true;
                outcome.connected = false;
                break;
            default:
                // No answer (refused, reset, timed out, endless redirects, not HTTP) or a body
                // cut short (stalled, past the deadline, cancelled).
                outcome.incomplete = true;
                outcome.connected = outcome.connected && sink != nullptr;
                break;
        }
        curl = nullptr;
    }

    static size_t received (char* data, size_t size, size_t count, void* self)
    {
        return static_cast<HttpRequest*> (self)->write (data, size * count);
    }

    size_t write (const char* data, size_t length)
    {
        if (sink == nullptr)
            return 0; // the status is all that is asked for

        long status = 0;
        curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299)
            return length; // an error page: not kept

        if (bytesReceived == 0)
        {
            curl_off_t announced = -1;
            curl_easy_getinfo (curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            if (announced > maxBytes)
            {
                outcome.tooLarge = true;
                return 0;
            }
        }
        bytesReceived += (juce::int64) length;
        if (bytesReceived > maxBytes)
        {
            outcome.tooLarge = true;
            return 0;
        }
        return sink->write (data, length) ? length : 0;
    }

    static int progress (void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<HttpRequest*> (self)->stopping ? 1 : 0;
    }

    const juce::String address;
    const int connectionTimeoutMs;
    const int deadlineMs;
    juce::OutputStream* const sink;
    const juce::int64 maxBytes;

    CURL* curl = nullptr; ///< the worker's, while it transfers
    juce::int64 bytesReceived = 0;
    Outcome outcome;
    std::atomic<bool> stopping { false };
    std::atomic<bool> finished { false };
};

juce::String baseUrl() { return ordel::platform::services().settings.firmwareServerBaseUrl; }

bool isAsciiDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

/** A "pid" attribute as a number; anything but plain decimal digits reads 0. */
int readProductId (const juce::var& value)
{
    const auto text = value.toString().trim();
    if (text.isEmpty() || text.length() > 9 || !text.containsOnly ("0123456789"))
        return 0;
    return text.getIntValue();
}

/** Whether the response tries to declare anything (a DTD, entities, notations), well-formed
    or not: such a response is refused as unreadable rather than as no document at all. */
bool hasDeclarations (const void* data, std::size_t size)
{
    const std::string_view text (static_cast<const char*> (data), size);
    for (auto at = text.find ("<!"); at != std::string_view::npos; at = text.find ("<!", at + 2))
        for (const std::string_view keyword : { "DOCTYPE", "ENTITY", "ELEMENT", "ATTLIST", "NOTATION" })
            if (text.size() - at - 2 >= keyword.size()
                && std::equal (keyword.begin(), keyword.end(), text.begin() + (std::ptrdiff_t) at + 2,
                               [] (char a, char b) { return a == (char) std::toupper ((unsigned char) b); }))
                return true;
    return false;
}

/** Characters that may stand in the path of an address as they are; everything else is
    percent-escaped (existing escapes are kept). */
bool isUrlPathCharacter (char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return juce::String ("-._~!$&'()*+,;=:@/%?#").containsChar ((juce::juce_wchar) (unsigned char) c);
}

juce::String escapeUrlPath (const juce::String& path)
{
    juce::String escaped;
    const auto* utf8 = path.toRawUTF8();
    for (size_t i = 0; utf8[i] != 0; ++i)
    {
        const auto c = utf8[i];
        if (isUrlPathCharacter (c))
            escaped << juce::String::charToString ((juce::juce_wchar) (unsigned char) c);
        else
            escaped << "%" << juce::String::toHexString ((int) (unsigned char) c).paddedLeft ('0', 2).toUpperCase();
    }
    return escaped;
}

bool isValidSha256Text (const juce::String& text)
{
    return text.length() == 64 && text.containsOnly ("0123456789abcdef");
}

/** Control characters, and the invisible ones that change how a name is displayed
    (zero-width and bidirectional marks). */
bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0x200B && c <= 0x200F)
           || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

/** The text with its %XX escapes decoded; nothing when the bytes they make are no UTF-8
    text. (juce::URL::removeEscapeChars makes a string of whatever bytes come out, and
    JUCE's string functions read past the end of a string that is not UTF-8.) */
std::optional<juce::String> decodeEscapes (const juce::String& text)
{
    std::string bytes;
    for (const auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const auto digit = [] (char c)
        { return juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) c); };
        const auto high = *p == '%' ? digit (p[1]) : -1;
        const auto low = high >= 0 ? digit (p[2]) : -1; // p[2] exists: p[1] is no terminator
        if (low >= 0)
        {
            bytes += (char) (high * 16 + low);
            p += 2;
        }
        else
        {
            bytes += *p;
        }
    }
    if (!juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
        return std::nullopt;
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

juce::File partialFileFor (const juce::File& target)
{
    return ordel::fileInFolder (target.getParentDirectory(), target.getFileName() + ".part");
}
} // namespace

//======================================================================================
bool isServerReachable (const juce::URL& url)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (attempt > 0)
            ordel::platform::services().clock->pumpedWait (50);

        HttpRequest request (url, firmwareLimits::probeTimeoutMs, firmwareLimits::probeDeadlineMs, nullptr, 0);
        const auto outcome = request.perform();
        if (outcome.connected && outcome.status >= 200 && outcome.status <= 304)
            return true;
        if (outcome.cancelled)
            return false;
    }
    return false;
}

juce::Result parseFirmwareCatalogue (const juce::String& text, juce::ValueTree& firmwares)
{
    return parseFirmwareCatalogue (text.toRawUTF8(), text.getNumBytesAsUTF8(), firmwares);
}

juce::Result parseFirmwareCatalogue (const void* data, std::size_t size, juce::ValueTree& firmwares)
{
    // A catalogue in UTF-16 (it starts with its byte order mark) is made UTF-8 first; any
    // other is read as the bytes it is. The size is bounded where the response is read.
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    if (size >= 2
        && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return parseFirmwareCatalogue (juce::String::createStringFromData (data, (int) size), firmwares);

    ordel::UntrustedXml::Limits limits;
    limits.maxDepth = firmwareLimits::maxCatalogueDepth;
    const auto reading = ordel::UntrustedXml::read (data, size, limits);
    switch (reading.verdict)
    {
        case ordel::UntrustedXml::Verdict::accepted:
            break;
        case ordel::UntrustedXml::Verdict::notXml:
            return juce::Result::fail (hasDeclarations (data, size) ? firmwareMessages::unreadableResponse
                                                                    : firmwareMessages::noDocument);
        case ordel::UntrustedXml::Verdict::declaration:
        case ordel::UntrustedXml::Verdict::beyondLimits:
            return juce::Result::fail (firmwareMessages::unreadableResponse);
    }

    // The catalogue is the root and its child elements; anything deeper means nothing.
    auto tree = reading.tree;
    for (auto entry : tree)
        entry.removeAllChildren (nullptr);

    firmwares = tree;
    return juce::Result::ok();
}

juce::Result fetchFirmwareCatalogue (int productId, juce::ValueTree& firmwares)
{
    if (productId < 0 || productId == unknownModel)
        return juce::Result::fail (firmwareMessages::unknownProduct);

    const juce::URL url (baseUrl() + getCatalogueFileName (productId));
    if (!isServerReachable (url))
        return juce::Result::fail (firmwareMessages::serverUnavailable);

    juce::MemoryOutputStream body;
    HttpRequest request (url, firmwareLimits::transferTimeoutMs, firmwareLimits::catalogueDeadlineMs, &body,
                         firmwareLimits::maxCatalogueBytes);
    const auto outcome = request.perform();
    if (outcome.tooLarge)
        return juce::Result::fail (firmwareMessages::unreadableResponse);
    if (!outcome.connected || outcome.cancelled || outcome.pastDeadline || outcome.incomplete || outcome.status < 200
        || outcome.status > 299)
        return juce::Result::fail (firmwareMessages::noDocument);

    juce::ValueTree parsed;
    if (const auto parsing = parseFirmwareCatalogue (body.getData(), body.getDataSize(), parsed); parsing.failed())
        return parsing;

    firmwares = parsed;
    juce::Array<juce::ValueTree> others;
    for (const auto& entry : firmwares)
        if (readProductId (entry["pid"]) != productId)
            others.add (entry);
    for (const auto& entry : others)
        firmwares.removeChild (entry, nullptr);

    if (firmwares.getNumChildren() > 0)
        return juce::Result::ok();
    return juce::Result::fail (firmwareMessages::noMatch);
}

//======================================================================================
float versionNumber (const juce::String& text)
{
    const auto dot = text.indexOfChar ('.');
    if (dot <= 0)
        return 0.0f;

    auto start = dot;
    while (start > 0 && isAsciiDigit (text[start - 1]))
        --start;
    if (start == dot)
        return 0.0f;

    auto end = dot + 1;
    while (end < text.length() && end <= dot + 3 && isAsciiDigit (text[end]))
        ++end;

    return text.substring (start, end).getFloatValue();
}

juce::String findNewestFirmware (const juce::ValueTree& firmwares)
{
    if (firmwares.getNumChildren() == 0)
        return {};

    float best = -1.0f;
    int bestIndex = 0;
    for (int i = 0; i < firmwares.getNumChildren(); ++i)
    {
        const auto version = versionNumber (firmwares.getChild (i)["version"].toString());
        if (version > best)
        {
            best = version;
            bestIndex = i;
        }
    }
    return firmwares.getChild (bestIndex)["fw"].toString();
}

FirmwareOffer decideFirmwareOffer (const juce::String& selectedDevicePortName, const juce::ValueTree& firmwares)
{
    FirmwareOffer offer;
    if (firmwares.getNumChildren() == 0)
    {
        offer.offerChoice = false;
        return offer;
    }

    const auto installed = versionNumber (selectedDevicePortName);
    const auto first = firmwares.getChild (0);
    if (installed < versionNumber (first["fw"].toString()))
    {
        offer.statusText =
            first["name"].toString() + " " + first["version"].toString() + " firmware is being downloaded here...";
        return offer;
    }

    offer.message = firmwareMessages::upToDate;
    if (firmwares.getNumChildren() == 1)
        return offer;

    if (installed >= versionNumber (findNewestFirmware (firmwares)))
    {
        offer.offerChoice = false;
        return offer;
    }

    offer.message = firmwareMessages::ok;
    offer.choiceRequired = true;
    return offer;
}

//======================================================================================
juce::URL firmwareUrl (const juce::String& fw) { return juce::URL (baseUrl() + escapeUrlPath (fw)); }

juce::String firmwareDownloadName (const juce::String& fw)
{
    const auto decoded =
        decodeEscapes (fw.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false));
    if (!decoded.has_value())
        return {};
    auto name = decoded->fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);

    juce::String cleaned;
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (!isControlCharacter (c))
            cleaned << juce::String::charToString (c);
    }

    cleaned = cleaned.trim();
    while (cleaned.startsWithChar ('.'))
        cleaned = cleaned.substring (1).trimStart();
    // "~" and "~user" name home folders wherever a path is read the way a shell reads it.
    if (cleaned.getNumBytesAsUTF8() > 200 || cleaned.startsWithChar ('~') || !ordel::isPlainFileName (cleaned))
        return {};
    return cleaned;
}

juce::Result downloadFirmwareFile (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256,
                                   int deadlineMs)
{
    const auto fail = juce::Result::fail (firmwareMessages::downloadFailed);
    const auto partial = partialFileFor (target);
    // Only ever a file in place of a file: the rename at the end replaces what is there.
    if (partial == juce::File() || target.isDirectory() || partial.isDirectory()
        || !target.getParentDirectory().createDirectory())
        return fail;
    partial.deleteFile();

    HttpRequest::Outcome outcome;
    {
        std::unique_ptr<juce::FileOutputStream> out (partial.createOutputStream());
        if (out == nullptr || out->failedToOpen())
        {
            partial.deleteFile();
            return fail;
        }
        HttpRequest request (url, firmwareLimits::transferTimeoutMs, deadlineMs, out.get(),
                             firmwareLimits::maxFirmwareBytes);
        outcome = request.perform();
        out->flush();
        if (out->getStatus().failed())
            outcome.incomplete = true;
    }

    if (!outcome.connected || outcome.cancelled || outcome.pastDeadline || outcome.incomplete || outcome.tooLarge
        || outcome.status < 200 || outcome.status > 299)
    {
        partial.deleteFile();
        return fail;
    }

    if (expectedSha256.isNotEmpty())
    {
        const auto expected = expectedSha256.trim().toLowerCase();
        if (!isValidSha256Text (expected) || juce::SHA256 (partial).toHexString() != expected)
        {
            partial.deleteFile();
            return juce::Result::fail (firmwareMessages::checksumMismatch);
        }
    }

    if (!partial.moveFileTo (target))
    {
        partial.deleteFile();
        return fail;
    }
    return juce::Result::ok();
}

DownloadedFirmware downloadFirmwareForFlashing (const juce::ValueTree& entry)
{
    DownloadedFirmware downloaded;
    const auto fw = entry["fw"].toString();
    const auto name = firmwareDownloadName (fw);
    if (name.isEmpty())
    {
        downloaded.result = juce::Result::fail (firmwareMessages::downloadFailed);
        return downloaded;
    }

    downloaded.file = ordel::fileInFolder (ordel::platform::services().settings.cacheFolder, name);
    if (downloaded.file == juce::File())
    {
        downloaded.result = juce::Result::fail (firmwareMessages::downloadFailed);
        return downloaded;
    }
    downloaded.result = downloadFirmwareFile (firmwareUrl (fw), downloaded.file, entry["sha256"].toString());
    if (downloaded.result.wasOk())
        selectedFirmwarePath() = downloaded.file.getFullPathName();
    else
        downloaded.file = juce::File();
    return downloaded;
}

DownloadedFirmware downloadFirmwareToTemporaryFile (const juce::ValueTree& entry)
{
    DownloadedFirmware downloaded;
    const auto fw = entry["fw"].toString();
    downloaded.file =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getNonexistentChildFile ("temp_" + juce::String::toHexString (juce::Random().nextInt64()), {}, false);
    downloaded.result = fw.isEmpty()
                            ? juce::Result::fail (firmwareMessages::downloadFailed)
                            : downloadFirmwareFile (firmwareUrl (fw), downloaded.file, entry["sha256"].toString());
    if (downloaded.result.failed())
        downloaded.file = juce::File();
    return downloaded;
}

//======================================================================================
juce::String firmwareCheckName (const juce::File& file)
{
    return file.getFileNameWithoutExtension().toLowerCase().trim();
}

juce::Result checkLocalFirmwareFile (const juce::File& file, int model)
{
    if (isFirmwareFileForModel (firmwareCheckName (file), model))
        return juce::Result::ok();
    return juce::Result::fail (firmwareMessages::notMatching);
}

juce::Result selectLocalFirmwareFile (const juce::File& file, int model)
{
    auto result = checkLocalFirmwareFile (file, model);
    if (result.wasOk())
        selectedFirmwarePath() = file.getFullPathName();
    return result;
}

} // namespace vantor
