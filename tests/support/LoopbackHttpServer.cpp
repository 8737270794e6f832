#include "LoopbackHttpServer.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace ordel::test
{

LoopbackHttpServer::LoopbackHttpServer (juce::File rootToServe)
    : root (std::move (rootToServe))
{
}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

bool LoopbackHttpServer::start()
{
    // A second start() first tears down the previous listener and threads; stopping is cleared
    // again because stop() set it.
    stop();
    stopping = false;
    // A client that hangs up mid-answer must not end the test process.
    std::signal (SIGPIPE, SIG_IGN);
    listener = std::make_unique<juce::StreamingSocket>();
    // Port 0 lets the system choose a free port.
    if (!listener->createListener (0, "127.0.0.1"))
    {
        listener.reset();
        return false;
    }
    boundPort = listener->getBoundPort();
    acceptThread = std::thread ([this] { acceptLoop(); });
    return boundPort > 0;
}

void LoopbackHttpServer::stop()
{
    // Nothing to do when the server was never started or is already stopped, so the destructor and
    // a repeated stop() cost nothing.
    if (listener == nullptr)
        return;

    stopping = true;
    // Joined first, so no new connection or handler thread can be added while the lists are
    // emptied below.
    if (acceptThread.joinable())
        acceptThread.join();

    // The threads are swapped out under the lock but joined outside it, because each handler takes
    // the same lock as it ends and would otherwise wait forever.
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard (lock);
        for (auto* socket : openConnections)
            socket->close(); // unblocks a handler waiting on its client
        threads.swap (connectionThreads);
    }
    for (auto& thread : threads)
        thread.join();

    listener->close();
    listener.reset();
}

void LoopbackHttpServer::setRedirectLocation (const juce::String& location)
{
    std::lock_guard<std::mutex> guard (lock);
    redirectLocation = location;
}

juce::String LoopbackHttpServer::baseUrl() const { return "http://127.0.0.1:" + juce::String (boundPort) + "/"; }

// Used only by Mode::slow: once before answering, then before each 1024-byte piece of the body.
void LoopbackHttpServer::setSlowDelays (int beforeAnswerMs, int betweenPiecesMs)
{
    slowBeforeAnswerMs = beforeAnswerMs;
    slowBetweenPiecesMs = betweenPiecesMs;
}

// A copy taken under the lock, so callers get a snapshot while handlers keep adding to it.
juce::StringArray LoopbackHttpServer::requestedPaths() const
{
    std::lock_guard<std::mutex> guard (lock);
    return paths;
}

// Counts every connection that was handled, including one whose head never arrived, which records
// an empty target.
int LoopbackHttpServer::requestCount() const { return requestedPaths().size(); }

//======================================================================================
void LoopbackHttpServer::acceptLoop()
{
    while (!stopping)
    {
        // Polling keeps stop() simple: no blocking accept to interrupt.
        if (listener->waitUntilReady (true, 20) != 1)
            continue;
        std::unique_ptr<juce::StreamingSocket> connection (listener->waitForNextConnection());
        if (connection == nullptr)
            continue;

        // The lock is held while registering, so stop(), which joins this thread first, sees every
        // socket and thread. The handler owns the socket; openConnections only keeps a pointer so
        // stop() can close it.
        std::lock_guard<std::mutex> guard (lock);
        auto* raw = connection.release();
        openConnections.push_back (raw);
        connectionThreads.emplace_back ([this, raw] { handle (std::unique_ptr<juce::StreamingSocket> (raw)); });
    }
}

void LoopbackHttpServer::sleepUnlessStopping (int milliseconds)
{
    // Sleeps in steps of at most 5 ms so stop() ends a long delay quickly; 12 ms sleeps 5, 5, then
    // 2.
    for (int slept = 0; slept < milliseconds && !stopping; slept += 5)
        juce::Thread::sleep (juce::jmin (5, milliseconds - slept));
}

bool LoopbackHttpServer::sendAll (juce::StreamingSocket& socket, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);
    // write() may send fewer bytes than asked, so this loops, offering at most 64 KiB a time.
    while (size > 0)
    {
        if (stopping)
            return false;
        const auto written = socket.write (bytes, (int) juce::jmin (size, (size_t) 65536));
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            // Reading the request left the socket non-blocking: wait for room.
            socket.waitUntilReady (false, 20);
            continue;
        }
        // Zero or any other error means the client is gone.
        if (written <= 0)
            return false;
        bytes += written;
        size -= (size_t) written;
    }
    return true;
}

bool LoopbackHttpServer::sendText (juce::StreamingSocket& socket, const juce::String& text)
{
    return sendAll (socket, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void LoopbackHttpServer::sendStatus (juce::StreamingSocket& socket, int status, const juce::String& reason,
                                     const juce::String& extraHeaders)
{
    // The body is ASCII, so its length in characters is its length in bytes: 404 "Not Found" gives
    // "404 Not Found\n", 14 bytes.
    const juce::String body = juce::String (status) + " " + reason + "\n";
    // Each header in extraHeaders must already end in "\r\n".
    sendText (socket, "HTTP/1.1 " + juce::String (status) + " " + reason + "\r\n" + extraHeaders
                          + "Content-Type: text/plain\r\nContent-Length: " + juce::String (body.length())
                          + "\r\nConnection: close\r\n\r\n" + body);
}

void LoopbackHttpServer::setModeForPath (const juce::String& path, Mode pathMode)
{
    std::lock_guard<std::mutex> guard (lock);
    pathModes[path] = pathMode;
}

LoopbackHttpServer::Mode LoopbackHttpServer::modeFor (const juce::String& decodedPath) const
{
    // A mode set for this exact decoded path, with no query, wins over the server-wide mode.
    std::lock_guard<std::mutex> guard (lock);
    const auto found = pathModes.find (decodedPath);
    return found != pathModes.end() ? found->second : mode.load();
}

void LoopbackHttpServer::serveFile (juce::StreamingSocket& socket, const juce::String& decodedPath, bool trickle,
                                    bool cutShort)
{
    juce::StringArray segments;
    segments.addTokens (decodedPath, "/", {});
    segments.removeEmptyStrings();
    const auto escapes = std::any_of (segments.begin(), segments.end(),
                                      [] (const juce::String& s) { return s == ".." || s.containsChar ('\\'); });
    // Joined as text: getChildFile would read a first segment "~" as the home folder.
    const auto file = juce::File (root.getFullPathName() + "/" + segments.joinIntoString ("/"));
    // A bare "/" leaves no segments and gets 404, as do a missing file, a folder, a ".." or a
    // backslash; isAChildOf checks the joined result against the root as well.
    if (escapes || segments.isEmpty() || !file.existsAsFile() || !file.isAChildOf (root))
    {
        sendStatus (socket, 404, "Not Found");
        return;
    }

    juce::MemoryBlock content;
    file.loadFileAsData (content);
    const auto type = file.hasFileExtension ("xml") ? "text/xml" : "application/octet-stream";
    if (!sendText (socket, "HTTP/1.1 200 OK\r\nContent-Type: " + juce::String (type) + "\r\nContent-Length: "
                               + juce::String ((juce::int64) content.getSize()) + "\r\nConnection: close\r\n\r\n"))
        return;

    // The header announces the full length but only half the body follows before the close: a
    // 1000-byte file sends 500.
    if (cutShort)
    {
        sendAll (socket, content.getData(), content.getSize() / 2);
        return;
    }
    if (!trickle)
    {
        sendAll (socket, content.getData(), content.getSize());
        return;
    }
    // A 2500-byte file goes out as 1024, 1024 and 452 bytes, with a wait before each piece.
    for (size_t offset = 0; offset < content.getSize(); offset += 1024)
    {
        sleepUnlessStopping (slowBetweenPiecesMs);
        if (!sendAll (socket, static_cast<const char*> (content.getData()) + offset,
                      juce::jmin ((size_t) 1024, content.getSize() - offset)))
            return;
    }
}

void LoopbackHttpServer::handle (std::unique_ptr<juce::StreamingSocket> socket)
{
    // The request head, up to the empty line (bounded, and given up after a few seconds).
    juce::MemoryBlock head;
    // Only idle 20 ms polls count toward the 5000 ms bound, so a client that keeps sending is not
    // cut off by it; the 16384-byte bound ends an endless head.
    for (int waited = 0; !stopping && waited < 5000;)
    {
        if (socket->waitUntilReady (true, 20) != 1)
        {
            waited += 20;
            continue;
        }
        char buffer[1024];
        const auto count = socket->read (buffer, (int) sizeof (buffer), false);
        if (count <= 0)
            break;
        head.append (buffer, (size_t) count);
        if (head.toString().contains ("\r\n\r\n") || head.getSize() > 16384)
            break;
    }

    const auto requestLine = head.toString().upToFirstOccurrenceOf ("\r\n", false, false);
    // "GET /a/b.xml?x=1 HTTP/1.1" gives the target "/a/b.xml?x=1".
    const auto target = requestLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    {
        std::lock_guard<std::mutex> guard (lock);
        // Recorded raw, query included, before any answer is sent.
        paths.add (target);
    }
    // The plus is escaped first so that after decoding it stays a literal plus in the path.
    const auto path =
        juce::URL::removeEscapeChars (target.upToFirstOccurrenceOf ("?", false, false).replace ("+", "%2B"));

    // A head with no request line gets no answer at all.
    if (target.isNotEmpty() && !stopping)
    {
        switch (modeFor (path))
        {
            case Mode::files:
                serveFile (*socket, path, false);
                break;
            case Mode::cutShort:
                serveFile (*socket, path, false, true);
                break;
            case Mode::notFound:
                sendStatus (*socket, 404, "Not Found");
                break;
            case Mode::slow:
                sleepUnlessStopping (slowBeforeAnswerMs);
                serveFile (*socket, path, true);
                break;
            case Mode::garbage:
            {
                // A fixed seed, so every request gets the same 4096 bytes.
                juce::Random random (42);
                juce::MemoryBlock noise (4096);
                for (size_t i = 0; i < noise.getSize(); ++i)
                    noise[i] = (char) random.nextInt (256);
                sendAll (*socket, noise.getData(), noise.getSize());
                break;
            }
            case Mode::huge:
            {
                // The body repeats "<a>" in pieces of 64 KiB; 100000 bytes go out as 65536 and
                // then 34464. Content-Length is sent only when hugeAnnouncesLength is set.
                const auto total = hugeBodyBytes.load();
                juce::String headers = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n";
                if (hugeAnnouncesLength)
                    headers << "Content-Length: " << juce::String (total) << "\r\n";
                if (!sendText (*socket, headers + "\r\n"))
                    break;
                juce::MemoryBlock filler (65536);
                for (size_t i = 0; i < filler.getSize(); ++i)
                    filler[i] = "<a>"[i % 3];
                for (juce::int64 sent = 0; sent < total && !stopping;)
                {
                    const auto piece = (size_t) juce::jmin ((juce::int64) filler.getSize(), total - sent);
                    if (!sendAll (*socket, filler.getData(), piece))
                        break;
                    sent += (juce::int64) piece;
                }
                break;
            }
            case Mode::redirect:
                // "/x.xml" is sent to "/moved/x.xml", and that second request serves "/x.xml". The
                // Location keeps the query of the raw target.
                if (path.startsWith ("/moved/"))
                    serveFile (*socket, path.fromFirstOccurrenceOf ("/moved", false, false), false);
                else
                    sendStatus (*socket, 302, "Found", "Location: /moved" + target + "\r\n");
                break;
            case Mode::redirectAway:
            {
                juce::String location;
                {
                    std::lock_guard<std::mutex> guard (lock);
                    location = redirectLocation;
                }
                sendStatus (*socket, 302, "Found", "Location: " + location + "\r\n");
                break;
            }
            case Mode::redirectLoop:
                // Each answer points one "x" further, "/a" to "/ax" to "/axx", so the server
                // itself never ends the chain.
                sendStatus (*socket, 302, "Found", "Location: " + target + "x\r\n");
                break;
            case Mode::silent:
                // Holds the connection without answering until the client hangs up or stop()
                // closes the socket.
                while (!stopping && socket->isConnected())
                    juce::Thread::sleep (10);
                break;
        }
    }

    // Removed from the list under the lock before closing, so stop() never closes a socket that
    // this thread is about to destroy.
    std::lock_guard<std::mutex> guard (lock);
    openConnections.erase (std::remove (openConnections.begin(), openConnections.end(), socket.get()),
                           openConnections.end());
    socket->close();
}

} // namespace ordel::test
