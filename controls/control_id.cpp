#include "controls/control_id.h"

#include <QVariant>
#include <QWidget>

void SetControlId(QWidget* control, int id)
{
    if (control)
        control->setProperty(kControlIdProperty, id);
}

int ControlId(const QWidget* control)
{
    if (!control)
        return -1;
    bool ok = false;
    const int id = control->property(kControlIdProperty).toInt(&ok);
    return ok ? id : -1;
}

QWidget* FindControlById(const QWidget* parent, int id)
{
    if (!parent)
        return nullptr;
    // Breadth first: a dialog's own controls win over those of embedded child dialogs.
    QList<const QWidget*> level{parent};
    while (!level.isEmpty()) {
        QList<const QWidget*> next;
        for (const QWidget* widget : level) {
            for (QObject* child : widget->children()) {
                auto* control = qobject_cast<QWidget*>(child);
                if (!control)
                    continue;
                if (ControlId(control) == id)
                    return control;
                next.append(control);
            }
        }
        level = next;
    }
    return nullptr;
}

bool EnableDlgItem(const QWidget* dialog, int id, bool enable)
{
    QWidget* control = FindControlById(dialog, id);
    if (!control)
        return false;
    // Qt keeps a widget's own disabled state in this attribute, apart from a disabled parent.
    const bool wasDisabled = control->testAttribute(Qt::WA_ForceDisabled);
    control->setEnabled(enable);
    return wasDisabled;
}
