/*
 * Draws a percentage both as a filled bar and as centred bold text; SetPercent repaints only when
 * the value changes.
 */
#include "ShipGauge.h"

#include <QPainter>

#include <algorithm>

ShipGauge::ShipGauge(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ShipGauge::SetPercent(int percent)
{
    if (percent == percent_)
        return;
    percent_ = percent;
    update();
}

void ShipGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(frame, QColor(0xF4, 0xF4, 0xF4));
    const int shown = std::clamp(percent_, 0, 100);
    if (shown > 0) {
        QRect bar = frame.adjusted(2, 2, -1, -1);
        // The width scales with the clamped value: a 200-pixel widget has a 196-pixel inner bar,
        // so 50 fills 98 pixels.
        bar.setWidth(bar.width() * shown / 100);
        p.fillRect(bar, percent_ > 100 ? QColor(0xD0, 0x40, 0x30) : QColor(0x30, 0x70, 0xC8));
    }
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.drawRect(frame);
    p.setPen(Qt::black);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(frame, Qt::AlignCenter, QString::number(percent_) + QStringLiteral("%"));
}
