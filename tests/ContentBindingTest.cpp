// A binding or reference that does not resolve is an error when the file loads, and the message
// names the file, the element path and the name.
#include "support/CaseName.h"
#include "support/Harness.h"
#include "support/Probe.h"
#include "support/TempDir.h"

#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

// One broken screen and what the load error has to say about it. The rows of kBadCases are copied
// into the test parameters, so a case holds plain values and needs nothing set up beforehand.
struct BadCase {
    // Serves twice: CaseName turns it into the test's name, and it opens each failure message.
    const char* label;
    // A std::string rather than a literal pointer because the deeply nested case builds its text
    // at start-up and the case has to own it.
    std::string screen;               // the JSON of content/scenes/Bad.json
    // Each entry is looked for as a plain, case-sensitive substring, in no particular order. Only
    // the pointers are stored, so use string literals. A short entry such as "Canvas" is also
    // satisfied by any longer path that contains it, so give the full path where the exact element
    // matters.
    std::vector<const char*> mentions; // what the message must name
};

// Keep each screen down to a single fault: with two, the load may stop at the other one. That is
// why the cases about an argument, a target or a role put a Probe on the root, which gives their
// handler something to resolve to. Faults in the JSON text itself are reported by line
// ("scenes/Bad.json:3"), the others by element or field. The numbers are chosen to overflow:
// 4294967298 is 2^32 + 2 and would wrap to a plausible 2 in an int32, 1e300 fits a double but not
// a float, and -161e390 does not even fit a double.
const BadCase kBadCases[] = {
    {"unknown handler",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Probe"}],"children":[
            {"name":"Go","components":[{"type":"Button","onClick":[{"handler":"Clik","arg":1}]}]}]}]})",
        {"scenes/Bad.json", "Canvas/Go", "Clik"}},
    {"handler on a named component that lacks it",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Probe"}],"children":[
            {"name":"Go","components":[{"type":"Button","onClick":[{"handler":"Probe.Nope"}]}]}]}]})",
        {"scenes/Bad.json", "Canvas/Go", "Nope"}},
    {"missing argument",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Probe"}],"children":[
            {"name":"Go","components":[{"type":"Button","onClick":[{"handler":"Click"}]}]}]}]})",
        {"scenes/Bad.json", "Canvas/Go", "Click", "arg"}},
    {"target that does not exist",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Probe"}],"children":[
            {"name":"Go","components":[{"type":"Button","onClick":[{"handler":"StartWait","target":"Canvas/Nowhere"}]}]}]}]})",
        {"scenes/Bad.json", "Canvas/Go", "Canvas/Nowhere"}},
    {"target that is null",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Probe"}],"children":[
            {"name":"Go","components":[{"type":"Button","onClick":[{"handler":"StartWait","target":null}]}]}]}]})",
        {"scenes/Bad.json", "Canvas/Go", "StartWait", "on the target"}},
    {"reference field to a missing element",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Probe","label":"Canvas/Missing"}]}]})",
        {"scenes/Bad.json", "Canvas", "Probe.label", "Canvas/Missing"}},
    {"reference field to an element without the component",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Probe","label":"Canvas/Bare"}],"children":[{"name":"Bare"}]}]})",
        {"scenes/Bad.json", "Probe.label", "Canvas/Bare"}},
    {"unknown component type",
        R"({"roots":[{"name":"Canvas","children":[{"name":"X","components":[{"type":"NoSuchThing"}]}]}]})",
        {"scenes/Bad.json", "Canvas/X", "NoSuchThing"}},
    {"unknown field",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Text","txt":"a"}]}]})",
        {"scenes/Bad.json", "Canvas", "txt"}},
    {"bad alignment value",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Text","align":"middle"}]}]})",
        {"scenes/Bad.json", "Canvas", "Text.align"}},
    {"element without a name",
        R"({"roots":[{"name":"Canvas","children":[{"pos":[0,0]}]}]})",
        {"scenes/Bad.json", "Canvas", "name"}},
    // Every element can be named by a path, so a name that a path cannot hold is refused.
    {"a name with a slash", R"({"roots":[{"name":"Canvas","children":[{"name":"a/b"}]}]})", {"scenes/Bad.json", "Canvas", "a/b"}},
    {"a name that reads as an index", R"({"roots":[{"name":"Canvas","children":[{"name":"Row[1]"}]}]})",
        {"scenes/Bad.json", "Canvas", "Row[1]"}},
    {"a name that reads as here", R"({"roots":[{"name":"."}]})", {"scenes/Bad.json", "top", "\".\""}},
    {"an empty name", R"({"roots":[{"name":"Canvas","children":[{"name":""}]}]})", {"scenes/Bad.json", "Canvas", "path"}},
    {"malformed JSON names the line",
        "{\"roots\": [\n  {\"name\": \"Canvas\",\n   \"children\": [ }\n]}",
        {"scenes/Bad.json:3"}},
    // Numbers and nesting the game cannot hold are errors, not values that wrap or a stack that overflows.
    {"a button argument beyond int32",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Probe"}],"children":[
            {"name":"Go","components":[{"type":"Button","onClick":[{"handler":"Click","arg":4294967298}]}]}]}]})",
        {"scenes/Bad.json", "Canvas/Go", "Click", "out of range", "4294967298"}},
    {"a field beyond a float",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Image","radius":1e300}]}]})",
        {"scenes/Bad.json", "Canvas", "Image.radius", "out of range"}},
    {"a position beyond a float",
        R"({"roots":[{"name":"Canvas","pos":[1e300, 0]}]})",
        {"scenes/Bad.json", "Canvas: pos", "out of range"}},
    {"elements nested ten thousand deep",
        [] {
            // The line breaks are part of the case: with one element per line, the line in the
            // message tells at which depth the reader stopped.
            std::string deep = "{\"roots\":[\n";
            for (int i = 0; i < 10000; ++i)
                deep += "{\"name\":\"a\",\"children\":[\n";
            // The brackets are left unclosed. The depth limit has to stop the reader on the way
            // down; reading on to the end would give a syntax error at a far later line instead.
            return deep;
        }(),
        {"scenes/Bad.json:129", "nested deeper than 256 levels"}},
    // A key presses the one button of its role in the dialog in front: a dialog (what one veil
    // covers) may give a role to one button only.
    {"two cancel buttons under one veil",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Probe"}],"children":[
            {"name":"Veil","size":[1080,1920],"components":[{"type":"Image","color":"#00000080"}],"children":[
                {"name":"A","components":[{"type":"Button","role":"cancel","onClick":[{"handler":"StartWait"}]}]},
                {"name":"Card","children":[
                    {"name":"B","components":[{"type":"Button","role":"cancel","onClick":[{"handler":"StartWait"}]}]}]}]}]}]})",
        {"scenes/Bad.json", "Canvas/Veil/Card/B", "Button.role", "'Canvas/Veil/A' is already the cancel button of the dialog 'Canvas/Veil'"}},
    {"a role that is no role",
        R"({"roots":[{"name":"Canvas","components":[{"type":"Probe"}],"children":[
            {"name":"Go","components":[{"type":"Button","role":"close","onClick":[{"handler":"StartWait"}]}]}]}]})",
        {"scenes/Bad.json", "Canvas/Go", "Button.role", "\"close\""}},
    // A stack lays out its own dialog: it names a card, and nothing outside its element.
    {"a stack without a card",
        R"({"roots":[{"name":"Canvas","children":[{"name":"Outside"},
            {"name":"Dialog","size":[1080,1920],"components":[{"type":"Image","color":"#00000080"},
                {"type":"Stack","rows":["Canvas/Dialog/Card"]}],"children":[{"name":"Card"}]}]}]})",
        {"scenes/Bad.json", "Canvas/Dialog", "Stack.card", "needs a card"}},
    {"a stack whose card lies outside it",
        R"({"roots":[{"name":"Canvas","children":[{"name":"Outside"},
            {"name":"Dialog","size":[1080,1920],"components":[{"type":"Image","color":"#00000080"},
                {"type":"Stack","card":"Canvas/Outside"}],"children":[{"name":"Card"}]}]}]})",
        {"scenes/Bad.json", "Canvas/Dialog", "Stack.card", "'Canvas/Outside'"}},
    {"a stack row outside it",
        R"({"roots":[{"name":"Canvas","children":[{"name":"Outside"},
            {"name":"Dialog","size":[1080,1920],"components":[{"type":"Image","color":"#00000080"},
                {"type":"Stack","card":"Canvas/Dialog/Card","rows":["Canvas/Dialog/Card",["Canvas/Outside"]]}],"children":[{"name":"Card"}]}]}]})",
        {"scenes/Bad.json", "Canvas/Dialog", "Stack.rows", "'Canvas/Outside'"}},
    {"a stack pinning what lies outside it",
        R"({"roots":[{"name":"Canvas","children":[{"name":"Outside"},
            {"name":"Dialog","size":[1080,1920],"components":[{"type":"Image","color":"#00000080"},
                {"type":"Stack","card":"Canvas/Dialog/Card","pinned":["Canvas/Outside"]}],"children":[{"name":"Card"}]}]}]})",
        {"scenes/Bad.json", "Canvas/Dialog", "Stack.pinned", "'Canvas/Outside'"}},
    {"a stack row that names nothing",
        R"({"roots":[{"name":"Canvas","children":[{"name":"Outside"},
            {"name":"Dialog","size":[1080,1920],"components":[{"type":"Image","color":"#00000080"},
                {"type":"Stack","card":"Canvas/Dialog/Card","rows":["Canvas/Dialog/Nothing"]}],"children":[{"name":"Card"}]}]}]})",
        {"scenes/Bad.json", "Canvas/Dialog", "Stack.rows", "Canvas/Dialog/Nothing"}},
    {"stack rows that are no list",
        R"({"roots":[{"name":"Canvas","children":[{"name":"Outside"},
            {"name":"Dialog","size":[1080,1920],"components":[{"type":"Image","color":"#00000080"},
                {"type":"Stack","card":"Canvas/Dialog/Card","rows":"Canvas/Dialog/Card"}],"children":[{"name":"Card"}]}]}]})",
        {"scenes/Bad.json", "Canvas/Dialog", "Stack.rows", "list of rows"}},
    {"number beyond a double names the line",
        "{\"roots\": [\n  {\"name\": \"Canvas\",\n   \"pos\": [0, -161e390]}\n]}",
        {"scenes/Bad.json:3", "-161e390"}},
};

// Holds no state: the test body makes its own Harness and content folder, so no case starts from
// what an earlier one loaded.
class BadContent : public ::testing::TestWithParam<BadCase> {};

} // namespace

// Writes the case's JSON as the only screen of a temporary content folder and starts it. The error
// has to come out of StartScreen itself: no frame is run and no button pressed, so a fault noticed
// only on a click would fail the test.
TEST_P(BadContent, FailsAtLoadNamingFileElementAndName)
{
    const BadCase& c = GetParam();
    Harness h;
    TempDir dir("velto-content");
    // The stream below creates a file but not its folder, so scenes has to exist first.
    std::filesystem::create_directories(dir / "scenes");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // StartScreen reads the file.
    std::ofstream(dir / "scenes" / "Bad.json") << c.screen;
    // Comes after the Harness is built and before the load, so that "Bad" is looked up in the
    // temporary folder.
    Content::SetDir(dir.Path());
    try {
        h.runtime->StartScreen("Bad");
        // Reached only when nothing was thrown. FAIL records the failure and returns from the
        // test; an exception of another type passes the handler below and fails the test as well.
        FAIL() << c.label << ": loaded without an error";
    } catch (const ContentError& e) {
        std::string message = e.what();
        // EXPECT rather than ASSERT, so one run reports every name the message lacks.
        for (const char* m : c.mentions)
            EXPECT_NE(message.find(m), std::string::npos) << c.label << ": '" << message << "' does not name " << m;
    }
}

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores,
// while the labels are free text. Two labels must therefore still differ after CaseName has
// converted them.
INSTANTIATE_TEST_SUITE_P(Content, BadContent, ::testing::ValuesIn(kBadCases),
    [](const ::testing::TestParamInfo<BadCase>& p) { return CaseName(p.param.label); });

// A failed StartScreen must leave the running screen as it was, so the new one has to be found
// before the old one is given up. The failure used here is a screen name with no file behind it.
TEST(Content, ABadScreenLeavesTheCurrentOneStanding)
{
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    EXPECT_THROW(h.runtime->StartScreen("NoSuchScreen"), ContentError);
    EXPECT_EQ(h.scene().ScreenName(), "Lifecycle");
    // The name alone could survive while the tree was cleared, so an element of the old screen is
    // looked up too.
    EXPECT_NE(h.scene().FindPath("Canvas/Label"), nullptr);
}

// Refusal takes two forms: templates and screens throw, while sprites and sounds return an empty
// path, the same answer a caller gets for a picture that does not exist.
TEST(Content, ResourceNamesStayInsideTheContentFolder)
{
    Harness h;
    EXPECT_THROW(Content::TemplateFile("../../etc/passwd"), ContentError);
    // A single step up from scenes would still be within the content folder, yet it is refused
    // too.
    EXPECT_THROW(Content::ScreenFile("../Lifecycle"), ContentError);
    // An absolute name needs no ".." to get out: joining it to a folder with std::filesystem's /
    // operator drops the folder and leaves "/etc/passwd".
    EXPECT_TRUE(Content::SpriteFile("/etc/passwd").empty());
    // Starts in a proper folder, but the first ".." cancels "Sounds" and the second leaves the
    // content folder, so checking only how a name begins would let it through.
    EXPECT_TRUE(Content::SoundFile("Sounds/../../secret").empty());
    // The counterpart to the line above: a SoundFile that returned an empty path for everything
    // would pass that check but not this one. The name is given without an extension.
    EXPECT_FALSE(Content::SoundFile("Sounds/click").empty());
}
