/*
 * Checks that GuardedMenu does an edit by position only where that position exists, ignores any
 * other edit, and reports ignored edits through a MenuEditLog it is given. The ThreeItems fixture
 * builds a log whose callback appends each line to a list, a menu wired to that log, and three
 * actions named 0, 1 and 2 that the fixture owns. Each EditCase applies one edit and states the
 * item texts and the single log line expected afterwards. One log can serve several menus, and the
 * tests show it records only the first bad edit among all of them. Deleting an action elsewhere
 * takes it out of the menu, and the later positions shift down.
 */
#include "platform/GuardedMenu.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A menu of three items, "0", "1" and "2", with its own log.
class ThreeItems
{
public:
    // Relies on declaration order: lines exists before log is built, and log is built before menu,
    // which is handed the log.
    ThreeItems()
        : log([this](const QString &line) { lines.append(line); })
        , menu(log)
    {
        for (int i = 0; i < 3; ++i) {
            // The actions are owned here through unique_ptr, so a test can reset one to delete it
            // while the menu still lists it.
            actions.push_back(std::make_unique<QAction>(QString::number(i)));
            menu.append(actions.back().get());
        }
    }

    // Reads the texts in the menu's current order, so a whole menu can be compared against one
    // list.
    QStringList texts() const
    {
        QStringList result;
        for (QAction *item : menu.items())
            result.append(item->text());
        return result;
    }

    QStringList lines;
    MenuEditLog log;
    GuardedMenu menu;
    // Declared after menu, so the actions are destroyed before the menu.
    std::vector<std::unique_ptr<QAction>> actions;
    // An item that is not in the menu, used by the insert cases; its text is "new", so its
    // position shows in texts().
    QAction extra{QStringLiteral("new")};
};

struct EditCase {
    const char *edit;
    // Does the edit on a fresh fixture; the returned pointer is not checked.
    std::function<QAction *(ThreeItems &)> apply;
    QStringList texts;
    // The one log line expected, or empty when nothing should be logged.
    QString logged;
};

// Lets gtest print a failing case by its edit label.
std::ostream &operator<<(std::ostream &out, const EditCase &c)
{
    return out << c.edit;
}

class GuardedMenuEdits : public ::testing::TestWithParam<EditCase>
{};

// The %1 is filled with the name of the refused operation, as in line.arg("insertItem").
const QString line = QStringLiteral("Sorvane: ignored a bad menu edit (%1)");

} // namespace

TEST_P(GuardedMenuEdits, AnEditByPositionIsDoneOnlyWhereThePositionExists)
{
    ThreeItems m;
    QSignalSpy changes(&m.menu, &GuardedMenu::changed);
    const QAction *result = GetParam().apply(m);
    Q_UNUSED(result)
    EXPECT_EQ(m.texts(), GetParam().texts);
    // An empty expectation means no line at all, not one empty line.
    EXPECT_EQ(m.lines, GetParam().logged.isEmpty() ? QStringList()
                                                   : QStringList{GetParam().logged});
    // Whether changed must fire is worked out from the result: an edit that leaves 0, 1, 2 in
    // place must emit nothing, and any other edit must emit exactly once. For example, remove {2,
    // 0, 2} leaves only 1 and counts one signal.
    EXPECT_EQ(changes.size(), m.texts() == QStringList({"0", "1", "2"}) ? 0 : 1)
        << "a change is told once; no change is not told";
}

// A negative removal position is logged as past end, while an insert position outside the range
// appends. removeIndexes drops out-of-range positions and duplicates, logs only when no position
// is in range, and treats an empty set as a quiet no-op.
INSTANTIATE_TEST_SUITE_P(
    Edits, GuardedMenuEdits,
    ::testing::Values(
        EditCase{"remove 1 of 3", [](ThreeItems &m) { m.menu.removeAt(1); return nullptr; },
                 {"0", "2"}, {}},
        EditCase{"remove 5 of 3",
                 [](ThreeItems &m) { m.menu.removeAt(5); return nullptr; },
                 {"0", "1", "2"}, line.arg("removeItemAtIndex past end")},
        EditCase{"remove 3 of 3",
                 [](ThreeItems &m) { m.menu.removeAt(3); return nullptr; },
                 {"0", "1", "2"}, line.arg("removeItemAtIndex past end")},
        EditCase{"remove -1",
                 [](ThreeItems &m) { m.menu.removeAt(-1); return nullptr; },
                 {"0", "1", "2"}, line.arg("removeItemAtIndex past end")},
        EditCase{"insert at 1",
                 [](ThreeItems &m) { m.menu.insertAt(&m.extra, 1); return nullptr; },
                 {"0", "new", "1", "2"}, {}},
        EditCase{"insert at -1 appends",
                 [](ThreeItems &m) { m.menu.insertAt(&m.extra, -1); return nullptr; },
                 {"0", "1", "2", "new"}, {}},
        EditCase{"insert at 99 appends",
                 [](ThreeItems &m) { m.menu.insertAt(&m.extra, 99); return nullptr; },
                 {"0", "1", "2", "new"}, {}},
        EditCase{"insert an item already there",
                 [](ThreeItems &m) { m.menu.insertAt(m.actions[0].get(), 2); return nullptr; },
                 {"0", "1", "2"}, line.arg("insertItem")},
        EditCase{"insert no item",
                 [](ThreeItems &m) { m.menu.insertAt(nullptr, 0); return nullptr; },
                 {"0", "1", "2"}, line.arg("insertItem")},
        EditCase{"remove {1, 7}",
                 [](ThreeItems &m) { m.menu.removeIndexes({1, 7}); return nullptr; },
                 {"0", "2"}, {}},
        EditCase{"remove {2, 0, 2}",
                 [](ThreeItems &m) { m.menu.removeIndexes({2, 0, 2}); return nullptr; },
                 {"1"}, {}},
        EditCase{"remove {7, 9}",
                 [](ThreeItems &m) { m.menu.removeIndexes({7, 9}); return nullptr; },
                 {"0", "1", "2"}, line.arg("removeItems past end")},
        EditCase{"remove {}",
                 [](ThreeItems &m) { m.menu.removeIndexes({}); return nullptr; },
                 {"0", "1", "2"}, {}}));

// itemAt only reads, so a missing position gives null without counting as a bad edit.
TEST(GuardedMenu, AskingForAPositionPastTheEndGivesNothingAndLogsNothing)
{
    ThreeItems m;
    EXPECT_EQ(m.menu.itemAt(2), m.actions[2].get());
    EXPECT_EQ(m.menu.itemAt(3), nullptr);
    EXPECT_EQ(m.menu.itemAt(-1), nullptr);
    EXPECT_TRUE(m.lines.isEmpty());
}

// Three bad edits on two menus that share one log give a single line, the first one; noted() then
// reports that a bad edit was seen.
TEST(GuardedMenu, OnlyTheFirstBadEditOfAllMenusIsLogged)
{
    ThreeItems m;
    GuardedMenu other(m.log);
    m.menu.removeAt(5);
    other.removeIndexes({7, 9});
    m.menu.insertAt(nullptr, 0);
    EXPECT_EQ(m.lines, QStringList{line.arg("removeItemAtIndex past end")});
    EXPECT_TRUE(m.log.noted());
}

// Resetting action 1 deletes its QAction and the menu drops it. Position 2 is then past the end,
// so removing there is refused and logged.
TEST(GuardedMenu, AnItemDeletedElsewhereLeavesTheMenuAndItsPositions)
{
    ThreeItems m;
    m.actions[1].reset();
    EXPECT_EQ(m.menu.count(), 2);
    EXPECT_EQ(m.texts(), QStringList({"0", "2"}));
    m.menu.removeAt(2);
    EXPECT_EQ(m.menu.count(), 2) << "position 2 is past the end now";
    EXPECT_EQ(m.lines, QStringList{line.arg("removeItemAtIndex past end")});
}
