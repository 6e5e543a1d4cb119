#pragma once
// The edit pages' number fields: an edit that takes digits only (or a minus and digits), and the spin buttons that step
// the number in it. A spin writes its number as plain digits (no thousands separators) into the
// edit, which raises the edit's change handling like typing; the page's own writes do not.

#include <QLineEdit>
#include <QTimer>
#include <optional>

inline constexpr const char* kEnterIntegerText = "Enter an integer.";

class CNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    // Signed edits also take a leading minus (a watermark placed before the crop area is moved back
    // inside it by its page).
    enum Sign { Unsigned, Signed };
    explicit CNumberEdit(QWidget* parent, Sign sign = Unsigned);

    // The integer the text holds; nothing for an empty text or one past the int range.
    std::optional<int> Value() const;
    // Writes the number without raising change handling; the caret stays when the text is the same.
    void SetValue(int value);
};

// Reads the field into value. When it holds no integer, tells the user "Enter an integer.", leaves
// value as it was and gives false.
bool ReadIntField(CNumberEdit* edit, int& value);

class CSpinButtonCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CSpinButtonCtrl(QWidget* parent);

    // The edit whose number the buttons step; its Up and Down keys step too.
    void SetBuddy(CNumberEdit* buddy);
    void SetRange32(int lower, int upper);
    int lower() const { return lower_; }
    int upper() const { return upper_; }
    // The last number the spin wrote or read.
    int pos() const { return pos_; }

    // Steps from the edit's number (the last position when it holds none) by delta, kept within
    // the range, and writes the result into the edit.
    void Step(int delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CNumberEdit* buddy_ = nullptr;
    int lower_ = 0;
    int upper_ = 100;
    int pos_ = 0;
    int held_ = 0;  // +1 upper button held, -1 lower, 0 none
    QTimer repeat_;
};
