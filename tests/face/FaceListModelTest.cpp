/*
 * Checks the generic list model that exposes named roles to QML, and the font scaling applied to
 * right-to-left text. QAbstractItemModelTester watches the model throughout, while signal spies
 * count resets, in-place row changes and count changes across successive setRows calls.
 */
#include "face/FaceListModel.h"
#include "ui/FaceLook.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FaceListModel, ChangesRowsInPlaceAndStartsOverOnANewLength)
{
    // Roles are numbered from Qt::UserRole + 1 in the order given.
    FaceListModel list({"name", "count"});
    QAbstractItemModelTester tester(&list);
    EXPECT_EQ(list.roleNames().value(Qt::UserRole + 1), "name");
    EXPECT_EQ(list.roleNames().value(Qt::UserRole + 2), "count");

    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy count(&list, &FaceListModel::countChanged);
    // A first set of rows is a new length, so the model resets once and announces its count once.
    list.setRows({{u"a"_s, 1}, {u"b"_s, 2}, {u"c"_s, 3}});
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(count.count(), 1);

    // The same length: only the row that differs changes, in place.
    list.setRows({{u"a"_s, 1}, {u"b"_s, 20}, {u"c"_s, 3}});
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(list.value(1, "count"), 20);
    EXPECT_EQ(list.data(list.index(1), Qt::UserRole + 2), 20);
    // Setting identical rows again emits no dataChanged.
    list.setRows({{u"a"_s, 1}, {u"b"_s, 20}, {u"c"_s, 3}});
    EXPECT_EQ(changed.count(), 1) << "nothing new, nothing said";

    // A row of the wrong shape is left out.
    list.setRows({{u"a"_s, 1}, {u"lonely"_s}});
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(reset.count(), 2);
    EXPECT_FALSE(list.value(0, "missing").isValid());
    EXPECT_FALSE(list.value(5, "name").isValid());
    // Only the user roles are served; DisplayRole returns an invalid value.
    EXPECT_FALSE(list.data(list.index(0), Qt::DisplayRole).isValid());

    list.setRows({});
    EXPECT_EQ(list.count(), 0);
}

TEST(FaceLook, RightToLeftTextIsSetLarger)
{
    QFont ten;
    ten.setPixelSize(10);
    const QVariantMap sized{{u"font"_s, ten}, {u"textMinimumPixelSize"_s, 8}, {u"spacing"_s, 10.0}};
    // For right-to-left, the font pixel size goes from 10 to 12 and the minimum pixel size from 8
    // to 10, while spacing is left alone; left-to-right returns the map unchanged.
    const QVariantMap rtl = FaceLook::forScript(sized, true);
    EXPECT_EQ(rtl[u"font"_s].value<QFont>().pixelSize(), 12);
    EXPECT_EQ(rtl[u"textMinimumPixelSize"_s].toInt(), 10);
    EXPECT_EQ(rtl[u"spacing"_s].toReal(), 10) << "measures stay";
    EXPECT_EQ(FaceLook::forScript(sized, false), sized);
    // 12 × 0.7 = 8.4 gives 8, and 1 × 0.42 is held at 1.
    EXPECT_EQ(FaceLook::minimumPixelSize(12, 0.7), 8);
    EXPECT_EQ(FaceLook::minimumPixelSize(1, 0.42), 1);
}
