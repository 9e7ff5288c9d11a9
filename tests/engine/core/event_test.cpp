/*
 * These tests check how an event keeps, runs, copies, reads and writes its listeners. A listener
 * is either wired, meaning a target object plus the name of a registered operation, or a piece of
 * code added as a lambda or method pointer. Receiver methods and test lambdas append to the shared
 * list behind Calls(), which SetUp empties, and most tests compare that list with the exact order
 * expected after Invoke. For the JSON tests, a small table maps ids to objects when reading and a
 * second one maps objects to ids when writing.
 */
#include "engine/core/event.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "engine/core/type_registry.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// Everything any listener did, in order.
std::vector<std::string>& Calls() {
    // A function-local static lives for the whole process, so lines from one test would still be
    // there in the next if EventTest::SetUp did not clear them.
    static std::vector<std::string> calls;
    return calls;
}

// A named event type on top of Event<int>. Registering it below gives it the name that a JSON
// wrapper's "type" and TypeNameOf use.
class IntEvent : public Event<int> {};

// The label is put before each recorded call, so several receivers can share one list and still be
// told apart.
class Receiver : public Component {
  public:
    std::string label = "r";
    Event<> onPing;
    IntEvent onValue;
    Event<int, std::string> onPair;

    void Ping() { Calls().push_back(label + ".Ping"); }
    void TakeInt(int v) { Calls().push_back(label + ".TakeInt(" + std::to_string(v) + ")"); }
    void TakeString(const std::string& s) { Calls().push_back(label + ".TakeString(" + s + ")"); }
    // Wiring an int event to this with the event's argument is refused, not converted from int to
    // float; two tests rely on that mismatch.
    void TakeFloat(float) { Calls().push_back(label + ".TakeFloat"); }
    void TakeEntity(const Ref<Entity>&) { Calls().push_back(label + ".TakeEntity"); }
    // Records nothing before throwing, so the call leaves no line in Calls().
    void Throw() { throw InvalidOperationError("listener failed"); }
    // Noted and NotedInt are not registered as operations below. The tests reach them by method
    // pointer through AddListener, not by name.
    void Noted() { Calls().push_back(label + ".Noted"); }
    void NotedInt(int v) { Calls().push_back(label + ".NotedInt(" + std::to_string(v) + ")"); }
    // Must be set before Hook runs: calling an empty std::function throws std::bad_function_call.
    std::function<void()> hook;
    void Hook() {
        Calls().push_back(label + ".Hook");
        hook();
    }
};
CK_REGISTER_RECORD(IntEvent, "Tests.Events.IntEvent") {}
// The operation strings are what AddWiredListener and the JSON "operation" key look up, and
// together with the type name they appear word for word in the expected error messages.
CK_REGISTER_TYPE(Receiver, "Tests.Events.Receiver") {
    type.Base<Component>()
        .Field("label", &Receiver::label)
        .Field("onPing", &Receiver::onPing)
        .Field("onValue", &Receiver::onValue)
        .Operation("Ping", &Receiver::Ping)
        .Operation("TakeInt", &Receiver::TakeInt)
        .Operation("TakeString", &Receiver::TakeString)
        .Operation("TakeFloat", &Receiver::TakeFloat)
        .Operation("TakeEntity", &Receiver::TakeEntity)
        .Operation("Throw", &Receiver::Throw)
        .Operation("Hook", &Receiver::Hook);
}

// Resolves references written as {"id": "name"} against a table: enough to read events
// without the asset loader.
class TableContext : public ReadContext {
  public:
    std::unordered_map<std::string, Object*> objects;
    // A JSON null resolves to no object without an error, while an id missing from the table
    // reports one. The requested type is ignored, so the table may hand out an entity or a
    // component for the same kind of reference.
    Object* ResolveRef(const Json& value, const std::type_info&) override {
        if (value.is_null())
            return nullptr;
        auto it = objects.find(value.value("id", std::string()));
        if (it == objects.end()) {
            Error("no such object");
            return nullptr;
        }
        return it->second;
    }
};
class TableWriter : public WriteContext {
  public:
    std::unordered_map<const Object*, std::string> names;
    // at() throws std::out_of_range for an object that is not in the table, so a listener that
    // kept an unexpected target makes the test fail instead of writing a wrong id.
    Json WriteRef(const Object* object) override { return Json{{"id", names.at(object)}}; }
};

class EventTest : public EngineTest {
  protected:
    void SetUp() override { Calls().clear(); }
    // Puts the receiver on an entity of its own, so a test can destroy one receiver's entity and
    // leave the others alone.
    Receiver* MakeReceiver(const std::string& label) {
        auto* r = Make(label)->AddComponent<Receiver>();
        r->label = label;
        return r;
    }
};

TEST_F(EventTest, WiredListenersRunInWiringOrderBeforeCodeListeners) {
    Receiver* a = MakeReceiver("a");
    Receiver* b = MakeReceiver("b");
    Event<> e;
    // The adds alternate: code1, b, code2, a. The expected run b, a, code1, code2 shows that the
    // two kinds are kept apart and that each keeps its own order of adding.
    e.AddListener([] { Calls().push_back("code1"); });
    ASSERT_TRUE(e.AddWiredListener(b, "Ping"));
    e.AddListener([] { Calls().push_back("code2"); });
    ASSERT_TRUE(e.AddWiredListener(a, "Ping"));
    e.Invoke();
    EXPECT_THAT(Calls(), ::testing::ElementsAre("b.Ping", "a.Ping", "code1", "code2"));
    EXPECT_EQ(e.WiredListenerCount(), 2);
    EXPECT_EQ(e.CodeListenerCount(), 2);
}

TEST_F(EventTest, ListenersAddedOrRemovedDuringAnInvokeTakeEffectNextInvoke) {
    Event<> e;
    // Declared ahead of the first listener, which captures it by reference, and filled in before
    // Invoke runs that listener.
    ListenerHandle second;
    bool changed = false;
    e.AddListener([&] {
        Calls().push_back("first");
        // The first listener runs in both invokes; without this check the second one would add yet
        // another listener.
        if (!changed) {
            changed = true;
            e.RemoveListener(second);  // still runs in this invoke
            e.AddListener([] { Calls().push_back("added"); });
        }
    });
    second = e.AddListener([] { Calls().push_back("second"); });
    e.Invoke();
    EXPECT_THAT(Calls(), ::testing::ElementsAre("first", "second"));
    Calls().clear();
    e.Invoke();
    EXPECT_THAT(Calls(), ::testing::ElementsAre("first", "added"));
}

TEST_F(EventTest, RewiringFromAWiredListenerTakesEffectNextInvoke) {
    Receiver* a = MakeReceiver("a");
    Receiver* b = MakeReceiver("b");
    Receiver* c = MakeReceiver("c");
    Event<> e;
    ASSERT_TRUE(e.AddWiredListener(a, "Hook"));
    ASSERT_TRUE(e.AddWiredListener(b, "Ping"));
    bool rewired = false;
    // Hook is itself one of the wired listeners, so the call below removes the entry that is
    // running at that moment.
    a->hook = [&] {
        if (std::exchange(rewired, true))
            return;
        e.RemoveAllWiredListeners();  // b still runs in this invoke
        for (int i = 0; i < 8; ++i)   // enough to move the list while it is being walked
            ASSERT_TRUE(e.AddWiredListener(c, "Ping"));
    };
    e.Invoke();
    EXPECT_THAT(Calls(), ::testing::ElementsAre("a.Hook", "b.Ping"));
    // By the time Invoke has returned, the changes have been applied: a and b are gone and the
    // eight new entries are in.
    EXPECT_EQ(e.WiredListenerCount(), 8);
    Calls().clear();
    e.Invoke();
    // Wiring the same target and operation repeatedly does not merge the entries; eight wirings
    // give eight calls.
    EXPECT_EQ(Calls(), std::vector<std::string>(8, "c.Ping"));
}

TEST_F(EventTest, ANestedInvokeSeesChangesMadeByTheOuterOne) {
    Event<int> e;
    ListenerHandle victim;
    e.AddListener([&](int depth) {
        Calls().push_back("outer" + std::to_string(depth));
        // Ends the recursion: the nested invoke passes 1, so it neither removes nor invokes again.
        if (depth == 0) {
            e.RemoveListener(victim);
            e.Invoke(1);  // a later invoke: the victim is gone for it
        }
    });
    victim = e.AddListener([](int depth) { Calls().push_back("victim" + std::to_string(depth)); });
    e.Invoke(0);
    // Invoke(0) records outer0, removes the victim and starts Invoke(1), which records outer1
    // alone. Back in the outer invoke, which began before the removal, the victim still runs and
    // records victim0.
    EXPECT_THAT(Calls(), ::testing::ElementsAre("outer0", "outer1", "victim0"));
}

TEST_F(EventTest, ConstantAndEventArgumentsReachTheOperation) {
    Receiver* r = MakeReceiver("r");
    IntEvent e;
    // Event passes on the value given to Invoke, here 42, while Constant ignores it and passes the
    // stored 7. Ping needs neither, which is what leaving the argument out means.
    ASSERT_TRUE(e.AddWiredListener(r, "TakeInt", ListenerArgument::Event));
    ASSERT_TRUE(e.AddWiredListener(r, "TakeInt", ListenerArgument::Constant, std::any(7)));
    // std::any keeps the exact type it is given, so the text is wrapped in a std::string; a bare
    // literal would be held as a const char*.
    ASSERT_TRUE(e.AddWiredListener(r, "TakeString", ListenerArgument::Constant,
                                   std::any(std::string("hi"))));
    ASSERT_TRUE(e.AddWiredListener(r, "Ping"));
    e.Invoke(42);
    EXPECT_THAT(Calls(), ::testing::ElementsAre("r.TakeInt(42)", "r.TakeInt(7)", "r.TakeString(hi)",
                                                "r.Ping"));
}

// One refused wiring and the whole message it must produce. An empty std::any means that no
// constant is given.
struct BadWiring {
    const char* operation;
    ListenerArgument argument;
    std::any constant;
    const char* message;
};

TEST_F(EventTest, WiringThatDoesNotFitTheOperationIsRefused) {
    Receiver* r = MakeReceiver("r");
    const BadWiring cases[] = {
        {"Nope", ListenerArgument::None, {}, "Tests.Events.Receiver has no operation \"Nope\""},
        {"TakeFloat",
         ListenerArgument::Event,
         {},
         "Tests.Events.Receiver.TakeFloat(float) does not take the event's argument (int)"},
        {"TakeInt",
         ListenerArgument::None,
         {},
         "Tests.Events.Receiver.TakeInt(int) takes an argument: give a \"constant\" or "
         "\"argument\": \"event\""},
        {"Ping", ListenerArgument::Constant, std::any(1),
         "Tests.Events.Receiver.Ping() takes no argument, but a constant is given"},
        {"TakeInt", ListenerArgument::Constant, std::any(std::string("x")),
         "the constant does not fit Tests.Events.Receiver.TakeInt(int)"},
    };
    for (const BadWiring& c : cases) {
        // A fresh event for each case, so the count of 0 below proves that the refused listener
        // was not kept.
        IntEvent e;
        std::string error;
        EXPECT_FALSE(e.AddWiredListener(r, c.operation, c.argument, c.constant, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(e.WiredListenerCount(), 0);
    }
    // With two arguments the event cannot tell which one to pass on, so the wiring is refused
    // although the first argument is an int and TakeInt would accept it.
    Event<int, std::string> pair;
    std::string error;
    EXPECT_FALSE(pair.AddWiredListener(r, "TakeInt", ListenerArgument::Event, {}, &error));
    EXPECT_THAT(error, ::testing::HasSubstr("has no single argument"));
}

TEST_F(EventTest, MessagesNameTypesAsFilesDoNotAsTheCompilerSpellsThem) {
    Receiver* r = MakeReceiver("r");
    std::string error;
    IntEvent ints;
    EXPECT_FALSE(ints.AddWiredListener(r, "TakeEntity", ListenerArgument::Event, {}, &error));
    EXPECT_EQ(error,
              "Tests.Events.Receiver.TakeEntity(Engine.Entity) does not take the event's "
              "argument (int)");
    Event<Ref<Entity>> entities;
    EXPECT_FALSE(entities.AddWiredListener(r, "TakeInt", ListenerArgument::Event, {}, &error));
    EXPECT_EQ(error,
              "Tests.Events.Receiver.TakeInt(int) does not take the event's argument "
              "(Engine.Entity)");

    // A Ref<T> goes by the registered name of T, and a vector by "list of" plus the name of its
    // element, so a vector of Ref<Transform> reads "list of Engine.Transform".
    const std::pair<std::type_index, const char*> names[] = {
        {typeid(Ref<Entity>), "Engine.Entity"},
        {typeid(Ref<Receiver>), "Tests.Events.Receiver"},
        {typeid(std::vector<Ref<Transform>>), "list of Engine.Transform"},
        {typeid(std::vector<int>), "list of int"},
        {typeid(std::vector<std::string>), "list of string"},
        {typeid(std::string), "string"},
        {typeid(IntEvent), "Tests.Events.IntEvent"},
    };
    for (const auto& [type, name] : names)
        EXPECT_EQ(TypeNameOf(type), name);
}

TEST_F(EventTest, AnEntityIsSwitchedOnAndOffByItsOwnSetActive) {
    Receiver* source = MakeReceiver("source");
    Entity* door = Make("door");
    door->AddComponent<Receiver>()->label = "door";
    TableContext read;
    read.objects = {{"door", door}};
    // The entity's own operation, though its component has operations too.
    const Json listeners = Json::parse(R"([
        {"target": {"id": "door"}, "operation": "SetActive", "constant": false},
        {"target": {"id": "door"}, "operation": "Ping"}])");
    // Both listeners name the entity as target. SetActive is found on the entity itself, while
    // Ping is found on its Receiver, and that component becomes the target of the second listener.
    ASSERT_TRUE(ReadEventField(source->onPing, listeners, read))
        << ::testing::PrintToString(read.Errors());
    // SetActive(false) runs first and Ping is still called afterwards: a target that is merely
    // inactive is not skipped, unlike a destroyed one.
    source->onPing.Invoke();
    EXPECT_FALSE(door->ActiveSelf());
    EXPECT_THAT(Calls(), ::testing::ElementsAre("door.Ping"));

    Event<> again;
    ASSERT_TRUE(
        again.AddWiredListener(door, "SetActive", ListenerArgument::Constant, std::any(true)));
    again.Invoke();
    EXPECT_TRUE(door->ActiveSelf());

    TableWriter write;
    // Entity and component get different names, so the written JSON shows which of the two each
    // listener really holds. The second one was read as "door" and comes back as "door receiver".
    write.names = {{door, "door"}, {door->GetComponent<Receiver>(), "door receiver"}};
    EXPECT_EQ(WriteEventField(source->onPing, write), Json::parse(R"([
        {"target": {"id": "door"}, "operation": "SetActive", "constant": false},
        {"target": {"id": "door receiver"}, "operation": "Ping"}])"));

    std::string error;
    EXPECT_FALSE(again.AddWiredListener(door, "SetActive", ListenerArgument::None, {}, &error));
    EXPECT_EQ(error,
              "Engine.Entity.SetActive(bool) takes an argument: give a \"constant\" or "
              "\"argument\": \"event\"");
}

TEST_F(EventTest, CodeListenersAreRemovedByHandleAndByIdentity) {
    Receiver* a = MakeReceiver("a");
    Receiver* b = MakeReceiver("b");
    IntEvent e;
    ListenerHandle h =
        e.AddListener([](int v) { Calls().push_back("lambda" + std::to_string(v)); });
    // A method listener is identified by its object and method together. This pair is added twice,
    // on either side of b's, so that the order left after a removal tells which copy went.
    e.AddListener(a, &Receiver::NotedInt);
    e.AddListener(b, &Receiver::Noted);  // a method without the argument
    e.AddListener(a, &Receiver::NotedInt);
    ASSERT_TRUE(e.AddWiredListener(a, "Ping"));

    // Leaves a.NotedInt before b.Noted; had the earlier copy been removed, b.Noted would come
    // first in the list checked below.
    EXPECT_TRUE(e.RemoveListener(a, &Receiver::NotedInt));  // the later one
    // b is a listener, but with Noted, so this pair matches nothing and the call reports false.
    EXPECT_FALSE(e.RemoveListener(b, &Receiver::NotedInt));
    EXPECT_TRUE(e.RemoveListener(h));
    // A handle that has already been used to remove its listener finds nothing and gives false.
    EXPECT_FALSE(e.RemoveListener(h));
    e.Invoke(3);
    EXPECT_THAT(Calls(), ::testing::ElementsAre("a.Ping", "a.NotedInt(3)", "b.Noted"));

    Calls().clear();
    e.RemoveAllListeners();
    e.Invoke(4);
    EXPECT_THAT(Calls(), ::testing::ElementsAre("a.Ping"));  // wired ones stay
    EXPECT_EQ(e.CodeListenerCount(), 0);
}

TEST_F(EventTest, ListenersOfDestroyedObjectsAreSkipped) {
    Receiver* a = MakeReceiver("a");
    Receiver* b = MakeReceiver("b");
    Event<> e;
    ASSERT_TRUE(e.AddWiredListener(a, "Ping"));
    ASSERT_TRUE(e.AddWiredListener(b, "Ping"));
    e.AddListener(a, &Receiver::Noted);
    // Destroying the entity takes its Receiver along. Both of a's listeners, the wired one and the
    // method pointer, stay in the event but are passed over by Invoke.
    DestroyImmediate(&a->GetEntity());
    e.Invoke();
    EXPECT_THAT(Calls(), ::testing::ElementsAre("b.Ping"));
}

// A component that listens to another object's event with a lambda capturing `this`
// (the case that read freed memory under the address sanitizer before owners existed).
class Scorer : public Component {
  public:
    int hits = 0;
    void Listen(Event<int>& e) {
        // The owner given as first argument is what lets the event notice that the component is
        // gone. Without it the lambda would be called with a dangling this.
        e.AddListener(this, [this](int n) { hits += n; });
    }
};
CK_REGISTER_TYPE(Scorer, "Tests.Events.Scorer") {
    type.Base<Component>();
}

TEST_F(EventTest, AnOwnedLambdaIsSkippedOnceItsOwnerIsGone) {
    Receiver* source = MakeReceiver("source");
    auto* kept = Make("kept")->AddComponent<Scorer>();
    auto* gone = Make("gone")->AddComponent<Scorer>();
    kept->Listen(source->onValue);
    gone->Listen(source->onValue);
    source->onValue.Invoke(2);
    EXPECT_EQ(kept->hits, 2);
    // From here on gone points to freed memory and must not be read, so the test checks kept,
    // whose hits go from 2 to 2 + 3 = 5.
    DestroyImmediate(gone);  // the component alone: its memory is freed now
    source->onValue.Invoke(3);
    EXPECT_EQ(kept->hits, 5);
    // Skipped listeners still count until removed: only their calls stop.
    EXPECT_EQ(source->onValue.CodeListenerCount(), 2);
}

TEST_F(EventTest, AConnectionRemovesItsListenerWhenItGoes) {
    Event<int> e;
    int total = 0;
    {
        // The Connection removes its listener when it is destroyed. Invoke(1) and Invoke(2) inside
        // the block make the total 3, and Invoke(4) after it adds nothing.
        Connection c = e.Connect([&](int n) { total += n; });
        EXPECT_TRUE(c.Connected());
        e.Invoke(1);
        Connection moved = std::move(c);  // the listener follows the handle
        EXPECT_FALSE(c.Connected());
        e.Invoke(2);
    }
    e.Invoke(4);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(e.CodeListenerCount(), 0);

    // This listener would set the total to -1, so the 3 checked at the end shows that it did not
    // run after Disconnect.
    Connection early = e.Connect([&](int) { total = -1; });
    EXPECT_TRUE(early.Disconnect());
    EXPECT_FALSE(early.Disconnect());
    e.Invoke(8);
    EXPECT_EQ(total, 3);
}

TEST_F(EventTest, AConnectionOutlivingItsEventDoesNothing) {
    // Declared outside the block so that it outlives both event objects inside it.
    Connection c;
    {
        auto e = std::make_unique<Event<>>();
        c = e->Connect([] { Calls().push_back("never"); });
        // The listeners now belong to moved, and e holds just the emptied event. Resetting e
        // therefore leaves the connection in place; it ends when moved is destroyed at the closing
        // brace.
        Event<> moved = std::move(*e);  // connections follow the listeners, not the object
        EXPECT_TRUE(c.Connected());
        e.reset();
        EXPECT_TRUE(c.Connected());
    }
    EXPECT_FALSE(c.Connected());
    EXPECT_FALSE(c.Disconnect());
}

TEST_F(EventTest, DisconnectingDuringAnInvokeTakesEffectNextInvoke) {
    Event<> e;
    Connection second;
    e.AddListener([&] {
        Calls().push_back("first");
        // Runs again in the second invoke, when the listener is already gone; disconnecting twice
        // is harmless and returns false.
        second.Disconnect();
    });
    second = e.Connect([] { Calls().push_back("second"); });
    e.Invoke();
    e.Invoke();
    // The first invoke gives first and second, because the disconnect comes too late for it; the
    // second invoke gives first alone.
    EXPECT_THAT(Calls(), ::testing::ElementsAre("first", "second", "first"));
}

TEST_F(EventTest, AnExceptionStopsTheChainAndPropagates) {
    Receiver* r = MakeReceiver("r");
    Event<> e;
    ASSERT_TRUE(e.AddWiredListener(r, "Ping"));
    ASSERT_TRUE(e.AddWiredListener(r, "Throw"));
    e.AddListener([] { Calls().push_back("after"); });
    // The exception leaves Invoke at the second wired listener, so the code listener behind it is
    // not reached.
    EXPECT_THROW(e.Invoke(), InvalidOperationError);
    EXPECT_THAT(Calls(), ::testing::ElementsAre("r.Ping"));
    // The event is not left half-invoked: changes apply at once again.
    e.RemoveAllWiredListeners();
    // Calls() is not cleared in between, so the r.Ping checked below is still the one from the
    // first invoke; this invoke adds only "after".
    e.Invoke();
    EXPECT_THAT(Calls(), ::testing::ElementsAre("r.Ping", "after"));
}

TEST_F(EventTest, AnEventDestroyedByItsOwnListenerFinishesSafely) {
    Receiver* owner = MakeReceiver("owner");
    Receiver* other = MakeReceiver("other");
    ASSERT_TRUE(owner->onPing.AddWiredListener(other, "Ping"));
    // The event is a member of the Receiver on this entity, so it is destroyed in the middle of
    // its own Invoke. The walk over the listeners must not depend on the event's memory from then
    // on, and "later" must still be reached.
    owner->onPing.AddListener([owner] { DestroyImmediate(&owner->GetEntity()); });
    owner->onPing.AddListener([] { Calls().push_back("later"); });
    // After this line owner is a dangling pointer; the check uses the recorded calls alone.
    owner->onPing.Invoke();
    EXPECT_THAT(Calls(), ::testing::ElementsAre("other.Ping", "later"));
}

TEST_F(EventTest, CopiesAndClonesTakeWiredListenersOnly) {
    Entity* root = Make("root");
    auto* source = root->AddComponent<Receiver>();
    source->label = "source";
    // A child of root, so Instantiate copies it together with source; outside is on an entity that
    // is not cloned.
    Entity* child = Make("child", &root->GetTransform());
    auto* inside = child->AddComponent<Receiver>();
    inside->label = "inside";
    Receiver* outside = MakeReceiver("outside");
    ASSERT_TRUE(source->onPing.AddWiredListener(inside, "Ping"));
    ASSERT_TRUE(source->onPing.AddWiredListener(outside, "Ping"));
    source->onPing.AddListener([] { Calls().push_back("code"); });

    Event<> copy = source->onPing;
    EXPECT_EQ(copy.WiredListenerCount(), 2);
    EXPECT_EQ(copy.CodeListenerCount(), 0);

    Entity* clone = Instantiate(*root);
    auto* cloneSource = clone->GetComponent<Receiver>();
    auto* cloneInside = clone->GetTransform().GetChild(0)->GetEntity().GetComponent<Receiver>();
    // Gives the copy its own label, so its call cannot be mistaken for one on the original inside.
    cloneInside->label = "cloneInside";
    // Stops the test here if the count is wrong, since the next lines index both entries.
    ASSERT_EQ(cloneSource->onPing.WiredListenerCount(), 2);
    // A target within the cloned tree is replaced by its counterpart in the clone, while one
    // outside the tree stays the same object.
    EXPECT_EQ(cloneSource->onPing.WiredListeners()[0].target, cloneInside);
    EXPECT_EQ(cloneSource->onPing.WiredListeners()[1].target, outside);
    cloneSource->onPing.Invoke();
    EXPECT_THAT(Calls(), ::testing::ElementsAre("cloneInside.Ping", "outside.Ping"));
}

TEST_F(EventTest, ReadsAndWritesWiredListenersAsAFieldValue) {
    Receiver* source = MakeReceiver("source");
    Receiver* target = MakeReceiver("target");
    const TypeInfo* type = TypeRegistry::Instance().Find<Receiver>();
    const FieldInfo* field = type->FindField("onValue");
    ASSERT_NE(field, nullptr);
    // The field's type is IntEvent, a class derived from Event<int>, and it is still recognised as
    // an event field. It counts as holding references because its listeners point at objects.
    EXPECT_EQ(field->kind, FieldKind::Event);
    EXPECT_TRUE(field->holdsRefs);

    TableContext read;
    // "t" is the component and "e" its entity, so the listeners below can name their target either
    // way.
    read.objects = {{"t", target}, {"e", &target->GetEntity()}};
    const Json listeners = Json::parse(R"({"type": "Tests.Events.IntEvent", "listeners": [
        {"target": {"id": "t"}, "operation": "TakeInt", "argument": "event"},
        {"target": {"id": "e"}, "operation": "TakeString", "constant": "x"},
        {"target": {"id": "t"}, "operation": "Ping"}]})");
    ASSERT_TRUE(ReadEventField(source->onValue, listeners, read))
        << ::testing::PrintToString(read.Errors());
    source->onValue.Invoke(5);
    EXPECT_THAT(Calls(),
                ::testing::ElementsAre("target.TakeInt(5)", "target.TakeString(x)", "target.Ping"));

    TableWriter write;
    write.names = {{target, "t"}};
    // The wrapper with "type" is accepted on reading but not written: the result is the bare list.
    // The second target went in as the entity "e" and comes out as "t", because the listener holds
    // the component that has the operation.
    EXPECT_EQ(WriteEventField(source->onValue, write), Json::parse(R"([
        {"target": {"id": "t"}, "operation": "TakeInt", "argument": "event"},
        {"target": {"id": "t"}, "operation": "TakeString", "constant": "x"},
        {"target": {"id": "t"}, "operation": "Ping"}])"));
}

TEST_F(EventTest, ReadingReportsEveryBadListenerAndKeepsTheOldOnes) {
    Receiver* source = MakeReceiver("source");
    Receiver* target = MakeReceiver("target");
    ASSERT_TRUE(source->onValue.AddWiredListener(target, "Ping"));
    TableContext read;
    read.objects = {{"t", target}};
    const Json bad = Json::parse(R"([
        {"target": {"id": "t"}, "operation": "TakeFloat", "argument": "event"},
        {"target": {"id": "t"}, "operation": "TakeInt", "constant": "seven"},
        {"target": {"id": "missing"}, "operation": "Ping"},
        {"target": {"id": "t"}, "operation": "Ping", "extra": 1},
        {"operation": "Ping"}])");
    // Reading goes on after a bad entry, so all five are reported, each with the path of its index
    // and, where one key is to blame, that key. The text at /2/target is the one
    // TableContext::ResolveRef reports.
    EXPECT_FALSE(ReadEventField(source->onValue, bad, read));
    EXPECT_THAT(read.Errors(),
                ::testing::ElementsAre(
                    "/0/argument: Tests.Events.Receiver.TakeFloat(float) does not take the "
                    "event's argument (int)",
                    "/1/constant: expected an integer", "/2/target: no such object",
                    "/3/extra: unknown listener key \"extra\" (expected target, operation, "
                    "argument, constant)",
                    "/4: a listener needs a \"target\""));
    // One bad entry is enough to refuse the list as a whole; the listener wired before the read is
    // still the only one.
    ASSERT_EQ(source->onValue.WiredListenerCount(), 1);

    TableContext wrongType;  // a bad wrapper, and its listeners are checked as well
    EXPECT_FALSE(ReadEventField(
        source->onPing,
        Json::parse(R"({"type": "Tests.Events.IntEvent", "listeners": [{"operation": "Ping"}]})"),
        wrongType));
    // onPing is a plain Event<>, so the wrapper's IntEvent does not fit. Inside a wrapper the path
    // of a listener starts with /listeners, where a bare list starts with the index.
    EXPECT_THAT(wrongType.Errors(),
                ::testing::ElementsAre(::testing::HasSubstr("does not match the field's type"),
                                       "/listeners/0: a listener needs a \"target\""));
}

}  // namespace
}  // namespace ck::test
