// The record list as a screen reader and a keyboard user meet it: every row
// in view is a list item named by its record, the selected one says so, and
// with the focus on a list that has nothing selected a frame shows where
// the arrow keys start.
#include "catalogue/TRecordList.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;

namespace {

TRecordMarkup rowMarkup(int aRow, bool)
{
    TRecordMarkup markup;
    markup.Text = QStringLiteral("<b>Person %1</b>\r\n<c=$001E1EE6>Post %1</c>").arg(aRow);
    return markup;
}

QString rowName(int aRow)
{
    return QStringLiteral("Person %1, Post %1").arg(aRow);
}

} // namespace

class RecordListReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(320, 300);
        FList = new TRecordList(FWindow.get());
        FList->setGeometry(0, 0, 320, 300);
        FList->setLines(2);
        FList->setComposer(rowMarkup);
        FWindow->show();
        FWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    }

    // The rows a reader should be offered: those at least partly in view.
    std::pair<int, int> rowsInView() const
    {
        const int height = FList->itemHeight();
        const int scroll = FList->verticalScrollBar()->value();
        return {scroll / height,
                std::min(FList->count(), (scroll + FList->viewport()->height() + height - 1) / height)};
    }

    QImage paintedWithFocus(bool aFocus)
    {
        if (aFocus)
            FList->setFocus();
        else
            FList->clearFocus();
        QApplication::processEvents();
        return FList->viewport()->grab().toImage();
    }

    std::unique_ptr<QWidget> FWindow;
    TRecordList* FList = nullptr;
};

TEST_F(RecordListReader, EveryRowInViewIsANamedListItemAndTheSelectedOneSaysSo)
{
    FList->setCount(1000);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(FList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);

    for (const int scroll : {0, 37 * FList->itemHeight() + 5}) {
        FList->setScrollPosition(scroll);
        FList->setSelected(-1);
        const auto [first, last] = rowsInView();
        ASSERT_GT(last - first, 3) << "scroll " << scroll;
        ASSERT_EQ(list->childCount(), last - first) << "scroll " << scroll;
        const QRect listArea(FList->viewport()->mapToGlobal(QPoint()), FList->viewport()->size());
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* row = list->child(i);
            ASSERT_NE(row, nullptr) << i;
            EXPECT_TRUE(row->isValid());
            EXPECT_EQ(row->role(), QAccessible::ListItem);
            EXPECT_EQ(row->text(QAccessible::Name), rowName(first + i)) << "scroll " << scroll;
            EXPECT_EQ(row->parent(), list);
            EXPECT_EQ(list->indexOfChild(row), i);
            EXPECT_TRUE(row->rect().intersects(listArea)) << i;
            EXPECT_FALSE(row->state().selected) << i;
            // The same row is the same object each time it is asked for.
            EXPECT_EQ(list->child(i), row);
            EXPECT_EQ(list->childAt(row->rect().center().x(), row->rect().center().y()), row);
        }

        // Selecting a row marks that child only, and the focus lies on it.
        const int chosen = first + 2;
        FList->setFocus();
        FList->setSelected(chosen, false);
        for (int i = 0; i < list->childCount(); ++i)
            EXPECT_EQ(list->child(i)->state().selected, first + i == chosen) << i;
        ASSERT_NE(list->focusChild(), nullptr);
        EXPECT_EQ(list->focusChild()->text(QAccessible::Name), rowName(chosen));
        EXPECT_TRUE(list->focusChild()->state().focused);
        EXPECT_EQ(list->text(QAccessible::Description), rowName(chosen));
    }

    // Rows the list no longer has are gone from the reader's view.
    QAccessibleInterface* last = list->child(list->childCount() - 1);
    FList->setCount(3);
    EXPECT_EQ(list->childCount(), 3);
    EXPECT_FALSE(last->isValid());
    FList->setCount(0);
    EXPECT_EQ(list->childCount(), 0);
}

TEST_F(RecordListReader, TheFocusedListShowsAFrameWhenNothingIsSelected)
{
    TListColors colors;
    for (const bool dark : {false, true}) {
        colors.Dark = dark;
        colors.List = dark ? 0x00202020 : 0x00FFFFFF;
        colors.Focus = dark ? 0x00FF9B37 : 0x00804E1C;
        FList->setColors(colors);
        for (const int count : {0, 50}) {
            FList->setCount(count);
            FList->setSelected(-1);
            const QImage unfocused = paintedWithFocus(false);
            const QImage focused = paintedWithFocus(true);
            ASSERT_TRUE(FList->hasFocus());
            ASSERT_EQ(focused.size(), unfocused.size());
            // The frame runs along the edges of the first row (or of the
            // empty list) in the focus colour.
            const int bottom = count > 0 ? FList->itemHeight() - 1 : focused.height() - 1;
            const QRgb mark =
                QColor::fromRgb(redOf(colors.Focus), greenOf(colors.Focus), blueOf(colors.Focus)).rgb();
            for (const QPoint& at : {QPoint(0, focused.height() / 4 * (count == 0)),
                                     QPoint(focused.width() / 2, 0), QPoint(focused.width() / 2, bottom)}) {
                EXPECT_EQ(focused.pixel(at) | 0xFF000000, mark) << "dark " << dark << " rows " << count;
                EXPECT_NE(unfocused.pixel(at) | 0xFF000000, mark) << "dark " << dark << " rows " << count;
            }
        }
    }
}
