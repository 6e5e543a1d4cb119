#pragma once
// The loading window: a small frameless window over the main window that names the file being
// read while it is probed ("Load File: <name>", one line, cut with an ellipsis when too long).

#include <QDialog>
#include <QString>

#include "skin_bitmap.h"

class CLoadDialog : public QDialog {
    Q_OBJECT
public:
    explicit CLoadDialog(QWidget* parent = nullptr);

    // Shows "Load File: " followed by the text and repaints the text at once.
    void SetText(const QString& text);
    const QString& text() const { return text_; }
    // The line as drawn at the window's present width.
    QString DisplayedText() const;
    // Where the line is drawn: the client area less 10 pixels at the left and right.
    QRect TextRect() const;

protected:
    void setVisible(bool visible) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool OnInitDialog();
    bool LoadBackground();
    void DrawCaption(QPainter& painter);

    QString text_;
    SkinBitmap background_;
    bool initialised_ = false;
};

// The loading window's font: Arial, bold, 13 pixels high.
QFont LoadDialogFont();
