// The history and event lines across a restart: written, read back with a
// gap for the time the daemon did not run, and a broken file set aside with
// its problem told, never overwritten.

#include "service/web/BoardStore.h"

#include "FakeDirectory.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace rmk40::test {
namespace {

using nlohmann::json;
using service::CabinetEvent;
namespace fs = std::filesystem;

// Reads in binary and takes the whole stream, so zero bytes and control bytes compare exactly. A
// file that cannot be opened gives an empty string, which fails any comparison with bytes that are
// not empty.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The time goes in as the last success even when `up` is false, so only `answering` tells a good
// tick from a failed one.
void Tick(web::BoardStore& store, const std::string& cabinet, std::chrono::system_clock::time_point when, bool up)
{
    auto report = AnsweringReport();
    report->answering = up;
    report->status.lastSuccess = when;
    store.addReport(cabinet, *report);
}

TEST(BoardStore, HistoryAndEventLinesSurviveARestart)
{
    TemporaryDirectory dir;
    const fs::path folder = dir.Path() / "state";
    const auto now = std::chrono::system_clock::now();
    {
        web::BoardStore store(folder.string());
        EXPECT_TRUE(store.load().empty());
        // The ticks run from 120 seconds ago (i = 0) to 2 seconds ago (i = 59), one every two
        // seconds.
        for (int i = 0; i < 60; ++i)
            Tick(store, "cab1", now - std::chrono::seconds(120 - 2 * i), true);
        Tick(store, "cab1", now - std::chrono::seconds(2), false);
        // Three events go in and two lines come back: the one for Answering gives no line. The
        // lost connection is a second younger than the alarm, which lets the check of events[0]
        // prove that the newest line comes first.
        const CabinetEvent kinds[] = {
            {CabinetEvent::Kind::Answering, "cab1", nullptr, "", "", "", now},
            {CabinetEvent::Kind::AlarmBegins, "cab1", &SourceOf(AlarmSourceKind::Temperature), "Temperatur",
             ": Temperatur - Alarm !", "", now},
            {CabinetEvent::Kind::StoppedAnswering, "cab1", nullptr, "", "Verbindung zur RMK40 unterbrochen !", "",
             now + std::chrono::seconds(1)},
        };
        for (const CabinetEvent& event : kinds)
            store.addEvent(event);
        // The list holds the problems met, so empty means both were written. The block then ends
        // the first store, and what `again` shows can only come from the files.
        EXPECT_TRUE(store.save().empty());
    }
    // The test never creates this folder, the store does. The mask leaves the nine read, write and
    // execute bits, and only the owner may have any of them.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    web::BoardStore again(folder.string());
    EXPECT_TRUE(again.load().empty());
    const json events = again.events("cab1");
    ASSERT_EQ(events.size(), 2u) << events;
    EXPECT_EQ(events[0]["kind"], "lost");
    EXPECT_EQ(events[1]["kind"], "begins");
    EXPECT_EQ(events[1]["name"], "Temperatur");
    EXPECT_EQ(events[1]["text"], "Temperatur - Alarm !");
    const json points = again.history("cab1", std::chrono::hours(1), now)["points"];
    // The 118 seconds between first and last tick touch 12 or 13 spans of ten seconds, depending
    // on where the first one falls, and the gap adds a point. Hence a lower bound and no exact
    // count.
    ASSERT_GE(points.size(), 12u) << "two minutes of ticks in ten-second points";
    EXPECT_EQ(points[0][1], 24.0);
    // An answered point keeps a column for a value the cabinet lacks and fills it with null. A gap
    // is a row of one element, so the row's length tells the two apart.
    EXPECT_EQ(points[0][5], nullptr);
    EXPECT_EQ(points.back().size(), 1u) << "a gap where it did not answer and the daemon did not run";
}

TEST(BoardStore, ABrokenFileIsSetAsideAndTold)
{
    TemporaryDirectory dir;
    const struct {
        const char* file;
        // A std::string, because one case has zero bytes that would end a C string. Its length is
        // given for the same reason: 8 letters, 4 bytes and 2 more make 14.
        std::string bytes;
    } cases[] = {
        {"board-history.bin", "RMK40WH1\x05"},
        {"board-history.bin", std::string("RMK40WH1\x01\0\0\0\xff\xff", 14)},
        {"board-history.bin", "something else entirely"},
        {"board-events.json", "{\"cabinets\": {\"a\": [{\"when\": \"x\"}]}}"},
        {"board-events.json", "{\"cabinets\": "},
    };
    for (const auto& c : cases) {
        const fs::path folder = dir.Path() / "case";
        // Without this, the .broken file of the case before could satisfy the checks of this one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before the load.
        std::ofstream(folder / c.file, std::ios::binary) << c.bytes;
        web::BoardStore store(folder.string());
        const std::vector<std::string> problems = store.load();
        // Only one of the two files is there. Exactly one problem therefore also shows that a file
        // that does not exist is no problem.
        ASSERT_EQ(problems.size(), 1u) << c.bytes;
        EXPECT_NE(problems[0].find(c.file), std::string::npos) << problems[0];
        EXPECT_EQ(Read(folder / (std::string(c.file) + ".broken")), c.bytes);
        EXPECT_TRUE(store.save().empty());
        EXPECT_EQ(Read(folder / (std::string(c.file) + ".broken")), c.bytes) << "the next write leaves it";
    }
}

TEST(BoardStore, AFolderItCannotWriteIsToldAndTheLastFilesStay)
{
    TemporaryDirectory dir;
    web::BoardStore store((dir.Path() / "state").string());
    Tick(store, "cab1", std::chrono::system_clock::now(), true);
    ASSERT_TRUE(store.save().empty());
    const std::string kept = Read(dir.Path() / "state" / "board-history.bin");
    // Without the write bit no file can be created or replaced in the folder, while those in it
    // stay readable.
    fs::permissions(dir.Path() / "state", fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() == 0) {
        // root writes anywhere: a file in the way of the folder fails alike.
        fs::permissions(dir.Path() / "state", fs::perms::owner_all);
        web::BoardStore blocked((dir.Path() / "state" / "board-history.bin").string());
        Tick(blocked, "cab1", std::chrono::system_clock::now(), true);
        EXPECT_EQ(blocked.save().size(), 2u);
    } else {
        // A new tick gives the store something other than the kept bytes to write, so a save that
        // got through would show in the last comparison.
        Tick(store, "cab1", std::chrono::system_clock::now() + std::chrono::seconds(1), true);
        // One save tells two problems: the first failure does not end it.
        EXPECT_EQ(store.save().size(), 2u);
        // The owner needs the write bit back before the folder's files can be deleted with the
        // temporary directory.
        fs::permissions(dir.Path() / "state", fs::perms::owner_all);
    }
    EXPECT_EQ(Read(dir.Path() / "state" / "board-history.bin"), kept);
}

}  // namespace
}  // namespace rmk40::test
