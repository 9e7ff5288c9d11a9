/*
 * Reads JSON input scripts into time-ordered events, plays them into the input system, and records
 * applied events in the same form. ReadEvent checks one JSON entry at a time and puts what it
 * expands to into an EventSink, whose Sorted() merges the collected runs into the script's list.
 * The player walks that list with a single index at each frame start, so it depends on the time
 * order that Sorted() and InputScript::Add both keep. Recorded and played times both count from a
 * starting point on the engine's unscaled clock. Writing uses single events only, so a tap or drag
 * comes back out as its parts.
 */
#include "engine/input/input_script.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/assets/json_document.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/input/input_system.hpp"
#include "engine/storage/file_io.hpp"

namespace ck {

CK_REGISTER_RECORD(TimedInputEvent, "Engine.TimedInputEvent") {
    type.Field("time", &TimedInputEvent::time).Field("event", &TimedInputEvent::event);
}

namespace {

// Times within this of a frame's time count as due in that frame (float frame deltas
// add up with rounding).
constexpr double kTimeTolerance = 1e-6;

// Gives nullopt both for an unknown name and for an enum that was never registered, so a missing
// registration shows up as "unknown key" and the like in script errors.
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    const EnumInfo* info = FindEnum(typeid(E));
    if (!info)
        return std::nullopt;
    if (const std::int64_t* v = info->ValueOf(name))
        return static_cast<E>(*v);
    return std::nullopt;
}

// Falls back to the number as text when the enum or the value has no registered name, so writing
// an event always has something to put down.
template <class E>
std::string EnumName(E value) {
    const EnumInfo* info = FindEnum(typeid(E));
    if (info) {
        if (const std::string* n = info->NameOf(static_cast<std::int64_t>(value)))
            return *n;
    }
    return std::to_string(static_cast<int>(value));
}

// A double can be finite and still too large for a float: 1e39 becomes infinite here and is
// refused, while 1e38 passes.
bool FitsFloat(double d) {
    return std::isfinite(static_cast<float>(d));
}

// Expanded events a script may hold: a hundred long drags fit, a typo like "steps" times
// a million events does not get to exhaust memory.
constexpr std::size_t kMaxScriptEvents = std::size_t{1} << 21;
// 64 MiB. Load applies it to the file read and FromJson to the parse, so the two must stay the
// same for a file that loads to parse as well.
constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;

// A drag as read: its events are made when the script is put in order, straight into place,
// so that a long drag is never held twice.
struct Drag {
    // ReadEvent lets in only non-negative times and durations whose sum is finite.
    double time = 0, duration = 0;
    Vector2 from{0.0f, 0.0f}, to{0.0f, 0.0f};
    // At least 1, as At() and StepTime() divide by it.
    int steps = 1;
    int finger = 0;
    bool mouse = false;
    int button = 0;

    // The moves plus begin and end for a touch, or plus the first move, press and release for a
    // mouse. With 10 steps that is 12 or 13 events.
    std::size_t Count() const { return static_cast<std::size_t>(steps) + (mouse ? 3 : 2); }

    // The position after move i, counted from 1 to steps. From (0, 0) to (100, 0) in 10 steps,
    // At(3) is (30, 0).
    Vector2 At(int i) const {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        return from + (to - from) * f;
    }
    // The product is formed in double before dividing, so there is no integer division: time 2,
    // duration 1 and 10 steps give 2.3 for step 3.
    double StepTime(int i) const { return time + duration * i / steps; }

    // Must match EventAt's numbering. The shift by one for a mouse puts both its first move and
    // its press at the start time. With 10 steps, k = 0 and 1 fall at the start, k = 2 to 11 are
    // the moves and k = 12 is the release.
    double TimeAt(std::size_t k) const {
        const int i = static_cast<int>(k) - (mouse ? 1 : 0);
        return i <= 0 ? time : i <= steps ? StepTime(i) : time + duration;
    }

    // The k-th event (at TimeAt(k)), written into `e`, which holds a default event. A touch
    // drag: begin, `steps` moves, end. A mouse drag: move to the start, press, `steps` moves,
    // release. Written in place: a long drag makes a million of these, and building each
    // whole and copying it costs more than making it.
    void EventAt(std::size_t k, InputEvent& e) const {
        const int i = static_cast<int>(k);
        if (mouse) {
            if (i == 0 || i == 1) {
                e.type = i == 0 ? InputEventType::MouseMove : InputEventType::MouseDown;
                if (i == 0)
                    e.position = from;
                else
                    e.button = button;
                return;
            }
            // Two events come before the moves, so event i is move i - 1: i = 2 is the first step
            // and i = steps + 1 arrives at the end point.
            if (i <= steps + 1) {
                e.type = InputEventType::MouseMove;
                e.position = At(i - 1);
                return;
            }
            // The release carries no position; the last move has already brought the pointer
            // there.
            e.type = InputEventType::MouseUp;
            e.button = button;
            return;
        }
        e.fingerId = finger;
        if (i == 0) {
            e.type = InputEventType::TouchBegin;
            e.position = from;
            return;
        }
        if (i <= steps) {
            e.type = InputEventType::TouchMove;
            e.position = At(i);
            return;
        }
        e.type = InputEventType::TouchEnd;
        // Uses the end point itself rather than At(steps), so no rounding from the interpolation
        // reaches the final position.
        e.position = to;
    }
};

// A long script's events fill tens of megabytes written once, front to back: in large pages
// that is a few dozen page faults instead of thousands. Only a hint; nothing else changes.
void AdviseLargePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // 2 MiB. Buffers under four of these, 8 MiB, are left alone.
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    if (bytes < 4 * kLarge)
        return;
    // The start is rounded up and the end down, so the advice covers only whole pages inside the
    // buffer and never its neighbours in memory. A 10 MiB buffer at address 3 MiB gives the range
    // from 4 to 12 MiB.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kLarge - 1);
    // The result is ignored on purpose: if the kernel refuses, the buffer works as before.
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// Collects a script's events in file order as runs already in time order: each drag is one,
// and so is each stretch of other events written in time order. Putting the script in order
// then merges the runs, n log(runs) rather than a sort of every event.
struct EventSink {
    // One stretch already in time order. Its place in `runs` is its place in the file, which is
    // what settles ties between events of equal time.
    struct Run {
        std::size_t first = 0, count = 0;  // events[first, first + count), or
        int drag = -1;                     // drags[drag]
    };
    std::vector<TimedInputEvent> events;  // all but the drags'
    std::vector<Drag> drags;
    std::vector<Run> runs;
    // Counts drags fully expanded, so it is the size of the sorted result and not of `events`.
    std::size_t total = 0;
    // Stays set once the limit is hit. FromJson then stops reading and reports the script as too
    // large.
    bool full = false;

    // Reserves space for n events or refuses them all. After one refusal even a single event is
    // turned away, so the sink never goes on with a gap in it.
    bool Room(std::size_t n) {
        if (full || total + n > kMaxScriptEvents) {
            full = true;
            return false;
        }
        total += n;
        return true;
    }

    void Add(double time, const InputEvent& event) {
        if (!Room(1))
            return;
        // A run also ends after a drag, since stretching across it would lose the file order for
        // equal times. Times 1, 2, 1.5 make two runs, (1, 2) and (1.5); an equal time stays in the
        // same run. When the last run is not a drag it holds an event, so events.back() exists.
        if (runs.empty() || runs.back().drag >= 0 || time < events.back().time)
            runs.push_back(Run{events.size(), 0, -1});
        // A new run was given events.size() as its first index just above, so it has to be opened
        // before this push.
        events.push_back(TimedInputEvent{time, event});
        ++runs.back().count;
    }

    void Add(const Drag& drag) {
        if (!Room(drag.Count()))
            return;
        // The drag's count is copied into the run, so the merge can step through both kinds alike.
        // `first` is not used for a drag.
        runs.push_back(Run{0, drag.Count(), static_cast<int>(drags.size())});
        drags.push_back(drag);
    }

    // k counts within the run and must be below run.count.
    double TimeAt(const Run& run, std::size_t k) const {
        return run.drag >= 0 ? drags[static_cast<std::size_t>(run.drag)].TimeAt(k)
                             : events[run.first + k].time;
    }
    void EventAt(const Run& run, std::size_t k, InputEvent& out) const {
        if (run.drag >= 0)
            drags[static_cast<std::size_t>(run.drag)].EventAt(k, out);
        else
            out = events[run.first + k].event;
    }

    // Every event in time order; events of one time keep the file's order.
    std::vector<TimedInputEvent> Sorted() && {
        // A single run of plain events is already the answer. A drag always needs the merge,
        // because its events do not exist in `events` yet.
        if (drags.empty() && runs.size() <= 1)
            return std::move(events);
        // The next event still to be taken from one run: its time, the run's index and the
        // position within it. The event limit keeps both numbers well inside 32 bits.
        struct Cursor {
            double time;
            std::uint32_t run, k;
        };
        // Earlier time first, then the earlier run: a stable order. Written without branches:
        // overlapping drags take turns, so which side wins is a coin toss for the predictor.
        auto before = [](const Cursor& a, const Cursor& b) {
            // The single | and & evaluate both sides, which is what avoids the branches. Two
            // cursors of different runs are never equal: at time 1.0 for both, run 0 goes before
            // run 3.
            return (a.time < b.time) | ((a.time == b.time) & (a.run < b.run));
        };
        // Runs wait, by their first event, until the merge reaches them, so the heap holds only
        // the runs that overlap in time.
        std::vector<Cursor> waiting;
        waiting.reserve(runs.size());
        // Reading event 0 is valid for each run: a plain run is opened together with its first
        // event, and a drag has at least three.
        for (std::size_t r = 0; r < runs.size(); ++r)
            waiting.push_back(Cursor{TimeAt(runs[r], 0), static_cast<std::uint32_t>(r), 0});
        // An unstable sort is enough, since the run index already breaks ties.
        std::sort(waiting.begin(), waiting.end(), before);
        std::vector<Cursor> heap;
        heap.reserve(runs.size());
        // Puts `moving` in place of the root: down to a leaf along the earlier children, then
        // back up the little way it must. The run just advanced usually belongs near the
        // bottom, so this costs one comparison a level instead of two.
        auto replaceRoot = [&](const Cursor moving) {
            // The heap is an array with the children of i at 2i + 1 and 2i + 2 and its parent at
            // (i - 1) / 2. The old root is overwritten, so callers must have copied it already.
            const std::size_t n = heap.size();
            std::size_t i = 0;
            for (std::size_t child = 1; child < n; child = 2 * i + 1) {
                // Moves on to the right child if there is one and it comes earlier. Without a
                // right child the left one is compared with itself, which gives false and avoids
                // reading past the end.
                child +=
                    static_cast<std::size_t>(child + 1 < n) &
                    static_cast<std::size_t>(before(heap[child + (child + 1 < n)], heap[child]));
                heap[i] = heap[child];
                i = child;
            }
            // The gap is now at a leaf, which may be too deep for `moving`, so later parents are
            // shifted down until its place is found.
            while (i > 0 && before(moving, heap[(i - 1) / 2])) {
                heap[i] = heap[(i - 1) / 2];
                i = (i - 1) / 2;
            }
            heap[i] = moving;
        };
        // Adds a leaf and shifts later parents down over it. `cursor` must not refer into the
        // heap, whose slots are overwritten on the way; the caller passes an element of `waiting`.
        auto push = [&](const Cursor& cursor) {
            std::size_t i = heap.size();
            heap.push_back(cursor);
            while (i > 0 && before(cursor, heap[(i - 1) / 2])) {
                heap[i] = heap[(i - 1) / 2];
                i = (i - 1) / 2;
            }
            heap[i] = cursor;
        };
        std::vector<TimedInputEvent> sorted;
        // `total` is the exact result size, so the vector never reallocates and the buffer advised
        // below is the one that gets filled.
        sorted.reserve(total);
        // Comes after reserve, which provides the buffer, and before the first write, so that the
        // pages are not yet in use when the hint arrives.
        AdviseLargePages(sorted.data(), total * sizeof(TimedInputEvent));
        std::size_t next = 0;
        for (;;) {
            // Lets in each run that starts before the earliest event in the heap, or the next one
            // if the heap is empty; this must precede taking the root or that run's start would
            // come out late. With plain events at 0 and 3 and a one-step touch drag from 1 to 2,
            // the drag waits until 0 is written, then enters ahead of 3, giving 0, 1, 2, 2, 3.
            while (next < waiting.size() && (heap.empty() || before(waiting[next], heap.front())))
                push(waiting[next++]);
            // An empty heap at this point means nothing is waiting either, so all runs are used
            // up.
            if (heap.empty())
                break;
            Cursor top = heap.front();
            const Run& run = runs[top.run];
            // Creates a default event in place, which Drag::EventAt relies on because it sets only
            // the fields its event type uses.
            TimedInputEvent& out = sorted.emplace_back();
            out.time = top.time;
            EventAt(run, top.k, out.event);
            // The run has more events, so its cursor goes back in with the next time. Otherwise
            // the last leaf fills the root's place.
            if (++top.k < run.count) {
                top.time = TimeAt(run, top.k);
                replaceRoot(top);
            } else {
                // With one cursor left, the last leaf is the root itself, and removing it empties
                // the heap.
                const Cursor last = heap.back();
                heap.pop_back();
                if (!heap.empty())
                    replaceRoot(last);
            }
        }
        return sorted;
    }
};

// A problem with one event, knowing the member at fault so that its line can be found.
struct EventError : FormatError {
    EventError(const std::string& message, std::string at)
        : FormatError(message), member(std::move(at)) {}
    // Empty when the event as a whole is at fault; FromJson then looks up the line of the event
    // instead of a member.
    std::string member;
};

// Reads one script event, reporting problems as "event N (type): member: message".
class EventReader {
  public:
    EventReader(const Json& j, std::size_t index) : j_(j), index_(index) {}

    // Builds messages like "event 3 (tap): position: missing", counting events from 0. The type is
    // read directly and not through String(), which reports by calling Fail and would never return
    // when "type" itself is missing.
    [[noreturn]] void Fail(const std::string& member, const std::string& message) const {
        std::string type = j_.is_object() && j_.contains("type") && j_["type"].is_string()
                               ? " (" + j_["type"].get<std::string>() + ")"
                               : "";
        throw EventError(fmt::format("event {}{}: {}{}", index_, type,
                                     member.empty() ? "" : member + ": ", message),
                         member);
    }

    // Meant to run before the type's own members are read: a misspelt "postion" is then named as
    // unknown instead of "position" being called missing. "time" and "type" belong to all events
    // and need not be listed.
    void Allow(std::initializer_list<const char*> members) const {
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            const std::string& key = it.key();
            if (key == "time" || key == "type")
                continue;
            if (std::none_of(members.begin(), members.end(),
                             [&](const char* m) { return key == m; }))
                Fail(key, "unknown member for this event type");
        }
    }

    // True for a member written as null as well, which then fails its type check rather than
    // taking the default.
    bool Has(const char* member) const { return j_.contains(member); }

    // Without a fallback the member is required. The fallback applies only when it is absent; a
    // value of the wrong kind still fails.
    double Number(const char* member, std::optional<double> fallback = std::nullopt) const {
        auto it = j_.find(member);
        if (it == j_.end()) {
            if (fallback)
                return *fallback;
            Fail(member, "missing");
        }
        if (!it->is_number())
            Fail(member, "expected a number");
        double d = it->get<double>();
        if (!std::isfinite(d))
            Fail(member, "expected a finite number");
        return d;
    }

    int Int(const char* member, int fallback) const {
        if (!Has(member))
            return fallback;
        // Indexing a const JSON object needs the member to exist, so the Has() check above must
        // stay first.
        const Json& v = j_[member];
        // A number written with a fraction part is refused, even 2.0.
        if (!v.is_number_integer())
            Fail(member, "expected an integer");
        auto i = v.get<std::int64_t>();
        if (i < -1000000 || i > 1000000)
            Fail(member, "out of range");
        return static_cast<int>(i);
    }

    // Finger ids are never negative: those are the mouse buttons' in pointer routing.
    int Finger() const {
        int finger = Int("finger", 0);
        if (finger < 0)
            Fail("finger", "must not be negative");
        return finger;
    }

    Vector2 Vec(const char* member) const {
        auto it = j_.find(member);
        if (it == j_.end())
            Fail(member, "missing");
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            Fail(member, "expected [x, y]");
        double x = (*it)[0].get<double>(), y = (*it)[1].get<double>();
        // Positions are floats: a double beyond their range would become infinite.
        if (!FitsFloat(x) || !FitsFloat(y))
            Fail(member, "expected finite numbers");
        return {static_cast<float>(x), static_cast<float>(y)};
    }

    std::string String(const char* member) const {
        auto it = j_.find(member);
        if (it == j_.end())
            Fail(member, "missing");
        if (!it->is_string())
            Fail(member, "expected a string");
        return it->get<std::string>();
    }

    template <class E>
    E Enum(const char* member, const char* what, std::optional<E> fallback = std::nullopt) const {
        // Only an absent member takes the fallback; a wrong name still fails. Without a fallback,
        // String() below reports the missing member.
        if (!Has(member) && fallback)
            return *fallback;
        std::string name = String(member);
        auto value = EnumFromName<E>(name);
        if (!value)
            Fail(member, fmt::format("unknown {} \"{}\"", what, name));
        return *value;
    }

  private:
    const Json& j_;
    std::size_t index_;
};

// Fields that the type does not use keep their defaults.
InputEvent Make(InputEventType type) {
    InputEvent e;
    e.type = type;
    return e;
}

// Checks one entry and adds what it expands to, stopping at the first problem, so an entry reports
// one error at most. To add an event type, extend this chain and, if it is a single event,
// WriteEvent too.
void ReadEvent(const Json& j, std::size_t index, EventSink& script) {
    EventReader r(j, index);
    // Must precede the member reads below, which expect an object. Fail copes with other values.
    if (!j.is_object())
        r.Fail("", "expected an object");
    // Time and type are read before any Allow() because the permitted members depend on the type.
    double time = r.Number("time");
    if (time < 0)
        r.Fail("time", "must not be negative");
    std::string type = r.String("type");
    auto add = [&](double t, const InputEvent& e) { script.Add(t, e); };
    // Optional, with a default of 0: begin and end then share one time and keep the order in which
    // they were added.
    auto duration = [&] {
        double d = r.Number("duration", 0.0);
        if (d < 0)
            r.Fail("duration", "must not be negative");
        // Two finite numbers can add up to infinity, such as 1e308 and 1e308, and an event at
        // infinite time would never come due.
        if (!std::isfinite(time + d))
            r.Fail("duration", "time plus duration is too large");
        return d;
    };

    if (type == "touchBegin" || type == "touchMove" || type == "touchEnd") {
        r.Allow({"finger", "position"});
        InputEvent e = Make(type == "touchBegin"  ? InputEventType::TouchBegin
                            : type == "touchMove" ? InputEventType::TouchMove
                                                  : InputEventType::TouchEnd);
        e.fingerId = r.Finger();
        e.position = r.Vec("position");
        add(time, e);
    } else if (type == "touchCancel") {
        r.Allow({"finger"});
        InputEvent e = Make(InputEventType::TouchCancel);
        e.fingerId = r.Finger();
        add(time, e);
    } else if (type == "tap") {
        r.Allow({"finger", "position", "duration"});
        InputEvent e = Make(InputEventType::TouchBegin);
        e.fingerId = r.Finger();
        e.position = r.Vec("position");
        // Read before anything is added. A tap at 1 lasting 0.2 begins at 1 and ends at 1.2 in the
        // same place.
        double d = duration();
        add(time, e);
        e.type = InputEventType::TouchEnd;
        add(time + d, e);
    } else if (type == "drag") {
        r.Allow({"finger", "from", "to", "duration", "steps", "device", "button"});
        Vector2 from = r.Vec("from"), to = r.Vec("to");
        // Required for a drag, unlike the other types, so the shared lambda with its default of 0
        // does not fit.
        double d = r.Number("duration");
        if (d < 0)
            r.Fail("duration", "must not be negative");
        if (!std::isfinite(time + d))
            r.Fail("duration", "time plus duration is too large");
        int steps = r.Int("steps", 10);
        // The lower bound protects the divisions in Drag; the upper one limits what a single short
        // entry can expand to.
        if (steps < 1 || steps > 10000)
            r.Fail("steps", "must be between 1 and 10000");
        std::string device = r.Has("device") ? r.String("device") : "touch";
        bool mouse = device == "mouse";
        if (!mouse && device != "touch")
            r.Fail("device", "expected \"touch\" or \"mouse\"");
        // Must come before the button is read below, where a touch drag simply gets the default 0.
        if (!mouse && r.Has("button"))
            r.Fail("button", "only mouse drags have a button");
        int finger = r.Finger();
        int button = r.Int("button", 0);
        if (mouse && (button < 0 || button >= kMouseButtonCount))
            r.Fail("button", "expected 0, 1 or 2");
        Drag drag;
        drag.time = time;
        drag.duration = d;
        drag.from = from;
        drag.to = to;
        drag.steps = steps;
        drag.finger = finger;
        drag.mouse = mouse;
        drag.button = button;
        // Goes in as one compact record; its events are made in Sorted().
        script.Add(drag);
    } else if (type == "mouseMove") {
        r.Allow({"position"});
        InputEvent e = Make(InputEventType::MouseMove);
        e.position = r.Vec("position");
        add(time, e);
    } else if (type == "mouseDown" || type == "mouseUp" || type == "click") {
        bool click = type == "click";
        if (click)
            r.Allow({"button", "position", "duration"});
        else
            r.Allow({"button", "position"});
        int button = r.Int("button", 0);
        if (button < 0 || button >= kMouseButtonCount)
            r.Fail("button", "expected 0, 1 or 2");
        // A click must have a position, so Vec reports it if missing; for mouseDown and mouseUp it
        // is optional. The move is added first at the same time, so the button changes at the new
        // position.
        if (click || r.Has("position")) {
            InputEvent move = Make(InputEventType::MouseMove);
            move.position = r.Vec("position");
            add(time, move);
        }
        InputEvent e =
            Make(type == "mouseUp" ? InputEventType::MouseUp : InputEventType::MouseDown);
        e.button = button;
        add(time, e);
        if (click) {
            e.type = InputEventType::MouseUp;
            // The duration can still fail here, after the move and press were added. That does no
            // harm, as the problem makes FromJson throw away the whole script.
            add(time + duration(), e);
        }
    } else if (type == "scroll") {
        r.Allow({"delta"});
        InputEvent e = Make(InputEventType::Scroll);
        e.value = r.Vec("delta");
        add(time, e);
    } else if (type == "keyDown" || type == "keyUp" || type == "keyPress") {
        if (type == "keyPress")
            r.Allow({"key", "duration"});
        else
            r.Allow({"key"});
        InputEvent e = Make(type == "keyUp" ? InputEventType::KeyUp : InputEventType::KeyDown);
        e.key = r.Enum<KeyCode>("key", "key");
        // None is a registered name like the others, so the lookup alone does not refuse it.
        if (e.key == KeyCode::None)
            r.Fail("key", "None is not a key");
        add(time, e);
        if (type == "keyPress") {
            e.type = InputEventType::KeyUp;
            add(time + duration(), e);
        }
    } else if (type == "stick") {
        r.Allow({"stick", "value"});
        InputEvent e = Make(InputEventType::StickMove);
        // The stick may be left out, meaning the left gamepad stick.
        e.stick = r.Enum<Stick>("stick", "stick", Stick::GamepadLeft);
        e.value = r.Vec("value");
        add(time, e);
    } else if (type == "gamepadDown" || type == "gamepadUp") {
        r.Allow({"button"});
        InputEvent e =
            Make(type == "gamepadDown" ? InputEventType::GamepadDown : InputEventType::GamepadUp);
        e.gamepadButton = r.Enum<GamepadButton>("button", "gamepad button");
        add(time, e);
    } else if (type == "trigger") {
        r.Allow({"button", "value"});
        InputEvent e = Make(InputEventType::TriggerMove);
        e.gamepadButton = r.Enum<GamepadButton>("button", "trigger");
        // The lookup accepts all gamepad button names, so the two that carry an amount are picked
        // out here.
        if (e.gamepadButton != GamepadButton::LeftTrigger &&
            e.gamepadButton != GamepadButton::RightTrigger)
            r.Fail("button", "expected LeftTrigger or RightTrigger");
        const double amount = r.Number("value");
        // Number() only checks that the double is finite; the event holds a float.
        if (!FitsFloat(amount))
            r.Fail("value", "expected a finite number");
        e.amount = static_cast<float>(amount);
        add(time, e);
    } else if (type == "joystickDown" || type == "joystickUp") {
        r.Allow({"button"});
        InputEvent e = Make(type == "joystickDown" ? InputEventType::JoystickDown
                                                   : InputEventType::JoystickUp);
        e.button = r.Int("button", 0);
        if (e.button < 0 || e.button >= kJoystickButtonCount)
            r.Fail("button", "expected 0..15");
        add(time, e);
    } else {
        r.Fail("type", "unknown event type \"" + type + "\"");
    }
}

// The floats widen to double without loss, so 0.1f is written as 0.10000000149011612 and reads
// back as the same float.
Json Pair(Vector2 v) {
    return Json::array({v.x, v.y});
}

// The counterpart of ReadEvent for single events; the type and member names must match the ones it
// accepts. The combined types "tap", "drag", "click" and "keyPress" are never written.
Json WriteEvent(const TimedInputEvent& te) {
    const InputEvent& e = te.event;
    Json j = Json::object();
    j["time"] = te.time;
    switch (e.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            j["type"] = e.type == InputEventType::KeyDown ? "keyDown" : "keyUp";
            j["key"] = std::string(KeyCodeName(e.key));
            break;
        case InputEventType::MouseMove:
            j["type"] = "mouseMove";
            j["position"] = Pair(e.position);
            break;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            j["type"] = e.type == InputEventType::MouseDown ? "mouseDown" : "mouseUp";
            // No position is written for a button; ReadEvent treats it as optional, and a move is
            // an event of its own.
            j["button"] = e.button;
            break;
        case InputEventType::Scroll:
            j["type"] = "scroll";
            j["delta"] = Pair(e.value);
            break;
        case InputEventType::TouchBegin:
        case InputEventType::TouchMove:
        case InputEventType::TouchEnd:
            j["type"] = e.type == InputEventType::TouchBegin  ? "touchBegin"
                        : e.type == InputEventType::TouchMove ? "touchMove"
                                                              : "touchEnd";
            j["finger"] = e.fingerId;
            j["position"] = Pair(e.position);
            break;
        case InputEventType::TouchCancel:
            j["type"] = "touchCancel";
            j["finger"] = e.fingerId;
            break;
        case InputEventType::StickMove:
            j["type"] = "stick";
            j["stick"] = EnumName(e.stick);
            j["value"] = Pair(e.value);
            break;
        case InputEventType::GamepadDown:
        case InputEventType::GamepadUp:
            j["type"] = e.type == InputEventType::GamepadDown ? "gamepadDown" : "gamepadUp";
            j["button"] = EnumName(e.gamepadButton);
            break;
        case InputEventType::TriggerMove:
            j["type"] = "trigger";
            j["button"] = EnumName(e.gamepadButton);
            j["value"] = e.amount;
            break;
        case InputEventType::JoystickDown:
        case InputEventType::JoystickUp:
            j["type"] = e.type == InputEventType::JoystickDown ? "joystickDown" : "joystickUp";
            j["button"] = e.button;
            break;
    }
    return j;
}

}  // namespace

// --- InputScript ---

InputScript InputScript::FromJson(std::string_view text, const std::string& file) {
    // The files layer's reader: syntax, overflow, depth and encoding problems come with
    // their line, like every other authored file's.
    JsonDocument doc;
    // Collects syntax problems and the faults of separate events alike, so that one failed load
    // can report several at once.
    Problems problems;
    InputScript script;
    JsonLimits limits;
    limits.maxBytes = kMaxScriptBytes;  // recordings of long sessions
    if (doc.Parse(text, file, problems, limits)) {
        const Json& root = doc.Root();
        if (!root.is_array()) {
            problems.push_back(
                Problem{file, doc.LineOf({}), "an input script is a list of events"});
        } else {
            EventSink sink;
            ProblemLimit limit;
            // Carries on after a bad event to find further problems, but stops once the sink is
            // full.
            for (std::size_t i = 0; i < root.size() && !sink.full; ++i) {
                try {
                    ReadEvent(root[i], i, sink);
                } catch (const EventError& e) {
                    // The path to the fault within the document, such as "3" and then "position".
                    std::vector<std::string> path{std::to_string(i)};
                    if (!e.member.empty())
                        path.push_back(e.member);
                    // The line is looked up only while the limit still reports problems; otherwise
                    // 0 is passed.
                    const int line = limit.Reports() ? doc.LineOf(path) : 0;
                    limit.Add(problems, Problem{file, line, e.what()});
                }
            }
            if (sink.full)
                problems.push_back(Problem{
                    file, 0,
                    fmt::format("the script expands to more than {} events", kMaxScriptEvents)});
            // Collected first and ordered once: inserting each event in order made long
            // drags quadratic.
            script.events_ = std::move(sink).Sorted();
        }
    }
    // A single problem rejects the whole script, so callers never get a partly read one. The
    // message has one line per problem.
    if (!problems.empty()) {
        std::string message;
        for (const Problem& p : problems)
            message += (message.empty() ? "" : "\n") + p.ToString();
        throw FormatError(message);
    }
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& path) {
    return FromJson(ReadTextFile(path, kMaxScriptBytes), path.string());
}

Json InputScript::ToJson() const {
    Json out = Json::array();
    for (const TimedInputEvent& e : events_)
        out.push_back(WriteEvent(e));
    return out;
}

std::string InputScript::ToJsonText() const {
    // One event per line: scripts are read and edited by hand.
    std::string text = "[\n";
    for (std::size_t i = 0; i < events_.size(); ++i) {
        text += "  " + WriteEvent(events_[i]).dump();
        // JSON allows no comma after the last entry. An empty script comes out as an opening and a
        // closing bracket on two lines.
        text += i + 1 < events_.size() ? ",\n" : "\n";
    }
    text += "]\n";
    return text;
}

void InputScript::Save(const std::filesystem::path& path) const {
    WriteTextFileAtomic(path, ToJsonText());
}

// Keeps the list in time order, which the player depends on. upper_bound goes past equal times, so
// a new event at 2 in a list of 1, 2, 3 lands after the existing 2. When times arrive in order it
// is a plain append.
void InputScript::Add(double time, const InputEvent& event) {
    auto at = std::upper_bound(events_.begin(), events_.end(), time,
                               [](double t, const TimedInputEvent& e) { return t < e.time; });
    events_.insert(at, TimedInputEvent{time, event});
}

// --- InputScriptPlayer ---

void InputScriptPlayer::Play(InputScript script) {
    // Replaces a script that is still playing and starts from its first event. Script times count
    // from now on the unscaled clock, so the time scale does not stretch them.
    script_ = std::move(script);
    next_ = 0;
    start_ = Engine::Current().GetTime().unscaledTime;
    playing_ = true;
}

void InputScriptPlayer::Stop() {
    // Feeds nothing more, not even releases, so a key or finger the script put down stays down.
    // There is no resuming; Play starts from the beginning.
    playing_ = false;
}

// Feeds the events that have come due since the last frame, possibly several at once, in script
// order and each one time. A slow frame therefore delays events but drops none.
void InputScriptPlayer::OnFrameStart() {
    if (!playing_)
        return;
    const double elapsed = Engine::Current().GetTime().unscaledTime - start_;
    InputSystem& input = Engine::Current().GetModule<InputSystem>();
    const auto& events = script_.Events();
    // The tolerance lets an event at 0.1 go out in a frame whose elapsed time came to 0.0999999
    // instead of one frame late.
    while (next_ < events.size() && events[next_].time <= elapsed + kTimeTolerance) {
        input.Feed(events[next_].event);
        ++next_;
    }
    // Also ends an empty script on its first frame.
    if (next_ >= events.size())
        playing_ = false;
}

InputScriptPlayer& AttachInputScript(Engine& engine, InputScript script) {
    // Called for its effect only: the input system is created on first use, and this makes it
    // exist before the player does.
    engine.GetModule<InputSystem>();
    InputScriptPlayer& player = engine.GetModule<InputScriptPlayer>();
    // Play takes its start time from Engine::Current(), so `engine` should be the current engine
    // when this is called.
    player.Play(std::move(script));
    return player;
}

InputScriptPlayer& AttachInputScript(Engine& engine, const std::filesystem::path& file) {
    // The file is loaded before the engine is touched, so a bad script throws without disturbing
    // one already playing.
    return AttachInputScript(engine, InputScript::Load(file));
}

// --- InputRecorder ---

InputRecorder::InputRecorder(Engine& engine)
    : system_(&engine.GetModule<InputSystem>()),
      engine_(&engine),
      start_(engine.GetTime().unscaledTime) {
    // Records events as the system applies them, not as they are fed, timed from the recorder's
    // construction on the same unscaled clock the player uses. The callback holds `this`, so the
    // recorder must stay at its address while connected.
    listener_ = system_->AddAppliedListener(
        [this](const InputEvent& e) { script_.Add(engine_->GetTime().unscaledTime - start_, e); });
}

InputRecorder::~InputRecorder() {
    // Needed because the listener would otherwise go on calling into a destroyed recorder.
    Stop();
}

// Runs again from the destructor after a call by hand. What was recorded so far stays in script_.
void InputRecorder::Stop() {
    listener_.Disconnect();  // nothing to do once the input system is gone
}

}  // namespace ck
