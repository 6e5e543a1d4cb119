#pragma once
// The "Select Format" button: its frame is stretched to the button's width with fixed edges, and
// the chosen format's name is written over it.

#include <QString>

#include "controls/alpha_button.h"

class CFormatButton : public CAlphaButton {
    Q_OBJECT
public:
    explicit CFormatButton(QWidget* parent = nullptr);
    CFormatButton(const QString& text, QWidget* parent);

    // Stores the caption and repaints at once.
    void SetCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    // The caption as the button shows it at its present width: cut with an ellipsis when too wide.
    QString DisplayedCaption() const;

protected:
    void PaintFace(QPainter& painter, int frame, const QRect& rect) override;

private:
    QString caption_ = QStringLiteral("AVI MSMPEG4-V3(*.avi)");
};
