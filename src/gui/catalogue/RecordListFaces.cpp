/*
 * Answers a screen reader's questions about a list that paints its own rows. Qt calls the
 * installed factory for a widget and gets one list face; that face works out which rows are in
 * view and hands out row faces by index, by point or for the focus. A row face keeps only a row
 * number and asks the list for text, place and state at each call, so it follows scrolling and
 * selection without being told. The list face holds the row faces by their registered ids and
 * frees them.
 */
#include "catalogue/RecordListFaces.h"

#include "catalogue/TRecordList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QScrollBar>

namespace qv {

namespace {

// One row of the list. It holds the row number, not the record: a row that
// the list no longer has is no longer valid.
class TRecordRowFace : public QAccessibleInterface {
public:
    TRecordRowFace(TRecordList* aList, int aRow) : FList(aList), FRow(aRow) {}

    // The guarded pointer turns null when the list is destroyed, so a reader still holding this
    // face finds an invalid row; a list that shrinks makes its highest rows invalid too.
    bool isValid() const override { return FList && FRow < FList->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        const QAccessibleInterface* list = parent();
        return list ? list->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(FList.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text aKind) const override
    {
        if (!isValid() || aKind != QAccessible::Name)
            return {};
        return FList->rowText(FRow);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QWidget* view = FList->viewport();
        const QRect row(0, FList->rowOffset(FRow), view->width(), FList->itemHeight());
        return QRect(view->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = FRow == FList->selected();
        state.focused = state.selected && FList->hasFocus();
        const int top = FList->rowOffset(FRow);
        // Touching an edge counts as out of view: with rows 20 high and a viewport of 100, tops of
        // -20 and 100 are offscreen, -19 and 99 are not.
        state.offscreen = top + FList->itemHeight() <= 0 || top >= FList->viewport()->height();
        state.invisible = !FList->isVisible();
        return state;
    }

    int row() const { return FRow; }

private:
    QPointer<TRecordList> FList;
    int FRow;
};

// The list: a list of the rows in view; its description still says the
// selected record, read out as the selection moves.
class TRecordListFace : public QAccessibleWidget {
public:
    explicit TRecordListFace(TRecordList* aList) : QAccessibleWidget(aList, QAccessible::List) {}
    ~TRecordListFace() override
    {
        for (const QAccessible::Id id : std::as_const(FRows))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text aKind) const override
    {
        if (aKind == QAccessible::Description)
            return list()->selectedText();
        return QAccessibleWidget::text(aKind);
    }

    int childCount() const override
    {
        const auto [first, last] = rowsInView();
        return last - first;
    }
    QAccessibleInterface* child(int aIndex) const override
    {
        const auto [first, last] = rowsInView();
        // Child indexes count from the first row in view, not from the top of the list: with row
        // 10 first, child 0 is row 10, and scrolling changes what an index means.
        if (aIndex < 0 || first + aIndex >= last)
            return nullptr;
        return rowFace(first + aIndex);
    }
    int indexOfChild(const QAccessibleInterface* aChild) const override
    {
        const auto* row = dynamic_cast<const TRecordRowFace*>(aChild);
        const auto [first, last] = rowsInView();
        if (!row || row->row() < first || row->row() >= last)
            return -1;
        return row->row() - first;
    }
    QAccessibleInterface* childAt(int aX, int aY) const override
    {
        const QPoint point = list()->viewport()->mapFromGlobal(QPoint(aX, aY));
        const int row = list()->rowAt(point);
        return row >= 0 && point.x() >= 0 && point.x() < list()->viewport()->width() ? rowFace(row) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        // The selected row counts as the focus even when it is scrolled out of view; indexOfChild
        // then gives -1 for it.
        const int selected = list()->selected();
        return list()->hasFocus() && selected >= 0 ? rowFace(selected) : nullptr;
    }

private:
    TRecordList* list() const { return static_cast<TRecordList*>(widget()); }

    // The rows from the first whose bottom is in view to the last whose top is.
    std::pair<int, int> rowsInView() const
    {
        const TRecordList* view = list();
        const int height = view->itemHeight();
        if (view->count() == 0 || height <= 0)
            return {0, 0};
        const int scroll = view->verticalScrollBar()->value();
        const int first = std::min(view->count(), scroll / height);
        // Rounds up so that a row cut off at the bottom counts; the pair is half-open. With rows
        // 20 high, scroll 30 and a viewport of 100, first is 30 / 20 = 1 and last is 149 / 20 = 7,
        // so rows 1 to 6.
        const int last = std::min(view->count(), (scroll + view->viewport()->height() + height - 1) / height);
        return {first, std::max(first, last)};
    }

    // One face per row, kept so that a reader sees the same object for the
    // same row; faces of rows far out of view are let go.
    QAccessibleInterface* rowFace(int aRow) const
    {
        if (const auto it = FRows.constFind(aRow); it != FRows.cend())
            return QAccessible::accessibleInterface(it.value());
        // The sweep waits until more than 256 faces are kept, and runs before the new face is
        // added, so the face about to be returned is not swept.
        if (FRows.size() > kKeptRows) {
            const auto [first, last] = rowsInView();
            for (auto it = FRows.begin(); it != FRows.end();)
                if (it.key() < first || it.key() >= last) {
                    QAccessible::deleteAccessibleInterface(it.value());
                    it = FRows.erase(it);
                } else {
                    ++it;
                }
        }
        auto* face = new TRecordRowFace(list(), aRow);
        // Registering gives the face an id, needed because a row has no QObject;
        // deleteAccessibleInterface later frees the face by that id.
        FRows.insert(aRow, QAccessible::registerAccessibleInterface(face));
        return face;
    }

    static constexpr int kKeptRows = 256;
    mutable QHash<int, QAccessible::Id> FRows;
};

// Qt offers the class names from an object's own class up through its bases; null for other names
// lets it go on looking.
QAccessibleInterface* recordListFace(const QString& aClass, QObject* aObject)
{
    if (aClass == QLatin1String("qv::TRecordList"))
        if (auto* list = qobject_cast<TRecordList*>(aObject))
            return new TRecordListFace(list);
    return nullptr;
}

} // namespace

void installRecordListFaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(recordListFace);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace qv
