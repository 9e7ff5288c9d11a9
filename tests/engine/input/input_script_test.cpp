/*
 * Feeds timed input events to a real engine at a fixed time step and checks what a game would read
 * in each frame. Replay attaches a script to a new engine, and a Tracer component writes one
 * Snapshot line per Update, so two runs are compared as plain lists of strings. Other tests stop
 * at the parsed script: they check how compound events expand, how events sharing a time are
 * ordered, and the exact text of each refusal. Input is read and fed through static calls, so each
 * engine is set up before input reaches it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_feed.hpp"
#include "engine/input/input_script.hpp"
#include "engine/input/input_system.hpp"

namespace ck::test {
namespace {

// At this step frame n ends at n/60 s, and its line has index n - 1. An event at 0.1 s therefore
// belongs to frame 6, which is lines[5].
constexpr float kDt = 1.0f / 60.0f;

// One line per frame of everything a game could read.
std::string Snapshot() {
    // fmt writes a bool as true or false and the fields have no gap between them, so an idle
    // button reads "falsefalsefalse". Tests search for such runs, so the order of fields here is
    // part of what they rely on.
    std::string s = fmt::format("mouse ({:g},{:g}) b0 {}{}{} ", Input::MousePosition().x,
                                Input::MousePosition().y, Input::GetMouseButton(0),
                                Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
    // Held comes first, then pressed this frame: "truetrue" is the frame of the press and
    // "truefalse" a later frame of holding. The release itself is not printed; it shows as held
    // turning false.
    s += fmt::format("space {}{} ", Input::GetKey(KeyCode::Space),
                     Input::GetKeyDown(KeyCode::Space));
    s += fmt::format("h {:.4f} ", Input::GetAxis("Horizontal"));
    for (int i = 0; i < Input::TouchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        // The phase is printed as its number, so an expected string such as "[0 3 (60,30)
        // d(20,10)]" depends on the order of the phase enum.
        s += fmt::format("[{} {} ({:g},{:g}) d({:g},{:g})]", t.fingerId, static_cast<int>(t.phase),
                         t.position.x, t.position.y, t.deltaPosition.x, t.deltaPosition.y);
    }
    return s;
}

// Has no list of its own: lines must be set before the first Update, which dereferences it
// unchecked, and the list must last as long as frames are run.
class Tracer : public Component {
  public:
    std::vector<std::string>* lines = nullptr;
    void Update() override { lines->push_back(Snapshot()); }
};

// Runs a fresh engine for `frames` frames with `script` attached; one line per frame.
std::vector<std::string> Replay(const InputScript& script, int frames) {
    // Declared before the engine, so it is destroyed after it and is still there while the engine
    // shuts down.
    LogCapture log;
    Engine engine;
    std::vector<std::string> lines;
    engine.ActiveScene().CreateEntity("tracer")->AddComponent<Tracer>()->lines = &lines;
    // Attached before any frame runs, so events at time 0 can show in the first line.
    AttachInputScript(engine, script);
    engine.RunFrames(frames, kDt);
    return lines;
}

// Mixes plain events with compound ones. The drag names no finger and the second stick event names
// no stick, so the defaults are covered too: finger 0 and GamepadLeft.
const char* kScript = R"([
  {"time": 0.0, "type": "touchBegin", "finger": 1, "position": [100, 200]},
  {"time": 0.05, "type": "touchMove", "finger": 1, "position": [110, 200]},
  {"time": 0.1, "type": "touchEnd", "finger": 1, "position": [110, 190]},
  {"time": 0.2, "type": "drag", "from": [0, 0], "to": [60, 30], "duration": 0.1, "steps": 3},
  {"time": 0.4, "type": "click", "position": [5, 6]},
  {"time": 0.5, "type": "keyPress", "key": "Space", "duration": 0.05},
  {"time": 0.6, "type": "stick", "stick": "GamepadLeft", "value": [1, 0]},
  {"time": 0.7, "type": "stick", "value": [0, 0]},
  {"time": 0.7, "type": "tap", "finger": 2, "position": [1, 2]}
])";

TEST(InputScript, CompoundEventsExpandIntoTimedPlainEvents) {
    InputScript script = InputScript::FromJson(kScript);
    std::vector<std::string> described;
    for (const TimedInputEvent& e : script.Events())
        described.push_back(fmt::format("{:.3f} {}", e.time, Describe(e.event)));
    // Step k of n in a drag falls at time + duration * k / n, with the position moved by the same
    // share. For k = 1 of 3 that is 0.2 + 0.1 / 3 = 0.233 s at (20, 10). The last move and the end
    // share 0.300 s, so their order matters. A tap or click without a duration puts its press and
    // release at one time.
    std::vector<std::string> expected = {
        "0.000 TouchBegin finger 1 at (100, 200)",
        "0.050 TouchMove finger 1 to (110, 200)",
        "0.100 TouchEnd finger 1 at (110, 190)",
        "0.200 TouchBegin finger 0 at (0, 0)",
        "0.233 TouchMove finger 0 to (20, 10)",
        "0.267 TouchMove finger 0 to (40, 20)",
        "0.300 TouchMove finger 0 to (60, 30)",
        "0.300 TouchEnd finger 0 at (60, 30)",
        "0.400 MouseMove to (5, 6)",
        "0.400 MouseDown button 0",
        "0.400 MouseUp button 0",
        "0.500 KeyDown Space",
        "0.550 KeyUp Space",
        "0.600 StickMove GamepadLeft to (1, 0)",
        "0.700 StickMove GamepadLeft to (0, 0)",
        "0.700 TouchBegin finger 2 at (1, 2)",
        "0.700 TouchEnd finger 2 at (1, 2)",
    };
    EXPECT_EQ(described, expected);
    // The duration is the time of the last expanded event, which is not always the start time of
    // the last entry in the file.
    EXPECT_DOUBLE_EQ(script.Duration(), 0.7);
}

TEST(InputScript, EventsShowInTheFrameTheirTimeFallsDue) {
    InputScript script = InputScript::FromJson(
        R"([{"time": 0.1, "type": "keyDown", "key": "Space"},
            {"time": 0.1, "type": "keyUp", "key": "Space"}])");
    // Seven frames would be enough to see the release; the eighth shows that a line is written for
    // every frame asked for.
    std::vector<std::string> lines = Replay(script, 8);
    ASSERT_EQ(lines.size(), 8u);
    // Frame 6 ends at 0.1 s: the press shows there, the release one frame later.
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(lines[static_cast<std::size_t>(i)].find("space falsefalse"), std::string::npos)
            << i;
    // Both events fall due in this frame, but if both were applied in it the key would already
    // read as up. Holding the release back is what lets a game see the press.
    EXPECT_NE(lines[5].find("space truetrue"), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find("space falsefalse"), std::string::npos) << lines[6];
}

TEST(InputScript, TheSameScriptReplaysExactly) {
    InputScript script = InputScript::FromJson(kScript);
    std::vector<std::string> first = Replay(script, 60);
    // The text is parsed again rather than reusing the first script, so reading as well as
    // replaying must give the same result.
    std::vector<std::string> second = Replay(InputScript::FromJson(kScript), 60);
    EXPECT_EQ(first, second);
    // And the run really was driven: the drag's last move and the stick show up.
    ASSERT_EQ(first.size(), 60u);
    // The drag's last step and its end land in frame 18 (0.3 s).
    EXPECT_NE(first[17].find("[0 3 (60,30) d(20,10)]"), std::string::npos) << first[17];
    // Index 36 is the frame ending at 37/60, about 0.617 s. That lies between the stick's push at
    // 0.6 and its return at 0.7, a frame away from the exact boundary.
    EXPECT_NE(first[36].find("h 1.0000"), std::string::npos) << first[36];
}

TEST(InputScript, ARecordingReplaysTheSameFrames) {
    auto dir = std::filesystem::temp_directory_path() / "ck_input_script_test";
    std::filesystem::create_directories(dir);
    auto file = dir / "recorded.json";
    std::vector<std::string> live;
    {
        // This block ends the live engine and its recorder before Replay builds another engine.
        LogCapture log;
        Engine engine;
        engine.ActiveScene().CreateEntity("tracer")->AddComponent<Tracer>()->lines = &live;
        // Created before the first feed call so that the recording includes it.
        InputRecorder recorder(engine);
        InputFeed::TouchBegin(0, {10, 10});
        engine.RunFrames(2, kDt);
        InputFeed::TouchMove(0, {20, 15});
        InputFeed::SetKey(KeyCode::Space, true);
        // Press and release are fed between the same two frames, so the file has to keep their
        // order for the replay to delay the release as the live run did.
        InputFeed::SetKey(KeyCode::Space, false);  // waits a frame
        engine.RunFrames(3, kDt);
        InputFeed::SetMousePosition({3, 4});
        InputFeed::TouchEnd(0, {25, 15});
        InputFeed::SetStick(Stick::Joystick, {-1, 0});
        engine.RunFrames(5, kDt);
        recorder.Save(file);
    }
    InputScript loaded = InputScript::Load(file);
    // One event for each feed call above: three for the touch, two for the key, one for the mouse
    // and one for the stick.
    EXPECT_EQ(loaded.Events().size(), 7u);
    // The live run had 2 + 3 + 5 = 10 frames. The lists are compared whole, so the replay needs
    // the same number.
    std::vector<std::string> replayed = Replay(loaded, 10);
    EXPECT_EQ(replayed, live);
    std::filesystem::remove_all(dir);
}

TEST(InputScript, ARecorderMayOutliveItsEngine) {
    LogCapture log;
    // Held by pointer so the test can end the engine while the recorder is still in scope.
    auto engine = std::make_unique<Engine>();
    InputRecorder recorder(*engine);
    InputFeed::TouchBegin(0, {10, 10});
    engine->RunFrames(1, kDt);
    EXPECT_TRUE(recorder.IsRecording());
    engine.reset();
    // The recorder must notice the engine's end by itself, since Stop has not been called yet.
    EXPECT_FALSE(recorder.IsRecording());
    recorder.Stop();  // nothing left to detach from
    // What was recorded belongs to the recorder and can still be read after the engine is gone.
    EXPECT_EQ(recorder.Script().Events().size(), 1u);
}

// The label becomes part of the test's name, so it must be unique in the table and hold only
// characters gtest accepts there.
struct BadScript {
    const char* label;
    const char* json;
    const char* message;
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, IsRefusedNamingTheEvent) {
    try {
        InputScript::FromJson(GetParam().json);
        // Reached only when the bad script was accepted. An exception of another type passes the
        // handler below and gtest reports it as a failure.
        FAIL() << "expected FormatError";
    } catch (const FormatError& e) {
        // The whole message is compared, so rewording an error means changing its row in the
        // table.
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadScriptTest,
    ::testing::Values(
        BadScript{"NotAList", R"({"events": []})",
                  "input script:1: an input script is a list of events"},
        BadScript{"UnknownType", R"([{"time": 0, "type": "swipe"}])",
                  "input script:1: event 0 (swipe): type: unknown event type \"swipe\""},
        BadScript{"MissingTime", R"([{"type": "keyDown", "key": "A"}])",
                  "input script:1: event 0 (keyDown): time: missing"},
        BadScript{"NegativeTime", R"([{"time": -1, "type": "keyDown", "key": "A"}])",
                  "input script:1: event 0 (keyDown): time: must not be negative"},
        BadScript{"UnknownKey", R"([{"time": 0, "type": "keyDown", "key": "Spacebar"}])",
                  "input script:1: event 0 (keyDown): key: unknown key \"Spacebar\""},
        BadScript{"BadPosition",
                  R"([{"time": 0, "type": "keyUp", "key": "A"},
                      {"time": 0, "type": "touchBegin", "position": [1]}])",
                  "input script:2: event 1 (touchBegin): position: expected [x, y]"},
        BadScript{
            "UnknownMember", R"([{"time": 0, "type": "mouseMove", "position": [1, 2],
                                        "finger": 0}])",
            "input script:2: event 0 (mouseMove): finger: unknown member for this event type"},
        BadScript{"BadSteps", R"([{"time": 0, "type": "drag", "from": [0, 0], "to": [1, 1],
                                   "duration": 1, "steps": 0}])",
                  "input script:2: event 0 (drag): steps: must be between 1 and 10000"},
        // Values a double holds but the event's floats or its clock do not.
        BadScript{"PositionBeyondAFloat",
                  R"([{"time": 0, "type": "touchBegin", "position": [1e39, 0]}])",
                  "input script:1: event 0 (touchBegin): position: expected finite numbers"},
        BadScript{"TriggerBeyondAFloat",
                  R"([{"time": 0, "type": "trigger", "button": "LeftTrigger", "value": -1e39}])",
                  "input script:1: event 0 (trigger): value: expected a finite number"},
        BadScript{"EndBeyondTheClock",
                  R"([{"time": 1e308, "type": "keyPress", "key": "A", "duration": 1e308}])",
                  "input script:1: event 0 (keyPress): duration: time plus duration is too "
                  "large"},
        BadScript{"DragEndBeyondTheClock",
                  R"([{"time": 1.7e308, "type": "drag", "from": [0, 0], "to": [1, 1],
                       "duration": 1.7e308}])",
                  "input script:2: event 0 (drag): duration: time plus duration is too large"},
        BadScript{"NegativeFinger",
                  R"([{"time": 0, "type": "tap", "finger": -1, "position": [5, 5]}])",
                  "input script:1: event 0 (tap): finger: must not be negative"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.label); });

TEST(InputScript, LoadNamesTheFile) {
    auto dir = std::filesystem::temp_directory_path() / "ck_input_script_bad";
    std::filesystem::create_directories(dir);
    auto file = dir / "bad.json";
    InputScript script;
    script.Save(file);  // an empty list is a valid script
    EXPECT_TRUE(InputScript::Load(file).Empty());
    { std::ofstream(file) << R"([{"time": 0, "type": "nope"}])"; }
    // The stream above is a temporary, so the text is flushed and the file closed before Load
    // opens it.
    try {
        InputScript::Load(file);
        FAIL();
    } catch (const FormatError& e) {
        // Load puts the file's path where FromJson, given no name, puts "input script".
        EXPECT_EQ(std::string(e.what()),
                  file.string() + ":1: event 0 (nope): type: unknown event type \"nope\"");
    }
    std::filesystem::remove_all(dir);
}

TEST(InputScript, ExpansionPastTheLimitIsRefusedPlainly) {
    // 210 drags of 10 000 steps expand to more than the two million events a script holds.
    std::string text = "[";
    // Each drag gives a begin, 10000 moves and an end, so 210 of them make 2,100,420 events. The
    // step count is the largest allowed for one drag, so only the total can be refused.
    for (int i = 0; i < 210; ++i) {
        text += (i ? ",\n" : "\n") + fmt::format(R"({{"time": {}, "type": "drag", "from": [0, 0],
            "to": [100, 100], "duration": 1, "steps": 10000}})",
                                                 i);
    }
    text += "]";
    try {
        InputScript::FromJson(text, "long.json");
        FAIL() << "the script was read";
    } catch (const FormatError& e) {
        // Only the start of the message is fixed; the limit printed after it may change.
        EXPECT_THAT(e.what(), ::testing::HasSubstr("long.json: the script expands to more than"));
    }
}

TEST(InputScript, EventsOfOneTimeKeepTheFileOrderAcrossExpansions) {
    InputScript script = InputScript::FromJson(R"([
        {"time": 0.5, "type": "keyDown", "key": "B"},
        {"time": 0, "type": "drag", "from": [0, 0], "to": [10, 0], "duration": 1, "steps": 2},
        {"time": 0.5, "type": "keyDown", "key": "C"}])");
    std::vector<std::string> order;
    for (const TimedInputEvent& e : script.Events())
        order.push_back(fmt::format("{} {}", e.time, Describe(e.event)));
    // The drag gives four events (begin, two moves, end) and each key one. The size is asserted
    // because the fixed indexes below would otherwise run past the end.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[1], "0.5 KeyDown B");                           // first in the file
    EXPECT_THAT(order[2], ::testing::StartsWith("0.5 TouchMove"));  // the drag's middle step
    EXPECT_EQ(order[3], "0.5 KeyDown C");
    EXPECT_THAT(order[5], ::testing::StartsWith("1 TouchEnd"));
}

TEST(InputScript, OverlappingExpansionsComeOutAsIfEachEventWereInsertedInTurn) {
    // Drags of both devices overlapping each other and plain events out of order: reading the
    // whole script must give what inserting each event's own expansion, in file order, does.
    const std::vector<std::string> events = {
        R"({"time": 0.3, "type": "drag", "from": [0, 0], "to": [30, 0], "duration": 0.6, "steps": 6})",
        R"({"time": 0.1, "type": "keyDown", "key": "A"})",
        R"({"time": 0.2, "type": "drag", "from": [5, 5], "to": [5, 50], "duration": 0.4, "steps": 4,
            "device": "mouse", "button": 1})",
        R"({"time": 0.4, "type": "tap", "finger": 3, "position": [1, 1], "duration": 0.2})",
        R"({"time": 0.4, "type": "keyUp", "key": "A"})",
        R"({"time": 0, "type": "drag", "from": [9, 9], "to": [0, 0], "duration": 0, "steps": 2,
            "finger": 2})",
        R"({"time": 0.6, "type": "click", "position": [7, 7], "duration": 0.3})",
        R"({"time": 0.5, "type": "drag", "from": [1, 2], "to": [3, 4], "duration": 0.1, "steps": 1,
            "finger": 4})"};
    std::string whole = "[";
    InputScript expected;
    for (std::size_t i = 0; i < events.size(); ++i) {
        whole += (i ? "," : "") + events[i];
        // Parsed alone, an event cannot be affected by its neighbours. Adding the results one by
        // one gives the slow but simple order that the merged reading must match.
        const InputScript alone = InputScript::FromJson("[" + events[i] + "]");
        for (const TimedInputEvent& e : alone.Events())
            expected.Add(e.time, e.event);
    }
    whole += "]";
    const InputScript script = InputScript::FromJson(whole);
    std::vector<std::string> got, want;
    for (const TimedInputEvent& e : script.Events())
        got.push_back(fmt::format("{} {}", e.time, Describe(e.event)));
    for (const TimedInputEvent& e : expected.Events())
        want.push_back(fmt::format("{} {}", e.time, Describe(e.event)));
    // Compared as text first, since a difference in strings is easy to read; the next check then
    // compares the stored events themselves.
    EXPECT_EQ(got, want);
    EXPECT_EQ(script.Events(), expected.Events());
    // One term per entry, in file order. A touch drag gives its steps plus a begin and an end, 6 +
    // 2 = 8. A mouse drag also needs a move to its starting point, 4 + 3 = 7.
    EXPECT_EQ(script.Events().size(), 8u + 1 + 7 + 2 + 1 + 4 + 3 + 3);
}

TEST(InputScript, ManyOverlappingDragsMergeAsIfEachEventWereInsertedInTurn) {
    // Dozens of drags in flight at once, some starting together and some sharing step times,
    // with plain events written out of order between them: the merge must still give what
    // inserting each event's own expansion, in file order, gives.
    std::vector<std::string> events;
    // The remainders spread the drags while making them collide. For i = 3 the drag starts at
    // 0.375 s, lasts 1 s, takes 1 + 39 % 23 = 17 steps and uses the mouse. Starts and durations
    // are multiples of 0.125, which binary floats hold exactly, so equal starts are truly equal.
    for (int i = 0; i < 40; ++i) {
        events.push_back(fmt::format(
            R"({{"time": {}, "type": "drag", "from": [{}, 0], "to": [0, {}], "duration": {},
                "steps": {}, "finger": {}{}}})",
            (i % 7) * 0.125, i, 3 * i, 0.25 * (1 + i % 5), 1 + (i * 13) % 23, i % 10,
            i % 4 == 3 ? R"(, "device": "mouse", "button": 2)" : ""));
        // Seven key events, at 1.0 s for i = 0 down to 0.28 s for i = 36, so their times fall as
        // the file goes on.
        if (i % 6 == 0)
            events.push_back(
                fmt::format(R"({{"time": {}, "type": "keyDown", "key": "A"}})", 1.0 - i * 0.02));
    }
    std::string whole = "[";
    InputScript expected;
    for (std::size_t i = 0; i < events.size(); ++i) {
        whole += (i ? "," : "") + events[i];
        const InputScript alone = InputScript::FromJson("[" + events[i] + "]");
        for (const TimedInputEvent& e : alone.Events())
            expected.Add(e.time, e.event);
    }
    whole += "]";
    const InputScript script = InputScript::FromJson(whole);
    // Asserted before the loop so that both lists can be indexed by the same i.
    ASSERT_EQ(script.Events().size(), expected.Events().size());
    for (std::size_t i = 0; i < expected.Events().size(); ++i) {
        // Stops at the first difference, as one misplaced event would shift and fail many after
        // it.
        ASSERT_EQ(script.Events()[i], expected.Events()[i])
            << "event " << i << ": " << Describe(script.Events()[i].event) << " at "
            << script.Events()[i].time << ", expected " << Describe(expected.Events()[i].event)
            << " at " << expected.Events()[i].time;
    }
}

}  // namespace
}  // namespace ck::test
