#pragma once
// The loading window: a small frameless window over the main window that names the file being
// read while it is probed ("Load File: <name>", one line, cut with an ellipsis when too long), with
// how much of it has been read ("42%", at the right) while its length is measured.

#include <QString>

#include "frame/skinned_dialog.h"

class CLoadDialog : public CSkinnedDialog {
    Q_OBJECT
public:
    explicit CLoadDialog(QWidget* parent = nullptr);

    // Shows "Load File: " followed by the text, without progress, and repaints the text at once.
    void SetText(const QString& text);
    const QString& text() const { return text_; }
    // The share of the file read, 0 to 1; negative for none shown.
    void SetProgress(double share);
    // "<n>%" while progress is shown, else empty.
    const QString& progressText() const { return progressText_; }
    // The line as drawn at the window's present width (beside the progress).
    QString DisplayedText() const;
    // Where the line is drawn: the client area less 10 pixels at the left and right.
    QRect TextRect() const;

private:
    void PaintSkin(QPainter& painter) override;
    void DrawCaption(QPainter& painter);

    QString text_;
    QString progressText_;
};

// The loading window's font: Arial, bold, 13 pixels high.
QFont LoadDialogFont();
