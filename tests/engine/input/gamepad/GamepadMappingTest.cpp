/*
 * Checks the gamepad mappings against text tables that pair inputs with raw control ids and
 * labels. parseTable turns a table into rows of cells keyed by input id. checkColumn builds one
 * mapping and walks the whole range of input ids, comparing raw ids, the way back from raw id to
 * input, and labels; ids without a row are checked as carrying nothing. A Column's position in its
 * test's array picks the table column, so both orders must agree. Two further tests cover sticks,
 * flags, attachments and the names of input ids.
 */
#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadInputID.h"
#include "engine/input/mappings/LogitechMapping.h"
#include "engine/input/mappings/MFiMapping.h"
#include "engine/input/mappings/MayflashWiiRemoteMapping.h"
#include "engine/input/mappings/OUYAMapping.h"
#include "engine/input/mappings/PS4Mapping.h"
#include "engine/input/mappings/PSVitaMapping.h"
#include "engine/input/mappings/SwitchJoyconLeftMapping.h"
#include "engine/input/mappings/SwitchJoyconRightMapping.h"
#include "engine/input/mappings/SwitchProMapping.h"
#include "engine/input/mappings/VzGamepadMapping.h"
#include "engine/input/mappings/WiiRemoteMapping.h"
#include "engine/input/mappings/XInputMapping.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vudizi::input::mappings {
namespace {

using ID = VzGamepadInputID;

// The mapping tables as a reader checks them: per input, the raw id ("-" not carried, "*" carried
// one way only) and the label in quotes. One column per model or attachment.
struct Column {
    std::string name;
    std::function<Ref<VzGamepadMapping>()> make;
    // Raw ids of the digital directions of the model table's sticks: up, right, down, left.
    std::vector<int32_t> leftDirections, rightDirections;
    // Whether getID answers the sticks' directions.
    bool leftBack, rightBack;
};

// Columns, left to right: PS4, PSVita, XInput, MFi, Logitech, OUYA, SwitchPro, JoyconLeft,
// JoyconRight. A cell may hold a label without a raw id: PSVita's LEFT_TRIGGER is a dash with
// "l2", so getRawID answers NONE while getInputLabel still answers l2.
const char* const kSingle = R"(
A                 | 6 "x"          | 6 "x"        | 6 "a"        | 6 "a"        | 1 "2"         | 6 "o"           | 6 "b"        | 6 "down"     | 6 "a"
B                 | 7 "circle"     | 7 "circle"   | 7 "b"        | 7 "b"        | 2 "3"         | 7 "a"           | 7 "a"        | 7 "right"    | 7 "x"
X                 | 8 "square"     | 8 "square"   | 8 "x"        | 8 "x"        | 0 "1"         | 8 "u"           | 8 "y"        | 8 "left"     | 8 "b"
Y                 | 9 "triangle"   | 9 "triangle" | 9 "y"        | 9 "y"        | 3 "4"         | 9 "y"           | 9 "x"        | 9 "up"       | 9 "y"
LEFT_SHOULDER     | 15 "l1"        | 15 "l1"      | 15 "lb"      | 15 "lb"      | 4 "5"         | 15 "lb"         | 15 "l"       | 15 "sl"      | 15 "sl"
RIGHT_SHOULDER    | 16 "r1"        | 16 "r1"      | 16 "rb"      | 16 "rb"      | 5 "6"         | 16 "rb"         | 16 "r"       | 16 "sr"      | 16 "sr"
BACK              | 10 "share"     | 10 "select"  | 10 "back"    | 10 "back"    | 8 "9"         | -               | 10 "minus"   | -            | -
START             | 12 "options"   | 12 "start"   | 12 "start"   | 12 "start"   | 9 "10"        | -               | 12 "plus"    | 12 "minus"   | 12 "plus"
LEFT_STICK_CLICK  | 13 "ls-click"  | -            | 13 "ls-click"| 13 "ls-click"| 10 "ls-click" | 13 "ls-click"   | 13 "ls-click"| 13 "ls-click"| 13 "ls-click"
RIGHT_STICK_CLICK | 14 "rs-click"  | -            | 14 "rs-click"| 14 "rs-click"| 11 "rs-click" | 14 "rs-click"   | 14 "rs-click"| -            | -
GUIDE             | 11 "ps"        | -            | -            | 11 "guide"   | -5 "logitech" | 16777234 "home" | 11 "home"    | -            | 11 "home"
DPAD_UP           | 17 "up"        | 17 "up"      | 17 "up"      | 17 "up"      | 16 "up"       | 17 "up"         | 17 "up"      | -            | -
DPAD_DOWN         | 18 "down"      | 18 "down"    | 18 "down"    | 18 "down"    | 17 "down"     | 18 "down"       | 18 "down"    | -            | -
DPAD_LEFT         | 19 "left"      | 19 "left"    | 19 "left"    | 19 "left"    | 18 "left"     | 19 "left"       | 19 "left"    | -            | -
DPAD_RIGHT        | 20 "right"     | 20 "right"   | 20 "right"   | 20 "right"   | 19 "right"    | 20 "right"      | 20 "right"   | -            | -
LEFT_TRIGGER      | 4* "l2"        | - "l2"       | 4 "lt"       | 4* "lt"      | 6 "7"         | 4 "lt"          | 4 "zl"       | 4 "zl"       | -
RIGHT_TRIGGER     | 5* "r2"        | - "r2"       | 5 "rt"       | 5* "rt"      | 7 "8"         | 5 "rt"          | 5 "zr"       | -            | 5 "zr"
EXTRA_0           | -              | -            | -            | -            | -             | -               | 21 "capture" | 10 "l"       | 10 "r"
)";

// Columns, left to right: the Wii remote alone, with nunchuk and with classic controller, then the
// Mayflash adapter in the same three states. An input moves with the attachment: A is raw 11 on
// the bare remote, 9 with the nunchuk and 10 with the classic controller, where its label becomes
// b.
const char* const kWii = R"(
A              | 11 "a"     | 9 "a"      | 10 "b"     | 10 "a"     | 10 "a"     | 10 "b"
B              | 12 "b"     | 10 "b"     | 9 "a"      | 11 "b"     | 11 "b"     | 11 "a"
X              | 9 "1"      | 13 "1"     | 11 "y"     | 8 "1"      | 8 "1"      | 8 "y"
Y              | 10 "2"     | 14 "2"     | 12 "x"     | 9 "2"      | 9 "2"      | 9 "x"
LEFT_SHOULDER  | -          | 11 "c"     | 15 "zl"    | -          | 15 "c"     | 14 "zl"
RIGHT_SHOULDER | -          | -          | 16 "zr"    | -          | -          | 15 "zr"
BACK           | 14 "minus" | 16 "minus" | 18 "minus" | 12 "minus" | 12 "minus" | 16 "minus"
START          | 13 "plus"  | 15 "plus"  | 17 "plus"  | 13 "plus"  | 13 "plus"  | 17 "plus"
GUIDE          | 15 "home"  | 17 "home"  | 19 "home"  | 19 "home"  | 19 "home"  | 19 "home"
DPAD_UP        | 22 "up"    | 5 "up"     | 5 "up"     | 22 "up"    | 4 "up"     | 4 "up"
DPAD_DOWN      | 23 "down"  | 6 "down"   | 6 "down"   | 23 "down"  | 5 "down"   | 5 "down"
DPAD_LEFT      | 24 "left"  | 7 "left"   | 7 "left"   | 24 "left"  | 6 "left"   | 6 "left"
DPAD_RIGHT     | 25 "right" | 8 "right"  | 8 "right"  | 25 "right" | 7 "right"  | 7 "right"
LEFT_TRIGGER   | -          | 12 "z"     | 13 "l"     | -          | 14 "z"     | 12 "l"
RIGHT_TRIGGER  | -          | -          | 14 "r"     | -          | -          | 13 "r"
TILT_PITCH     | 2*         | 3*         | -          | -          | -          | -
TILT_ROLL      | 3*         | 2*         | -          | -          | -          | -
POINTER_X      | -          | -          | -          | -          | 2*         | -
POINTER_Y      | -          | -          | -          | -          | 3*         | -
EXTRA_0        | -          | -          | 20 "1"     | -          | -          | - "1"
EXTRA_1        | -          | -          | 21 "2"     | -          | -          | - "2"
)";

// The defaults describe an input the model does not carry, which is what checkColumn expects for
// an id without a row.
struct Cell {
    int32_t raw = ID::NONE;
    bool starred = false;
    std::optional<std::string> label;
};

// Splits each line at the bars; the first part names the input and part i becomes cell i - 1 of
// its row. A name that fromString does not know would be filed under -1, and a name listed twice
// would have its later cells appended past the last column.
std::map<int32_t, std::vector<Cell>> parseTable(const char* text) {
    std::map<int32_t, std::vector<Cell>> table;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The raw string begins with a line break, so its first line is empty and would leave no
        // parts[0] to read.
        if (line.find('|') == std::string::npos) continue;
        std::vector<std::string> parts;
        std::istringstream cells(line);
        std::string part;
        while (std::getline(cells, part, '|')) parts.push_back(part);
        std::istringstream nameIn(parts[0]);
        std::string name;
        nameIn >> name;
        auto& row = table[ID::fromString(name)];
        for (std::size_t i = 1; i < parts.size(); ++i) {
            Cell cell;
            std::istringstream in(parts[i]);
            std::string raw;
            in >> raw;
            // The whole token is compared, so -5 is parsed as a number and not taken for a dash.
            // Each cell needs some token, because back() must not be called on an empty string.
            if (raw != "-") {
                cell.starred = raw.back() == '*';
                cell.raw = std::stoi(cell.starred ? raw.substr(0, raw.size() - 1) : raw);
            }
            const auto q = parts[i].find('"');
            // Takes what lies between the first and the last quote. In the cell ' 13 "ls-click"'
            // the quotes sit at 4 and 13, so 13 - 4 - 1 = 8 characters are taken from position 5.
            if (q != std::string::npos) cell.label = parts[i].substr(q + 1, parts[i].rfind('"') - q - 1);
            // Pushed for a dash as well, since the position in the row is the column number.
            row.push_back(cell);
        }
    }
    return table;
}

// The attachment is copied into the returned function, which can therefore run after maker has
// returned. M must be constructible from an attachment even where the caller names none.
template <class M>
std::function<Ref<VzGamepadMapping>()> maker(VzGamepadAttachment a = VzGamepadAttachment::NONE) {
    return [a] { return Ref<VzGamepadMapping>(make<M>(a)); };
}

// The table supplies the expected cell, the column's direction lists then replace its raw id for
// stick directions, and the flags settle what getID must answer. index has to be below the length
// of each row, as it is used unchecked.
void checkColumn(const Column& column, const std::map<int32_t, std::vector<Cell>>& table, std::size_t index) {
    const Ref<VzGamepadMapping> mapping = column.make();
    for (int32_t input = ID::ANY; input <= ID::RIGHT_STICK_DIGITAL_LEFT; ++input) {
        SCOPED_TRACE(column.name + " input " + std::to_string(input));
        Cell expected;
        if (const auto row = table.find(input); row != table.end()) expected = row->second[index];
        // Finds a direction's raw id by its distance from the stick's up id, so the four ids must
        // be consecutive in the order up, right, down, left. With PS4's right list {26, 29, 27,
        // 28}, input 41 is three past up and expects 28. An empty list leaves the cell without a
        // raw id.
        const auto direction = [&](const std::vector<int32_t>& dirs, int32_t first) {
            if (dirs.empty() || input < first || input > first + 3) return false;
            expected.raw = dirs[static_cast<std::size_t>(input - first)];
            return true;
        };
        (void)(direction(column.leftDirections, ID::LEFT_STICK_DIGITAL_UP) ||
               direction(column.rightDirections, ID::RIGHT_STICK_DIGITAL_UP));
        EXPECT_EQ(mapping->getRawID(input), expected.raw);
        const bool stickInput = input >= ID::LEFT_STICK_DIGITAL_UP;
        const bool readsBack = stickInput
                                   ? (input < ID::RIGHT_STICK_DIGITAL_UP ? column.leftBack : column.rightBack)
                                   : !expected.starred;
        // A starred id must lead back to NONE, a normal one to its own input, and a direction
        // whose stick flag is false to something else. Stick directions alone reach that last
        // branch, because an unstarred table input counts as reading back.
        if (expected.raw != ID::NONE) {
            if (expected.starred)
                EXPECT_EQ(mapping->getID(expected.raw), ID::NONE);
            else if (readsBack)
                EXPECT_EQ(mapping->getID(expected.raw), input);
            else
                EXPECT_NE(mapping->getID(expected.raw), input);
        }
        std::optional<std::string> label = expected.label;
        // A label from the table wins. Without one, a carried input falls back to the generic
        // label, as TILT_PITCH does on the bare remote with 2*, and an input that is not carried
        // must have no label.
        if (!label && expected.raw != ID::NONE) label = VzGamepadMapping::genericLabel(input);
        EXPECT_EQ(mapping->getInputLabel(input), label);
    }
    EXPECT_EQ(mapping->getID(ID::NONE), ID::NONE) << column.name << ": -1 is no raw id";
}

TEST(GamepadMappingTest, SingleDeviceModelsFollowTheirTables) {
    const auto table = parseTable(kSingle);
    // The raw ids run up, down, left, right, but the lists follow the input ids: 22, 23, 24, 25 is
    // written {22, 25, 23, 24}.
    const std::vector<int32_t> ps4L{22, 25, 23, 24}, ps4R{26, 29, 27, 28}, xL{21, 24, 22, 23},
        xR{25, 28, 26, 27};
    // Keep this in the column order of kSingle. The Joy-Cons list no right directions, so no raw
    // id is expected there and their false flag has no effect.
    const Column columns[] = {
        {"PS4", maker<PS4Mapping>(), ps4L, ps4R, true, true},
        {"PSVita", maker<PSVitaMapping>(), xL, xR, true, true},
        {"XInput", maker<XInputMapping>(), xL, xR, true, true},
        {"MFi", maker<MFiMapping>(), xL, xR, true, true},
        {"Logitech", maker<LogitechMapping>(), {24, 27, 25, 26}, {28, 31, 29, 30}, true, true},
        {"OUYA", maker<OUYAMapping>(), {23, 26, 24, 25}, {27, 30, 28, 29}, true, true},
        {"SwitchPro", maker<SwitchProMapping>(), ps4L, ps4R, true, true},
        {"JoyconLeft", maker<SwitchJoyconLeftMapping>(), ps4L, {}, true, false},
        {"JoyconRight", maker<SwitchJoyconRightMapping>(), ps4L, {}, true, false},
    };
    for (std::size_t i = 0; i < std::size(columns); ++i) checkColumn(columns[i], table, i);
}

TEST(GamepadMappingTest, WiiRemoteModelsSwitchEveryTranslationOnTheAttachment) {
    const auto table = parseTable(kWii);
    using A = VzGamepadAttachment;
    // Keep this in the column order of kWii. With a nunchuk the stick has direction ids that getID
    // does not lead back to their inputs, hence a filled list beside a false flag.
    const Column columns[] = {
        {"Wii alone", maker<WiiRemoteMapping>(A::NONE), {}, {}, false, false},
        {"Wii nunchuk", maker<WiiRemoteMapping>(A::WII_NUNCHUCK), {28, 31, 29, 30}, {}, false, false},
        {"Wii classic",
         maker<WiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER),
         {28, 31, 29, 30},
         {32, 35, 33, 34},
         true,
         true},
        {"Mayflash alone", maker<MayflashWiiRemoteMapping>(A::NONE), {}, {}, false, false},
        {"Mayflash nunchuk",
         maker<MayflashWiiRemoteMapping>(A::WII_NUNCHUCK),
         {26, 29, 27, 28},
         {},
         false,
         false},
        // The adapter gives the classic controller's right stick the left stick's direction ids,
        // so those read back as left-stick directions.
        {"Mayflash classic",
         maker<MayflashWiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER),
         {26, 29, 27, 28},
         {26, 29, 27, 28},
         true,
         false},
    };
    for (std::size_t i = 0; i < std::size(columns); ++i) checkColumn(columns[i], table, i);
    EXPECT_EQ(make<MayflashWiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER)->getRawID(ID::RIGHT_STICK_DIGITAL_UP),
              26);
}

TEST(GamepadMappingTest, SticksFlagsAndAxesPerModel) {
    using A = VzGamepadAttachment;
    const auto base = make<VzGamepadMapping>();
    EXPECT_EQ(base->getAnalogStick(ID::LEFT_ANALOG_STICK), nullptr);
    EXPECT_EQ(base->getInputLabel(ID::A), std::nullopt);
    const auto ps4 = make<PS4Mapping>();
    EXPECT_TRUE(ps4->supportsMotion && ps4->supportsPointer);
    // Null is the answer for an id that is no stick as well as for a stick the model lacks, so
    // callers must test the pointer in both cases.
    EXPECT_EQ(ps4->getAnalogStick(ID::LEFT_TRIGGER), nullptr);
    EXPECT_EQ(ps4->getAnalogStick(ID::RIGHT_ANALOG_STICK)->x, 2);
    const auto vita = make<PSVitaMapping>();
    EXPECT_TRUE(vita->isAxisFlipped(1) && vita->isAxisFlipped(3));
    EXPECT_FALSE(vita->isAxisFlipped(0));
    EXPECT_EQ(make<SwitchJoyconLeftMapping>()->getAnalogStick(ID::RIGHT_ANALOG_STICK), nullptr);

    const auto wii = make<WiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER);
    EXPECT_FALSE(wii->isAxisForMotion(2));
    EXPECT_TRUE(wii->isAxisFlipped(4));
    // Changing the attachment of an existing mapping chooses its sticks and axis roles anew: axis
    // 2 was no motion axis with the classic controller and is one afterwards, and no right stick
    // remains.
    EXPECT_EQ(wii->set_attachment(A::NONE), A::NONE);
    EXPECT_EQ(wii->getAnalogStick(ID::LEFT_ANALOG_STICK)->mode, VzAnalogToDigitalMode::ONLY_DIGITAL);
    EXPECT_EQ(wii->getAnalogStick(ID::RIGHT_ANALOG_STICK), nullptr);
    EXPECT_TRUE(wii->isAxisForMotion(2) && wii->isAxisForMotion(3));
    // Building without an attachment is not the same as switching back to none: this mapping has
    // no left stick, while the one above has one in ONLY_DIGITAL mode.
    const auto bare = make<WiiRemoteMapping>();
    EXPECT_EQ(bare->leftStick, nullptr) << "without an attachment the remote chooses no stick";
    const auto mayflash = make<MayflashWiiRemoteMapping>(A::NONE);
    EXPECT_TRUE(mayflash->supportsPointer);
    EXPECT_FALSE(mayflash->supportsMotion);
}

// Names are matched without regard to case. Text that is no input name, even a number, gives -1,
// which is also the id of NONE, so the result alone does not tell the two apart.
TEST(GamepadMappingTest, InputIdNames) {
    EXPECT_EQ(ID::fromString("dpad_up"), 11);
    EXPECT_EQ(ID::fromString("a"), 0);
    EXPECT_EQ(ID::fromString("Left_Shoulder"), 4);
    EXPECT_EQ(ID::fromString("NONE"), -1);
    EXPECT_EQ(ID::fromString(""), -1);
    EXPECT_EQ(ID::fromString("22"), -1);
    // The way back is not symmetric: "NONE" reads as -1, yet -1 has no name. 23 lies inside the id
    // range and has none either, so code walking the range must expect gaps.
    EXPECT_EQ(ID::toString(-1), std::nullopt);
    EXPECT_EQ(ID::toString(23), std::nullopt);
    EXPECT_EQ(ID::toString(-2), "ANY");
    EXPECT_EQ(ID::toString(41), "RIGHT_STICK_DIGITAL_LEFT");
}

} // namespace
} // namespace vudizi::input::mappings
