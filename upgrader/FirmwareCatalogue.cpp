#include "upgrader/FirmwareCatalogue.h"

#include "model/UntrustedXml.h"
#include "platform/Services.h"
#include "upgrader/ProductCatalogue.h"
#include "upgrader/UpgraderState.h"

#include <juce_cryptography/juce_cryptography.h>

#include <atomic>

namespace vantor
{
namespace
{
/** One HTTP GET on a thread of its own, so that the message thread can keep its loop
    running (and notice Escape) however long the server takes. The response body goes to
    `sink`; without a sink only the status is fetched. */
class HttpRequest final : private juce::Thread
{
public:
    struct Outcome
    {
        bool connected = false;
        int status = 0;
        bool tooLarge = false;
        bool incomplete = false;
        bool cancelled = false;
    };

    HttpRequest (const juce::URL& url, int timeoutMs, juce::OutputStream* sinkToUse, juce::int64 maxBytesToUse)
        : juce::Thread ("firmware server request")
        , stream (url, false)
        , sink (sinkToUse)
        , maxBytes (maxBytesToUse)
    {
        stream.withConnectionTimeout (timeoutMs).withNumRedirectsToFollow (firmwareLimits::maxRedirects);
    }

    ~HttpRequest() override
    {
        stream.cancel();
        stopThread (-1);
    }

    /** Runs the request to its end, pumping the message loop meanwhile. */
    Outcome perform()
    {
        startThread();
        auto& clock = *ordel::platform::services().clock;
        while (!finished)
        {
            if (upgraderState().abort && !outcome.cancelled)
            {
                outcome.cancelled = true;
                stream.cancel();
            }
            clock.pumpedWaitUntil (32, [this] { return finished.load(); });
        }
        stopThread (-1);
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
        if (!stream.connect (nullptr) || stream.isError())
            return;

        outcome.connected = true;
        outcome.status = stream.getStatusCode();
        if (sink == nullptr || outcome.status < 200 || outcome.status > 299)
            return;

        const auto announced = stream.getTotalLength();
        if (announced > maxBytes)
        {
            outcome.tooLarge = true;
            return;
        }

        juce::HeapBlock<char> buffer (bufferSize);
        juce::int64 received = 0;
        while (!threadShouldExit())
        {
            const auto count = stream.read (buffer.get(), bufferSize);
            if (count < 0 || stream.isError())
            {
                outcome.incomplete = true;
                return;
            }
            if (count == 0)
                break;
            received += count;
            if (received > maxBytes)
            {
                outcome.tooLarge = true;
                return;
            }
            if (!sink->write (buffer.get(), (size_t) count))
            {
                outcome.incomplete = true;
                return;
            }
        }
        if (threadShouldExit() || stream.isError() || !stream.isExhausted()
            || (announced >= 0 && received != announced))
            outcome.incomplete = true;
    }

    static constexpr int bufferSize = 32768;

    juce::WebInputStream stream;
    juce::OutputStream* const sink;
    const juce::int64 maxBytes;
    Outcome outcome;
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

/** Whether the document declares anything: a DTD, entities, notations. The parser does
    not finish on nested entity declarations, and a catalogue never needs them. */
bool hasDeclarations (const juce::String& text)
{
    return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY")
           || text.containsIgnoreCase ("<!ELEMENT") || text.containsIgnoreCase ("<!ATTLIST")
           || text.containsIgnoreCase ("<!NOTATION");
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

juce::File partialFileFor (const juce::File& target) { return target.getSiblingFile (target.getFileName() + ".part"); }
} // namespace

//======================================================================================
bool isServerReachable (const juce::URL& url)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (attempt > 0)
            ordel::platform::services().clock->pumpedWait (50);

        HttpRequest request (url, firmwareLimits::probeTimeoutMs, nullptr, 0);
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
    if (hasDeclarations (text))
        return juce::Result::fail (firmwareMessages::unreadableResponse);

    // The parser goes one call deeper for every level of nesting, so a deep document must
    // be refused before it gets there; the scan skips comments, character data and
    // attribute values, where a "</" or "/>" closes nothing.
    ordel::UntrustedXml::Limits limits;
    limits.maxDepth = firmwareLimits::maxCatalogueDepth;
    if (juce::String why; !ordel::UntrustedXml::checkMarkup (text.toRawUTF8(), text.getNumBytesAsUTF8(), why, limits))
        return juce::Result::fail (ordel::UntrustedXml::isLimitReason (why) ? firmwareMessages::unreadableResponse
                                                                            : firmwareMessages::noDocument);

    const auto document = juce::parseXML (text);
    if (document == nullptr)
        return juce::Result::fail (firmwareMessages::noDocument);
    if (document->getTagName().isEmpty())
        return juce::Result::fail (firmwareMessages::unreadableResponse);

    // The tree keeps the root and its child elements; text between them means nothing.
    juce::ValueTree tree (document->getTagName());
    for (int i = 0; i < document->getNumAttributes(); ++i)
        tree.setProperty (document->getAttributeName (i), document->getAttributeValue (i), nullptr);

    for (const auto* element : document->getChildIterator())
    {
        if (element->isTextElement())
            continue;
        juce::ValueTree entry (element->getTagName());
        for (int i = 0; i < element->getNumAttributes(); ++i)
            entry.setProperty (element->getAttributeName (i), element->getAttributeValue (i), nullptr);
        tree.appendChild (entry, nullptr);
    }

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
    HttpRequest request (url, firmwareLimits::transferTimeoutMs, &body, firmwareLimits::maxCatalogueBytes);
    const auto outcome = request.perform();
    if (outcome.tooLarge)
        return juce::Result::fail (firmwareMessages::unreadableResponse);
    if (!outcome.connected || outcome.cancelled || outcome.incomplete || outcome.status < 200 || outcome.status > 299)
        return juce::Result::fail (firmwareMessages::noDocument);

    juce::ValueTree parsed;
    const auto text = juce::String::createStringFromData (body.getData(), (int) body.getDataSize());
    if (const auto parsing = parseFirmwareCatalogue (text, parsed); parsing.failed())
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
    auto path = fw.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
    path = juce::URL::removeEscapeChars (path.replace ("+", "%2B"));
    auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);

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
    if (cleaned.getNumBytesAsUTF8() > 200)
        return {};
    return cleaned;
}

juce::Result downloadFirmwareFile (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256)
{
    const auto fail = juce::Result::fail (firmwareMessages::downloadFailed);
    if (!target.getParentDirectory().createDirectory())
        return fail;

    const auto partial = partialFileFor (target);
    partial.deleteFile();

    HttpRequest::Outcome outcome;
    {
        std::unique_ptr<juce::FileOutputStream> out (partial.createOutputStream());
        if (out == nullptr || out->failedToOpen())
        {
            partial.deleteFile();
            return fail;
        }
        HttpRequest request (url, firmwareLimits::transferTimeoutMs, out.get(), firmwareLimits::maxFirmwareBytes);
        outcome = request.perform();
        out->flush();
        if (out->getStatus().failed())
            outcome.incomplete = true;
    }

    if (!outcome.connected || outcome.cancelled || outcome.incomplete || outcome.tooLarge || outcome.status < 200
        || outcome.status > 299)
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

    downloaded.file = ordel::platform::services().settings.cacheFolder.getChildFile (name);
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
