/*
 * Draws the program picture with QPainter on a 64-unit grid that is scaled to the pixel size asked
 * for, so one drawing serves every size. programIcon collects that drawing at several sizes into
 * one QIcon, from which Qt picks the size it needs.
 */
#include "app/program_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zentaro {

// A small GSM module: a rounded green box with an aerial, radio waves and a row of terminals.
QPixmap programPixmap(int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined; the transparent fill keeps the corners outside the
    // rounded box clear.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 16 the scale is 0.25, so the 44-unit body becomes 11 pixels wide.
    p.scale(size / 64.0, size / 64.0);

    QLinearGradient body(0, 20, 0, 60);
    body.setColorAt(0, QColor(46, 160, 90));
    body.setColorAt(1, QColor(20, 96, 52));
    p.setPen(QPen(QColor(10, 50, 28), 2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(6, 22, 44, 36), 6, 6);

    // Aerial and waves
    p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(42, 22), QPointF(42, 6));
    p.setPen(QPen(QColor(230, 120, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt measures angles in sixteenths of a degree, so each arc runs from -60 to +60 degrees and
    // opens to the right.
    p.drawArc(QRectF(44, 2, 10, 10), -60 * 16, 120 * 16);
    p.drawArc(QRectF(44, -2, 18, 18), -60 * 16, 120 * 16);

    // Display and terminals
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 240, 225));
    p.drawRoundedRect(QRectF(12, 28, 24, 12), 2, 2);
    p.setBrush(QColor(250, 210, 60));
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(12 + i * 7, 48, 4, 6));
    return pixmap;
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(programPixmap(size));
    return icon;
}

} // namespace zentaro
