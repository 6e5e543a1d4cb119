/*
 * Implements the number edit, which filters keystrokes with a regular-expression validator and
 * parses its text on demand, and the spin buttons that step it. The spin refreshes its position
 * from the edit before each step, clamps the result into its range and writes it back with
 * setText, so the edit's textChanged runs the owning page's handlers. A held button steps once on
 * press, again after 400 ms, then every 60 ms until it is released.
 */
#include "edit/pages/number_edit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyleOption>
#include <algorithm>

#include "services/message_box.h"

namespace {

// Held buttons repeat after a pause, like the system's up-down control.
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 60;

}  // namespace

CNumberEdit::CNumberEdit(QWidget* parent, Sign sign) : QLineEdit(parent)
{
    // Signed text is an optional minus and up to ten digits, unsigned text any run of digits; both
    // let partial text such as an empty field or a lone minus through, which Value then reports as
    // no number.
    const QString pattern = sign == Signed ? QStringLiteral("-?[0-9]{0,10}") : QStringLiteral("[0-9]*");
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

std::optional<int> CNumberEdit::Value() const
{
    bool ok = false;
    // toInt fails on empty text, on a lone minus and on a number past int, such as 3000000000, so
    // each of these gives nothing.
    const int value = text().trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

void CNumberEdit::SetValue(int value)
{
    const QString digits = QString::number(value);
    if (text() == digits)
        return;
    // Blocked so textChanged does not fire; otherwise a page handler that writes back a clamped
    // value would run itself again.
    const QSignalBlocker blocker(this);
    setText(digits);
}

bool ReadIntField(CNumberEdit* edit, int& value)
{
    const std::optional<int> read = edit->Value();
    if (!read) {
        ShowMessageBox(edit->window(), QString::fromUtf8(kEnterIntegerText), MessageIcon::Warning);
        return false;
    }
    value = *read;
    return true;
}

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    connect(&repeat_, &QTimer::timeout, this, [this] {
        repeat_.setInterval(kRepeatIntervalMs);
        if (held_ != 0)
            Step(held_);
    });
}

void CSpinButtonCtrl::SetBuddy(CNumberEdit* buddy)
{
    if (buddy_)
        buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (buddy_)
        buddy_->installEventFilter(this);
}

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    lower_ = lower;
    upper_ = upper;
    // The min and max let a reversed range such as (10, 0) work, since std::clamp needs its low
    // bound first.
    pos_ = std::clamp(pos_, std::min(lower_, upper_), std::max(lower_, upper_));
}

void CSpinButtonCtrl::Step(int delta)
{
    if (buddy_) {
        if (const std::optional<int> value = buddy_->Value())
            pos_ = *value;
    }
    // Summed in long long so that a position of INT_MAX plus 1 is clamped instead of overflowing.
    const long long next = static_cast<long long>(pos_) + delta;
    pos_ = static_cast<int>(std::clamp<long long>(next, std::min(lower_, upper_), std::max(lower_, upper_)));
    // Written like typing, so that the owner's change handling runs.
    if (buddy_)
        buddy_->setText(QString::number(pos_));
}

void CSpinButtonCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A height of 21 gives an upper half of 10 pixels and a lower half of 11.
    const int half = height() / 2;
    const QRect parts[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = parts[i];
        if (held_ == (i == 0 ? 1 : -1))
            button.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = parts[i].adjusted(3, 2, -3, -2);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &painter,
                               this);
    }
}

void CSpinButtonCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    held_ = event->position().y() < height() / 2 ? 1 : -1;
    Step(held_);
    repeat_.start(kRepeatDelayMs);
    update();
}

void CSpinButtonCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    held_ = 0;
    repeat_.stop();
    update();
}

bool CSpinButtonCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down in the buddy are consumed here so the edit itself never handles them; other keys
    // pass on.
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
