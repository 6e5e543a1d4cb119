#pragma once
// The column header of the skinned lists: one bitmap gives the background (its columns from x = 2
// on, stretched) and the separators (its first two columns, at the left edge of every column but
// the first one shown). Texts are drawn in black, centred, at the top, cut with an ellipsis.

#include <QHeaderView>

#include "controls/skin_bitmap.h"

class CHeaderCtrlEx : public QHeaderView {
    Q_OBJECT
public:
    explicit CHeaderCtrlEx(QWidget* parent = nullptr);

    // Loads a ".bmp" file as the background; on failure the previous one stays.
    bool LoadBackground(const QString& path);
    const SkinBitmap& background() const { return background_; }

    // The header's look into a painter whose origin is the header's top-left. Nothing is drawn
    // while no background is loaded.
    void Draw(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SkinBitmap background_;
};
