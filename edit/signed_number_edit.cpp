/*
 * Makes, reads and writes the signed number fields; the edit itself holds all the state.
 */
#include "signed_number_edit.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include "control_id.h"

QLineEdit* NewNumberEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    // The validator allows at most ten digits, so a value past the int range can still be typed,
    // and ReadNumberEdit then gives nothing.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,10}")), edit));
    return edit;
}

std::optional<int> ReadNumberEdit(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

void WriteNumberEdit(QLineEdit* edit, int value)
{
    const QString text = QString::number(value);
    if (edit->text() == text)
        return;
    // While it lives, the edit emits no signals, so this write is not reported as a user change.
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}
