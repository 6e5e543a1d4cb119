#pragma once
// A hyperlink label: one line of text in its own colours and font, a hand cursor and a tip, and a
// click that opens its link (or, without one, its own text) through the shell-open interface.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class CStaticLink : public QLabel {
    Q_OBJECT
public:
    explicit CStaticLink(QWidget* parent = nullptr);
    CStaticLink(const QString& text, QWidget* parent);

    void SetTextColour(const QColor& colour);
    void SetBackgroundColour(const QColor& colour);
    // Gives the label its own copy of the font.
    void CopyFont(const QFont& font);
    // A click opens the target only while the label is clickable (it is not at first).
    void SetClickable(bool clickable) { clickable_ = clickable; }
    // The target of a click; when empty, the label's own text is the target.
    void SetLink(const QString& link) { link_ = link; }

    QColor textColour() const { return textColour_; }
    QColor backgroundColour() const { return backgroundColour_; }
    bool clickable() const { return clickable_; }
    const QString& link() const { return link_; }
    // What a click opens now: the link, or the text when the link is empty.
    QString Target() const;

protected:
    // The tip is fixed when the label is first shown, its owner having set it up by then: a link
    // set later changes what a click opens, not the tip.
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor textColour_ = Qt::black;
    QColor backgroundColour_ = Qt::black;
    bool clickable_ = false;
    bool tipFixed_ = false;
    QString link_;
};
