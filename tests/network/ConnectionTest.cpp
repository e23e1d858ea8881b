/*
 * Runs a TCP connection against a bare listening socket on the loopback address and checks the
 * bytes on the wire, the reports to listeners and the ways a connection ends. A typical test
 * attaches a Recorder, gets the server's end from Open, polls with Eventually until the
 * connection's own threads have acted, and then calls Frame, which delivers queued bodies on the
 * main thread. Two clocks matter: the backlog rule follows the fixture's clock, which tests
 * advance by hand, while the connect time-out follows real time. Connects that must hang are
 * staged by filling the listener's backlog. The UDP connection opens no socket, so it serves to
 * test the state rules alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "network/NetworkManager.h"
#include "network/SocketException.h"
#include "network/TCPConnection.h"
#include "network/UDPConnection.h"
#include "tests/network/NetFixture.h"
#include "tests/network/NetTestSupport.h"

using nettest::Eventually;
using nettest::Hex;
using nettest::RawListener;
using nettest::RawSocket;
using nettest::ToHex;
using State = NetworkManager::Connection::State;

namespace {

// Everything a connection reports, as seen by its listeners.
struct Recorder {
    // Guards the lists and the counter: state reports come from a connection thread, bodies from
    // the main thread, and the test reads in between.
    std::mutex mutex;
    std::vector<State> states;
    std::vector<std::string> bodies;
    int overLimit = 0;
    std::vector<std::string> events; // "data:<hex>" and "overlimit" in delivery order
    std::shared_ptr<NetworkManager::Connection> attached;
    // Listener ids in the order state, data, over limit; the destructor needs them to remove
    // exactly these three.
    int ids[3] = {0, 0, 0};

    Recorder() = default;
    // The listeners capture this, so a copy or an assignment would leave them pointing at the
    // wrong recorder.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    // Detaches first: the connection may report later (its stop) while the recorder is gone.
    ~Recorder() {
        // Stays null when Attach was not called; then there is nothing to remove.
        if (attached) {
            attached->OnStateChanged.Remove(ids[0]);
            attached->OnReceivedData.Remove(ids[1]);
            attached->OnOverLimitReceived.Remove(ids[2]);
        }
    }

    // Call once per recorder, and before Connect if the first state report matters. A second call
    // would overwrite the ids, and the listeners added first could no longer be removed. Holding
    // the shared pointer keeps the connection alive until the recorder has detached.
    void Attach(const std::shared_ptr<NetworkManager::Connection>& connection) {
        attached = connection;
        // The listener is stored inside the connection, so capturing the shared pointer there
        // would make the connection own itself and never be freed.
        NetworkManager::Connection* c = connection.get();
        ids[0] = connection->OnStateChanged.Add([this, c] {
            std::lock_guard lock(mutex);
            // The callback carries no value, so this records the state as it stands when the
            // listener runs.
            states.push_back(c->SocketState());
        });
        ids[1] = connection->OnReceivedData.Add([this](const std::string& body) {
            std::lock_guard lock(mutex);
            bodies.push_back(body);
            events.push_back("data:" + ToHex(body));
        });
        ids[2] = connection->OnOverLimitReceived.Add([this] {
            std::lock_guard lock(mutex);
            ++overLimit;
            events.push_back("overlimit");
        });
    }
    // Returns a copy made under the lock, so the caller can compare it while the connection goes
    // on reporting. The other readers below work the same way.
    std::vector<State> States() {
        std::lock_guard lock(mutex);
        return states;
    }
    std::size_t BodyCount() {
        std::lock_guard lock(mutex);
        return bodies.size();
    }
    std::vector<std::string> Bodies() {
        std::lock_guard lock(mutex);
        return bodies;
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
};

} // namespace

class ConnectionTest : public NetFixture {
protected:
    std::shared_ptr<NetworkManager::TCPConnection> Make(int port) {
        // The cast is not checked at run time; it relies on GetTCPConnection handing out a
        // TCPConnection.
        return std::static_pointer_cast<NetworkManager::TCPConnection>(manager->GetTCPConnection("127.0.0.1", port));
    }

    // A connection on the manager with its own connect time-out.
    std::shared_ptr<NetworkManager::TCPConnection> MakeWithTimeOut(int port, float timeOut) {
        return std::make_shared<NetworkManager::TCPConnection>("127.0.0.1", port, manager, timeOut);
    }

    // Connects `connection` to `listener` and returns the server's end.
    // A full accept backlog: the kernel drops further connection attempts, so a connect hangs.
    static std::vector<RawSocket> FillBacklog(RawListener& listener) {
        // Starts four connects without accepting them. The sockets are returned so that the caller
        // can hold them for as long as the backlog must stay full.
        std::vector<RawSocket> fillers;
        fillers.reserve(4);

        for (int i = 0; i < 4; ++i) {
            fillers.push_back(RawSocket::StartConnect(listener.Port()));
        }
        return fillers;
    }

    // Brings both ends up and returns the server's one. It uses EXPECT because ASSERT cannot be
    // used in a function that returns a value, so a test carries on after a failure here.
    RawSocket Open(NetworkManager::TCPConnection& connection, RawListener& listener) {
        connection.Connect();
        RawSocket peer = listener.Accept();
        EXPECT_TRUE(peer.IsOpen());
        // The server can accept before the client side has noted its success, so the state is
        // polled.
        EXPECT_TRUE(Eventually([&] { return connection.SocketState() == State::Connected; }));
        return peer;
    }
};

TEST_F(ConnectionTest, NothingOpensBeforeConnect) {
    RawListener listener;
    auto connection = Make(listener.Port());
    EXPECT_EQ(connection->SocketState(), State::None);
    EXPECT_FALSE(connection->IsStopped());
    EXPECT_EQ(connection->SocketMessage(), "");
    // The listener is already waiting, so a connect made too early would show up here as an open
    // socket.
    EXPECT_FALSE(listener.Accept(50).IsOpen());
}

TEST_F(ConnectionTest, ConnectReportsConnectedOnceAndRefusesASecondConnect) {
    RawListener listener;
    auto connection = Make(listener.Port());
    Recorder recorder;
    recorder.Attach(connection);
    RawSocket peer = Open(*connection, listener);
    // The state turns Connected just before the reading thread tells the listeners.
    EXPECT_TRUE(Eventually([&] { return !recorder.States().empty(); }));
    // Comparing the whole list also catches a duplicate report.
    EXPECT_EQ(recorder.States(), std::vector<State>{State::Connected});
    try {
        connection->Connect();
        FAIL() << "a second Connect must throw";
    } catch (const SocketException& e) {
        EXPECT_EQ(e.ErrorCode(), 10056);
    }
}

TEST_F(ConnectionTest, MessagesQueuedBeforeTheSocketOpensAreWrittenInOrder) {
    RawListener listener;
    auto connection = Make(listener.Port());
    // Nothing is connected yet, so these three wait in the send queue until Open.
    connection->Send(Hex("08 05 10 01"));
    connection->Send(std::string(300, 'x'));
    connection->Send(Hex("08 05 10 00"));
    RawSocket peer = Open(*connection, listener);
    EXPECT_EQ(ToHex(peer.Read(6)), "00 04 08 05 10 01");
    // Two length bytes plus 300 bytes of body. The length is written high byte first: 0x012c is
    // 256 + 44 = 300.
    std::string big = peer.Read(302);
    ASSERT_EQ(big.size(), 302U);
    EXPECT_EQ(ToHex(big.substr(0, 2)), "01 2c");
    EXPECT_EQ(big.substr(2), std::string(300, 'x'));
    EXPECT_EQ(ToHex(peer.Read(6)), "00 04 08 05 10 00");
}

// Callers encode into one reused buffer: each Send takes the bytes as they are at the call.
TEST_F(ConnectionTest, SendTakesTheBytesAtTheCall) {
    RawListener listener;
    auto connection = Make(listener.Port());
    std::string buffer = Hex("08 05 10 01");
    connection->Send(buffer);
    buffer.assign(40, 'y');
    connection->Send(buffer);
    buffer = Hex("08 07");
    connection->Send(buffer);
    // The buffer is emptied before the socket opens, so the right bytes can reach the peer only
    // from copies taken by Send.
    buffer.clear();
    RawSocket peer = Open(*connection, listener);
    EXPECT_EQ(ToHex(peer.Read(6)), "00 04 08 05 10 01");
    // The explicit length 2 keeps the leading zero byte, which would otherwise end the literal.
    // 0x28 is 40, and 2 + 40 gives the 42 bytes read.
    EXPECT_EQ(peer.Read(42), std::string("\x00\x28", 2) + std::string(40, 'y'));
    EXPECT_EQ(ToHex(peer.Read(4)), "00 02 08 07");
}

TEST_F(ConnectionTest, OversizeMessageIsRefusedAndTheStreamStaysIntact) {
    RawListener listener;
    auto connection = Make(listener.Port());
    RawSocket peer = Open(*connection, listener);
    // One byte too many for a two-byte length, whose largest value is 65535. The refusal is logged
    // and does not throw, and the connection stays usable.
    connection->Send(std::string(65536, 'a'));
    connection->Send(std::string(65535, 'b'));
    connection->Send(Hex("08 01"));
    // The first bytes on the wire belong to the 'b' message, 2 + 65535 in all, so not even a
    // header of the refused message was written.
    std::string max = peer.Read(65537);
    ASSERT_EQ(max.size(), 65537U);
    EXPECT_EQ(ToHex(max.substr(0, 2)), "ff ff");
    EXPECT_EQ(max.substr(2), std::string(65535, 'b'));
    EXPECT_EQ(ToHex(peer.Read(4)), "00 02 08 01");
    EXPECT_TRUE(Logged("65536 bytes exceeds the frame limit"));
}

TEST_F(ConnectionTest, SplitCoalescedAndEmptyFramesAreCutIntoWholeBodies) {
    RawListener listener;
    auto connection = Make(listener.Port());
    Recorder recorder;
    recorder.Attach(connection);
    RawSocket peer = Open(*connection, listener);

    // One frame in three pieces, the header itself split; each piece is read on its own before
    // the next is written.
    ASSERT_TRUE(peer.Write(Hex("00")));
    // ReceivedBytes counts raw bytes, headers included, while PendingReceived counts whole bodies.
    // Waiting on the raw count keeps the next piece from being merged with this one.
    ASSERT_TRUE(Eventually([&] { return connection->ReceivedBytes() == 1; }));
    ASSERT_TRUE(peer.Write(Hex("04 08")));
    ASSERT_TRUE(Eventually([&] { return connection->ReceivedBytes() == 3; }));
    // The header now reads 00 04, but one of the four body bytes is there, so nothing may be
    // queued yet.
    EXPECT_EQ(connection->PendingReceived(), 0U);
    // Completes 00 04 08 05 10 01.
    ASSERT_TRUE(peer.Write(Hex("05 10 01")));
    // A frame of length 0, then two frames in one segment.
    ASSERT_TRUE(peer.Write(Hex("00 00 00 02 08 07 00 01 2a")));

    // Four frames were sent but three bodies are queued: the empty frame is consumed without
    // producing a body.
    ASSERT_TRUE(Eventually([&] { return connection->PendingReceived() == 3; }));
    EXPECT_EQ(recorder.BodyCount(), 0U) << "bodies are delivered on the main thread, in a frame";
    Frame();
    std::vector<std::string> expected = {Hex("08 05 10 01"), Hex("08 07"), Hex("2a")};
    EXPECT_EQ(recorder.Bodies(), expected);
}

// By the last arrival the oldest body has waited 30 × 1.9 = 57 seconds and still nothing is
// dropped. What counts is the gap before a new message, not the age of the backlog.
TEST_F(ConnectionTest, BacklogKeepsMessagesThatArriveWithinTwoSeconds) {
    RawListener listener;
    auto connection = Make(listener.Port());
    Recorder recorder;
    recorder.Attach(connection);
    RawSocket peer = Open(*connection, listener);

    for (int i = 0; i < 31; ++i) {
        ASSERT_TRUE(peer.WriteFrame(std::string(1, static_cast<char>(i))));
        // Each message must be taken in before the clock moves, or two of them could arrive at the
        // same clock reading.
        ASSERT_TRUE(Eventually([&] { return connection->PendingReceived() == static_cast<std::size_t>(i + 1); }));
        clock.Advance(1.9);
    }
    Frame();
    EXPECT_EQ(recorder.BodyCount(), 31U);
    ASSERT_FALSE(recorder.Events().empty());
    // An over-limit report would stand in front of the data, so checking the first event rules out
    // a discard.
    EXPECT_EQ(recorder.Events().front(), "data:00");
}

TEST_F(ConnectionTest, BacklogIsDiscardedWhenA31stMessageComesLate) {
    RawListener listener;
    auto connection = Make(listener.Port());
    Recorder recorder;
    recorder.Attach(connection);
    RawSocket peer = Open(*connection, listener);

    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(peer.WriteFrame(std::string(1, static_cast<char>(i))));
    }
    ASSERT_TRUE(Eventually([&] { return connection->PendingReceived() == 30; }));
    // Longer than the two seconds allowed, with 30 bodies already waiting.
    clock.Advance(2.5);
    ASSERT_TRUE(peer.WriteFrame(Hex("63")));
    // The count falls from 30 to 0, not to 1: the late message 63 is thrown away together with the
    // backlog.
    ASSERT_TRUE(Eventually([&] { return connection->PendingReceived() == 0; }));
    // The connection survives the discard and queues new messages as before.
    ASSERT_TRUE(peer.WriteFrame(Hex("64")));
    ASSERT_TRUE(Eventually([&] { return connection->PendingReceived() == 1; }));
    Frame();
    std::vector<std::string> expected = {"overlimit", "data:64"};
    // The reading side discards, but listeners hear of it in the next frame, ahead of bodies that
    // arrived afterwards.
    EXPECT_EQ(recorder.Events(), expected);
    Frame();
    EXPECT_EQ(recorder.Events().size(), 2U) << "the report comes once";
}

TEST_F(ConnectionTest, ReceiveQueueIsCappedAgainstAStalledMainThread) {
    RawListener listener;
    auto connection = Make(listener.Port());
    Recorder recorder;
    recorder.Attach(connection);
    RawSocket peer = Open(*connection, listener);

    // No time passes: the backlog rule never fires, the cap does.
    std::string burst;
    // The bound is inclusive, so this makes one message more than the cap. That last one empties
    // the queue and is lost with it, which leaves the 2b body as the single survivor.
    for (std::size_t i = 0; i <= NetworkManager::TCPConnection::MaxQueuedMessages; ++i) {
        burst += Hex("00 01 2a");
    }
    burst += Hex("00 01 2b");
    ASSERT_TRUE(peer.Write(burst));
    // The queue also holds one message right after the first arrives: wait for the cut first.
    ASSERT_TRUE(Eventually([&] { return Logged("over its cap") && connection->PendingReceived() == 1; }));
    Frame();
    std::vector<std::string> expected = {"overlimit", "data:2b"};
    EXPECT_EQ(recorder.Events(), expected);
    EXPECT_TRUE(Logged("over its cap"));
}

TEST_F(ConnectionTest, OneStepDeliversABoundedShareOfAFlood) {
    RawListener listener;
    auto connection = Make(listener.Port());
    Recorder recorder;
    recorder.Attach(connection);
    RawSocket peer = Open(*connection, listener);

    const std::size_t step = NetworkManager::TCPConnection::MaxMessagesPerStep;
    std::string burst;
    // Ten more than one step may deliver. The clock stands still while they arrive, so the
    // two-second rule does not cut in, and the total has to stay within the queue cap.
    for (std::size_t i = 0; i < step + 10; ++i) {
        burst += Hex("00 01 2a");
    }
    ASSERT_TRUE(peer.Write(burst));
    ASSERT_TRUE(Eventually([&] { return connection->PendingReceived() == step + 10; }));
    Frame();
    // The remaining ten stay queued for the next frame and are not dropped.
    EXPECT_EQ(recorder.BodyCount(), step);
    Frame();
    EXPECT_EQ(recorder.BodyCount(), step + 10);
}

// A refused connect sets the error state at once but leaves the connection unstopped. The time-out
// of 0.3 seconds later stops it and overwrites the message.
TEST_F(ConnectionTest, RefusedConnectIsAnErrorAndTheTimeOutReplacesItsText) {
    auto connection = MakeWithTimeOut(nettest::ClosedPort(), 0.3F);
    Recorder recorder;
    recorder.Attach(connection);
    connection->Connect();
    ASSERT_TRUE(Eventually([&] { return connection->SocketState() == State::Error; }));
    EXPECT_EQ(connection->SocketMessage(), "Socket exception: Connection refused");
    EXPECT_FALSE(connection->IsStopped());

    // Frames are run while waiting, so that the connect watch gets its turn.
    ASSERT_TRUE(Eventually([&] { return connection->IsStopped(); }, [&] { Frame(); }));
    EXPECT_EQ(connection->SocketMessage(), "The server did not respond. Connection was timed out");
    EXPECT_TRUE(Eventually([&] { return !recorder.States().empty(); }));
    // The state was already Error when the time-out came, so the second failure brings no second
    // report.
    EXPECT_EQ(recorder.States(), std::vector<State>{State::Error});
}

TEST_F(ConnectionTest, SilentServerTimesOutOnTheMonotonicClock) {
    RawListener listener(0);
    std::vector<RawSocket> fillers = FillBacklog(listener);
    auto connection = MakeWithTimeOut(listener.Port(), 0.5F);
    Recorder recorder;
    recorder.Attach(connection);
    // Taken before Connect, so the measured span cannot come out shorter than the time-out itself.
    auto started = std::chrono::steady_clock::now();
    connection->Connect();
    ASSERT_TRUE(Eventually([&] { return connection->IsStopped(); }, [&] { Frame(); }));
    if (recorder.States() == std::vector<State>{State::Connected}) {
        GTEST_SKIP() << "this kernel accepted the connection despite the full backlog";
    }
    // 0.5 seconds must pass in real time; the frames run in the loop may not shorten the wait.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_EQ(connection->SocketState(), State::Error);
    EXPECT_EQ(connection->SocketMessage(), "The server did not respond. Connection was timed out");
    EXPECT_EQ(recorder.States(), std::vector<State>{State::Error});
}

TEST_F(ConnectionTest, GameClockRacingAheadDoesNotTimeOutAConnect) {
    // A fixed-step run's manual clock jumps ahead of the wall time: a minute of game time passes
    // while the machine's clock barely moves, and the connect watch keeps waiting.
    RawListener listener(0);
    std::vector<RawSocket> fillers = FillBacklog(listener);
    auto connection = Make(listener.Port());
    // Pins the time-out used by connections from the manager; the loop below has to exceed it in
    // game time.
    ASSERT_EQ(connection->TimeOut(), 7.0F);
    connection->Connect();
    // Sixty frames of one second each make 60 seconds of game time against a time-out of 7.
    for (int i = 0; i < 60; ++i) {
        Frame(1.0);
    }
    EXPECT_FALSE(connection->IsStopped());
    EXPECT_NE(connection->SocketMessage(), "The server did not respond. Connection was timed out");
}

TEST_F(ConnectionTest, StopWritesWhatIsQueuedThenClosesAsDisconnected) {
    RawListener listener;
    auto connection = Make(listener.Port());
    Recorder recorder;
    recorder.Attach(connection);
    RawSocket peer = Open(*connection, listener);

    connection->Send(Hex("01"));
    connection->Send(Hex("02"));
    connection->Send(Hex("03"));
    connection->Stop();
    // Sent after Stop, so it must not reach the peer, although the three messages before it still
    // do.
    connection->Send(Hex("04"));
    // Three frames of three bytes each; the end of the stream follows directly, with no trace of
    // 04.
    EXPECT_EQ(ToHex(peer.Read(9)), "00 01 01 00 01 02 00 01 03");
    EXPECT_TRUE(peer.ReadsEnd());
    // The listener lists are emptied at the end of the shutdown, after the last state report.
    // Waiting for that makes the recorded states final.
    ASSERT_TRUE(Eventually([&] { return connection->OnStateChanged.Count() == 0; }));
    EXPECT_EQ(recorder.States(), (std::vector<State>{State::Connected, State::Disconnected}));
    EXPECT_EQ(connection->SocketState(), State::Disconnected);
    EXPECT_EQ(connection->OnReceivedData.Count(), 0U);
}

TEST_F(ConnectionTest, NothingIsDeliveredAfterStopEvenIfAlreadyReceived) {
    RawListener listener;
    auto connection = Make(listener.Port());
    Recorder recorder;
    recorder.Attach(connection);
    RawSocket peer = Open(*connection, listener);
    ASSERT_TRUE(peer.WriteFrame(Hex("2a")));
    // The body has been received, but no frame has run yet, so it is still waiting when Stop is
    // called.
    ASSERT_TRUE(Eventually([&] { return connection->PendingReceived() == 1; }));
    connection->Stop();
    Frame();
    Frame();
    EXPECT_EQ(recorder.BodyCount(), 0U);
    // Stop drops the waiting body as well; it does not merely hold it back.
    EXPECT_EQ(connection->PendingReceived(), 0U);
}

TEST_F(ConnectionTest, StopWhileTheReaderIsBlockedIsNotAnError) {
    // Whether the reader is already blocked when Stop comes depends on thread timing, so the case
    // is repeated.
    for (int round = 0; round < 20; ++round) {
        RawListener listener;
        auto connection = Make(listener.Port());
        RawSocket peer = Open(*connection, listener);
        connection->Stop();
        ASSERT_TRUE(peer.ReadsEnd());
        ASSERT_TRUE(Eventually([&] { return connection->OnStateChanged.Count() == 0; }));
        EXPECT_EQ(connection->SocketState(), State::Disconnected);
        // Closing the socket makes the blocked read fail, and that failure must not be recorded as
        // an error.
        EXPECT_EQ(connection->SocketMessage(), "");
        manager->ThrowConnection(connection);
    }
}

TEST_F(ConnectionTest, StopDuringTheConnectReportsNothing) {
    RawListener listener(0);
    std::vector<RawSocket> fillers = FillBacklog(listener);
    auto connection = Make(listener.Port());
    Recorder recorder;
    recorder.Attach(connection);
    connection->Connect();
    connection->Stop();
    Frame();
    connection.reset(); // joins both threads; the pending connect is abandoned
    manager->StopAllConnections();
    // A connect given up before it finished has never been Connected, so not even Disconnected is
    // reported.
    EXPECT_TRUE(recorder.States().empty());
}

TEST_F(ConnectionTest, ConnectThatCompletesAfterStopIsClosedAndReportsNothing) {
    // The connect hangs on a full backlog; the stop wakes the reading thread while the socket is
    // still connecting. Joining the threads makes the outcome final before it is checked.
    for (int round = 0; round < 5; ++round) {
        RawListener listener(0);
        std::vector<RawSocket> fillers = FillBacklog(listener);
        // Built without a manager, so the test itself ends the threads through StopAndJoin.
        auto connection = std::make_shared<NetworkManager::TCPConnection>("127.0.0.1", listener.Port(), nullptr, 7.0F);
        Recorder recorder;
        recorder.Attach(connection);
        connection->Connect();
        connection->Stop();
        // Stop has already been requested; this call adds the wait for the threads. Without it the
        // checks below could run before a late connect had finished.
        connection->StopAndJoin();
        // The state never left None, even if the kernel completed the connect in the meantime.
        EXPECT_EQ(connection->SocketState(), State::None) << "round " << round;
        EXPECT_TRUE(recorder.States().empty()) << "round " << round;
        EXPECT_EQ(connection->SocketMessage(), "");
    }
}

// An orderly close ends as Disconnected with no text, a reset as Error with the system's text. In
// both cases the body received earlier must still be delivered.
TEST_F(ConnectionTest, EndOfStreamFromTheServer) {
    struct Case {
        const char* name;
        bool reset;
        State expected;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"orderly close", false, State::Disconnected, ""},
        {"reset", true, State::Error, "Socket exception: Connection reset by peer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawListener listener;
        auto connection = Make(listener.Port());
        Recorder recorder;
        recorder.Attach(connection);
        RawSocket peer = Open(*connection, listener);
        ASSERT_TRUE(peer.WriteFrame(Hex("2a")));
        // The body must be queued before the peer goes away, because a reset may discard data the
        // client has not read yet.
        ASSERT_TRUE(Eventually([&] { return connection->PendingReceived() == 1; }));
        if (c.reset) {
            peer.Reset();
        } else {
            peer.Close();
        }
        ASSERT_TRUE(Eventually([&] { return connection->SocketState() == c.expected; }));
        EXPECT_EQ(connection->SocketMessage(), c.text);
        // The connection has already ended by itself, but Stop has not been called, so queued
        // bodies still go out.
        Frame();
        EXPECT_EQ(recorder.Bodies(), std::vector<std::string>{Hex("2a")}) << "what arrived before the end is delivered";
        connection->Stop();
        ASSERT_TRUE(Eventually([&] { return connection->OnStateChanged.Count() == 0; }));
        // Stopping afterwards adds no report: after a reset the list ends with Error and gets no
        // Disconnected.
        EXPECT_EQ(recorder.States(), (std::vector<State>{State::Connected, c.expected}));
    }
}

TEST_F(ConnectionTest, StateReportsAndErrorTexts) {
    // Stands in for any connection here: the state rules are driven by direct calls, with no
    // socket or manager involved.
    NetworkManager::UDPConnection connection("127.0.0.1", 1, nullptr, 7.0F);
    int reports = 0;
    connection.OnStateChanged.Add([&] { ++reports; });
    // None is the starting state, so setting it changes nothing and nobody is told.
    connection.SetSocketState(State::None);
    EXPECT_EQ(reports, 0);
    connection.SetSocketState(State::Connected);
    connection.SetSocketState(State::Connected);
    EXPECT_EQ(reports, 1);
    connection.ProcessError("first");
    // The message is replaced, but the state stays Error. That makes two reports in all: one for
    // Connected and one for the first error.
    connection.ProcessError("second");
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(connection.SocketState(), State::Error);
    EXPECT_EQ(connection.SocketMessage(), "second");
    // A connection in the error state cannot be connected again.
    EXPECT_THROW(connection.Connect(), SocketException);
}

TEST_F(ConnectionTest, UdpConnectionOpensNothing) {
    // A real connect to a closed port would end in Error, so a state of None shows that none was
    // tried.
    auto connection = manager->GetUDPConnection("127.0.0.1", nettest::ClosedPort());
    connection->Connect();
    connection->Send(Hex("01"));
    Frame(8.0);
    EXPECT_EQ(connection->SocketState(), State::None);
    EXPECT_FALSE(connection->IsStopped());
}

TEST_F(ConnectionTest, RemovedListenerIsNotCalledAgain) {
    RawListener listener;
    auto connection = Make(listener.Port());
    std::atomic<int> calls{0};
    int id = connection->OnReceivedData.Add([&](const std::string&) { ++calls; });
    RawSocket peer = Open(*connection, listener);
    ASSERT_TRUE(peer.WriteFrame(Hex("01")));
    ASSERT_TRUE(Eventually([&] { return connection->PendingReceived() == 1; }));
    Frame();
    EXPECT_EQ(calls.load(), 1);
    connection->OnReceivedData.Remove(id);
    ASSERT_TRUE(peer.WriteFrame(Hex("02")));
    // Proves that the second body arrived and is waiting, so an unchanged count after the frame is
    // due to the removed listener and not to missing data.
    ASSERT_TRUE(Eventually([&] { return connection->PendingReceived() == 1; }));
    Frame();
    EXPECT_EQ(calls.load(), 1);
}
