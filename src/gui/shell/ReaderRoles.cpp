#include "shell/ReaderRoles.h"

#include "shell/TEmblem.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace qv {

namespace {

const char* const kSwitch = "qvReaderSwitch";
const char* const kChecked = "qvReaderChecked";
const char* const kDocument = "qvReaderDocument";

// An icon that switches something on and off.
class TSwitchFace : public QAccessibleWidget {
public:
    explicit TSwitchFace(QWidget* aWidget) : QAccessibleWidget(aWidget, QAccessible::CheckBox) {}
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = widget()->property(kChecked).toBool();
        return state;
    }
};

// The emblem's dots: the first says "the emblem", the others are not there
// for a reader (they are the same picture in pieces).
class TDotFace : public QAccessibleWidget {
public:
    TDotFace(QWidget* aWidget, bool aSaid) : QAccessibleWidget(aWidget, QAccessible::Graphic), FSaid(aSaid) {}
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (!FSaid)
            state.invisible = true;
        return state;
    }
    QString text(QAccessible::Text aKind) const override
    {
        return FSaid ? QAccessibleWidget::text(aKind) : QString();
    }

private:
    bool FSaid;
};

QAccessibleInterface* readerFace(const QString& aClass, QObject* aObject)
{
    if (!aObject || !aObject->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(aObject);
    // The window's close button draws itself.
    if (aClass == QLatin1String("qv::TCaptionButton"))
        return new QAccessibleWidget(widget, QAccessible::Button);
    if (aClass == QLatin1String("qv::TEmblemDot"))
        return new TDotFace(widget, static_cast<TEmblemDot*>(widget)->tag() == 1);
    if (widget->property(kSwitch).toBool())
        return new TSwitchFace(widget);
    if (widget->property(kDocument).toBool())
        return new QAccessibleWidget(widget, QAccessible::Document);
    return nullptr;
}

} // namespace

void installReaderRoles()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(readerFace);
}

void setDocumentForReaders(QWidget* aPanel)
{
    aPanel->setProperty(kDocument, true);
}

void setSwitchForReaders(QWidget* aIcon, bool aChecked)
{
    const bool was = aIcon->property(kChecked).toBool();
    const bool known = aIcon->property(kSwitch).toBool();
    aIcon->setProperty(kSwitch, true);
    aIcon->setProperty(kChecked, aChecked);
    if (!known) {
        // A face the toolkit made before the mark (setting a name makes one)
        // is a plain widget's and would be kept: it is made anew.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(aIcon);
        if (face && face->role() != QAccessible::CheckBox)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
    if (known && was != aChecked) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(aIcon, changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace qv
