// Names of live sources as hostile input: which are taken, what the refusals say, and that no
// message repeats a password or a stream key.
#include <fstream>

#include <gtest/gtest.h>

#include "sources/live_source_name.h"
#include "support/temp_dir.h"

namespace oskel {
namespace {

const std::vector<CameraDevice> kCameras {
    { "Integrated Camera", "/dev/video0" },
    { "USB Capture", "/dev/video2" },
};

TEST(LiveSourceNameTest, TakesCamerasAndTheNetworkSchemesOnly)
{
    struct Case {
        std::string name;
        std::string input; // empty when refused
        std::string shownOrProblem;
    };
    const std::string tooLong = "udp://" + std::string(3000, 'a');
    for (const Case& c : std::vector<Case> {
             { "udp://0.0.0.0:5000", "udp://0.0.0.0:5000", "udp://0.0.0.0:5000" },
             { "UDP://127.0.0.1:5000", "udp://127.0.0.1:5000", "udp://127.0.0.1:5000" },
             { "srt://10.0.0.2:9000?mode=caller", "srt://10.0.0.2:9000?mode=caller",
                 "srt://10.0.0.2:9000" },
             { "rtmp://me:secret@live.example/app/KEY123",
                 "rtmp://me:secret@live.example/app/KEY123", "rtmp://live.example" },
             { "http://cam.local:8080/stream.ts", "http://cam.local:8080/stream.ts",
                 "http://cam.local:8080" },
             { "camera:USB Capture", "/dev/video2", "camera:USB Capture" },
             { "camera:/dev/video0", "/dev/video0", "camera:/dev/video0" },
             { "camera:Nothing Here", "", "There is no camera \"Nothing Here\"" },
             { "camera:", "", "No camera is named" },
             { "file:///etc/passwd", "",
                 "must start with udp://, srt://, rtmp://, rtmps://, http:// or https://" },
             { "pipe:0", "", "must start with" },
             { "udp:///only/a/path", "", "names no machine" },
             { "udp://host:1 2", "", "is not an address" },
             { "udp://host\n:1", "", "is not an address" },
             { "rtmp://me:secret@host/app/KEY\x01", "", "is not an address" },
             { tooLong, "", "is not an address" },
         }) {
        const LiveSourceChoice choice = chooseLiveSource(c.name, kCameras);
        EXPECT_TRUE(isLiveSourceName(c.name) || !choice.ok()) << c.name;
        EXPECT_EQ(choice.input, c.input) << c.name;
        if (c.input.empty()) {
            EXPECT_NE(choice.problem.find(c.shownOrProblem), std::string::npos) << choice.problem;
        } else {
            EXPECT_EQ(choice.shownName, c.shownOrProblem) << c.name;
        }
        for (const std::string_view secret : { "secret", "KEY" }) {
            EXPECT_EQ(choice.problem.find(secret), std::string::npos) << choice.problem;
            EXPECT_EQ(choice.shownName.find(secret), std::string::npos) << choice.shownName;
            EXPECT_EQ(shownClipName(c.name).find(secret), std::string::npos) << c.name;
        }
    }
    EXPECT_EQ(clipTitle("rtmp://live.example/app/KEY123"), "rtmp://live.example");
    EXPECT_EQ(clipTitle("/clips/udp.avi"), "udp.avi");
    EXPECT_FALSE(isLiveSourceName("/clips/udp.avi"));
    EXPECT_FALSE(isLiveSourceName("clips://odd.avi"));
}

TEST(LiveSourceNameTest, CamerasAreListedByNameInTheOrderOfTheirNumbers)
{
    test::TempDir folder;
    const auto device = [&](const std::string& node, const std::string& name, bool exists) {
        std::filesystem::create_directories(folder.path() / "class" / node);
        if (!name.empty()) {
            std::ofstream(folder.path() / "class" / node / "name") << name << "\n";
        }
        if (exists) {
            std::ofstream(folder.path() / "dev" / node) << "";
        }
    };
    std::filesystem::create_directories(folder.path() / "dev");
    device("video10", "Capture Card", true);
    device("video2", "Integrated\x1b[31m Camera", true);
    device("video3", "", true);
    device("video4", "Unplugged", false);
    device("vbi0", "Teletext", true);
    const auto cameras = listCameras(folder.path() / "class", folder.path() / "dev");
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[0].name, "Integrated[31m Camera") << "control characters are dropped";
    EXPECT_EQ(cameras[0].device, folder.path() / "dev" / "video2");
    EXPECT_EQ(cameras[1].name, "video3") << "a device without a name goes by its node";
    EXPECT_EQ(cameras[2].name, "Capture Card");
    EXPECT_TRUE(listCameras(folder.path() / "missing").empty());
}

} // namespace
} // namespace oskel
