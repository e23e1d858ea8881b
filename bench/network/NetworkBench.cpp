// Network figures: message encode/decode, loopback round trips through the stand-in server's relay
// against a plain echo, the CPU an idle connected client costs, and the server's relay throughput.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "network/Connection.h"
#include "network/RoomLink.h"
#include "network/TCPConnection.h"
#include "protocol/Framing.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "server/GameServer.h"
#include "tests/network/StatePackSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

using nettest::FivePlayerPack;

// The string is declared outside the loop, so every pass hands EncodeTo the same one and it can
// reuse the storage it grew on the first pass.
void BM_EncodeStatePack(benchmark::State& state) {
    ClientProtocolMessage message = FivePlayerPack();
    std::string out;
    for (auto _ : state) {
        WireRules::EncodeTo(message, out);
        benchmark::DoNotOptimize(out.data());
    }
    // Read after the loop, so this is the size of the last encoding; the message never changes
    // between passes.
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodeStatePack);

void BM_EncodeStatePackPlainProtobuf(benchmark::State& state) {
    // Same pack as BM_EncodeStatePack, so the gap between the two figures is what
    // WireRules::EncodeTo costs over protobuf's own serializer.
    ClientProtocolMessage message = FivePlayerPack();
    std::string out;
    for (auto _ : state) {
        message.SerializeToString(&out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_EncodeStatePackPlainProtobuf);

void BM_DecodeStatePack(benchmark::State& state) {
    // Encoded once before the loop, so only decoding is timed. The message is reused too, which
    // lets protobuf keep its allocated submessages from pass to pass.
    std::string bytes = WireRules::Encode(FivePlayerPack());
    ClientProtocolMessage message;
    for (auto _ : state) {
        bool ok = WireRules::Decode(bytes, message);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_DecodeStatePack);

void BM_DecodeStatePackPlainProtobuf(benchmark::State& state) {
    // The input comes from WireRules::Encode here as well, so both decoders work on identical
    // bytes.
    std::string bytes = WireRules::Encode(FivePlayerPack());
    ClientProtocolMessage message;
    for (auto _ : state) {
        bool ok = message.ParseFromString(bytes);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_DecodeStatePackPlainProtobuf);

// Two encodings are nested: the pack becomes the content bytes of a broadcast, and the room
// message around it is encoded in turn. The result is a bare frame body. OnData, ProcessData and
// Send take it as it is; code that builds a byte stream itself must first pass it through
// framing::AppendFrame.
std::string StateBroadcast(int userId) {
    messages::GameRoomMessage message;
    message.set_userid(userId);
    message.mutable_broadcast_message()->set_content(WireRules::Encode(FivePlayerPack()));
    return WireRules::Encode(message);
}

// A room link that has entered as user 9, as a battle sees it.
std::unique_ptr<NetworkManager::RoomLink> EnteredLink() {
    auto link = std::make_unique<NetworkManager::RoomLink>();
    link->SetInboundPumped(true);
    messages::GameRoomMessage entered;
    // The id differs from the sender 1 that the benchmarks give StateBroadcast, so the packs come
    // from another user of the room.
    entered.mutable_user_entered()->set_id(9);
    link->OnData(WireRules::Encode(entered));
    // Whatever the entry queued as incoming users is dropped, so it is no part of what the
    // benchmarks measure.
    link->Data().IncomingMessages().IncomingUsers.clear();
    return link;
}

// What the players manager does with the records of one frame: takes them and files them back.
std::size_t ReturnStates(NetworkManager::RoomLink& link) {
    std::size_t count = 0;
    auto& queue = link.Data().IncomingMessages().PlayersStateData;
    // TryPop gives null on an empty queue, which ends the loop. Each record must go back with
    // Return, or every pass would draw five more from the pool. The count lets the caller check
    // that the whole pack came through.
    while (PoolObject<PlayerStateData>* record = queue.TryPop()) {
        record->Return();
        ++count;
    }
    return count;
}

// One state broadcast of five players, from the frame body to the records on the link's queue.
void BM_RoomLinkReceivesStatePack(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto link = EnteredLink();
    const std::string frame = StateBroadcast(1);
    for (auto _ : state) {
        link->OnData(frame);
        // Draining is part of the timed pass: it keeps the queue at the same length for every
        // frame and proves that one record per player arrived. SkipWithError does not leave the
        // loop by itself, hence the break.
        if (ReturnStates(*link) != 5) {
            state.SkipWithError("the pack did not become five records");
            break;
        }
    }
}
BENCHMARK(BM_RoomLinkReceivesStatePack);

// The same through a connection's delivery to its listener, as the receive routine does it.
void BM_ConnectionDeliversStatePackToLink(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto link = EnteredLink();
    // Connect is not called on this connection; ProcessData is fed directly, so no socket is
    // involved in the figure.
    NetworkManager::Connection connection("127.0.0.1", 0, nullptr, 7.0F);
    // The handler holds a reference to the local link, which is declared before the connection and
    // so outlives it.
    connection.OnReceivedData.Add([&link](const std::string& bytes) { link->OnData(bytes); });
    const std::string frame = StateBroadcast(1);
    for (auto _ : state) {
        connection.ProcessData(frame);
        if (ReturnStates(*link) != 5) {
            state.SkipWithError("the pack did not become five records");
            break;
        }
    }
}
BENCHMARK(BM_ConnectionDeliversStatePackToLink);

// ---- loopback helpers ----

// The stand-in server on its own thread.
struct ServerThread {
    // Declared before the game server that is built on it, so it also outlives it.
    asio::io_context io;
    std::unique_ptr<server::GameServer> gameServer;
    std::thread thread;

    ServerThread() {
        gameServer =
            std::make_unique<server::GameServer>(io, server::GameServer::Options{}, nullptr, [](const std::string&) {});
        std::string error;
        // The server starts before the thread does, because io.run returns as soon as it has no
        // work left.
        gameServer->Start(error);
        thread = std::thread([this] { io.run(); });
    }
    ~ServerThread() {
        // Stop is posted so that it runs on the thread that runs the server's handlers, not beside
        // them. io.stop then makes run return, the join waits for that, and only afterwards is the
        // server destroyed.
        asio::post(io, [this] {
            gameServer->Stop();
            io.stop();
        });
        thread.join();
        gameServer.reset();
    }
    int LobbyPort() const { return gameServer->LobbyPort(); }
};

// A client connection without a scene: the bench drives its receive step.
struct Client {
    std::unique_ptr<NetworkManager::TCPConnection> connection;
    std::vector<std::string> inbox;

    Client(int port) : connection(std::make_unique<NetworkManager::TCPConnection>("127.0.0.1", port, nullptr, 7.0F)) {
        // The handler captures this, so a Client has to stay at one address while it is connected.
        connection->OnReceivedData.Add([this](const std::string& body) { inbox.push_back(body); });
        connection->Connect();
    }
    // inbox is declared after connection and is therefore destroyed first. Clearing the handlers
    // keeps a late delivery from reaching a vector that is already gone.
    ~Client() { connection->OnReceivedData.Clear(); }

    // Steps until `count` bodies are in the inbox (spins: this is the measurement).
    bool Await(std::size_t count) {
        auto deadline = Clock::now() + std::chrono::seconds(5);
        // The count is a total since the connection was made, not a number of new bodies: with 2
        // in the inbox, a caller that wants one more asks for 3. If enough are there already, it
        // returns true without a receive step.
        while (inbox.size() < count) {
            connection->ReceiveDataStep();
            if (Clock::now() > deadline) {
                return false;
            }
        }
        return true;
    }
};

// Uses a lobby connection of its own that closes on return. The result is the port of the first
// room offered, or 0 when no reply came within Await's five seconds or the list was empty.
int RequestRoomPort(int lobbyPort) {
    Client lobby(lobbyPort);
    messages::Packet packet;
    packet.mutable_request_game_room()->mutable_props()->set_bundle_id("bench");
    packet.mutable_request_game_room()->mutable_props()->set_version("1");
    packet.mutable_request_game_room()->mutable_conditions()->set_stage_max(0);
    lobby.connection->Send(WireRules::Encode(packet));
    if (!lobby.Await(1)) {
        return 0;
    }
    messages::Packet reply;
    WireRules::Decode(lobby.inbox[0], reply);
    return reply.game_room_list().rooms_size() > 0 ? reply.game_room_list().rooms(0).port() : 0;
}

// A plain TCP echo of whole frames on a thread, for comparison.
struct EchoServer {
    int listener = -1;
    int port = 0;
    std::thread thread;

    EchoServer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which asks the kernel for a free one; getsockname below reads back
        // which it chose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // NOLINTNEXTLINE(bugprone-unused-return-value): listen() binds an unbound socket to a free port anyway
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener, 4);
        socklen_t length = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // The socket is already listening, so a client may connect before this thread reaches
        // accept; it waits in the backlog. One client is served, then the thread ends.
        thread = std::thread([this] {
            int client = ::accept(listener, nullptr, nullptr);
            int on = 1;
            // Without this, small writes could be held back until earlier ones are acknowledged,
            // and the delay would show up in the round trip.
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            char buffer[65536];
            while (true) {
                // Bytes go back just as they were read, with no regard for frame borders; the
                // client's side puts the frames together again. A closed peer, an error or a short
                // send ends the loop.
                ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
                if (got <= 0 || ::send(client, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL) != got) {
                    break;
                }
            }
            ::close(client);
        });
    }
    // The shutdown wakes a thread still waiting in accept. A thread already serving a client
    // leaves only when that connection ends, so the client must be stopped before this join.
    ~EchoServer() {
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        thread.join();
    }
};

// Cutting a stream of state packs into frames, fed in reads of the given size.
void BM_FrameReaderCutsStream(benchmark::State& state) {
    std::string body = StateBroadcast(1);
    std::string stream;
    for (int i = 0; i < 256; ++i) {
        framing::AppendFrame(stream, body);
    }
    const auto readSize = static_cast<std::size_t>(state.range(0));
    std::string frame;
    for (auto _ : state) {
        // A fresh reader for each pass, so no pass starts with another's leftover bytes.
        framing::FrameReader reader;
        for (std::size_t at = 0; at < stream.size(); at += readSize) {
            // substr cuts the last piece short: a stream of 100 bytes in reads of 7 ends with the
            // 2 bytes from offset 98.
            reader.Feed(std::string_view(stream).substr(at, readSize));
            // One read may complete no frame or several, so Next is called until it has none left.
            while (reader.Next(frame)) {
                benchmark::DoNotOptimize(frame.data());
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_FrameReaderCutsStream)->Arg(7)->Arg(1460)->Arg(65536);

// One state broadcast from A to B through the server's relay, per iteration.
void BM_RelayOneWayThroughServer(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    // Declared before the clients, so they are destroyed first and the server stops last.
    ServerThread serverThread;
    int roomPort = RequestRoomPort(serverThread.LobbyPort());
    Client a(roomPort);
    Client b(roomPort);
    // Two bodies greet each client that joins; waiting for both keeps them out of the timed loop.
    if (!a.Await(2) || !b.Await(2)) {
        state.SkipWithError("could not join the room");
        return;
    }
    std::string frame = StateBroadcast(1);
    for (auto _ : state) {
        // Taken before the send, so the greeting and the frames of earlier passes are not mistaken
        // for this one.
        std::size_t next = b.inbox.size() + 1;
        a.connection->Send(frame);
        if (!b.Await(next)) {
            state.SkipWithError("relay lost a frame");
            break;
        }
    }
}
// The relay works on another thread, so wall time is the measure; the CPU time of this thread
// would miss the server's part.
BENCHMARK(BM_RelayOneWayThroughServer)->UseRealTime();

// The same frame to a plain echo and back, per iteration.
void BM_PlainEchoRoundTrip(benchmark::State& state) {
    EchoServer echo;
    Client a(echo.port);
    std::string frame = StateBroadcast(1);
    for (auto _ : state) {
        std::size_t next = a.inbox.size() + 1;
        a.connection->Send(frame);
        if (!a.Await(next)) {
            state.SkipWithError("echo lost a frame");
            break;
        }
    }
    // Ends the connection so that the echo thread can leave its loop before EchoServer joins it.
    a.connection->Stop();
}
BENCHMARK(BM_PlainEchoRoundTrip)->UseRealTime();

// CPU of a connected, idle client over 10 s, stepped like a 60 Hz frame loop.
void BM_IdleConnectedClientCpu(benchmark::State& state) {
    ServerThread serverThread;
    int roomPort = RequestRoomPort(serverThread.LobbyPort());
    Client a(roomPort);
    if (!a.Await(2)) {
        state.SkipWithError("could not join the room");
        return;
    }
    for (auto _ : state) {
        // RUSAGE_SELF counts every thread of the process, so the server's thread is in the figure.
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        auto start = Clock::now();
        while (Clock::now() - start < std::chrono::seconds(10)) {
            a.connection->ReceiveDataStep();
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
        };
        // User and system time together. With 0.05 s of CPU over 10 s of wall time the counter
        // shows 0.5.
        double cpu =
            seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
        // Measured again, because the last sleep carries the loop a little past ten seconds.
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        // The server thread shares the process but is idle too; the figure bounds the client's share.
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
    }
}
// One iteration is fixed, or the library could repeat the ten-second window on its own account.
BENCHMARK(BM_IdleConnectedClientCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Broadcast frames per second for 20 rooms of 5 raw clients: one sender per room, four receivers.
void BM_ServerRelayThroughput(benchmark::State& state) {
    constexpr int Rooms = 20;
    constexpr int PerRoom = 5;
    constexpr int Batch = 200;
    ServerThread serverThread;

    auto connectRaw = [](int port) {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // NOLINTNEXTLINE(bugprone-unused-return-value): a refused connect shows at once, as a failed recv
        ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        int on = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        return s;
    };
    // Asks recv for no more than the reader still wants, so it never takes bytes of the next
    // frame. That matters because the reader is local: anything read too far would be lost to the
    // next call. An empty string means the connection closed or failed.
    auto readFrame = [](int s) {
        framing::FrameReader reader;
        std::string body;
        char part[framing::MaxFrameSize + framing::HeaderSize];
        while (reader.Wanted() > 0) {
            ssize_t got = ::recv(s, part, reader.Wanted(), MSG_WAITALL);
            if (got <= 0) {
                return std::string();
            }
            reader.Feed(std::string_view(part, static_cast<std::size_t>(got)));
        }
        reader.Next(body);
        return body;
    };

    std::vector<int> senders;
    std::vector<int> receivers;
    for (int room = 0; room < Rooms; ++room) {
        // A different version per room, so that every request opens a room of its own.
        int lobby = connectRaw(serverThread.LobbyPort());
        messages::Packet packet;
        packet.mutable_request_game_room()->mutable_props()->set_bundle_id("bench");
        packet.mutable_request_game_room()->mutable_props()->set_version(std::to_string(room));
        packet.mutable_request_game_room()->mutable_conditions()->set_stage_max(0);
        std::string body = WireRules::Encode(packet);
        std::string frame;
        framing::AppendFrame(frame, body);
        ::send(lobby, frame.data(), frame.size(), 0);
        messages::Packet reply;
        WireRules::Decode(readFrame(lobby), reply);
        ::close(lobby);
        int port = reply.game_room_list().rooms(0).port();
        // The first client of a room sends and the other four receive: 20 senders and 80 receivers
        // in all.
        for (int i = 0; i < PerRoom; ++i) {
            int s = connectRaw(port);
            // The greeting is read off here so that its bytes are not counted against the batch
            // later.
            readFrame(s); // user_entered
            readFrame(s); // variables
            (i == 0 ? senders : receivers).push_back(s);
        }
    }

    std::string body = StateBroadcast(1);
    std::string frame;
    framing::AppendFrame(frame, body);
    std::string batch;
    for (int i = 0; i < Batch; ++i) {
        batch += frame;
    }
    std::vector<char> sink(1 << 20);
    std::int64_t relayed = 0;
    for (auto _ : state) {
        // Writing has its own thread because send blocks once the socket buffers are full; if this
        // thread did both, writer and relay could wait for each other. It borrows locals by
        // reference and is joined within the same pass.
        std::thread writer([&] {
            for (int s : senders) {
                ::send(s, batch.data(), batch.size(), 0);
            }
        });
        // Every receiver must get the whole batch of its room.
        std::vector<std::size_t> left(receivers.size(), batch.size());
        // Number of receivers still owed bytes. waits, left and receivers share one index.
        std::size_t open = receivers.size();
        std::vector<pollfd> waits;
        waits.reserve(receivers.size());

        for (int s : receivers) {
            waits.push_back({s, POLLIN, 0});
        }
        while (open > 0) {
            // Zero means that nothing arrived for five seconds. The break leaves only this inner
            // loop, so the writer is still joined.
            if (poll(waits.data(), waits.size(), 5000) <= 0) {
                state.SkipWithError("relay stalled");
                break;
            }
            for (std::size_t i = 0; i < waits.size(); ++i) {
                if (left[i] == 0 || (waits[i].revents & POLLIN) == 0) {
                    continue;
                }
                // Capped at what is left, so the subtraction below cannot go under zero. The count
                // is in bytes, which relies on relayed frames being as long as those sent; the
                // contents are discarded.
                ssize_t got = ::recv(waits[i].fd, sink.data(), std::min(sink.size(), left[i]), 0);
                if (got <= 0) {
                    // A closed or failed receiver counts as finished, or the loop would wait for
                    // it until the time-out.
                    left[i] = 0;
                    --open;
                    continue;
                }
                left[i] -= static_cast<std::size_t>(got);
                if (left[i] == 0) {
                    --open;
                    // With no events asked for, poll no longer wakes for data on a finished
                    // receiver.
                    waits[i].events = 0;
                }
            }
        }
        writer.join();
        // 20 rooms times 200 frames makes 4,000 broadcasts a pass, which are 16,000 deliveries at
        // four receivers each.
        relayed += static_cast<std::int64_t>(Rooms) * Batch;
    }
    state.counters["broadcasts_per_second"] =
        benchmark::Counter(static_cast<double>(relayed), benchmark::Counter::kIsRate);
    state.counters["deliveries_per_second"] =
        benchmark::Counter(static_cast<double>(relayed * (PerRoom - 1)), benchmark::Counter::kIsRate);
    for (int s : senders) {
        ::close(s);
    }
    for (int s : receivers) {
        ::close(s);
    }
}
BENCHMARK(BM_ServerRelayThroughput)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
