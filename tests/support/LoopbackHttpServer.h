#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ordel::test
{

/** A real HTTP/1.1 server on 127.0.0.1, serving the files of a folder, for tests of the
    firmware server client. It listens on a port the system picks, answers each
    connection on a thread of its own and closes the connection after one response.
    Paths are decoded and confined to the folder. */
class LoopbackHttpServer
{
public:
    enum class Mode
    {
        files, ///< 200 with the file, 404 when there is none
        notFound, ///< 404 for everything
        slow, ///< like files, but the answer starts late and the body trickles in pieces
        garbage, ///< bytes that are not HTTP, then the connection closes
        huge, ///< 200 with a body of hugeBodyBytes filler bytes for every path
        redirect, ///< 302 to "/moved" + path; "/moved/..." paths are served as files
        redirectLoop, ///< 302 to the same path with "x" appended, forever
        redirectAway, ///< 302 to the address set with setRedirectLocation, for every path
        silent, ///< reads the request and never answers (until stopped)
        cutShort ///< like files, but the connection closes after half the announced body
    };

    explicit LoopbackHttpServer (juce::File root);
    ~LoopbackHttpServer();

    /** Starts listening; false when no socket could be bound. */
    bool start();
    void stop();

    int port() const { return boundPort; }

    /** "http://127.0.0.1:<port>/" */
    juce::String baseUrl() const;

    void setMode (Mode newMode) { mode = newMode; }

    /** A mode for one decoded path ("/fw/a.bin") alone, ahead of the server's mode. */
    void setModeForPath (const juce::String& path, Mode pathMode);

    /** For Mode::slow: the delay before the answer, and between body pieces of 1 KiB. */
    void setSlowDelays (int beforeAnswerMs, int betweenPiecesMs);

    /** For Mode::redirectAway: the whole Location (any scheme). */
    void setRedirectLocation (const juce::String& location);

    /** For Mode::huge. */
    void setHugeBodyBytes (juce::int64 bytes) { hugeBodyBytes = bytes; }

    /** Whether huge bodies announce their length (otherwise they end with the connection). */
    void setHugeBodyAnnouncesLength (bool announce) { hugeAnnouncesLength = announce; }

    /** Raw request targets ("/firmware.xml") in the order they arrived. */
    juce::StringArray requestedPaths() const;
    int requestCount() const;

private:
    void acceptLoop();
    void handle (std::unique_ptr<juce::StreamingSocket> socket);
    bool sendAll (juce::StreamingSocket& socket, const void* data, size_t size);
    bool sendText (juce::StreamingSocket& socket, const juce::String& text);
    void sendStatus (juce::StreamingSocket& socket, int status, const juce::String& reason,
                     const juce::String& extraHeaders = {});
    void serveFile (juce::StreamingSocket& socket, const juce::String& decodedPath, bool trickle,
                    bool cutShort = false);
    Mode modeFor (const juce::String& decodedPath) const;
    void sleepUnlessStopping (int milliseconds);

    const juce::File root;
    std::unique_ptr<juce::StreamingSocket> listener;
    int boundPort = 0;
    std::atomic<Mode> mode { Mode::files };
    std::atomic<int> slowBeforeAnswerMs { 300 };
    std::atomic<int> slowBetweenPiecesMs { 20 };
    std::atomic<juce::int64> hugeBodyBytes { 64 << 20 };
    std::atomic<bool> hugeAnnouncesLength { true };
    std::atomic<bool> stopping { false };
    juce::String redirectLocation; ///< guarded by lock

    std::thread acceptThread;
    mutable std::mutex lock;
    std::vector<std::thread> connectionThreads;
    std::vector<juce::StreamingSocket*> openConnections;
    juce::StringArray paths;
    std::map<juce::String, Mode> pathModes;
};

} // namespace ordel::test
