// The shipped-percentage gauge of the detail screen: a bar that fills with
// the percentage and prints it. Values beyond 0..100 are printed as they
// are; the bar stays empty below 0 and turns to the over-shipped colour
// above 100.
#pragma once

#include <QWidget>

class ShipGauge : public QWidget {
    Q_OBJECT
public:
    explicit ShipGauge(QWidget* parent = nullptr);

    int Percent() const { return percent_; }
    void SetPercent(int percent);

    QSize sizeHint() const override { return {200, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int percent_ = 0;
};
