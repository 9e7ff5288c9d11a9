// Numbers and words into labels: the format places as a table, and a counter driving a label
// through a wired listener.
#include <gtest/gtest.h>

#include "engine/core/event.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_format.hpp"

namespace ck::test {
namespace {

// Sets the kind together with the one value field that belongs to it; the other value fields keep
// their defaults. The two helpers below follow the same pattern.
TextArgument Int(int v) {
    TextArgument a;
    a.kind = TextArgument::Kind::Int;
    a.intValue = v;
    return a;
}
TextArgument Float(float v) {
    TextArgument a;
    a.kind = TextArgument::Kind::Float;
    a.floatValue = v;
    return a;
}
TextArgument String(std::string v) {
    TextArgument a;
    a.kind = TextArgument::Kind::String;
    a.stringValue = std::move(v);
    return a;
}

// One row of the table: FormatText must return `expected` exactly, while `error` needs to be only
// a piece of the reported message.
struct FormatCase {
    const char* format;
    TextArguments arguments;
    const char* expected;
    const char* error;  // part of the first problem; nullptr when there is none
};

TEST(TextFormatTest, FillsPlacesAsTheFormatSays) {
    // Zeros before the point set a minimum width, not a limit: with "00", 3 gives "03" and 125
    // stays "125". Floats are rounded to the places shown, so 3.6 under "00" becomes 4 and prints
    // "04", and 12.345 under "0.0" prints "12.3". In the failing rows the bad place stays in the
    // text as written, except that a text argument with a pattern still prints its text.
    const FormatCase cases[] = {
        {"Coins: {0} / 3", {Int(2)}, "Coins: 2 / 3", nullptr},
        {"{0:00}:{1:00}", {Int(3), Int(7)}, "03:07", nullptr},
        {"{0:00}:{1:00}", {Float(3.6f), Int(125)}, "04:125", nullptr},
        {"{0:0.0} m", {Float(12.345f)}, "12.3 m", nullptr},
        {"{0:0.00}", {Int(5)}, "5.00", nullptr},
        {"{0:00}", {Int(-5)}, "-05", nullptr},
        {"{0}", {Float(0.1f)}, "0.1", nullptr},
        {"{0} wins {1}", {String("Red"), Int(3)}, "Red wins 3", nullptr},
        {"{1} before {0}", {Int(1), Int(2)}, "2 before 1", nullptr},
        {"unset {2}", {}, "unset 0", nullptr},
        {"{{0}} is {0}", {Int(4)}, "{0} is 4", nullptr},
        {"{4}", {}, "{4}", "names no argument"},
        {"{x}", {}, "{x}", "names no argument"},
        {"{0:#.#}", {Int(1)}, "{0:#.#}", "the pattern is zeros"},
        {"{0:00}", {String("a")}, "a", "a text argument takes no pattern"},
        {"open {0", {Int(1)}, "open {0", "without its '}'"},
        {"a } b", {}, "a } b", "a lone '}'"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        // Declared inside the loop so that a message from one row cannot satisfy or spoil the
        // check of the next.
        std::string error;
        EXPECT_EQ(FormatText(c.format, c.arguments, &error), c.expected);
        if (c.error)
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
    }
}

TEST(TextFormatTest, AnEventWiredToItRewritesTheLabel) {
    Engine engine;
    Entity* label = engine.ActiveScene().CreateEntity("Label");
    Text* text = label->AddComponent<Text>();
    TextFormat* format = label->AddComponent<TextFormat>();
    format->format = "Coins: {0} / {1}";
    Event<int> coinsChanged;  // what a counter raises
    // The operation is looked up by its name, hence the assert; ListenerArgument::Event hands
    // SetInt the value the event was raised with.
    ASSERT_TRUE(coinsChanged.AddWiredListener(format, "SetInt", ListenerArgument::Event));
    // Fills place {1} only. Place {0} is still unset at the first check and prints as 0.
    format->SetInt1(5);
    engine.RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(text->GetText(), "Coins: 0 / 5");
    coinsChanged.Invoke(1);
    // No frame runs between these calls and the checks, so the label must be rewritten during
    // Invoke itself, and the later value replaces the earlier one.
    coinsChanged.Invoke(2);
    EXPECT_EQ(text->GetText(), "Coins: 2 / 5");
    EXPECT_EQ(format->Formatted(), "Coins: 2 / 5");
}

}  // namespace
}  // namespace ck::test
