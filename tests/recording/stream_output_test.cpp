#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/control_table.h"
#include "core/slot_geometry.h"
#include "media_probe.h"
#include "platform/null_sound_device.h"
#include "playback/null_frame_renderer.h"
#include "recording/stream_output.h"
#include "recording/stream_switch.h"
#include "recording/streaming_renderer.h"
#include "support/performance_with_controls.h"
#include "support/started_tool.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace oskel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

constexpr std::size_t kPictureBytes = std::size_t(kAreaWidth) * kAreaHeight * 3;

// A port of the loopback address that nothing listens on (the system's choice, let go).
int freePort(int type)
{
    const int socket = ::socket(AF_INET, type, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(socket);
    return ntohs(address.sin_port);
}

// Whether some program has a UDP socket bound to the port.
bool udpPortBound(int port)
{
    std::ifstream table("/proc/net/udp");
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    for (std::string line; std::getline(table, line);) {
        const auto local = line.find(':', line.find(':') + 1);
        if (local != std::string::npos && line.compare(local, 5, wanted) == 0) {
            return true;
        }
    }
    return false;
}

// The ffmpeg tool receiving a stream into a file, as a second machine would.
class Receiver {
public:
    Receiver(const std::string& url, const std::filesystem::path& file)
    {
        m_child = test::startTool({ "ffmpeg", "-nostdin", "-v", "error", "-i", url, "-map", "0",
                                      "-c", "copy", "-f", "mpegts", file.string() },
            file.parent_path() / "receiver.log");
        m_spawned = m_child > 0;
    }
    ~Receiver()
    {
        if (m_spawned) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    bool spawned() const { return m_spawned; }

    // Waits for the receiver to end by itself; false when it had to be stopped.
    bool ended(std::chrono::seconds most)
    {
        const auto deadline = std::chrono::steady_clock::now() + most;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(m_child, nullptr, WNOHANG) == m_child) {
                m_spawned = false;
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

private:
    pid_t m_child = 0;
    bool m_spawned = false;
};

// The problems a stream tells, collected from its thread.
class Problems {
public:
    StreamProblemHandler handler()
    {
        return [this](const std::string& message) {
            std::lock_guard guard(m_lock);
            m_messages.push_back(message);
            m_changed.notify_all();
        };
    }
    bool arrive(std::chrono::seconds most)
    {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, most, [this] { return !m_messages.empty(); });
    }
    std::vector<std::string> messages()
    {
        std::lock_guard guard(m_lock);
        return m_messages;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_messages;
};

StreamTarget targetFor(const std::string& url)
{
    StreamTargetChoice choice = chooseStreamTarget(url, 25);
    EXPECT_TRUE(choice.target) << choice.problem;
    return choice.target.value_or(StreamTarget {});
}

TEST(StreamTargetTest, TakesOnlyStreamingProtocolsAndShowsNoSecrets)
{
    struct Case {
        std::string url;
        std::string muxerOrProblem;
        std::string shown;
    };
    const std::vector<Case> cases {
        { "udp://127.0.0.1:5000", "mpegts", "udp://127.0.0.1:5000" },
        { "UDP://239.0.0.1:5000?ttl=2", "mpegts", "udp://239.0.0.1:5000" },
        { "rtmp://user:secret@live.example:1935/app/STREAMKEY", "flv", "rtmp://live.example:1935" },
        { "", "No stream address is set", "" },
        { "file:///tmp/x.ts", "must start with udp://", "" },
        { "pipe:1", "must start with udp://", "" },
        { "udp:///path", "names no machine", "" },
        { "udp://host:1 2", "is not an address", "" },
        { "udp://host\n", "is not an address", "" },
        { "rtmp://" + std::string(3000, 'a'), "is not an address", "" },
    };
    for (const Case& c : cases) {
        const StreamTargetChoice choice = chooseStreamTarget(c.url, 25);
        if (c.shown.empty()) {
            EXPECT_FALSE(choice.target) << c.url;
            EXPECT_NE(choice.problem.find(c.muxerOrProblem), std::string::npos) << choice.problem;
            continue;
        }
        ASSERT_TRUE(choice.target) << c.url << ": " << choice.problem;
        EXPECT_STREQ(choice.target->muxer, c.muxerOrProblem.c_str());
        EXPECT_EQ(choice.target->shownName, c.shown);
        EXPECT_EQ(choice.target->encoding.keyFrame, 12) << "half a second at 25 frames a second";
    }
}

// Streams two seconds of a moving picture and its sound, at their own pace, to a receiver on
// this machine, and checks what it wrote down.
class StreamLoopbackTest : public ::testing::TestWithParam<const char*> {
protected:
    static constexpr int kFrames = 50;

    void streamTo(StreamOutput& stream)
    {
        std::vector<std::uint8_t> picture(kPictureBytes);
        std::vector<std::int16_t> sound(44100 / 25 * 2);
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            for (std::size_t i = 0; i < picture.size(); ++i) {
                picture[i] = static_cast<std::uint8_t>(i / 3 + frame * 5);
            }
            for (std::size_t i = 0; i < sound.size(); ++i) {
                sound[i] = static_cast<std::int16_t>((i % 100) * 300 - 15000);
            }
            stream.offerSound(sound);
            stream.offerFrame(picture.data());
            std::this_thread::sleep_until(start + frame * 40ms + 40ms);
        }
        stream.finish();
    }
};

TEST_P(StreamLoopbackTest, ReceiverGetsThePicturesAndTheSound)
{
    const std::string protocol = GetParam();
    const int port = freePort(SOCK_DGRAM);
    const std::string address = protocol + "://127.0.0.1:" + std::to_string(port);
    const StreamTargetChoice choice = chooseStreamTarget(address, 25);
    if (!choice.target) {
        GTEST_SKIP() << choice.problem;
    }
    test::TempDir folder;
    const std::filesystem::path received = folder.path() / "received.ts";
    // The UDP receiver ends when nothing came for a second; the SRT one when the caller
    // hangs up.
    Receiver receiver(
        protocol == "udp" ? address + "?timeout=1000000" : address + "?mode=listener", received);
    ASSERT_TRUE(receiver.spawned());
    ASSERT_TRUE(waitUntil([port] { return udpPortBound(port); }, 20s));

    Problems problems;
    StreamOutput stream(*choice.target, true, problems.handler());
    streamTo(stream);

    ASSERT_TRUE(receiver.ended(20s));
    EXPECT_TRUE(problems.messages().empty()) << problems.messages().front();
    EXPECT_EQ(stream.framesSent() + stream.framesDropped(), kFrames);
    auto video = test::probeStream(received, "v:0");
    auto audio = test::probeStream(received, "a:0");
    EXPECT_EQ(video["width"], "384");
    EXPECT_EQ(video["height"], "288");
    EXPECT_EQ(video["codec_name"],
        choice.target->encoding.compression == VideoCompression::H264 ? "h264" : "mpeg4");
    // SRT's live mode drops what is still on its way when the caller hangs up: up to its
    // latency, 120 ms.
    const int lostAtTheEnd = protocol == "srt" ? 4 : 0;
    EXPECT_GE(std::stoi(video["nb_read_frames"].empty() ? "0" : video["nb_read_frames"]),
        stream.framesSent() - 1 - lostAtTheEnd);
    EXPECT_GE(stream.framesSent(), kFrames / 2);
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["sample_rate"], "44100");
    EXPECT_EQ(audio["channels"], "2");
    EXPECT_GE(std::stoi(audio["nb_read_frames"].empty() ? "0" : audio["nb_read_frames"]),
        kFrames * 1764 / 1024 - 2 - 6 * lostAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(StreamOverLoopback, StreamLoopbackTest, ::testing::Values("udp", "srt"));

// A TCP port that takes connections into its queue but never answers: a streaming server
// whose network stalled.
class SilentServer {
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, 4);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_socket); }
    std::string url() const { return "rtmp://127.0.0.1:" + std::to_string(m_port) + "/live/key"; }

private:
    int m_socket = -1;
    int m_port = 0;
};

TEST(StreamProblemTest, RefusedConnectionIsToldOnceAndTheStreamStops)
{
    const std::string url = "rtmp://127.0.0.1:" + std::to_string(freePort(SOCK_STREAM)) + "/x";
    Problems problems;
    StreamOutput stream(targetFor(url), true, problems.handler());
    ASSERT_TRUE(problems.arrive(20s));
    ASSERT_TRUE(waitUntil([&stream] { return !stream.running(); }, 5s));
    std::vector<std::uint8_t> picture(kPictureBytes);
    EXPECT_FALSE(stream.offerFrame(picture.data()));
    stream.finish();
    ASSERT_EQ(problems.messages().size(), 1U);
    const std::string message = problems.messages().front();
    EXPECT_NE(message.find("Could not stream to rtmp://127.0.0.1:"), std::string::npos) << message;
    EXPECT_NE(message.find("refused"), std::string::npos) << message;
    EXPECT_EQ(stream.framesSent(), 0);
}

TEST(StreamProblemTest, StalledNetworkDropsEveryPictureWithoutWaitingThenStops)
{
    SilentServer server;
    Problems problems;
    StreamOutput stream(targetFor(server.url()), true, problems.handler(), 300ms);
    std::vector<std::uint8_t> picture(kPictureBytes, 7);
    std::vector<std::int16_t> sound(4000, 3);
    int taken = 0;
    int offered = 0;
    for (; offered < 500 && stream.running(); ++offered) {
        stream.offerSound(sound);
        taken += stream.offerFrame(picture.data()) ? 1 : 0;
    }
    EXPECT_LE(taken, static_cast<int>(StreamOutput::kSlots));
    EXPECT_EQ(stream.framesDropped(), offered - taken);
    ASSERT_TRUE(problems.arrive(20s));
    ASSERT_TRUE(waitUntil([&stream] { return !stream.running(); }, 5s));
    stream.finish();
    ASSERT_EQ(problems.messages().size(), 1U);
    EXPECT_EQ(problems.messages().front(),
        "The stream to rtmp://127.0.0.1:" + server.url().substr(17, server.url().find('/', 17) - 17)
            + " stopped: the network took nothing for 300 ms");
    EXPECT_EQ(stream.framesSent(), 0);
}

TEST(StreamProblemTest, DroppedWhileTheNetworkStallsGivesUpAtOnceAndTellsNothing)
{
    SilentServer server;
    Problems problems;
    {
        StreamOutput stream(targetFor(server.url()), false, problems.handler(), 1h);
        std::vector<std::uint8_t> picture(kPictureBytes);
        stream.offerFrame(picture.data());
        std::this_thread::sleep_for(200ms); // the stream is waiting on the server by now
    } // a stream that did not give up would hang the test here
    EXPECT_TRUE(problems.messages().empty());
}

// A drawing surface whose read-backs are counted.
class CountingRenderer : public NullFrameRenderer {
public:
    void Present() override { ++presented; }
    bool readOutput(std::uint8_t* bgr, std::size_t size) override
    {
        std::fill(bgr, bgr + size, std::uint8_t { 200 });
        ++readBack;
        return true;
    }
    int presented = 0;
    int readBack = 0;
};

// A renderer whose ticks come at a pace the test sets.
class SteppedStreamingRenderer {
public:
    SteppedStreamingRenderer()
    {
        auto counting = std::make_unique<CountingRenderer>();
        surface = counting.get();
        renderer = std::make_unique<StreamingRenderer>(std::move(counting), [this] { return now; });
    }
    void tick(std::chrono::milliseconds step)
    {
        renderer->Present();
        now += step;
    }
    StreamingRenderer::Clock::time_point now;
    CountingRenderer* surface = nullptr;
    std::unique_ptr<StreamingRenderer> renderer;
};

TEST(StreamingRendererTest, TicksFasterThanTheStreamAreReadBackAtTheStreamsRate)
{
    SteppedStreamingRenderer ticks;
    ticks.tick(10ms);
    EXPECT_EQ(ticks.surface->readBack, 0) << "no stream, no read-back";
    StreamOutput stream(targetFor("udp://127.0.0.1:9"), false, [](const std::string&) {});
    ticks.renderer->setStream(&stream, 25);
    for (int tick = 0; tick < 40; ++tick) { // 100 ticks a second for 0.4 s
        ticks.tick(10ms);
        ASSERT_TRUE(waitUntil([&] { return stream.framesSent() == ticks.surface->readBack; }, 10s));
    }
    ticks.renderer->setStream(nullptr);
    EXPECT_EQ(ticks.surface->readBack, 10);
    EXPECT_EQ(stream.framesDropped(), 0);
    EXPECT_EQ(ticks.surface->presented, 41);
}

TEST(StreamingRendererTest, AStreamThatIsBehindCostsNoReadBackAndATakenAwayStreamNone)
{
    SilentServer server; // the stream never takes a slot back
    SteppedStreamingRenderer ticks;
    {
        StreamOutput stream(
            targetFor(server.url()), false, [](const std::string&) {}, 1h);
        ticks.renderer->setStream(&stream, 25);
        for (int tick = 0; tick < 10; ++tick) {
            ticks.tick(40ms);
        }
        ticks.renderer->setStream(nullptr);
        EXPECT_EQ(ticks.surface->readBack, static_cast<int>(StreamOutput::kSlots));
        EXPECT_EQ(stream.framesDropped(), 10 - static_cast<int>(StreamOutput::kSlots));
    }
    ticks.tick(40ms);
    EXPECT_EQ(ticks.surface->readBack, static_cast<int>(StreamOutput::kSlots));
}

// The stream switched on and off by the performer's control, through the event processor.
class StreamSwitchTest : public ::testing::Test {
protected:
    void setStream(bool on, const std::string& url = {})
    {
        state.performance.options().stream.url = url;
        setControl(
            state.controls, state.performance, *findControl("Master", "StreamOutput"), on ? 1 : 0);
    }
    void turns(int count)
    {
        for (int turn = 0; turn < count; ++turn) {
            streams.mainLoopTurn();
            state.mainThread.processPending();
        }
    }

    test::PerformanceWithControls state;
    test::RecordingUserInterface& ui = state.ui;
    SteppedStreamingRenderer ticks;
    StreamSwitch streams { state.performance, *ticks.renderer, state.mainThread, state.ui };
};

TEST_F(StreamSwitchTest, RunsWhileTheControlIsOnAndTheRendererFeedsIt)
{
    turns(2);
    EXPECT_EQ(streams.countsText(), "");
    setStream(true, "udp://127.0.0.1:9");
    turns(1);
    ticks.tick(40ms);
    ASSERT_TRUE(
        waitUntil([this] { return streams.countsText() == "Stream: 1 sent, 0 dropped"; }, 10s))
        << streams.countsText();
    setStream(false);
    turns(1);
    EXPECT_EQ(streams.countsText(), "");
    ticks.tick(40ms);
    EXPECT_EQ(ticks.surface->readBack, 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(StreamSwitchTest, AStreamThatCannotStartOrFailsIsToldOnceUntilSwitchedOffAndOn)
{
    const std::string refused
        = "rtmp://127.0.0.1:" + std::to_string(freePort(SOCK_STREAM)) + "/live/key";
    for (const std::string& url : { std::string("file:///tmp/x.ts"), refused }) {
        ui.messages.clear();
        setStream(true, url);
        ASSERT_TRUE(waitUntil(
            [this] {
                turns(1);
                return !ui.messages.empty();
            },
            20s))
            << url;
        turns(20);
        ASSERT_EQ(ui.messages.size(), 1U) << url;
        EXPECT_EQ(streams.countsText(), "");
        setStream(false);
        turns(1);
        setStream(true, url);
        ASSERT_TRUE(waitUntil(
            [this] {
                turns(1);
                return ui.messages.size() == 2;
            },
            20s))
            << url;
        setStream(false);
        turns(1);
    }
    EXPECT_NE(ui.messages.back().find("refused"), std::string::npos) << ui.messages.back();
}

// The live instrument's stream carries the mix of its sound device: a tone played through
// the real-time null device arrives at the receiver, converted to 44100 Hz, and is heard.
TEST(LiveStreamSoundTest, TheLiveMixArrivesWithThePictures)
{
    const int port = freePort(SOCK_DGRAM);
    const std::string address = "udp://127.0.0.1:" + std::to_string(port);
    test::TempDir folder;
    const std::filesystem::path received = folder.path() / "received.ts";
    Receiver receiver(address + "?timeout=1000000", received);
    ASSERT_TRUE(receiver.spawned());
    ASSERT_TRUE(waitUntil([port] { return udpPortBound(port); }, 20s));

    NullSoundDevice sound(48000);
    const WaveFormat format { 2, 44100, 16 };
    auto tone = sound.createBuffer(format, 44100 * 4);
    {
        const std::span<std::uint8_t> bytes = tone->lock();
        for (std::size_t frame = 0; frame < bytes.size() / 4; ++frame) {
            const auto sample = static_cast<std::int16_t>(
                16000.0 * std::sin(2.0 * 3.14159265 * 441.0 * double(frame) / 44100.0));
            std::memcpy(bytes.data() + 4 * frame, &sample, 2);
            std::memcpy(bytes.data() + 4 * frame + 2, &sample, 2);
        }
        tone->unlock();
    }
    tone->play(true);
    sound.start();

    test::PerformanceWithControls state;
    SteppedStreamingRenderer ticks;
    StreamSwitch streams { state.performance, *ticks.renderer, state.mainThread, state.ui, &sound };
    state.performance.options().stream.url = address;
    setControl(state.controls, state.performance, *findControl("Master", "StreamOutput"), 1);
    streams.mainLoopTurn();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 50; ++frame) {
        ticks.tick(40ms);
        std::this_thread::sleep_until(start + frame * 40ms + 40ms);
    }
    setControl(state.controls, state.performance, *findControl("Master", "StreamOutput"), 0);
    streams.mainLoopTurn();
    sound.stop();

    ASSERT_TRUE(receiver.ended(20s));
    EXPECT_TRUE(state.ui.messages.empty()) << state.ui.messages.front();
    auto video = test::probeStream(received, "v:0");
    auto audio = test::probeStream(received, "a:0");
    EXPECT_GE(std::stoi(video["nb_read_frames"].empty() ? "0" : video["nb_read_frames"]), 40);
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["sample_rate"], "44100");
    // About two seconds of sound: 86 frames of 1024 samples.
    EXPECT_GE(std::stoi(audio["nb_read_frames"].empty() ? "0" : audio["nb_read_frames"]), 70);
    // A full sine at half scale has a level of 0.35; AAC keeps it within a few per cent.
    EXPECT_NEAR(test::soundLevel(received), 16000.0 / 32768.0 / std::sqrt(2.0), 0.05);
}

} // namespace
} // namespace oskel
